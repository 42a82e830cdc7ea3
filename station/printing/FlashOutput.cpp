/*
 * Saves prints as image files in a working folder and then copies that folder to a flash card or
 * into a customer's folder; the CD output shares the saving half. SavePageToMedia writes a
 * composed page and CopyOriginalsToMedia copies the pictures' own files, both directed by a
 * tMediaOutput with the folder, the naming record and the counting. A print runs
 * Prepare4WriteFloppy first, then the handler's pages, then one of the two finish functions.
 * Folders travel as an FSSpec with their own directory ID in the parent field and an empty name,
 * and volume 0 means that there is no folder.
 */
#include "station/printing/FlashOutput.h"

#include "foundation/FileCopying.h"
#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/Rotation.h"
#include "foundation/TimeStrings.h"
#include "platform/files/MountedVolumes.h"
#include "prefs/FlashCardWritePrefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/SettingsRecords.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/ImageFileOutput.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/RemovableVolumes.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

FlashOutputCalls gFlashCalls;
[[maybe_unused]] const bool gFlashCallsRegistered = RegisterHookTable(
    "FlashOutputCalls", gFlashCalls, HookMemberOf("miscellaneousFolder", &FlashOutputCalls::miscellaneousFolder),
    HookMemberOf("studentName", &FlashOutputCalls::studentName));

// The fileFormat value that asks for the source files themselves instead of a composed page; 0
// marks a record never set.
constexpr SInt16 kKeepOriginal = 1;
// Values of a record's orientation, which SavePageToMedia reads only when forceOrientation is 1.
constexpr SInt16 kWantLandscape = 1;
constexpr SInt16 kWantPortrait = 2;
constexpr const char* kSaveFailed = "An error occured while trying to save the file!";
constexpr const char* kWriteFailed =
    "An ERROR Occurred While Trying to Write to the Floppy Disk or Flash Drive!!!\r\rPlease Remove the Floppy Disk (or "
    "Flash Drive) And Try Again with New Media.";

// The flash-write table is stored as the image of 41 save-file records, then reserved bytes.
constexpr size_t kSaveFileRecords = 41;
// FlashSaveFileRecord finds records by byte offset, so a change in the size of either struct has
// to stop the build rather than shift every record after the first.
static_assert(kSaveFileRecords * sizeof(tSaveFilePref) + 256 == sizeof(tFloppyWritePrefs));

SInt16 itemNumberByName(tPrinterType kind, const tNewCanvasSizesVersion14& canvas) {
    // Names are Pascal strings, and the comparison covers the length byte as well as the
    // characters: a 3-character name compares 4 bytes, so it cannot match a longer name that
    // merely begins the same. Slot 0 answers item 1.
    if (const tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind))
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
            if (std::memcmp(list[slot].name, canvas.name, std::min<size_t>(canvas.name[0], 31) + 1) == 0)
                return SInt16(slot + 1);
    // Reached when the kind has no list or no slot has the name; the current canvas number then
    // stands in.
    return getCurrentCanvasNumber();
}

// A folder found or made by name inside a folder (both by volume and their own directory ID); volume 0 when not.
FSSpec folderIn(const FSSpec& parent, const CStr255_AC& name) {
    // Volume 0 in gives volume 0 out, so nested calls can be chained and only the last result
    // needs testing.
    if (parent.vRefNum == 0 || name.Length() == 0)
        return {};
    // The folder's reference from the folder maker carries its own directory ID in the parent field.
    FSSpec folder{};
    // A success code alone is not enough: with a directory ID of 0 or the unset mark, the result
    // would not identify the new folder to the file calls that use it as a parent.
    if (createNewFolder(ConstStr255Param(name), parent.vRefNum, parent.parID, &folder) != noErr || folder.parID == 0 ||
        folder.parID == kUnsetFolderValue)
        return {};
    return FSSpec{folder.vRefNum, folder.parID, {}};
}

void showStatus(const char* text) {
    if (gProgressIndicator)
        gProgressIndicator->SetStatus(CStr255_AC(text));
}

// The name of the next copy in the working folder: the name itself while free (when plainFirst), else the
// print-to-file numbering.
bool freeName(const FSSpec& folder, const CStr255_AC& base, const CStr255_AC& extension, bool plainFirst,
              FSSpec& file) {
    const CStr255_AC plain = base + extension;
    FSSpec candidate{};
    // fnfErr is the good answer here: the folder exists, nothing in it has that name, and the spec
    // is filled in ready for creating the file. Any other result, a taken name included, goes on
    // to the numbering.
    if (plainFirst && FSMakeFSSpec(folder.vRefNum, folder.parID, ConstStr255Param(plain), &candidate) == fnfErr) {
        file = candidate;
        return true;
    }
    file = FSSpec{folder.vRefNum, folder.parID, {}};
    SInt32 number = 1;
    Boolean isFree = false;
    // Nothing reserves the name found. It counts as taken once a file exists under it, so callers
    // save each copy before asking for the next name.
    getUniqueNameForPrintToFile(base, number, extension, 1, file, isFree);
    return isFree;
}

} // namespace

SInt16 getFloppyItemNumberFromCanvasName(const tNewCanvasSizesVersion14& canvas) {
    return itemNumberByName(kFlashKind, canvas);
}

SInt16 getCDItemNumberFromCanvasName(const tNewCanvasSizesVersion14& canvas) {
    return itemNumberByName(kCDKind, canvas);
}

tSaveFilePref FlashSaveFileRecord(SInt16 item) {
    const size_t index = item >= 1 && item <= kCanvasesPerPrinter ? size_t(item) : 0;
    tSaveFilePref record{};
    // The table is held as plain bytes, so the record is copied out instead of being read through
    // a cast pointer. Item 3 starts at 3 * sizeof record, and a number outside the range reads
    // record 0.
    std::memcpy(&record, getMyFloppyWritePrefs()->bytes + index * sizeof record, sizeof record);
    if (record.fileFormat == 0)
        setMySaveFilePrefToFactoryDefaults(&record);
    return record;
}

// Looks at the stored entry without filling in factory values, so a record never set, with
// fileFormat 0, counts as not keeping originals.
bool CDSavesOriginals(const tNewCanvasSizesVersion14& canvas) {
    const SInt16 item = getCDItemNumberFromCanvasName(canvas);
    const size_t index = item >= 1 && item <= kCanvasesPerPrinter ? size_t(item) : 0;
    return getMyCDWritePrefs()->entries[index].fileFormat == kKeepOriginal;
}

bool FlashSavesOriginals(const tNewCanvasSizesVersion14& canvas) {
    return FlashSaveFileRecord(getFloppyItemNumberFromCanvasName(canvas)).fileFormat == kKeepOriginal;
}

void InstallFlashOutputCalls(const FlashOutputCalls& calls) {
    InstallIfGiven(gFlashCalls.miscellaneousFolder, calls.miscellaneousFolder);
    InstallIfGiven(gFlashCalls.studentName, calls.studentName);
}

void ResetFlashOutputCalls() {
    gFlashCalls = FlashOutputCalls{};
}

// Without a hook for the miscellaneous folder the parent is an empty FSSpec, which folderIn turns
// into volume 0; the save functions then answer -1 and write nothing.
FSSpec MediaWorkingFolder(const CStr255_AC& name) {
    return folderIn(ReadOr("FlashOutputCalls.miscellaneousFolder", gFlashCalls.miscellaneousFolder, FSSpec{}), name);
}

FSSpec FlashWorkingFolder() {
    return MediaWorkingFolder(CStr255_AC(kFlashCardFolder));
}

// Has to come before the first page of a print: the finish functions copy whatever visible files
// the folder holds, so pictures left from an earlier print would go along.
void Prepare4WriteFloppy() {
    const FSSpec folder = FlashWorkingFolder();
    if (folder.vRefNum != 0)
        deleteAllValidImageFilesInFolder(folder);
}

// Copies the working folder to customer folder / date / student. It answers 0 in every case: a
// failed copy is reported by message, and without a working folder or a valid customer folder it
// returns quietly.
SInt16 FinishWriteFloppy() {
    const FSSpec working = FlashWorkingFolder();
    tFolderFSSpec customer = getMyFlashCardWritePrefs()->customerFolder;
    if (working.vRefNum == 0 || !validateIfAliasHandle(customer))
        return 0;
    FSSpec item{};
    // The folder setting begins with the bytes of an FSSpec; memcpy takes them over without a cast
    // between unrelated types.
    std::memcpy(&item, &customer, sizeof item);
    // folderIn needs the directory ID of the customer folder itself as the parent, not that of the
    // folder containing it.
    const SInt32 customerID = GetFolderDirID(item);
    if (customerID == 0)
        return 0;
    const FSSpec day = folderIn(FSSpec{item.vRefNum, customerID, {}}, getCurrentDateString(0));
    // Outside a school sitting there is no student: the pictures go into the day's folder itself.
    const CStr255_AC studentName = ReadOr("FlashOutputCalls.studentName", gFlashCalls.studentName, CStr255_AC());
    const FSSpec student = studentName.Length() > 0 ? folderIn(day, studentName) : day;
    // A day or student folder that could not be made arrives here as volume 0, and the test order
    // keeps the copy from running against it.
    if (student.vRefNum == 0 || copyAllItemsInSrcDirectoryToDestination(working, student) != noErr)
        DisplayNormalMessage(kWriteFailed);
    return 0;
}

SInt16 FinishWriteFlashCard2(SInt16 vRefNum) {
    const FSSpec working = FlashWorkingFolder();
    // The root directory of the card, so the pictures lie at its top level and not in a folder of
    // their own.
    const FSSpec card{vRefNum, fsRtDirID, {}};
    const OSErr copied =
        working.vRefNum == 0 ? OSErr(dirNFErr) : copyAllItemsInSrcDirectoryToDestination(working, card);
    // The card's writes reach it before it is unmounted and powered off.
    FlushVol(nullptr, vRefNum);
    int dissenter = 0;
    // The eject is tried even after a failed copy, because the message for that case asks for the
    // medium to be removed.
    if (FSEjectVolumeSync(vRefNum, 0, &dissenter) != noErr)
        DisplayNormalMessage("An Error Occured while trying to unmount the Floppy Disk or Flash Drive volume");
    if (copied != noErr)
        DisplayNormalMessage(kWriteFailed);
    else
        SafeToRemoveFlashCard();
    return 0;
}

// Copies a folder's contents, not the folder itself, and calls itself for subfolders: a source
// holding A with one picture gives the destination an A with that picture. An A already there is
// used, so the contents merge.
OSErr copyAllItemsInSrcDirectoryToDestination(const FSSpec& source, const FSSpec& destination) {
    CInfoPBRec pb{};
    Str255 name{0};
    OSErr result = readFolderItself(source.vRefNum, source.parID, name, &pb);
    if (result != noErr)
        return result;
    // Read once before the loop; entries are then fetched by index, which starts at 1. An empty
    // folder skips the loop and answers noErr.
    const UInt16 count = pb.dirInfo.ioDrNmFls;
    for (UInt16 index = 1; index <= count; ++index) {
        Str255 itemName{0};
        CInfoPBRec item{};
        // An entry whose information cannot be read is passed over and does not make the copy
        // fail.
        if (myPBGetCatInfoSyncIndex(source.vRefNum, source.parID, SInt16(index), itemName, &item) != noErr)
            continue;
        if (IsFolder(item)) {
            const FSSpec inner = folderIn(destination, CStr255_AC(ConstStr255Param(itemName)));
            result = inner.vRefNum == 0 ? OSErr(dirNFErr)
                                        : copyAllItemsInSrcDirectoryToDestination(
                                              FSSpec{source.vRefNum, item.dirInfo.ioDrDirID, {}}, inner);
        } else {
            if (item.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible)
                continue;
            FSSpec from{};
            FSSpec to{};
            // The results are not tested because fnfErr is the expected answer for the
            // destination, and the spec is filled in all the same.
            FSMakeFSSpec(source.vRefNum, source.parID, itemName, &from);
            FSMakeFSSpec(destination.vRefNum, destination.parID, itemName, &to);
            // The destination may be the customer's own medium: a file of that name there is kept, and the copy
            // takes a free " copy" name beside it.
            result = doCopyTheFileInChunks(from, to, false);
        }
        // The first failure ends the whole copy, at every level of the recursion; what was copied
        // before it stays in the destination.
        if (result != noErr)
            return result;
    }
    return result;
}

GWorldPtr TFloppyPrintHandler::PrepareForPrint(SInt16 imageNumber, bool preview) {
    if (fCanvas != nullptr && FlashSavesOriginals(*fCanvas)) {
        CopyOriginals(imageNumber, preview);
        return nullptr;
    }
    return TNelvPrintHandler::PrepareForPrint(imageNumber, preview);
}

SInt16 TFloppyPrintHandler::CopyOriginals(SInt16 imageNumber, bool preview) {
    if (preview) {
        DisplayNormalMessage("For FlashDrive - Can not preview with 'Keep As Original'-option");
        return -1;
    }
    if (fCanvas == nullptr)
        return -1;
    // Here plainNameFirst is true, so a lone picture keeps its bare name, and the count kind of 0
    // means that saving to flash adds nothing to the print count.
    const tMediaOutput media{FlashWorkingFolder(), FlashSaveFileRecord(getFloppyItemNumberFromCanvasName(*fCanvas)),
                             true, 0, kFlashKind};
    return CopyOriginalsToMedia(*fCanvas, imageNumber, media);
}

// The print mode picks the pictures: 1 the one given, 2 the marked ones, 3 all of them, the last
// two only on a canvas with repeat set. With 5 pictures, numbers 2 and 4 marked and a quantity of
// 3, mode 1 asks for 3 files, mode 2 for 6 and mode 3 for 15. Any other canvas copies nothing and
// still answers 0.
SInt16 CopyOriginalsToMedia(const tNewCanvasSizesVersion14& canvas, SInt16 imageNumber, const tMediaOutput& media) {
    SInt16 quantity = 1;
    getPrintImageInfoDoPrintQuantity(&quantity);
    TNELVFileHandler* input = getCurrentInputHandler();
    if (media.folder.vRefNum == 0 || input == nullptr)
        return -1;
    // The choice is settled before any file is touched, so processing a picture below cannot
    // change which ones are copied.
    std::vector<SInt16> pictures;
    if (canvas.printMode == 1) {
        pictures.push_back(imageNumber);
    } else if (canvas.repeat != 0 && (canvas.printMode == 2 || canvas.printMode == 3)) {
        if (input->GetNumberOfFiles() == 0 && canvas.printMode == 3)
            DisplayNormalMessage("There is NO image in the Thumbnail Window?????");
        for (SInt16 i = 1; i <= input->GetNumberOfFiles(); ++i) {
            const TImageFileObject* image = input->ImageAt(i);
            if (canvas.printMode == 3 || (image != nullptr && image->IsImageMarked()))
                pictures.push_back(i);
        }
    }
    for (SInt16 number : pictures) {
        const TImageFileObject* image = input->ImageAt(number);
        // Mode 1 takes the caller's number and mode 3 lists numbers without looking at the
        // pictures, so a missing one first shows up here; it is skipped and the run goes on.
        if (image == nullptr || image->GetFile() == nullptr)
            continue;
        // Comes before the file spec is read, so the copy is made from the file as the
        // post-processing leaves it.
        if (canvas.printMode == 2)
            input->PostProcessFile(number);
        FSSpec source{};
        image->GetFile()->GetFileSpec(source);
        const CStr255_AC sourceName(ConstStr255Param(source.name));
        // Each picture of a run of pictures is named after its own file; the selected picture as the input's.
        const CStr255_AC base =
            getCDWriteName(&canvas, &media.record, canvas.printMode != 1 ? sourceName : input->GetFileName());
        // The bytes are copied unchanged, so the extension has to follow the source file and not
        // the record's format.
        const CStr255_AC extension = getExtensionFromSourceFile(sourceName);
        // A quantity of 0 or less still gives one copy.
        for (SInt16 copy = 0; copy < std::max<SInt16>(quantity, 1); ++copy) {
            FSSpec destination{};
            if (!freeName(media.folder, base, extension, media.plainNameFirst, destination) ||
                doCopyTheFileInChunks(source, destination, false) != noErr) {
                DisplayNormalMessage(kSaveFailed);
                // Gives up the remaining copies of this picture only; the next picture is still
                // tried.
                break;
            }
        }
        if (media.countKind != 0)
            addToPrintCount(quantity, media.countKind, media.printerKind, getCurrentCanvasNumber());
    }
    return 0;
}

SInt16 TFloppyPrintHandler::DoPrint(GWorldPtr page, bool) {
    if (page == nullptr || fCanvas == nullptr) {
        if (page)
            myDisposeGWorld(page, false);
        return -1;
    }
    const tMediaOutput media{FlashWorkingFolder(), FlashSaveFileRecord(getFloppyItemNumberFromCanvasName(*fCanvas)),
                             true, 0, kFlashKind};
    const SInt16 result = SavePageToMedia(page, *fCanvas, media);
    // The page variable was passed by reference and may now hold the rotated page, so it is
    // released only after the save, whatever the result.
    myDisposeGWorld(page, false);
    return result;
}

// The page stays the caller's to release, also on failure. The parameter is a reference because a
// forced orientation can replace the page with a rotated one.
SInt16 SavePageToMedia(GWorldPtr& page, const tNewCanvasSizesVersion14& canvas, const tMediaOutput& media) {
    if (page == nullptr || media.folder.vRefNum == 0)
        return -1;
    const tSaveFilePref& record = media.record;
    if (record.forceOrientation == 1) {
        // Turns the page only when its shape differs from the one wanted: with orientation 2
        // (portrait) an 1800 by 1200 page is rotated, while a 1200 by 1800 page is left alone.
        const bool landscape = isLandscape(myGetPortRect(page));
        if ((landscape && record.orientation == kWantPortrait) || (!landscape && record.orientation == kWantLandscape))
            page = rotateGWorld90Degrees(record.rotateDirection, page);
    }
    showStatus("Saving File(s)");
    SInt16 quantity = 1;
    getPrintImageInfoDoPrintQuantity(&quantity);
    TNELVFileHandler* input = getCurrentInputHandler();
    // Without an input handler the naming gets an empty source name.
    const CStr255_AC base = getCDWriteName(&canvas, &record, input != nullptr ? input->GetFileName() : CStr255_AC());
    // The page is encoded in the record's format, so the extension comes from the record too,
    // unlike in CopyOriginalsToMedia.
    const CStr255_AC extension(ConstStr255Param(record.extension));
    // With a quantity of 3, plainNameFirst and a free base name, the first file gets the bare name
    // and the other two get numbered ones.
    for (SInt16 copy = 0; copy < std::max<SInt16>(quantity, 1); ++copy) {
        FSSpec file{};
        if (!freeName(media.folder, base, extension, media.plainNameFirst, file) ||
            !NewSaveOffscreenToFile(record.fileFormat, page, CFSSpec_AC(file), false)) {
            DisplayNormalMessage(kSaveFailed);
            // Leaves before the count below, so a print that fails partway is not counted, though
            // the copies already saved stay in the folder.
            return -1;
        }
    }
    if (media.countKind != 0)
        addToPrintCount(quantity, media.countKind, media.printerKind, getCurrentCanvasNumber());
    return 0;
}
