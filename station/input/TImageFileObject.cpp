/*
 * Represents one picture of the input handler's list: its file, rotation, flags, and the name,
 * date and thumbnail it reads on demand and keeps. IImageFileObject hands it the file, which it
 * owns from then on, and settles the rotation and flags from saved records, customer calls and
 * metadata. The handler reads images of its current file, so drawing, previews and the group photo
 * copy first make this picture current and pass on its rotation. The marking methods announce flag
 * changes through the list, for pictures that are in it. Renaming moves the picture, its order
 * file, the list's index and the handler's current file together.
 */
#include "station/input/TImageFileObject.h"

#include "station/input/CImageFile.h"
#include "station/input/TAllFilesHandler.h"

#include "foundation/FileLookup.h"
#include "foundation/HighQualityResize.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/ReaderSlots.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/imagemetadata/ImageMetadata.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SettingsRecords.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/InputProgress.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TEditTextObject.h"
#include "station/picturefiles/PerImageRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Without a file the spec is zeroed, and callers recognise that by the name's length byte being 0.
FSSpec SpecOf(const TFile* file) {
    FSSpec spec{};
    if (file != nullptr)
        file->GetFileSpec(spec);
    return spec;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    // toupper is undefined for negative values, which Mac Roman letters above 127 have where char
    // is signed; hence the cast.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Tells the list that this picture's flags changed, when it is in the list.
void AnnounceFlags(TImageFileObject* image) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    TImageFileList* list = handler->GetFileList();
    if (list->GetEqualItemNo(image) != kEmptyIndex_AC)
        list->Changed(kImageMarkChanged, image);
}

// Makes the picture the handler's current file and hands over its rotation.
TNELVFileHandler* MakeCurrent(TImageFileObject* image, float rotation) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    // Null tells the caller that there is no handler and so no image to ask for.
    if (handler == nullptr)
        return nullptr;
    handler->SetCurrentFile(SInt16(handler->GetFileList()->GetEqualItemNo(image)));
    handler->SetRotationFloat(rotation);
    return handler;
}

// Reads the codes that RotationCodeFromOrientation gives: orientation 6 becomes code 2 and so 90
// degrees, orientation 8 becomes code 1 and so 270. A code outside 1 to 3 keeps the rotation
// passed in.
float DegreesOfCode(SInt16 code, float unchanged) {
    switch (code) {
    case 1:
        return 270;
    case 2:
        return 90;
    case 3:
        return 0;
    default:
        return unchanged;
    }
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // The size is tested first, since the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= ending.size() && Upper(text.substr(text.size() - ending.size())) == Upper(ending);
}

// The camera side's test of Kodak raw files: a name ending ".dcr" in any case.
bool IsKodakRawFileName(std::string_view name) {
    return IsKodakProRawName(CStr255_AC(name));
}

// The view points into the spec's own bytes, so the spec must outlive it.
std::string_view NameOf(const FSSpec& spec) {
    return std::string_view(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

// Where a file of the same folder as `file` named `name` goes: dupFNErr when another item has that name, bdNamErr
// when the name cannot be one file name, noErr with `target` naming it otherwise. Names are looked up without
// regard to letter case, so a name that differs from the file's own in case alone finds the file itself: that is a
// rename too (`caseOnly`).
OSErr FreeNameBeside(const FSSpec& file, const CStr255_AC& name, FSSpec* target, bool* caseOnly) {
    *caseOnly = false;
    if (!files::IsValidComponentName(name.View()))
        return bdNamErr;
    const OSErr err = FSMakeFSSpec(file.vRefNum, file.parID, name, target);
    // Not found is the wanted answer here: the folder exists, the name is free, and FSMakeFSSpec
    // has filled in the target.
    if (err == fnfErr)
        return noErr;
    if (err != noErr)
        return err;
    const bool itself =
        target->vRefNum == file.vRefNum && target->parID == file.parID && NameOf(*target) == NameOf(file);
    // Refused are another item's name, the file's present name letter for letter, and a name
    // longer than the 63 characters a spec holds behind its length byte.
    if (!itself || NameOf(file) == name.View() || name.Length() > 63)
        return dupFNErr;
    // The look-up answered with the present spelling, so the wanted one is written over it: for
    // "IMG.jpg" to "img.jpg" the target now reads "img.jpg".
    std::memcpy(target->name, name.Ptr(), size_t(name.Length()) + 1);
    *caseOnly = true;
    return noErr;
}

// Renames `from` to `to`, a name of the same folder that FreeNameBeside gave. A change of letter case alone goes
// through a free name beside the file, since the new name's look-up finds the file itself; on failure the file
// keeps its name.
OSErr RenameBeside(const FSSpec& from, const FSSpec& to, bool caseOnly) {
    if (!caseOnly)
        return files::ReplaceFile(from, to);
    FSSpec aside{};
    // Tries ".renaming 1", ".renaming 2" and so on until a name is free; an error other than not
    // found ends the attempt with the file untouched.
    for (int n = 1;; ++n) {
        const CStr255_AC asideName(".renaming " + std::to_string(n));
        const OSErr err = FSMakeFSSpec(from.vRefNum, from.parID, asideName, &aside);
        if (err == fnfErr)
            break;
        if (err != noErr)
            return err;
    }
    if (OSErr err = files::ReplaceFile(from, aside); err != noErr)
        return err;
    FSSpec target{};
    // With the file moved aside, its old name should no longer be found. If the look-up still
    // finds something, another item holds the name, and the rename ends with dupFNErr.
    OSErr err = FSMakeFSSpec(to.vRefNum, to.parID, to.name, &target);
    if (err == fnfErr)
        err = files::ReplaceFile(aside, to);
    else if (err == noErr)
        err = dupFNErr;
    // Puts the file back under its old name; the caller still gets the error that stopped the
    // rename.
    if (err != noErr)
        files::ReplaceFile(aside, from);
    return err;
}

} // namespace

// RenameFile stores the window's last frame here and presets the next window with it, for
// whichever picture is renamed next.
Rect gRenameWindowFrame{0, 0, 0, 0};

// Gives nothing when the image is null, has no file, or the customer call finds no order file;
// RenameTo then moves the picture alone.
std::optional<FSSpec> StudentOrderFileOf(const TImageFileObject* image) {
    const FSSpec picture = SpecOf(image != nullptr ? image->GetFile() : nullptr);
    if (picture.name[0] == 0)
        return std::nullopt;
    FSSpec order{};
    if (!ReadOr("InputCustomerCalls.studentOrderFile", GetInputCustomerCalls().studentOrderFile, false, picture, order))
        return std::nullopt;
    return order;
}

// Answers 0 for a name that is no group photo's, and at most 99 otherwise. "Group Photo 12.jpg"
// gives 12, and "Group Photo 7 555" gives 7 because character 14 is a blank. For "Group Photo
// 7.jpg" the characters read are "7.", and the loop stops at the dot with 7.
SInt32 GroupPhotoNumberFromName(const CStr255_AC& name) {
    const std::string upper = Upper(name.View());
    if (upper.size() < 13 || upper.compare(0, 11, "GROUP PHOTO") != 0)
        return 0;
    // Character 13 alone when character 14 is a blank, else characters 13 and 14.
    std::string digits = upper.substr(12, 1);
    if (upper.size() >= 14 && upper[13] != ' ')
        digits += upper[13];
    SInt32 number = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool IsGroupPhotoFileOf(const CStr255_AC& name, SInt32 number) {
    const std::string prefix = "GROUP PHOTO " + std::to_string(number);
    const std::string upper = Upper(name.View());
    if (upper.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The character after the number must not be a digit: number 1 matches "Group Photo 1 555" but
    // not "Group Photo 12".
    return upper.size() == prefix.size() || !std::isdigit(static_cast<unsigned char>(upper[prefix.size()]));
}

OSErr DeleteGroupPhotoFiles(SInt16 vRefNum, SInt32 dirID, SInt32 number) {
    OSErr result = noErr;
    // From the last item to the first, so that a deletion does not move the items still to be read.
    for (SInt16 i = GetNumberOfFilesInDirectory(vRefNum, dirID); i >= 1; --i) {
        Str255 name;
        CInfoPBRec pb{};
        // Folders are passed over even when their names match, as are items whose catalog entry
        // cannot be read.
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, i, name, &pb) != noErr || IsFolder(pb))
            continue;
        if (!IsGroupPhotoFileOf(CStr255_AC(ConstStr255Param(name)), number))
            continue;
        FSSpec spec{};
        if (FSMakeFSSpec(vRefNum, dirID, name, &spec) != noErr)
            continue;
        // A locked file cannot be deleted, so the lock is taken off first.
        FSpRstFLock(&spec);
        // A failed deletion does not stop the others; the last error is the one returned.
        if (OSErr err = FSpDelete(&spec); err != noErr)
            result = err;
    }
    return result;
}

// Used when no call supplies a keying record for a new picture. The rotation is not set here, so
// the caller fills it in afterwards.
void FactoryCKImageProperties(tCKImageProperties* record) {
    *record = tCKImageProperties{};
    record->head.zoom = 0;
    record->head.cropKind = 1;
    record->head.hScale = 1;
    record->head.vScale = 1;
    record->head.mode = 1;
    initialize_data(&record->coefficients);
    record->garbageMask1Shape = FOUR_CHAR_CODE("oval");
    record->garbageMask2Shape = FOUR_CHAR_CODE("oval");
}

// Orientations 1, 6 and 8 have codes; the others give -1, for which DegreesOfCode leaves a
// rotation as it is.
SInt16 RotationCodeFromOrientation(long orientation) {
    switch (orientation) {
    case 1:
        return 3;
    case 6:
        return 2;
    case 8:
        return 1;
    default:
        return -1;
    }
}

// Answers -1 for a null spec, a spec without a path, a picture without the tag, and a tag that is
// no number.
SInt16 getRotationFromMetaData(const FSSpec* spec) {
    if (spec == nullptr)
        return -1;
    const auto path = files::SpecPath(*spec);
    if (!path)
        return -1;
    const auto text = imagemetadata::CopyImagePropertyText(*path, imagemetadata::kTIFFDictionary, "Orientation");
    if (!text)
        return -1;
    // stol throws when the text does not start with a number or the number does not fit a long;
    // both count as no orientation.
    try {
        return RotationCodeFromOrientation(std::stol(*text));
    } catch (...) {
        return -1;
    }
}

TImageFileObject::~TImageFileObject() {
    DeleteOffscreen();
    if (fFile != nullptr) {
        // The file is owned by this object, so it is closed and deleted with it.
        fFile->CloseFile();
        delete fFile;
    }
}

// The order of the steps matters. The static flag is found first, because static pictures get no
// records; the saved rotation then replaces the one passed in, and the metadata, when it is to be
// used, comes last and overrides both.
void TImageFileObject::IImageFileObject(TFile* file, float rotation) {
    fRotation = rotation;
    fFile = file;
    if (TNELVFileHandler* handler = getCurrentInputHandler()) {
        Point size;
        handler->GetFileSize(size);
        fPixelSize = CPoint_AC(size.v, size.h);
    }
    // A number above 0 makes MarkAsStaticImage take it as given instead of asking the operator.
    if (const SInt32 number = GroupPhotoNumberFromName(GetFileName()); number > 0)
        MarkAsStaticImage(number);

    const tInputHandlerSettings& settings = InputHandlerSettings();
    if (getInputKeepImageProperties() != 0 && !fStatic) {
        tImageProperties record{};
        if (loadPropertiesFromFile(fFile, &record)) {
            fRotation = record.rotation;
        } else {
            // The record is reset so that nothing a failed load may have left in it gets saved
            // with the defaults.
            record = tImageProperties{};
            record.shift = settings.defaultShift;
            record.zoom = settings.defaultZoom;
            record.cropKind = settings.defaultCropKind;
            record.hScale = Float32(settings.defaultHScale);
            record.vScale = Float32(settings.defaultVScale);
            record.mode = settings.defaultMode;
            record.rotation = rotation;
            savePropertiesToFile(fFile, &record);
        }
    }
    if (getMyNewOneUpPrefs()->keepCKPropertiesInFiles != 0 && !fStatic) {
        tCKImageProperties record{};
        if (loadCKPropertiesFromFile(fFile, &record)) {
            // fRotation may just have come from the image record, so the keying record is brought
            // to the same value.
            record.head.rotation = fRotation;
            if (!settings.ckReadOnly)
                saveCKPropertiesToFile(fFile, &record);
        } else {
            const FSSpec picture = SpecOf(fFile);
            // The installed call may supply the record for a new picture; without one the factory
            // values are used.
            if (const auto& keying = GetInputHandlerCalls().newPictureKeyingRecord)
                keying(picture, record);
            else
                FactoryCKImageProperties(&record);
            record.head.rotation = rotation;
            saveCKPropertiesToFile(fFile, &record);
            // A picture taken during a sitting starts with the station's default exclusion mask.
            if (const TNELVFileHandler* handler = getCurrentInputHandler();
                handler != nullptr && handler->IsStartSitting())
                readFromDefaultAndSaveToImage(&picture);
        }
    }
    if (settings.schoolPhotography) {
        // The customer walks and order files look in the folder of the handler's current file.
        const FSSpec picture = SpecOf(fFile);
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->SetCurrentFile(picture);
        const InputCustomerCalls& calls = GetInputCustomerCalls();
        const CStr255_AC recorded =
            ReadOr("InputCustomerCalls.yearbookPhotoOf", calls.yearbookPhotoOf, CStr255_AC(), picture);
        // The flag is set without recording, since the customer's record already names this
        // picture. The empty test keeps a missing record from matching a picture without a name.
        if (!recorded.IsEmpty() && recorded.View() == GetFileName().View())
            MarkAsSpecialImage(false);
        if (ReadOr("InputCustomerCalls.marksOrderedPictures", calls.marksOrderedPictures, false) &&
            ReadOr("InputCustomerCalls.studentHasOrders", calls.studentHasOrders, false, picture))
            fMarked = true;
    }
    if (settings.rotateByMetadata) {
        FSSpec spec = SpecOf(fFile);
        const auto path = files::SpecPath(spec);
        // Stays 0 when there is no path or no tag, and strtol also gives 0 for text that is no
        // number; the rotation is then left alone.
        long tag = 0;
        if (path)
            if (auto text = imagemetadata::CopyImagePropertyText(*path, imagemetadata::kTIFFDictionary, "Orientation"))
                tag = std::strtol(text->c_str(), nullptr, 10);
        // Every orientation turns the picture (the mirror some of them ask for is the reader's, CImageFile).
        if (tag >= 1 && tag <= 8)
            fRotation = UprightTurnForOrientation(tag).degrees;
        // The keying record handled above still carries the earlier rotation, so it is loaded
        // again and given the one from the metadata.
        if (tag > 0 && getMyNewOneUpPrefs()->keepCKPropertiesInFiles != 0) {
            tCKImageProperties record{};
            if (loadCKPropertiesFromFile(fFile, &record)) {
                record.head.rotation = fRotation;
                if (!settings.ckReadOnly)
                    saveCKPropertiesToFile(fFile, &record);
            }
        }
    }
}

CStr255_AC TImageFileObject::GetFileName() const {
    if (fFile == nullptr)
        return CStr255_AC();
    // The name is worked out once and kept, as sorting asks for it again and again; RenameTo
    // empties the kept name so that the next call reads it anew.
    if (fLongName.IsEmpty()) {
        const FSSpec spec = SpecOf(fFile);
        // An FSSpec's name is the item's whole name unless the file layer had to shorten it, which puts a
        // '#' and the file's number in it; only then is the long name looked up.
        const CStr255_AC shortName(ConstStr255Param(spec.name));
        // Pos gives 0 when there is no '#'. A name that really contains one costs a look-up and
        // nothing more.
        if (shortName.Pos(CStr255_AC("#")) == 0 && !shortName.IsEmpty())
            return fLongName = shortName;
        // If the look-up finds no long name, the spec's name serves instead.
        fLongName = GetFullFileName(spec);
        if (fLongName.IsEmpty())
            fLongName = CStr255_AC(ConstStr255Param(spec.name));
    }
    return fLongName;
}

std::string TImageFileObject::GetUnicodeFileName() const {
    const std::string macRoman = MacRomanToUTF8(GetFileName().View());
    if (fFile == nullptr)
        return macRoman;
    const std::optional<std::filesystem::path> path = files::SpecPath(SpecOf(fFile));
    if (!path)
        return macRoman;
    std::string onDisk = path->filename().string();
    // On disk the Mac stores a slash in a name as a colon, so it is turned back into what the user
    // sees.
    std::replace(onDisk.begin(), onDisk.end(), ':', '/');
    // A name that comes back unchanged from Mac Roman is answered from GetFileName. One with
    // letters outside that set, Japanese ones for instance, would lose them, so the name on disk
    // is answered.
    return MacRomanToUTF8(UTF8ToMacRoman(onDisk)) != onDisk ? onDisk : macRoman;
}

UInt32 TImageFileObject::GetCreationDate() const {
    // Read from the catalog once, since a sort by date compares each picture repeatedly. A failed
    // read is remembered too, as 0, which puts the picture before all dated ones.
    if (!fCreationDateKnown) {
        const FSSpec spec = SpecOf(fFile);
        CInfoPBRec pb{};
        fCreationDate = spec.name[0] != 0 && myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb) == noErr
                            ? pb.hFileInfo.ioFlCrDat
                            : 0;
        fCreationDateKnown = true;
    }
    return fCreationDate;
}

CStr255_AC TImageFileObject::GetFolderName() const {
    if (fFile == nullptr)
        return CStr255_AC();
    const FSSpec spec = SpecOf(fFile);
    Str255 name;
    CInfoPBRec pb{};
    if (readFolderItself(spec.vRefNum, spec.parID, name, &pb) != noErr)
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(name));
}

void TImageFileObject::DeleteOffscreen() {
    if (fThumbnail != nullptr) {
        DisposeGWorld(fThumbnail);
        // With the pointer null, GetOrientation and DrawContents ask the handler for a new
        // thumbnail, unless fNoThumbnail is set.
        fThumbnail = nullptr;
    }
}

void TImageFileObject::SetOffscreen(GWorldPtr thumbnail) {
    // Takes over the thumbnail and frees the former one, except when both are the same image,
    // which would otherwise be freed while still in use.
    if (thumbnail != fThumbnail)
        DeleteOffscreen();
    fThumbnail = thumbnail;
}

SInt16 TImageFileObject::GetOrientation() {
    // After one failed attempt fNoThumbnail stops further ones. A thumbnail fetched here is kept
    // at the handler's size, and DrawContents then draws from it.
    if (fThumbnail == nullptr && !fNoThumbnail) {
        if (TNELVFileHandler* handler = MakeCurrent(this, fRotation)) {
            fThumbnail = handler->GetThumbnailImage();
            if (fThumbnail == nullptr)
                fNoThumbnail = true;
        }
    }
    if (fThumbnail == nullptr)
        return 1;
    Rect bounds;
    GetPortBounds(fThumbnail, &bounds);
    // 640 by 480 gives 1, 480 by 640 gives 2, and a square gives 2 as well; a picture without a
    // thumbnail counted as 1 above.
    return bounds.right - bounds.left > bounds.bottom - bounds.top ? 1 : 2;
}

void TImageFileObject::DrawContents(TView* cell, SInt16 index) {
    if (cell == nullptr)
        return;
    CLongRect_AC extent;
    cell->GetExtent(extent);
    const Rect cellRect{SInt16(extent.top), SInt16(extent.left), SInt16(extent.bottom), SInt16(extent.right)};
    TNELVFileHandler* handler = getCurrentInputHandler();
    // The thumbnail is read at the first drawing and kept; later drawings skip this block until
    // DeleteOffscreen clears it.
    if (fThumbnail == nullptr && !fNoThumbnail && handler != nullptr) {
        handler->SetCurrentFile(index);
        // A static picture is shown without rotation, whatever fRotation holds.
        handler->SetRotationFloat(fStatic ? 0 : fRotation);
        GWorldPtr large = handler->GetThumbnailImage();
        Point size{0, 0};
        handler->GetFileSize(size);
        fPixelSize = CPoint_AC(size.h, size.v);
        if (large == nullptr) {
            fNoThumbnail = true;
        } else {
            // Only the cell-sized copy is kept: the page draws many cells.
            const Rect fitted = CalculateMaximumRect(cellRect, myGetPortRect(large), true);
            // Moves the fitted rectangle to the origin: top 10, left 0, bottom 90, right 120
            // becomes 0, 0, 80, 120.
            const Rect bounds{0, 0, SInt16(fitted.bottom - fitted.top), SInt16(fitted.right - fitted.left)};
            GWorldPtr small = bounds.bottom > 0 && bounds.right > 0 ? myNewGWorld(&bounds) : nullptr;
            const Rect source = myGetPortRect(large);
            // Exactly one of the two images survives as fThumbnail: the small one when it was made
            // and filled, otherwise the large one, with the other disposed of.
            if (small != nullptr && betterResizeGworldToGworld(large, &source, small, &bounds, 2, false)) {
                DisposeGWorld(large);
                fThumbnail = small;
            } else {
                if (small != nullptr)
                    DisposeGWorld(small);
                fThumbnail = large;
            }
        }
    }
    if (fThumbnail != nullptr && cell->Focus()) {
        // The port's coordinates are the window's.
        const Rect inPort = cell->ViewToQD(extent);
        const Rect source = myGetPortRect(fThumbnail);
        Rect drawn = CalculateMaximumRect(inPort, source, true);
        // The fitted rectangle does not include the cell's place in the port, so that is added
        // before drawing.
        OffsetRect(&drawn, inPort.left, inPort.top);
        simpleDraw(fThumbnail, &source, &drawn);
    }
    // The frame and the check box are siblings further up the view tree, so they are sought from
    // the cell's grandparent; without one only the picture is drawn.
    TView* parent = cell->GetSuperView();
    TView* grandParent = parent != nullptr ? parent->GetSuperView() : nullptr;
    if (grandParent == nullptr)
        return;
    if (TView* frame = grandParent->FindSubView(FOUR_CHAR_CODE("imag")); frame != nullptr && frame->Focus()) {
        CLongRect_AC frameExtent;
        frame->GetExtent(frameExtent);
        const Rect r = frame->ViewToQD(frameExtent);
        const RGBColor red{65535, 0, 0};
        const RGBColor black{0, 0, 0};
        RGBForeColor(fMarked ? &red : &black);
        FrameRect(&r);
        // The port's colour goes back to black, or what is drawn next would come out red for a
        // marked picture.
        RGBForeColor(&black);
    }
    // The cast gives null for a missing view as well as for one that is not a check box, and both
    // are passed over.
    if (auto* mark = dynamic_cast<TCheckBox*>(grandParent->FindSubView(FOUR_CHAR_CODE("mark"))))
        mark->SetState(fMarked, true);
}

void TImageFileObject::ShowFullScreenPreview(SInt16 index, bool full) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    handler->SetCurrentFile(index);
    const CStr255_AC name = handler->GetFileName();
    handler->SetRotationFloat(fRotation);
    GWorldPtr picture = nullptr;
    if (getMyPreviewPrefs()->zoomFullResolution != 0 || full) {
        // The progress display lives for this branch alone, so it is gone before the preview
        // opens.
        InputProgress progress(-1, kDefaultInputProgressView, CStr255_AC("Loading High Res Image\xC9"));
        progress.SetFileName(name);
        picture = handler->GetFullSizeImage();
    } else {
        picture = handler->GetPreviewImage();
    }
    if (picture == nullptr)
        return;
    ForceLockGWorld(picture);
    // A false answer leaves the image with this method, which must dispose of it; after a true
    // answer it must not be touched here.
    if (!InputDoPrintPreview(picture, name, this))
        DisposeGWorld(picture);
}

void TImageFileObject::ShowOne2OnePreview() {
    TNELVFileHandler* handler = MakeCurrent(this, fRotation);
    if (handler == nullptr)
        return;
    GWorldPtr picture = handler->GetFullSizeImage();
    if (picture == nullptr)
        return;
    ForceLockGWorld(picture);
    // Ownership goes as in ShowFullScreenPreview: the image is disposed of here when the preview
    // did not take it.
    if (!InputDoPrintPreviewNew(picture, kOne2OnePreviewView, GetFileName()))
        DisposeGWorld(picture);
}

void TImageFileObject::Rotate(long command) {
    switch (command) {
    case kRotate90CWCommand:
        fRotation += 90;
        break;
    case kRotate180Command:
        fRotation += 180;
        break;
    case kRotate90CCWCommand:
        // A quarter turn to the left is added as 270 to the right, so the command itself cannot
        // make the angle negative.
        fRotation += 270;
        break;
    case kRotateResetCommand:
        // Reset goes to the rotation of the station's settings, not to 0: code 2 gives 90. A code
        // without an angle leaves the rotation as it is.
        fRotation = DegreesOfCode(InputHandlerSettings().rotationCode, fRotation);
        break;
    default:
        break;
    }
    // Brings the angle into 0 to 359 in whole degrees: 270 plus 180 is 450 and becomes 90. A
    // negative remainder such as -90 becomes 270 below.
    fRotation = float(long(fRotation) % 360);
    if (fRotation < 0)
        fRotation += 360;
    // The kept thumbnail was made with the old rotation, so the next drawing has to read a new
    // one.
    DeleteOffscreen();
    if (getInputKeepImageProperties() != 0) {
        tImageProperties record{};
        // Here and for the keying record below, a record that is already there is updated; a
        // picture without one gets none from a rotation.
        if (loadPropertiesFromFile(fFile, &record)) {
            record.rotation = fRotation;
            savePropertiesToFile(fFile, &record);
        }
    }
    if (getMyNewOneUpPrefs()->keepCKPropertiesInFiles != 0) {
        tCKImageProperties record{};
        if (loadCKPropertiesFromFile(fFile, &record)) {
            record.head.rotation = fRotation;
            saveCKPropertiesToFile(fFile, &record);
        }
    }
}

CStr255_AC TImageFileObject::GetEmail(SInt16 n) const {
    // Valid numbers are 0 to 4; any other gives an empty address.
    if (n < 0 || n >= 5)
        return CStr255_AC();
    return CStr255_AC(fEmails[n].View());
}

// Works as a switch: a special picture loses the flag, another gets it. `record` counts in the
// second case alone, where false sets the flag and leaves the customer's record untouched.
void TImageFileObject::MarkAsSpecialImage(bool record) {
    // The yearbook photo is a customer's, so it is recorded in school photography only: elsewhere picture names
    // name no customer, and recording would leave a customer file beside every picture so flagged.
    const bool customers = InputHandlerSettings().schoolPhotography;
    const InputCustomerCalls& calls = GetInputCustomerCalls();
    const FSSpec picture = SpecOf(fFile);
    if (fSpecial) {
        fSpecial = false;
        // An empty name in the customer's record means that no yearbook photo is chosen.
        if (customers)
            ReadOr("InputCustomerCalls.recordYearbookPhoto", calls.recordYearbookPhoto, OSErr(-1), picture,
                   CStr255_AC());
    } else {
        if (record) {
            const CStr255_AC name = GetFileName();
            const CStr255_AC recorded =
                customers ? ReadOr("InputCustomerCalls.yearbookPhotoOf", calls.yearbookPhotoOf, CStr255_AC(), picture)
                          : CStr255_AC();
            // The earlier yearbook photo gives up its flag.
            if (recorded.View() != name.View()) {
                if (TNELVFileHandler* handler = getCurrentInputHandler()) {
                    for (void* entry : *handler->GetFileList()) {
                        auto* other = static_cast<TImageFileObject*>(entry);
                        if (other != this && other->fSpecial) {
                            other->fSpecial = false;
                            AnnounceFlags(other);
                            break;
                        }
                    }
                }
            }
            if (customers)
                ReadOr("InputCustomerCalls.recordYearbookPhoto", calls.recordYearbookPhoto, OSErr(-1), picture, name);
        }
        fSpecial = true;
    }
    // Announced last, so that views asking back find the new flag.
    AnnounceFlags(this);
}

void TImageFileObject::MarkAsSelectedImage(bool on) {
    if (on) {
        if (TNELVFileHandler* handler = getCurrentInputHandler()) {
            // One picture at a time is selected: the former one loses its flag and is announced
            // before this one gets it. The search ends at the first one found.
            for (void* entry : *handler->GetFileList()) {
                auto* other = static_cast<TImageFileObject*>(entry);
                if (other != this && other->fSelected) {
                    other->fSelected = false;
                    AnnounceFlags(other);
                    break;
                }
            }
        }
        fSelected = true;
    } else {
        fSelected = false;
    }
    AnnounceFlags(this);
}

// Switches the flag off when it is on. Otherwise a number of 0 stands for the operator's command,
// which asks for the number and writes a group photo file, while any other number, as given during
// set-up, is taken as it is and no picture is written.
void TImageFileObject::MarkAsStaticImage(SInt32 number) {
    if (fStatic) {
        fStatic = false;
        fGroupNumber = 0;
        return;
    }
    const bool operatorCommand = number == 0;
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (operatorCommand) {
        const InputHandlerCalls& calls = GetInputHandlerCalls();
        if (!calls.poseWindow)
            return;
        const tChoiceAnswer answer = calls.poseWindow(kGroupPhotoChoiceWindow, tChoiceAnswer{}, CStr255_AC());
        // Nothing has changed up to here, so cancelling leaves the picture and the list as they
        // were.
        if (answer.dismisser == FOUR_CHAR_CODE("canc"))
            return;
        number = answer.number1;
        if (handler != nullptr) {
            TImageFileList* list = handler->GetFileList();
            // A group number belongs to one static picture of the list, so the earlier holder
            // gives it up first.
            for (ArrayIndex_AC i = 1; i <= list->GetSize(); ++i) {
                TImageFileObject* other = list->ImageAt(i);
                if (other == this || !other->fStatic || other->fGroupNumber != number)
                    continue;
                other->fStatic = false;
                other->fGroupNumber = 0;
                // Must come before the removal: a picture that has left the list is not announced,
                // and the handler frees it when its entry goes.
                AnnounceFlags(other);
                if (Upper(other->GetFileName().View()).compare(0, 11, "GROUP PHOTO") == 0)
                    handler->RemoveImageFromList(SInt16(i));
                // After a removal `other` may be freed and the following entries have moved up, so
                // the loop must not go on.
                break;
            }
        }
    }
    fGroupNumber = number;
    const FSSpec application = StationApplicationFolder();
    FSSpec graphics{};
    // The leading octal number is the Pascal length byte: 026 is the 22 characters of the first
    // name, 021 the 17 of the second. Changing a name means changing its count.
    if (application.parID != 0 && createNewFolder(reinterpret_cast<ConstStr255Param>("\026NELV GRAPHICS FOLDER \xC4"),
                                                  application.vRefNum, application.parID, &graphics) == noErr) {
        FSSpec groupFolder{};
        createNewFolder(reinterpret_cast<ConstStr255Param>("\021GROUP PHOTO FILES"), graphics.vRefNum, graphics.parID,
                        &groupFolder);
    }
    fStatic = true;
    // A number given by the caller ends here; the copy below is made for the operator's command
    // alone.
    if (!operatorCommand || handler == nullptr)
        return;
    InputProgress progress(-1, kDefaultInputProgressView, CStr255_AC("Reading and Saving Group Photo File"));
    progress.SetFileName(GetFileName());
    MakeCurrent(this, fRotation);
    // The full image is in memory before any file is deleted, because this picture's own file can
    // be among those removed. If it cannot be read, the old files stay.
    GWorldPtr full = handler->GetFullSizeImage();
    if (full == nullptr)
        return;
    const FSSpec spec = SpecOf(fFile);
    DeleteGroupPhotoFiles(spec.vRefNum, spec.parID, number);
    // The blank after the number lets GroupPhotoNumberFromName and IsGroupPhotoFileOf recognise
    // the file later, as in "Group Photo 7 123456"; the tick count tells one copy's name from the
    // next.
    const std::string name = "Group Photo " + std::to_string(number) + " " + std::to_string(TickCount());
    FSSpec photo{};
    const CStr255_AC photoName(name);
    // The file does not exist yet, so not found is the expected answer, and the spec is filled in
    // all the same.
    FSMakeFSSpec(spec.vRefNum, spec.parID, photoName, &photo);
    writeGWorldToImageFile(full, photo, kImageKindJPEG, 300);
    DisposeGWorld(full);
}

// Renames the picture and its order file together and returns the first error met. It shows and
// announces nothing; RenameFile does that.
OSErr TImageFileObject::RenameTo(const CStr255_AC& name) {
    if (fFile == nullptr)
        return paramErr;
    const FSSpec picture = SpecOf(fFile);
    FSSpec renamed{};
    bool pictureCaseOnly = false;
    if (OSErr err = FreeNameBeside(picture, name, &renamed, &pictureCaseOnly); err != noErr)
        return err;
    // The order file's new name is checked before anything moves, so that a refusal leaves both files as they are.
    const std::optional<FSSpec> order = StudentOrderFileOf(this);
    FSSpec orderRenamed{};
    bool orderCaseOnly = false;
    if (order) {
        const std::string_view oldOrder(reinterpret_cast<const char*>(order->name + 1), order->name[0]);
        // The order file keeps its ending behind the picture's whole new name: with an order file
        // ending in ".abc", the name "Smith.jpg" gives "Smith.jpg.abc".
        const std::string suffix(oldOrder.substr(oldOrder.rfind('.')));
        CStr255_AC orderName = name;
        orderName += suffix.c_str();
        // A string holds at most 255 characters; a sum that does not match shows that the ending
        // was cut.
        if (orderName.Length() != name.Length() + suffix.size())
            return bdNamErr;
        if (OSErr err = FreeNameBeside(*order, orderName, &orderRenamed, &orderCaseOnly); err != noErr)
            return err;
    }
    fFile->CloseFile();
    if (OSErr err = RenameBeside(picture, renamed, pictureCaseOnly); err != noErr)
        return err;
    if (order) {
        if (OSErr err = RenameBeside(*order, orderRenamed, orderCaseOnly); err != noErr) {
            // The picture goes back to its old name, so the two files stay a pair; the caller gets
            // the order file's error.
            RenameBeside(renamed, picture, pictureCaseOnly);
            return err;
        }
    }
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler != nullptr) {
        // Goes through the list, so that the index drops the old file and counts the new one; a
        // direct Specify would leave the duplicate test looking at the old name.
        handler->GetFileList()->RespecifyFile(this, renamed);
        // The handler's current file follows when it was this picture.
        FSSpec current{};
        if (handler->GetCurrentFile(&current) == 0 && current.vRefNum == picture.vRefNum &&
            current.parID == picture.parID && NameOf(current) == NameOf(picture))
            handler->SetCurrentFile(renamed);
    } else {
        fFile->Specify(renamed);
    }
    // Empties the kept name, or GetFileName would go on answering the old one.
    fLongName = CStr255_AC();
    return noErr;
}

void TImageFileObject::RenameFile() {
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (fFile == nullptr || !calls.poseWindow)
        return;
    bool renamed = false;
    tChoiceAnswer answer;
    // The window comes back until a rename succeeds or the operator cancels. Each round starts
    // from the picture's present name, not from the text that was refused.
    for (;;) {
        tChoiceAnswer preset;
        preset.text = GetFileName(); // 'curn' and the preset of 'name'
        preset.frame = gRenameWindowFrame;
        answer = calls.poseWindow(kRenameWindow, preset, CStr255_AC());
        if (answer.dismisser == FOUR_CHAR_CODE("canc"))
            break;
        if (answer.dismisser != FOUR_CHAR_CODE("ok  "))
            continue;
        CStr255_AC name = answer.text;
        // Raw files are recognised by their name's ending, so it is put back when the operator
        // leaves it off: "Smith" becomes "Smith.DCR", while "Smith.dcr" stays as typed.
        if (IsKodakRawFileName(GetFileName().View()) && !EndsWithIgnoringCase(name.View(), ".DCR"))
            name += ".DCR";
        const OSErr err = RenameTo(name);
        if (err == noErr) {
            renamed = true;
            break;
        }
        DisplayNormalMessage(err == dupFNErr ? "Duplicate File Name\xC9" : "An error occurred while renaming the file");
    }
    if (renamed)
        AnnounceFlags(this);
    // The frame is kept after a cancel too, so the next window opens where this one was left.
    gRenameWindowFrame = answer.frame;
}
