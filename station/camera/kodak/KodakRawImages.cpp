// The image side of the Kodak family handlers: a picture copied out of camera memory into a sitting's file, raw
// files opened and decoded at one of three resolutions, and the colour processing of the 48-bit pixels through
// the look profile (and, at full size, the sharpening) into an offscreen.
#include "foundation/ColorProfiles.h"
#include "foundation/Messages.h"
#include "foundation/PixelBuffers.h"
#include "prefs/Kodak760Settings.h"
#include "station/camera/kodak/KodakHelpers.h"
#include "station/camera/kodak/TBaseKodakProCameraHandler.h"
#include "station/camera/kodak/TSharpenManager.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "widgets/EventPollHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using kodak::Release;
using kodak::Show;

namespace {

constexpr OSType kKodakCreator = FOUR_CHAR_CODE("EKwb");
// Copies go through a buffer of this size, 512 KB, so a large picture needs no memory for the
// whole file.
constexpr long kTransferBlock = 524288;
const char* const kNotADCR = " \xA5\xA5 NOT a DCR File! \xA5\xA5";

void PascalOf(const char* text, Str255 p) {
    p[0] = UInt8(std::min<size_t>(std::strlen(text), 255));
    std::memcpy(p + 1, text, p[0]);
}

// A profile file by name, in the system's profiles folder.
OSErr FindProfile(const char* name, FSSpec& spec) {
    SInt16 volume = 0;
    SInt32 folder = 0;
    spec = FSSpec{};
    if (FindFolder(kOnSystemDisk, kColorSyncProfilesFolderType, kDontCreateFolder, &volume, &folder) == noErr) {
        spec.vRefNum = volume;
        spec.parID = folder;
    }
    Str255 p;
    PascalOf(name, p);
    return myFindProfileByName(spec, p);
}

Handle HandleOf(const std::vector<unsigned char>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    if (h != nullptr)
        std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// The 48-bit buffer (host order) as a new offscreen; the foundation's conversion takes each sample's most
// significant byte first.
GWorldPtr OffscreenOf(unsigned char* buffer, long width, long height) {
    // A pixel takes 6 bytes, three samples of two: 4 by 2 pixels make 48 bytes. The swap works in
    // place (34 12 becomes 12 34), so the buffer no longer holds host-order samples afterwards and
    // must be decoded again for another rendering.
    const size_t bytes = size_t(width) * size_t(height) * 6;
    for (size_t i = 0; i + 1 < bytes; i += 2)
        std::swap(buffer[i], buffer[i + 1]);
    GWorldPtr offscreen = nullptr;
    return myConvert16bitBufferToGWorld(offscreen, buffer, bytes, width, height) == 0 ? offscreen : nullptr;
}

} // namespace

// The size attributes of successive resolutions lie two apart, so resolution 1 gives
// KPDCFullWidthID + 2 and KPDCFullHeightID + 2. A resolution above 2 leaves both results as they
// were.
void GetWidthAndHeightFromResID(UInt16 resolution, UInt16* widthAttribute, UInt16* heightAttribute) {
    if (resolution > 2 || widthAttribute == nullptr || heightAttribute == nullptr)
        return;
    *widthAttribute = UInt16(KPDCFullWidthID + 2 * resolution);
    *heightAttribute = UInt16(KPDCFullHeightID + 2 * resolution);
}

bool isKodakProImageFile(const FSSpec& file) {
    return IsKodakProRawName(CStr255_AC(ConstStr255Param(file.name)));
}

// Lets the SDK try to make an image of the file and returns its error, 0 meaning yes. The
// references are local, so they do not replace those of a picture already open in fFileRef, fIO
// and fImage.
KPDCError TBaseKodakProCameraHandler::CanHandleFile(FSSpec file) {
    if (KPDCError err = Initialize(false))
        return err;
    SInt16 ref = 0;
    if (OSErr err = FSpOpenDF(&file, fsRdWrPerm, &ref))
        return err;
    KPDCRef io = nullptr, image = nullptr;
    KPDCError err = KPDCAllocIORefFromFileHandleRef(fSession, ref, &io);
    if (err == 0)
        err = KPDCAllocImage(fSession, io, &image);
    Release(image);
    Release(io);
    FSClose(ref);
    return err;
}

// On success the file, its io reference and the image stay open in the members for later attribute
// and pixel calls. The former picture is cleaned up first, and so is a half-opened one, so the
// members do not mix two pictures.
KPDCError TBaseKodakProCameraHandler::OpenFileAndDoAllocation(FSSpec* file) {
    if (KPDCError err = Initialize(false))
        return err;
    Cleanup();
    if (file == nullptr)
        return KPDC_ParamErr;
    if (OSErr err = FSpOpenDF(file, fsRdWrPerm, &fFileRef)) {
        fFileRef = 0;
        return err;
    }
    KPDCError err = KPDCAllocIORefFromFileHandleRef(fSession, fFileRef, &fIO);
    if (err == 0)
        err = KPDCAllocImage(fSession, fIO, &fImage);
    if (err == KPDC_NotAnImageErr)
        Show(kNotADCR);
    if (err != 0)
        Cleanup();
    return err;
}

// Replaces a file already there, even a locked one: the unlock comes first because a locked file
// cannot be deleted. The results of both calls are ignored, since there may be no such file.
// Returns an open reference that the caller closes, or -99.
SInt16 TBaseKodakProCameraHandler::createAndOpenFile(FSSpec* file, OSType fileType) {
    if (file == nullptr)
        return -99;
    FSpRstFLock(file);
    FSpDelete(file);
    SInt16 ref = 0;
    if (FSpCreate(file, kKodakCreator, fileType, 0) != noErr || FSpOpenDF(file, fsRdWrPerm, &ref) != noErr)
        return -99;
    return ref;
}

// Copies size bytes from where both references stand. For 1300000 bytes that is two whole blocks
// (1048576) and a rest of 251424. A size of 0 copies nothing and succeeds; a negative one fails
// before the first read.
bool TBaseKodakProCameraHandler::TransferFile(KPDCRef source, KPDCRef destination, long size) {
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(kTransferBlock);
    } catch (const std::bad_alloc&) {
        Show("Could not allocate memory buffer for file transfer\xC9");
        return false;
    }
    KPDCError err = size < 0 ? KPDC_ParamErr : 0;
    for (long block = 0; err == 0 && block < size / kTransferBlock; ++block) {
        err = KPDCRead(source, kTransferBlock, buffer.data());
        if (err == 0)
            err = KPDCWrite(destination, kTransferBlock, buffer.data());
    }
    const long rest = size % kTransferBlock;
    if (err == 0 && rest > 0) {
        err = KPDCRead(source, KPDCUInt32(rest), buffer.data());
        if (err == 0)
            err = KPDCWrite(destination, KPDCUInt32(rest), buffer.data());
    }
    if (err != 0)
        displayFileResultCode(OSErr(err == KPDC_IOErr ? ioErr : err));
    return err == 0;
}

// Moves the first item of the camera's memory folder into the destination file: find it, copy it,
// open the copy, delete the original. Each step needs err still at 0, and nothing returns early
// once the flag is set, so the code at the end releases the references and clears fCopyInProgress
// after a failure too.
bool TBaseKodakProCameraHandler::CopyImageToFolder(FSSpec* destination) {
    if (fCopyInProgress) {
        Show("TBaseKodakProCameraHandler::Copy760ImageToFolderNew is Recursing!");
        return false;
    }
    fCopyInProgress = true;
    KPDCRef folder = nullptr, iterator = nullptr, file = nullptr;
    bool copied = false;
    KPDCError err = destination == nullptr ? KPDC_ParamErr : 0;
    if (err == 0)
        err = KPDCAllocDirItemByPath(fCamera, fMemoryPath.c_str(), &folder);
    if (err == 0)
        err = KPDCAllocDirectoryIterator(folder, &iterator);
    if (err == 0)
        err = KPDCIteratorNext(iterator, &file);
    char name[30] = {};
    int32_t size = 0;
    if (err == 0) {
        KPDCUInt32 type = 0, count = 0;
        err = KPDCGetAttributeInfo(file, KPDCItemNameID, &type, &count);
        if (err == 0)
            err = KPDCGetAttributeValue(file, KPDCItemNameID, type, sizeof name, name);
        if (err == 0)
            err = KPDCGetAttributeInfo(file, KPDCItemSizeID, &type, &count);
        if (err == 0)
            err = KPDCGetAttributeValue(file, KPDCItemSizeID, type, 1, &size);
        if (err != 0) {
            Show("Unable to Get Camera Memory Image Info\xC9");
            displayKodakSDKErrorCode(err);
        }
    }
    if (err == 0) {
        // The file type must be exactly four characters. If the session cannot give one, the whole
        // text is set back to "RAW ", since the call may have overwritten part of it.
        char typeText[5] = "RAW ";
        KPDCUInt32 type = 0, count = 0;
        if (KPDCGetAttributeInfo(fSession, KPDCFileTypeID, &type, &count) != 0 ||
            KPDCGetAttributeValue(fSession, KPDCFileTypeID, type, sizeof typeText, typeText) != 0 ||
            std::strlen(typeText) != 4)
            std::memcpy(typeText, "RAW ", 5);
        // The first character goes into the top byte, as in a Mac type code: "RAW " becomes
        // 0x52415720.
        const OSType fileType = OSType(UInt8(typeText[0])) << 24 | OSType(UInt8(typeText[1])) << 16 |
                                OSType(UInt8(typeText[2])) << 8 | OSType(UInt8(typeText[3]));
        const SInt16 ref = createAndOpenFile(destination, fileType);
        if (ref == -99) {
            Show("Could not create destination file\xC9");
        } else {
            KPDCRef source = nullptr, target = nullptr;
            if (KPDCAllocIORef(file, &source) == 0 && KPDCAllocIORefFromFileHandleRef(fSession, ref, &target) == 0)
                copied = TransferFile(source, target, size);
            Release(source);
            Release(target);
            FSClose(ref);
            // A picture cut short in its transfer leaves nothing in the sitting: it stays in the camera for the
            // next try.
            if (!copied)
                FSpDelete(destination);
        }
    }
    // Opening the copy makes it the current picture, so the preferred colour settings can be
    // applied to it. The original is deleted only after a complete transfer, while its directory
    // item is still held.
    if (copied) {
        if (OpenFileAndDoAllocation(destination) == 0)
            ApplyColorSettingsFromPref();
        KPDCDeleteDirItem(file);
    }
    Release(file);
    Release(iterator);
    Release(folder);
    fCopyInProgress = false;
    return copied;
}

// Needs an open image and must come before its pixels are read, since decoding goes by these
// settings.
KPDCError TBaseKodakProCameraHandler::Set760Attributes() {
    const int32_t rendering = 1;
    const unsigned char on = 1;
    if (KPDCError err = SetImageAttribute(KPDCOutputColorSpaceID, KPDCInt32Type, 1, &rendering))
        return err;
    return SetImageAttribute(KPDCScaleBy16ID, KPDCBooleanType, 1, &on);
}

// Resolutions above 2 count as 2. With fallBack, a missing size attribute is replaced by the
// quarter one, for width and height each on its own; without it, KPDC_NoAttributeErr goes back to
// the caller.
KPDCError TBaseKodakProCameraHandler::ReadSize(KPDCRef image, UInt16 resolution, long& width, long& height,
                                               bool fallBack) {
    UInt16 w = KPDCQuarterWidthID, h = KPDCQuarterHeightID;
    GetWidthAndHeightFromResID(std::min<UInt16>(resolution, 2), &w, &h);
    int32_t value = 0;
    KPDCError err = GetImageAttribute(image, w, 1, &value);
    if (err == KPDC_NoAttributeErr && fallBack)
        err = GetImageAttribute(image, w = KPDCQuarterWidthID, 1, &value);
    if (err != 0)
        return err;
    width = value;
    err = GetImageAttribute(image, h, 1, &value);
    if (err == KPDC_NoAttributeErr && fallBack)
        err = GetImageAttribute(image, KPDCQuarterHeightID, 1, &value);
    height = value;
    return err;
}

// Decodes into the buffer strip by strip, 6 bytes a pixel and no padding between rows. 1200 lines
// in strips of 512 give the ranges 0-512, 512-1024 and 1024-1200; a strip size below 1 counts as
// 1.
KPDCError TBaseKodakProCameraHandler::ReadPixels(KPDCRef image, UInt16 resolution, long width, long height,
                                                 std::vector<unsigned char>& buffer, long stripLines) {
    if (width <= 0 || height <= 0)
        return KPDC_ParamErr;
    try {
        buffer.assign(size_t(width) * size_t(height) * 6, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const KPDCUInt32 decode = std::min<UInt16>(resolution, 2);
    const long lines = std::max<long>(1, stripLines);
    for (long top = 0; top < height; top += lines) {
        const long bottom = std::min(height, top + lines);
        KPDCPixelLayout layout;
        layout.rowBytes = int32_t(width * 6);
        layout.rows = KPDCUInt32(bottom - top);
        layout.columns = KPDCUInt32(width);
        unsigned char* first = buffer.data() + size_t(top) * size_t(width) * 6;
        // The three planes start 0, 2 and 4 bytes into the strip's first pixel, which interleaves
        // the samples.
        for (int c = 0; c < 3; ++c)
            layout.plane[c] = first + 2 * c;
        const KPDCRect rect{int32_t(top), 0, int32_t(bottom), int32_t(width)};
        if (KPDCError err = KPDCGetImageRectangle(image, decode, &rect, &layout))
            return err;
        // Events are polled after each strip of a divided picture; one decoded in a single piece
        // skips this.
        if (lines < height)
            myApplicationPollEvent();
    }
    return KPDC_NoErr;
}

// Opens, decodes and colours a picture, then calls Cleanup whether that worked or not, whereas
// OpenKodak760Image leaves its picture open. Each stage runs only while err is 0, and text
// collects the reason for the one message at the end.
GWorldPtr TBaseKodakProCameraHandler::GetImage(FSSpec* file, UInt16 resolution, bool&) {
    if (Initialize(false) != 0 || !fLoaded || !fInitialized || file == nullptr)
        return nullptr;
    Cleanup();
    std::string text;
    KPDCError err = FSpOpenDF(file, fsRdWrPerm, &fFileRef);
    // A file that may not be written is opened for reading only, which is enough to decode it.
    if (err == permErr || err == -5000)
        err = FSpOpenDF(file, fsRdPerm, &fFileRef);
    if (err != 0)
        fFileRef = 0;
    if (err == 0)
        err = KPDCAllocIORefFromFileHandleRef(fSession, fFileRef, &fIO);
    if (err == 0) {
        err = KPDCAllocImage(fSession, fIO, &fImage);
        if (err == KPDC_NotAnImageErr)
            text = kNotADCR;
    }
    if (err == 0) {
        const unsigned char on = 1;
        err = SetImageAttribute(KPDCScaleBy16ID, KPDCBooleanType, 1, &on);
        if (err != 0)
            text = "Unable to SetAttributeValue for KPDCScaleBy16ID!";
    }
    long width = 0, height = 0;
    if (err == 0) {
        err = ReadSize(fImage, resolution, width, height, true);
        if (err != 0) {
            char t[96];
            std::snprintf(t, sizeof t, "This image file does NOT support the attribute: Width Resolution = %i",
                          int(resolution));
            text = t;
        }
    }
    // The input handler gets the full size whatever resolution is decoded. A Point holds the
    // vertical value first, hence height before width.
    if (err == 0) {
        int32_t fullWidth = 0, fullHeight = 0;
        err = GetImageAttribute(fImage, KPDCFullWidthID, 1, &fullWidth);
        if (err == 0)
            err = GetImageAttribute(fImage, KPDCFullHeightID, 1, &fullHeight);
        if (err == 0)
            if (TNELVFileHandler* input = getCurrentInputHandler())
                input->SetFileSize(Point{SInt16(fullHeight), SInt16(fullWidth)});
    }
    if (err == 0) {
        const int32_t rendering = 1;
        err = SetImageAttribute(KPDCOutputColorSpaceID, KPDCInt32Type, 1, &rendering);
        if (err != 0)
            text = "This image file does NOT support the attribute: KPDCOutputColorSpaceID";
    }
    if (err == 0) {
        // The version itself is not used, but a picture whose decoder version cannot be read stops
        // here.
        int32_t version = 0;
        err = GetImageAttribute(fImage, KPDCDecoderVersionID, 1, &version);
    }
    if (err == 0) {
        // Only resolution 0 is divided into strips; the others pass their height as the strip size
        // and come in one piece.
        err = ReadPixels(fImage, resolution, width, height, fBuffer, resolution == 0 ? fStripLines : height);
        if (err == -1)
            text = "Could not allocate memory for image!";
        else if (err != 0)
            text = "Unable to Execute GetImageRectangle Command!";
    }
    GWorldPtr offscreen = nullptr;
    if (err == 0) {
        // Sharpening belongs to the Lab route only. At resolution 0, the values 0, 0, 0 take the
        // shorter direct route and 0, 0, 5 the Lab one. Resolutions 1 and 2 go direct whatever the
        // values, and one above 2 takes the Lab route even with zeros.
        long sharpening[3] = {};
        GetNewSharpness(fImage, sharpening);
        const bool sharpen = sharpening[0] != 0 || sharpening[1] != 0 || sharpening[2] != 0;
        if (resolution != 1 && resolution != 2 && (sharpen || resolution > 2))
            offscreen = ProcessImageAndConvertToGWorld(fBuffer.data(), fImage, width, height);
        else
            offscreen = ProcessImageAndConvertToGWorldOld(fBuffer.data(), fImage, width, height);
    }
    // A cancelled decode ends without this message. A failure in the colour step leaves err at 0,
    // so it shows here only as a null result.
    if (err != 0 && err != KPDC_CancelledErr) {
        char t[80];
        std::snprintf(t, sizeof t, "Error inside TBaseKodakProCameraHandler::GetImage: [%i]\r", int(err));
        Show(t + text);
    }
    Cleanup();
    return offscreen;
}

// On success the picture stays open and its resolution, size and buffer are kept, so that
// GetMyImage can render it again after a change of settings. Unlike GetImage, it accepts no other
// size than the one asked for.
GWorldPtr TBaseKodakProCameraHandler::OpenKodak760Image(FSSpec* file, UInt16 resolution) {
    if (Initialize(false) != 0 || !fLoaded || !fInitialized)
        return nullptr;
    fResolution = resolution;
    if (OpenFileAndDoAllocation(file) != 0 || Set760Attributes() != 0)
        return nullptr;
    if (ReadSize(fImage, resolution, fWidth, fHeight, false) != 0) {
        Show("The object does not have that attribute (resolution)");
        return nullptr;
    }
    if (ReadPixels(fImage, resolution, fWidth, fHeight, fBuffer, fHeight) != 0) {
        if (fBuffer.empty())
            Show("Could not allocate memory for image!  Exiting...\n");
        return nullptr;
    }
    return ProcessImageAndConvertToGWorldOld(fBuffer.data(), fImage, fWidth, fHeight);
}

// Renders the open picture anew. The pixels must be decoded again, since the earlier colour
// processing and byte swap overwrote them in fBuffer.
GWorldPtr TBaseKodakProCameraHandler::GetMyImage() {
    if (fImage == nullptr || fBuffer.empty())
        return nullptr;
    if (ReadPixels(fImage, fResolution, fWidth, fHeight, fBuffer, fHeight) != 0)
        return nullptr;
    return ProcessImageAndConvertToGWorldOld(fBuffer.data(), fImage, fWidth, fHeight);
}

KPDCError TBaseKodakProCameraHandler::ColorProcessImage48OLD(unsigned char* buffer, KPDCRef image, long width,
                                                             long height) {
    const short look = GetLook(image);
    short illuminant = 0;
    // Look 8 stands in when the image's base illuminant cannot be read; the illuminant's value
    // plays no part in the choice.
    std::string lookFile = GetImageProfileName(8);
    if (GetBaseIlluminantFromImage(image, illuminant) == 0)
        lookFile = GetImageProfileName(look);
    FSSpec output{};
    if (OSErr err = FindProfile("DCSRGB.icm", output))
        return err;
    CMWorldRef world = nullptr;
    CMError err = 0;
    const std::vector<unsigned char> data = GetLookData(image);
    // Look data from the image wins over the installed profile file, which is searched for only
    // when there is none.
    if (!data.empty()) {
        Handle h = HandleOf(data);
        err = myCreateCWTransform(&world, h, output);
        DisposeHandle(h);
    } else {
        FSSpec lookSpec{};
        if (OSErr found = FindProfile(lookFile.c_str(), lookSpec))
            return found;
        err = myCreateCWTransform(&world, lookSpec, output);
    }
    if (err != 0 || myMatchRGB48Data(world, buffer, width, height) != 0)
        return -2;
    return 0;
}

// The route with sharpening: pixels go from the look profile to Lab, are sharpened there, and go
// from Lab to DCSRGB.icm, all in the same buffer. The order cannot change, as each step expects
// the colour space that the one before it left.
KPDCError TBaseKodakProCameraHandler::ColorProcessImage48(unsigned char* buffer, KPDCRef image, long width,
                                                          long height) {
    if (buffer == nullptr)
        return -1;
    FSSpec lookSpec{}, lab{}, output{};
    const OSErr lookFound = FindProfile(GetImageProfileName(GetLook(image)), lookSpec);
    const OSErr result = FindProfile("lab8_mft2.icm", lab);
    CMWorldRef world = nullptr;
    const std::vector<unsigned char> data = GetLookData(image);
    bool inLab = false;
    if (result == 0) {
        CMError err = -1;
        if (!data.empty()) {
            Handle h = HandleOf(data);
            err = myCreateCWTransform(&world, h, lab);
            DisposeHandle(h);
        } else if (lookFound == 0) {
            // An image without a look of its own takes its look number's profile: the Lab steps below must find
            // the pixels in Lab.
            err = myCreateCWTransform(&world, lookSpec, lab);
        }
        inLab = err == 0 && myMatchRGB48Data(world, buffer, width, height) == 0;
    }
    // Pixels that are not in Lab would be misread by the steps below, so the work ends with the
    // profile error or -2.
    if (!inLab)
        return result != 0 ? result : -2;
    // A sharpening failure only gives a message; the conversion to the output profile still runs,
    // so the caller can get a picture.
    TSharpenManager sharpen;
    if (sharpen.Initialize() != 0) {
        Show("unable to Initialize sharpen lib");
    } else {
        long values[3] = {};
        GetNewSharpness(image, values);
        const KPDCRect rect{0, 0, int32_t(height), int32_t(width)};
        KPDCPixelLayout layout;
        layout.rowBytes = int32_t(width * 6);
        layout.rows = KPDCUInt32(height);
        layout.columns = KPDCUInt32(width);
        for (int c = 0; c < 3; ++c)
            layout.plane[c] = buffer + 2 * c;
        // The same layout is source and destination, so the sharpened samples replace the ones
        // that were read.
        if (sharpen.CreateSharpeningObject(rect, short(values[0]), short(values[1]), short(values[2])) != 0 ||
            sharpen.Sharpen(&rect, &layout, &layout) != 0)
            Show("unable to apply Sharpen to image");
    }
    if (FindProfile("lab8_mft2.icm", lab) != 0 || FindProfile("DCSRGB.icm", output) != 0)
        return -2;
    if (myCreateCWTransform(&world, lab, output) != 0 || myMatchLAB48Data(world, buffer, width, height) != 0)
        return -2;
    return result;
}

// Uses the buffer up: colours are converted and bytes swapped in place. The result is a new
// offscreen, or null when the colour step or the conversion failed.
GWorldPtr TBaseKodakProCameraHandler::ProcessImageAndConvertToGWorld(unsigned char* buffer, KPDCRef image, long width,
                                                                     long height) {
    return ColorProcessImage48(buffer, image, width, height) == 0 ? OffscreenOf(buffer, width, height) : nullptr;
}

GWorldPtr TBaseKodakProCameraHandler::ProcessImageAndConvertToGWorldOld(unsigned char* buffer, KPDCRef image,
                                                                        long width, long height) {
    return ColorProcessImage48OLD(buffer, image, width, height) == 0 ? OffscreenOf(buffer, width, height) : nullptr;
}

// The families

TKodakProBackCameraHandler::TKodakProBackCameraHandler()
    : TBaseKodakProCameraHandler(kKodakProBackFamily, "KodakDCSProBackCarbonLib", "KodakDCSProBackLib") {}

GWorldPtr TKodakProBackCameraHandler::GetImage(FSSpec* file, UInt16 resolution, bool& unused) {
    // The strip size has to be set before the base call, which reads the full size in strips.
    if (resolution != 1 && resolution != 2)
        SetNumberOfLines(512);
    return TBaseKodakProCameraHandler::GetImage(file, resolution, unused);
}

TKodakPro3SLRCameraHandler::TKodakPro3SLRCameraHandler()
    : TBaseKodakProCameraHandler(kKodak3SLRFamily, "KodakDCSPro3SLRCarbonLib", "KodakDCSPro3SLRLib") {}

TKodakPro4SLRCameraHandler::TKodakPro4SLRCameraHandler()
    : TBaseKodakProCameraHandler(kKodak4SLRFamily, "KodakDCSPro4SLRCarbonLib", "KodakDCSPro4SLRLib") {}

GWorldPtr TKodakPro4SLRCameraHandler::GetImage(FSSpec* file, UInt16 resolution, bool& unused) {
    if (resolution != 1 && resolution != 2)
        SetNumberOfLines(512);
    return TBaseKodakProCameraHandler::GetImage(file, resolution, unused);
}

// Renders the first item in camera memory without a file on disk: the io reference is made from
// the directory item. Session and camera must be open already, as nothing here initialises them.
// The route with sharpening is taken at every resolution.
GWorldPtr TKodakPro4SLRCameraHandler::GetImageFromCameraBody(UInt16 resolution) {
    Cleanup();
    KPDCRef folder = nullptr, iterator = nullptr, file = nullptr;
    std::string text;
    KPDCError err = KPDCAllocDirItemByPath(fCamera, fMemoryPath.c_str(), &folder);
    if (err == 0)
        err = KPDCAllocDirectoryIterator(folder, &iterator);
    if (err == 0)
        err = KPDCIteratorNext(iterator, &file);
    if (err == 0)
        err = KPDCAllocIORef(file, &fIO);
    if (err == 0) {
        err = KPDCAllocImage(fSession, fIO, &fImage);
        if (err == KPDC_NotAnImageErr)
            text = kNotADCR;
    }
    long width = 0, height = 0;
    const unsigned char on = 1;
    const int32_t rendering = 1;
    if (err == 0)
        err = SetImageAttribute(KPDCScaleBy16ID, KPDCBooleanType, 1, &on);
    if (err == 0)
        err = ReadSize(fImage, resolution, width, height, true);
    if (err == 0)
        err = SetImageAttribute(KPDCOutputColorSpaceID, KPDCInt32Type, 1, &rendering);
    // The last chance to cancel before the long decode; it counts as KPDC_CancelledErr, so the
    // error message below is left out.
    if (err == 0 && checkForCmdDot())
        err = KPDC_CancelledErr;
    if (err == 0)
        err = ReadPixels(fImage, resolution, width, height, fBuffer, resolution == 0 ? 512 : height);
    GWorldPtr offscreen = nullptr;
    if (err == 0)
        offscreen = ProcessImageAndConvertToGWorld(fBuffer.data(), fImage, width, height);
    if (err != 0 && err != KPDC_CancelledErr) {
        char t[80];
        std::snprintf(t, sizeof t, "Error inside TBaseKodakProCameraHandler::GetImage: [%i]\r", int(err));
        Show(t + text);
    }
    Release(file);
    Release(iterator);
    Release(folder);
    Cleanup();
    return offscreen;
}
