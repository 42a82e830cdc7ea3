/*
 * Reads one picture file into an offscreen and, when the file carries a colour record, runs its
 * pixels through the colour filter. GetFullSizeImage and GetPreviewImage wrap the file in a
 * short-lived CImageFile, which owns the picture until one of its Take methods hands it over. The
 * ten colour settings travel through process-wide variables: LoadColorSettings fills them,
 * ColorValuesAreNeutral and ApplyColorValues read them, so loading must come before taking the
 * corrected picture. The values stay set after the call, and the next load overwrites all ten.
 */
#include "processor/render/ProcessorImageFiles.h"

#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/imaging/ImageFilter.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/PicturePrefetch.h"
#include "processor/render/OffscreenScopes.h"
#include "processor/render/ProcessorImageRecords.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/picturefiles/ValidInputFiles.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>

namespace processor {

namespace {

// Index i means the same setting here, in kNeutralValues and in the stored record's `values`,
// which LoadColorSettings copies by index. Moving an entry in one of them alone would load or
// compare the wrong setting.
double* const kColorValues[10] = {&mySaturation, &myBrightness, &myContrast, &myRedness,  &myGreenness,
                                  &myBlueness,   &mySharpness,  &myGamma,    &myExposure, &myHue};
constexpr double kNeutralValues[10] = {colorchain::kSaturation, colorchain::kBrightness, colorchain::kContrast,
                                       colorchain::kRedness,    colorchain::kGreenness,  colorchain::kBlueness,
                                       colorchain::kSharpness,  colorchain::kGamma,      colorchain::kExposure,
                                       colorchain::kHue};

// The picture as the colour chain takes it: red, green, blue and an opaque alpha (the offscreen's alpha byte is a
// mask of the page, not a coverage of the colours).
imaging::BitmapImageRef chainSource(GWorldPtr picture, const Rect& bounds) {
    const int width = widthOf(bounds), height = heightOf(bounds);
    auto image = imaging::CreateBitmapImage(width, height, imaging::BitmapImage::Layout::kRGBPremultipliedLast,
                                            imaging::CreateDeviceRGBSpace());
    // The pixels are read through their base address, so the caller must hold the picture locked,
    // as ApplyColorValues does.
    PixMapHandle pixels = GetGWorldPixMap(picture);
    const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pixels));
    const size_t rowBytes = size_t(GetPixRowBytes(pixels));
    for (int y = 0; y < height; ++y) {
        const UInt8* in = base + size_t(y) * rowBytes;
        UInt8* out = image->pixels.data() + size_t(y) * image->rowBytes;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            // An offscreen pixel is alpha, red, green, blue, so byte 0 is skipped: 00 10 20 30
            // goes out as 10 20 30 FF.
            out[0] = in[1];
            out[1] = in[2];
            out[2] = in[3];
            out[3] = 255;
        }
    }
    return image;
}

// The picture read for a whole image: the one decoded ahead for the page, else the importer's.
GWorldPtr readWhole(const FSSpec& file) {
    GWorldPtr picture = TakePrefetchedPicture(file);
    return picture != nullptr ? picture : processor::getGWorldFromFileSpec(file);
}

// A full name longer than three characters that the station's test of image-file names accepts.
bool isPictureName(const FSSpec& file) {
    const CStr255_AC name = GetFullFileName(file);
    return name.Length() > 3 && isValidFileForHere(name);
}

} // namespace

// The image file

CImageFile::CImageFile(const FSSpec& file) : fImage(readWhole(file)) {}

CImageFile::CImageFile(const FSSpec& file, bool reduced) : CImageFile(file) {
    if (!reduced || fImage == nullptr)
        return;
    const Rect whole = boundsOf(fImage);
    // Halves round down but stop at one pixel: 2001 by 1500 becomes 1000 by 750, and a side of 1
    // stays 1 instead of giving an empty offscreen.
    const Rect half{0, 0, SInt16(std::max(1, heightOf(whole) / 2)), SInt16(std::max(1, widthOf(whole) / 2))};
    GWorldPtr scaled = myNewGWorld(&half);
    if (scaled != nullptr)
        copyGWorldToGWorld(fImage, scaled, &whole, &half);
    // The whole picture goes even when the half-size offscreen could not be made. fImage is then
    // null and HasImage answers false, so a full-size picture is not passed off as a reduced one.
    myDisposeGWorld(fImage, false);
    fImage = scaled;
}

CImageFile::~CImageFile() {
    myDisposeGWorld(fImage, false);
}

Rect CImageFile::GetImageRect() const {
    return fImage != nullptr ? boundsOf(fImage) : Rect{};
}

GWorldPtr CImageFile::TakeImage() {
    GWorldPtr image = fImage;
    // Cleared so that the destructor does not dispose of a picture the caller now owns.
    fImage = nullptr;
    return image;
}

GWorldPtr CImageFile::TakeImageWithColorCorrection() {
    GWorldPtr image = TakeImage();
    // The answer of ApplyColorValues can be ignored: on false the pixels are untouched and the
    // caller gets the plain picture.
    if (image != nullptr && !ColorValuesAreNeutral())
        ApplyColorValues(image);
    return image;
}

bool ColorValuesAreNeutral() {
    // The comparison is exact, so the smallest difference in one value is enough to run the
    // filter.
    for (int i = 0; i < 10; ++i)
        if (*kColorValues[i] != kNeutralValues[i])
            return false;
    return true;
}

bool ApplyColorValues(GWorldPtr picture) {
    if (picture == nullptr)
        return false;
    const Rect bounds = boundsOf(picture);
    PixMapHandle pixels = GetGWorldPixMap(picture);
    // LockPixels is tested last, so no early exit leaves a lock behind. The lock then covers both
    // the read in chainSource and the write back below.
    if (widthOf(bounds) <= 0 || heightOf(bounds) <= 0 || pixels == nullptr || !LockPixels(pixels))
        return false;
    ImageFilter filter(chainSource(picture, bounds));
    filter.setSaturation(mySaturation);
    filter.setBrightness(myBrightness);
    filter.setContrast(myContrast);
    filter.setAllColor(myRedness, myGreenness, myBlueness);
    filter.setSharpness(float(mySharpness));
    filter.setGamma(float(myGamma));
    filter.setExposure(float(myExposure));
    filter.setHue(float(myHue));
    const imaging::BitmapImageRef result = filter.createCGImage();
    // The loops below step through the picture by the result's size. A larger result would write
    // past the picture, a smaller one would leave part of it uncorrected, and another layout would
    // mix up the channels.
    const bool usable = result != nullptr && result->layout == imaging::BitmapImage::Layout::kRGBPremultipliedLast &&
                        result->width == widthOf(bounds) && result->height == heightOf(bounds);
    if (usable) {
        auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixels));
        const size_t rowBytes = size_t(GetPixRowBytes(pixels));
        for (int y = 0; y < result->height; ++y) {
            const UInt8* in = result->pixels.data() + size_t(y) * result->rowBytes;
            UInt8* out = base + size_t(y) * rowBytes;
            for (int x = 0; x < result->width; ++x, in += 4, out += 4)
                std::memcpy(out + 1, in, 3); // the alpha byte stays the picture's
        }
    }
    UnlockPixels(pixels);
    return usable;
}

// The input handler

void TNELVFileHandler::LoadColorSettings() {
    // A file without a readable record gets the preference defaults, so the values of the picture
    // read before it do not linger.
    myCocoaImageColorAdjustInfo record{};
    if (!processor::loadColorAdjustFromFile(fCurrentSpec, &record))
        SetDefaultForMyCocoaImageColorAdjustFromPrefs(&record);
    for (int i = 0; i < 10; ++i)
        *kColorValues[i] = double(record.values[i]);
}

void TNELVFileHandler::GetCurrentFolderFSSpec(FSSpec& spec) {
    spec = fCurrentSpec;
}

bool TNELVFileHandler::AddToList(TFile*) {
    return false;
}

void TNELVFileHandler::SetStartSitting(bool on) {
    fStartSitting = on;
    if (!on)
        fStartSittingHandler = nullptr;
}

void TNELVFileHandler::SaveToFolder(SInt16, SInt32, long, bool showProgress) {
    TMyProgressIndicator* progress = showProgress ? gProgressIndicator : nullptr;
    if (progress != nullptr)
        progress->Start(-1, kSavingFileView, CStr255_AC("Saving File\xC9"), 0);
    // The station shows the name of image `index` of its list here; the processor's list is always empty.
    if (progress != nullptr)
        progress->Stop();
}

bool TNELVFileHandler::SaveAndReturnSavedFSSpec(SInt16, SInt32, long, FSSpec*) {
    return false;
}

SInt16 TNELVFileHandler::GetIconAndStatusText(CStr255_AC&) {
    return kProcessorHandlerIcon;
}

// The reader by name

bool TNewAllFilesHandler::IsValidFile(TFile* file) {
    if (file == nullptr)
        return false;
    FSSpec spec{};
    file->GetFileSpec(spec);
    return isPictureName(spec);
}

bool TNewAllFilesHandler::IsValidFile() const {
    return isPictureName(fCurrentSpec);
}

GWorldPtr TNewAllFilesHandler::GetFullSizeImage() {
    CImageFile file(fCurrentSpec);
    if (!file.HasImage())
        return nullptr;
    myCocoaImageColorAdjustInfo record{};
    // This load only tells whether the file has a record; LoadColorSettings reads it again to fill
    // the shared values. Calling LoadColorSettings without the test would apply the preference
    // defaults to a file that has no record, where the plain picture is wanted.
    if (processor::loadColorAdjustFromFile(fCurrentSpec, &record)) {
        LoadColorSettings();
        return file.TakeImageWithColorCorrection();
    }
    return file.TakeImage();
}

GWorldPtr TNewAllFilesHandler::GetPreviewImage() {
    CImageFile file(fCurrentSpec, true);
    return file.TakeImage();
}

} // namespace processor
