// The all-files handler's order of readers, and the two readers it owns.
#include "station/input/TAllFilesHandler.h"

#include "foundation/ImageFileNames.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/OneUpPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/CImageFile.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/InputProgress.h"
#include "station/input/TImageFileObject.h"
#include "station/input/ThumbnailResources.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/picturefiles/ValidInputFiles.h"

#include <cctype>
#include <cstdio>
#include <fstream>

namespace {

// FSpMakeFSRef succeeds only for a file that exists, so false also covers a spec whose file has
// gone, and the readers then return null before opening anything.
bool RefOf(const FSSpec& spec, FSRef& ref) {
    return FSpMakeFSRef(&spec, &ref) == noErr;
}

// The handler whose file size and scaling factor a reader's read sets: the current input handler.
void SetReadSize(Point fileSize, SInt16 scalingFactor) {
    // The object that receives the size is the current input handler, which need not be the
    // handler doing the reading. With no current handler the size is dropped, and a factor of zero
    // or less leaves the earlier factor in place.
    TNELVFileHandler* current = getCurrentInputHandler();
    if (current == nullptr)
        return;
    current->SetFileSize(fileSize);
    if (scalingFactor > 0)
        current->SetScalingFactor(scalingFactor);
}

// A Point holds the vertical value first, so the height leads: width 3000 and height 2000 give v =
// 2000 and h = 3000. Both sides must fit a SInt16, at most 32767.
Point SizePoint(int width, int height) {
    return Point{SInt16(height), SInt16(width)};
}

// The first bytes of the file decide whether the imaging layer has a reader for it: enough of them to reach past
// the 512-byte header a PICT file opens with.
bool ImportableFile(const FSSpec& spec) {
    const std::optional<std::filesystem::path> path = files::SpecPath(spec);
    if (!path)
        return false;
    std::ifstream in(*path, std::ios::binary);
    UInt8 head[1024] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A file shorter than the buffer puts the stream in a failed state, yet gcount still tells how
    // much arrived: a 300-byte file is judged on its 300 bytes. An empty file, or one that could
    // not be opened, gives 0 and is refused.
    const std::size_t got = std::size_t(in.gcount());
    return got > 0 && imaging::SniffImageFormat(head, got, *path) != imaging::ImageFileFormat::unknown;
}

// The result keeps its leading dot, which the comparisons in ConvertFile count on. The cast to
// unsigned char is needed because toupper is undefined for negative values, and names can hold
// bytes above 0x7F.
std::string UpperExtension(const CStr255_AC& name) {
    std::string extension = getExtensionFromSourceFile(name).ToString();
    for (char& c : extension)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// The progress window of a copy for the image editor.
constexpr SInt16 kConvertFileProgressView = 9003;

} // namespace

// The length test must come before the subtraction, which is unsigned and would wrap for a short
// name. "A1.DCR" is cut to ".DCR" and matches after lowering.
bool IsKodakProRawName(const CStr255_AC& name) {
    const std::string text = name.ToString();
    if (text.size() < 4)
        return false;
    std::string end = text.substr(text.size() - 4);
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".dcr";
}

// The camera-format reader

bool TNewAllFilesHandler::IsValidFile(TFile* file) {
    if (file == nullptr)
        return false;
    // The camera side decides first which files belong to the sitting (a school sitting takes only its student's);
    // without a current camera handler only the name counts.
    if (TCameraHandler* camera = getCurrentCameraHandler(); camera != nullptr && !camera->IsValidFile(file))
        return false;
    return file->GetName().Length() > 3 && isValidFileForHere(file->GetName());
}

// Unlike the overload that takes a TFile, this one looks at the name in the current spec alone and
// does not ask the camera handler. The all-files handler calls it after SetCurrentFile, just
// before each read.
bool TNewAllFilesHandler::IsValidFile() const {
    const CStr255_AC name{ConstStr255Param(fCurrentSpec.name)};
    return name.Length() > 3 && isValidFileForHere(name);
}

void TNewAllFilesHandler::LoadColorSettings() {
    TNELVFileHandler::LoadColorSettings();
}

// The picture's own colour adjustment (else the preferences' defaults), when the one-up settings ask for it.
void TNewAllFilesHandler::CorrectColors(CImageFile& file) {
    if (getMyNewOneUpPrefs()->newColorAdjust == 0 || !file.HasImage())
        return;
    LoadColorSettings();
    file.ApplyColorCorrection();
}

GWorldPtr TNewAllFilesHandler::GetPreviewImage() {
    FSRef ref;
    if (!RefOf(fCurrentSpec, ref))
        return nullptr;
    // The constructor chosen decides the size that is read: two shorts after the reference give
    // the half-size picture, the reference alone the whole one, and a leading 0 the thumbnail. The
    // argument types and their order therefore matter.
    CImageFile file(&ref, short(0), short(0));
    if (!file.HasImage()) {
        std::fprintf(stderr, "CGImageRef aRef = anImage.GetCurrentCGImage returned NIL???\n");
        return nullptr;
    }
    // The right and bottom edges serve as width and height, which holds only for a rectangle that
    // starts at 0,0. A preview of 1504 by 1000 is recorded as 3008 by 2000; the doubled sides are
    // even, so a picture with an odd side is recorded approximately.
    const Rect rect = file.GetImageRect();
    SetReadSize(SizePoint(rect.right * 2, rect.bottom * 2), 2);
    CorrectColors(file);
    return file.TakeImage();
}

GWorldPtr TNewAllFilesHandler::GetFullSizeImage() {
    FSRef ref;
    if (!RefOf(fCurrentSpec, ref))
        return nullptr;
    CImageFile file(&ref);
    if (!file.HasImage()) {
        std::fprintf(stderr, "CGImageRef aRef = anImage.GetCurrentCGImage returned NIL???\n");
        return nullptr;
    }
    const Rect rect = file.GetImageRect();
    // Only the file size is set here; the scaling factor keeps the value of an earlier read.
    if (TNELVFileHandler* current = getCurrentInputHandler())
        current->SetFileSize(SizePoint(rect.right, rect.bottom));
    CorrectColors(file);
    return file.TakeImage();
}

GWorldPtr TNewAllFilesHandler::GetThumbNailImage() {
    FSRef ref;
    if (!RefOf(fCurrentSpec, ref))
        return nullptr;
    CImageFile file(0, &ref);
    if (!file.HasImage()) {
        std::fprintf(stderr, "CGImageRef aRef = anImage.GetCurrentCGImage returned NIL???\n");
        return nullptr;
    }
    // The correction works on the picture while the CImageFile still holds it, so it has to come
    // before TakeImage. A thumbnail read records neither file size nor scaling factor.
    CorrectColors(file);
    return file.TakeImage();
}

// The reader of every other format

TGenericFileHandler::TGenericFileHandler() {
    // The imaging layer is part of the program, so its importers are always there.
    fImporterPresent = true;
}

// The contents decide here, through ImportableFile, where the camera-format reader goes by the
// name.
bool TGenericFileHandler::IsValidFile(TFile* file) {
    if (!fImporterPresent || file == nullptr)
        return false;
    FSSpec spec;
    file->GetFileSpec(spec);
    return ImportableFile(spec);
}

bool TGenericFileHandler::IsValidFile() const {
    return fImporterPresent && ImportableFile(fCurrentSpec);
}

// Works in two passes: the first CImageFile is asked only for the full dimensions, the second
// reads the picture into the reduced box. With factor 8, 3000 by 2001 becomes a box of 375 by 250;
// a side of 5 would divide to 0 and is raised to 1. The factor must not be zero.
GWorldPtr TGenericFileHandler::ReadReduced(SInt16 factor) {
    FSRef ref;
    if (!fImporterPresent || !RefOf(fCurrentSpec, ref))
        return nullptr;
    CImageFile description(&ref, true);
    const int w = description.FullWidth();
    const int h = description.FullHeight();
    if (w <= 0 || h <= 0)
        return nullptr;
    CImageFile file(&ref, CImageFile::FitIn{std::max(1, w / factor), std::max(1, h / factor)});
    if (!file.HasImage())
        return nullptr;
    // Recorded only after a successful read, so a failure leaves the earlier size and factor. The
    // all-files handler fetches them from here with GetScalingFactor and GetFileSize.
    fScalingFactor = factor;
    fFileSize = SizePoint(w, h);
    // The full size also goes into the current input handler's entry for its current file, when
    // there is such an entry.
    if (TNELVFileHandler* current = getCurrentInputHandler()) {
        const SInt16 index = current->GetCurrentFile();
        if (TImageFileObject* image = current->ImageAt(index))
            image->SetFileSize(fFileSize);
    }
    // The turn uses this handler's own rotation, which the all-files handler must have set with
    // SetRotationFloat beforehand.
    return RotateImage(file.TakeImage());
}

GWorldPtr TGenericFileHandler::GetPreviewImage() {
    return ReadReduced(2);
}

GWorldPtr TGenericFileHandler::GetThumbnailImage() {
    if (fImporterPresent && InputHandlerSettings().useFileThumbnails) {
        // The file's own thumbnail, else its preview picture (made and stored when it has none).
        PicHandle picture = GetThumbnailFromFile(fCurrentSpec);
        if (picture == nullptr)
            picture = GetThumbnailResourceFromFile(fCurrentSpec, true);
        if (picture != nullptr) {
            Rect frame{};
            QDGetPictureBounds(picture, &frame);
            // The frame is moved to the origin because it may start elsewhere: top 10, left 20,
            // bottom 130, right 180 becomes 120 high and 160 wide. An empty frame gets no
            // offscreen, and the read falls through to ReadReduced.
            const Rect bounds{0, 0, SInt16(frame.bottom - frame.top), SInt16(frame.right - frame.left)};
            GWorldPtr world = bounds.bottom > 0 && bounds.right > 0 ? myNewGWorld(&bounds) : nullptr;
            if (world != nullptr)
                myDrawPicture(world, picture, &bounds);
            // The picture is released whether or not it was drawn, before the result is tested, so
            // neither way out leaks it.
            KillPicture(picture);
            if (world != nullptr)
                return RotateImage(world);
        }
    }
    return ReadReduced(8);
}

GWorldPtr TGenericFileHandler::GetFullSizeImage() {
    FSRef ref;
    if (!fImporterPresent || !RefOf(fCurrentSpec, ref))
        return nullptr;
    CImageFile file(&ref);
    return file.HasImage() ? RotateImage(file.TakeImage()) : nullptr;
}

// The all-files handler

TAllFilesHandler::TAllFilesHandler()
    : genericHandler(std::make_unique<TGenericFileHandler>()),
      newAllFilesHandler(std::make_unique<TNewAllFilesHandler>()) {}

TAllFilesHandler::~TAllFilesHandler() = default;

// Acceptance rests on the camera-format reader alone; the generic reader's check is made only on
// the way to a read.
bool TAllFilesHandler::IsValidFile(TFile* file) {
    return newAllFilesHandler->IsValidFile(file);
}

GWorldPtr TAllFilesHandler::GetPreviewImage() {
    // Each reader keeps its own current spec, so it must be handed over before IsValidFile or a
    // read. A null picture from this reader is not final: the next reader is tried.
    newAllFilesHandler->SetCurrentFile(fCurrentSpec);
    if (newAllFilesHandler->IsValidFile())
        if (GWorldPtr image = newAllFilesHandler->GetPreviewImage())
            return RotateImage(image);
    if (IsKodakProRawName(CStr255_AC(ConstStr255Param(fCurrentSpec.name)))) {
        // The reduced preview; the reader gave the current input handler the full size.
        const auto& raw = GetInputHandlerCalls().professionalRawImage;
        // The second argument is 1 for the reduced picture and 0 for the full one. When this
        // reader is absent or fails, the result is null and the generic reader is not asked.
        GWorldPtr image = raw ? raw(fCurrentSpec, 1) : nullptr;
        if (image == nullptr)
            return nullptr;
        Rect bounds{};
        GetPortBounds(image, &bounds);
        Point full{};
        if (TNELVFileHandler* current = getCurrentInputHandler())
            current->GetFileSize(full);
        // The factor is the full width over the preview width, rounded to the nearest whole
        // number: 4500 over 1504 is 2.99, plus 0.5 is 3.49, cut to 3. Without a current handler
        // the full width stays 0 and the factor is left alone.
        if (const int width = bounds.right - bounds.left; width > 0 && full.h > 0)
            SetScalingFactor(SInt16(0.5 + double(full.h) / width));
        return RotateImage(image);
    }
    genericHandler->SetCurrentFile(fCurrentSpec);
    // The generic reader turns its pictures itself, so it needs the rotation before reading, and
    // its result must not go through RotateImage here or it would be turned twice.
    genericHandler->SetRotationFloat(fRotation);
    if (!genericHandler->IsValidFile())
        return nullptr;
    GWorldPtr image = genericHandler->GetPreviewImage();
    if (image != nullptr)
        SetScalingFactor(genericHandler->GetScalingFactor());
    return image;
}

GWorldPtr TAllFilesHandler::GetThumbnailImage() {
    newAllFilesHandler->SetCurrentFile(fCurrentSpec);
    // The professional raw reader takes no part in thumbnails: a ".dcr" file this reader does not
    // deliver goes straight to the generic one.
    if (newAllFilesHandler->IsValidFile())
        if (GWorldPtr image = newAllFilesHandler->GetThumbNailImage())
            return RotateImage(image);

    genericHandler->SetCurrentFile(fCurrentSpec);
    genericHandler->SetRotationFloat(fRotation);
    if (!genericHandler->IsValidFile())
        return nullptr;
    GWorldPtr image = genericHandler->GetThumbnailImage();
    if (image != nullptr) {
        Point size;
        genericHandler->GetFileSize(size);
        SetFileSize(size);
    }
    return image;
}

GWorldPtr TAllFilesHandler::GetFullSizeImage() {
    newAllFilesHandler->SetCurrentFile(fCurrentSpec);
    if (newAllFilesHandler->IsValidFile())
        if (GWorldPtr image = newAllFilesHandler->GetFullSizeImage())
            return RotateImage(image);
    if (IsKodakProRawName(CStr255_AC(ConstStr255Param(fCurrentSpec.name)))) {
        const auto& raw = GetInputHandlerCalls().professionalRawImage;
        GWorldPtr image = raw ? raw(fCurrentSpec, 0) : nullptr;
        return image != nullptr ? RotateImage(image) : nullptr;
    }
    genericHandler->SetCurrentFile(fCurrentSpec);
    genericHandler->SetRotationFloat(fRotation);
    return genericHandler->IsValidFile() ? genericHandler->GetFullSizeImage() : nullptr;
}

// Reads the full picture, finds a free name beside the source, writes the copy and only then
// changes the caller's spec. SetCurrentFile is not undone, so the handler stays on this source
// file afterwards.
bool TAllFilesHandler::ConvertFile(FSSpec* file, bool ignoreRotation) {
    if (file == nullptr)
        return false;
    const CStr255_AC name = GetFullFileName(*file);
    const std::string extension = UpperExtension(name);
    const bool jpeg = extension == ".JPG";
    InputProgress shown(-1, kConvertFileProgressView,
                        CStr255_AC(jpeg ? "Copying File\xC9" : "Converting File to a TIFF File\xC9"));
    shown.SetText1(name);
    SetCurrentFile(*file);
    const float rotation = fRotation;
    if (ignoreRotation)
        SetRotationFloat(0);
    GWorldPtr image = GetFullSizeImage();
    // The rotation is put back before the null test, so a failed read does not leave the handler
    // unrotated.
    if (ignoreRotation)
        SetRotationFloat(rotation);
    if (image == nullptr)
        return false;
    FSSpec copy = *file;
    // The call may already have written into `copy` when it reports an error, so the caller's spec
    // is restored; a file not found counts as an error here too.
    if (FSMakeFSSpec(file->vRefNum, file->parID, name, &copy) != noErr)
        copy = *file;
    bool named = getUniqueNameWithCopyBeforeExtension(copy);
    // Only these three raw extensions are replaced; other names keep theirs. "A1 copy.DCR" is cut
    // at its last dot and becomes "A1 copy.TIF".
    if (named && (extension == ".DCR" || extension == ".CRW" || extension == ".CR2")) {
        const std::string unique = CStr255_AC(ConstStr255Param(copy.name)).ToString();
        const std::string tiff = unique.substr(0, unique.rfind('.')) + ".TIF";
        // fnfErr is the wanted answer: the spec is filled in and no such file exists. With any
        // other result, such as noErr for a name already taken, a unique name is looked for again.
        named = FSMakeFSSpec(copy.vRefNum, copy.parID, CStr255_AC(tiff), &copy) == fnfErr ||
                getUniqueNameWithCopyBeforeExtension(copy);
    }
    // The name is free now, so the writer writes under it and the caller learns where the copy is.
    const bool written = named && NewSaveOffscreenToFile(jpeg ? kSaveAsJPEG : kSaveAsTIFF, image, copy, false);
    // The offscreen belongs to this function once read, and is disposed of whether or not the
    // write succeeded.
    DisposeGWorld(image);
    if (written)
        *file = copy;
    return written;
}

OSType TAllFilesHandler::DoColorBalance() {
    // Only the professional raw files take part, and their readers are the camera side's.
    FSSpec file{};
    // 'unkn' is the answer when no colour balance call is installed or there is no current file;
    // GetCurrentFile reports success as 0.
    const auto& balance = GetInputHandlerCalls().professionalRawColorBalance;
    if (!balance || GetCurrentFile(&file) != 0)
        return FOUR_CHAR_CODE("unkn");
    return balance(file);
}
