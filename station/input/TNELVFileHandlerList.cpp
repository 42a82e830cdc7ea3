// Building, ordering, finding and marking the image list of the input handler.
#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/navigation/Navigation.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputProgress.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Fills, sorts, searches and marks the image list that an input handler holds in fFileList. A
// folder scan turns catalog entries into file objects, validates them and hands them to AddToList,
// which refuses duplicates, wraps the file in an image and records its spec in fCurrentSpec. Later
// additions by bare name or from the current folder start from that spec. Files chosen in a dialog
// are first gathered in name order and then added to the current input handler. Positions in the
// list run from 1, and the searches answer -1 when nothing fits.
constexpr OSType kSelectAll = FOUR_CHAR_CODE("alli");
constexpr OSType kSelectMarked = FOUR_CHAR_CODE("mari");
constexpr OSType kSelectCurrent = FOUR_CHAR_CODE("curi");

// Entry n of the folder, as a file object, when it is a file to take: not a folder, not invisible and, unless
// `takeTemporary`, not a temporary file.
TFile* FileOfEntry(SInt16 vRefNum, SInt32 dirID, SInt16 n, bool takeTemporary, UInt32* created = nullptr) {
    Str255 name;
    CInfoPBRec pb{};
    // Entries count from 1. The caller owns the file object that comes back and must pass it on or
    // delete it; `created` is written only when there is one.
    if (myPBGetCatInfoSyncIndex(vRefNum, dirID, n, name, &pb) != noErr)
        return nullptr;
    if ((pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0)
        return nullptr;
    if ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0)
        return nullptr;
    if (!takeTemporary && myFSSpecIsTempFSSpec(pb.hFileInfo.ioFlFndrInfo))
        return nullptr;
    // The catalog gave the item's own name, so the FSSpec is made without another lookup.
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    // An FSSpec name holds at most 63 characters after its length byte. A name of 12 characters
    // copies 13 bytes; one of 70 copies 64, and the next line cuts the length byte from 70 to 63
    // to match.
    std::memcpy(spec.name, name, std::min<size_t>(name[0], 63) + 1);
    spec.name[0] = std::min<UInt8>(name[0], 63);
    auto* file = new TFile(spec);
    // The file's type is refreshed here, from the catalog record just read.
    file->SetFileType(pb.hFileInfo.ioFlFndrInfo.fdType);
    file->SetFileCreator(pb.hFileInfo.ioFlFndrInfo.fdCreator);
    if (created != nullptr)
        *created = pb.hFileInfo.ioFlCrDat;
    return file;
}

// File objects kept in the order of their names (compared without regard to case), for additions that enter in
// name order whatever order they were chosen or listed in.
class FilesByName : public CSortedList_AC {
public:
    // Turns the sign of the name comparison into the three-way result the list sorts by. Items
    // must be TFile pointers, because the casts check nothing.
    CompareResult_AC Compare(const void* item1, const void* item2) const override {
        const SInt16 order =
            pstrcomp3(static_cast<const TFile*>(item1)->GetName(), static_cast<const TFile*>(item2)->GetName());
        return order < 0 ? kLessThan_AC : order > 0 ? kGreaterThan_AC : kEqual_AC;
    }
};

std::string UpperText(std::string_view text) {
    std::string upper(text);
    // toupper accepts only unsigned char values and EOF, so each byte is cast first; a name byte
    // above 127 could otherwise arrive as a negative number.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

// Adding single files

bool TNELVFileHandler::AddToList(TFile* file) {
    // Takes ownership of the file whatever the outcome: a duplicate is deleted here, an accepted
    // file goes into the new image. After a false answer the caller must not touch the pointer
    // again.
    if (file == nullptr)
        return false;
    if (fFileList->CheckIfFileExistsInList(file)) {
        delete file;
        return false;
    }
    FSSpec spec;
    file->GetFileSpec(spec);
    // A file object that does not know its type yet reads it from the file (a folder scan filled it in already).
    FInfo info{};
    if (file->GetFileType() == FOUR_CHAR_CODE("????") && FSpGetFInfo(&spec, &info) == noErr)
        file->SetFileType(info.fdType);
    auto* image = new TImageFileObject();
    // The rotation setting goes through SetRotation first, because fRotation is what the new image
    // is initialised with on the next line.
    SetRotation(InputHandlerSettings().rotationCode);
    image->IImageFileObject(file, fRotation);
    if (InputHandlerSettings().markNewImages)
        image->MarkImage(true);
    fFileList->Insert(image);
    // The newest picture's spec becomes the current one. Its parID is the folder the picture lies
    // in, which AddFilesFromCurrentFolder and the lookup by bare name use as their starting point.
    fCurrentSpec = spec;
    return true;
}

bool TNELVFileHandler::AddFileToList(TFile* file) {
    if (file == nullptr)
        return false;
    // An invalid file is freed here and a duplicate in AddToList, so callers such as the folder
    // scans can hand over a fresh object and forget it.
    if (!IsValidFile(file)) {
        delete file;
        return false;
    }
    return AddToList(file);
}

bool TNELVFileHandler::AddFileToList(const FSSpec& spec) {
    auto* file = new TFile(spec);
    if (!IsValidFile(file)) {
        delete file;
        // The message is a Pascal string: octal 033 is 27, the number of characters that follow.
        // Changing the wording means changing that length byte too.
        DisplayNormalMessage(reinterpret_cast<ConstStr255Param>("\033Unable to open image file: "), spec.name);
        return false;
    }
    return AddToList(file);
}

bool TNELVFileHandler::AddFileToList(ConstStr255Param name) {
    auto* file = new TFile();
    // The bare name is looked up in the folder of the picture added last. A file that fails
    // validation is dropped without a message here, unlike in the version that takes an FSSpec.
    file->SpecifyWithTrio(fCurrentSpec.vRefNum, fCurrentSpec.parID, name);
    if (!IsValidFile(file)) {
        delete file;
        return false;
    }
    return AddToList(file);
}

// Filling from folders

SInt16 TNELVFileHandler::PutFilesInList(SInt16 vRefNum, SInt32 dirID, bool onlyIfChanged) {
    // The result has three meanings: a file error code when the folder can't be read, 0 when it is
    // empty or counts as unchanged, otherwise the size of the whole list and not the number of
    // files just added.
    CInfoPBRec folder{};
    if (OSErr err = readFolderItself(vRefNum, dirID, nullptr, &folder); err != noErr) {
        SetInputPollingFlag(false);
        checkFileError(err);
        return err;
    }
    const SInt16 count = SInt16(folder.dirInfo.ioDrNmFls);
    // Unchanged means only that the folder's entry count equals the list size. With 20 entries and
    // 20 listed images the scan is skipped when `onlyIfChanged` is set.
    if ((onlyIfChanged && count == GetNumberOfFiles()) || count == 0)
        return 0;
    // Every entry is read: the list may hold pictures of other folders, so its size says nothing of how many of
    // this folder's entries are still to come.
    for (SInt16 n = 1; n <= count; ++n) {
        UInt32 created = 0;
        if (TFile* file = FileOfEntry(vRefNum, dirID, n, false, &created); file != nullptr && AddFileToList(file))
            fFileList->ImageAt(fFileList->GetSize())->SetCreationDate(created);
    }
    return GetNumberOfFiles();
}

SInt16 TNELVFileHandler::PutFilesInList4Check(SInt16 vRefNum, SInt32 dirID, bool) {
    // A quieter variant of PutFilesInList for repeated checks: the folder's modification date
    // decides whether to scan, and a read error is returned without being reported through
    // checkFileError.
    CInfoPBRec folder{};
    if (OSErr err = readFolderItself(vRefNum, dirID, nullptr, &folder); err != noErr) {
        SetInputPollingFlag(false);
        return err;
    }
    if (folder.dirInfo.ioDrMdDat == fFolderModDate)
        return 0;
    // The stored date is the one read before the scan, so a later arrival that moves the folder's
    // date makes the next check scan again.
    fFolderModDate = folder.dirInfo.ioDrMdDat;
    bool added = false;
    // Runs from the last entry to the first. Files already listed are refused by AddToList, so
    // `added` turns true only for a picture that is really new.
    for (SInt16 n = SInt16(folder.dirInfo.ioDrNmFls); n >= 1; --n) {
        UInt32 created = 0;
        if (TFile* file = FileOfEntry(vRefNum, dirID, n, false, &created); file != nullptr && AddFileToList(file)) {
            fFileList->ImageAt(fFileList->GetSize())->SetCreationDate(created);
            added = true;
        }
    }
    // The three notices go out once for the whole scan, in this order, with the list's last image
    // as the one reported added. A check that finds nothing new sends none of them.
    if (added) {
        fFileList->Changed(kAcquiringImage, nullptr);
        fFileList->Changed(kImageAdded, fFileList->Last());
        fFileList->Changed(kNewImageSaved, nullptr);
    }
    return GetNumberOfFiles();
}

SInt16 TNELVFileHandler::AddFilesSortedList(SInt16 vRefNum, SInt32 dirID, CSortedList_AC* sorted) {
    // Gathers the folder's valid files into `sorted` and leaves the image list alone, so the
    // number returned is the size of the list as it stood before. Temporary files are accepted
    // here, unlike in the two direct scans.
    CInfoPBRec folder{};
    if (OSErr err = readFolderItself(vRefNum, dirID, nullptr, &folder); err != noErr) {
        SetInputPollingFlag(false);
        checkFileError(err);
        return err;
    }
    SInt16 count = SInt16(folder.dirInfo.ioDrNmFls);
    if (count == 0)
        count = GetSpecialNumberOfFiles(vRefNum, dirID);
    InputProgress progress(count, kLoadingImagesProgressView, CStr255_AC("Loading Images\xC9"));
    // The bar moves, and the application's events are served, every few entries rather than at each.
    const SInt16 step = count < 15 ? 4 : 30;
    for (SInt16 n = 1; n <= count; ++n) {
        if (n % step == 0)
            progress.Advance(step);
        TFile* file = FileOfEntry(vRefNum, dirID, n, true);
        if (file == nullptr)
            continue;
        // An object that is not handed to the sorted list is freed at once, which covers both an
        // invalid file and a call without a list.
        if (sorted != nullptr && IsValidFile(file))
            sorted->Insert(file);
        else
            delete file;
    }
    return GetNumberOfFiles();
}

void TNELVFileHandler::InsertFilesFromReplyRecord(const AEDescList& selection) {
    // The files go to the current input handler, which need not be this object; this one stands in
    // when there is no current handler.
    TNELVFileHandler* current = getCurrentInputHandler();
    if (current == nullptr)
        current = this;
    // Everything chosen, from single files and from folders alike, is collected here before the
    // first add, so that one name order runs across the whole selection.
    FilesByName chosen;
    SInt32 count = 0;
    AECountItems(&selection, &count);
    for (SInt32 i = 1; i <= count; ++i) {
        FSSpec item{};
        if (AEGetNthPtr(&selection, i, typeFSS, nullptr, nullptr, &item, sizeof item, nullptr) != noErr)
            continue;
        if (item.name[0] == 0) {
            // A folder given by its own directory.
            current->AddFilesSortedList(item.vRefNum, item.parID, &chosen);
            continue;
        }
        // The item's own catalog record tells a folder from a file and gives a folder's directory exactly (a
        // look-up by name without regard to case could take a sibling whose name differs only in case).
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncName(item.vRefNum, item.parID, item.name, &pb) != noErr)
            continue;
        // A folder record carries its own directory ID, which is what the scan needs; item.parID
        // would name the folder's parent and scan the wrong directory.
        if (IsFolder(pb)) {
            current->AddFilesSortedList(item.vRefNum, pb.dirInfo.ioDrDirID, &chosen);
            continue;
        }
        auto* file = new TFile(item);
        if (current->IsValidFile(file))
            chosen.Insert(file);
        else
            delete file;
    }
    // Each file object now belongs to the image made of it, or is freed by the add when it is refused.
    for (void* file : chosen)
        current->AddFileToList(static_cast<TFile*>(file));
}

FSSpec InputDialogsStartFolder() {
    // The folder is given by volume and directory ID with an empty name. Without sitting
    // preferences the spec stays zeroed.
    FSSpec start{};
    if (const tSittingDirectoryStruct* folders = getMySittingDirectoryPrefs(); folders != nullptr) {
        start.vRefNum = folders->mainVRefNum;
        start.parID = folders->mainDirID;
    }
    return start;
}

void TNELVFileHandler::AddFilesFromOtherFolder(bool showSummary) {
    // The size is taken before anything can be added, because FinishFolderAddition tells success
    // from failure by comparing it with the size afterwards.
    const SInt16 before = GetNumberOfFiles();
    fFileList->Changed(kAddingFolderBegins, nullptr);
    // The station always has its navigation dialogs; the installed dialog answers a cancel where none can be shown.
    AEDescList selection;
    const bool chosen = InputChooseFilesOrFolders(InputDialogsStartFolder(), kChooseFolderOrFilesPrompt,
                                                  CStr255_AC("Choose a folder or file(s)\xC9"), selection);
    if (chosen)
        InsertFilesFromReplyRecord(selection);
    FinishFolderAddition(chosen, before, showSummary);
}

void TNELVFileHandler::AddFilesFromFolderAndSubFolder(bool showSummary) {
    const SInt16 before = GetNumberOfFiles();
    fFileList->Changed(kAddingFolderBegins, nullptr);
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    bool chosen = InputChooseFolder(InputDialogsStartFolder(), kChooseFolderAndSubFoldersPrompt, vRefNum, dirID);
    // The walk names a folder by its parent and its own name.
    FSSpec folder{};
    // A folder whose spec can't be made is treated from here on exactly like a cancelled dialog.
    chosen = chosen && GetFolderFSSpec(vRefNum, dirID, &folder) == noErr;
    if (chosen) {
        {
            // The inner block destroys the progress object once the walk is over, before the final
            // notices and any message of FinishFolderAddition.
            const InputProgress progress(-1, kGettingFilesProgressView, CStr255_AC("Getting Files\xC9"));
            InputGetAllFilesInFolder(folder);
        }
        TNELVFileHandler* current = getCurrentInputHandler();
        const CStr255_AC count(std::to_string(current != nullptr ? current->GetNumberOfFiles() : GetNumberOfFiles()));
        const unsigned char empty[1] = {0};
        // ParamText sets the texts that stand for ^0 to ^3 in alerts shown later: ^0 becomes the
        // total, and the other three are emptied so that no earlier text shows up.
        ParamText(count, empty, empty, empty);
    }
    FinishFolderAddition(chosen, before, showSummary);
}

void TNELVFileHandler::FinishFolderAddition(bool chosen, SInt16 before, bool showSummary) {
    fFileList->Changed(kAddingFolderBegins, nullptr);
    if (!chosen) {
        // A cancel ends with the notice alone, whereas a choice that added nothing also tells the
        // operator so in a message.
        fFileList->Changed(kAddingFolderNothingAdded, nullptr);
        return;
    }
    const SInt16 after = GetNumberOfFiles();
    if (after == before) {
        fFileList->Changed(kAddingFolderNothingAdded, nullptr);
        DisplayNormalMessage("No files were added to the list\xC9");
        return;
    }
    TNELVFileHandler* current = getCurrentInputHandler();
    (current != nullptr ? current : this)->fFileList->Changed(kAddingFolderAdded, nullptr);
    if (!showSummary)
        return;
    if (const InputHandlerCalls& calls = GetInputHandlerCalls(); calls.poseWindow) {
        // What 'num1' counts is not known; it stays 0.
        tChoiceAnswer summary;
        summary.number2 = after - before;
        summary.number3 = summary.number1 + before - after;
        calls.poseWindow(kAddedFilesSummaryWindow, summary, CStr255_AC());
    }
}

bool TNELVFileHandler::AddFilesFromCurrentFolder() {
    TNELVFileHandler* current = getCurrentInputHandler();
    if (current == nullptr)
        current = this;
    const SInt16 before = GetNumberOfFiles();
    // The folder comes from the current handler but the pictures enter this handler's list.
    // Passing false forces the scan even when the folder's entry count happens to equal the list
    // size.
    PutFilesInList(current->fCurrentSpec.vRefNum, current->fCurrentSpec.parID, false);
    if (GetNumberOfFiles() != before)
        return true;
    DisplayNormalMessage("No More UNPROCESSED Images");
    return false;
}

UInt32 TNELVFileHandler::InvalidateFolderModDate(bool stepBack) {
    // Makes the stored date differ from the folder's so that the next PutFilesInList4Check scans
    // again. Stepping back turns 5000 into 4999; otherwise the date becomes 0.
    fFolderModDate = stepBack ? fFolderModDate - 1 : 0;
    return fFolderModDate;
}

void TNELVFileHandler::ClearFileList() {
    // The list holds plain pointers, so the images are deleted one by one and the entries dropped
    // afterwards. Between the two steps the entries point to freed objects, and nothing may read
    // the list. No change notice is sent from here.
    for (void* entry : *fFileList)
        delete static_cast<TImageFileObject*>(entry);
    fFileList->DeleteAll();
}

// Ordering

void TNELVFileHandler::RetileImages() {
    fFileList->Sort();
    fFileList->Changed(kListResorted, fFileList.get());
}

void TNELVFileHandler::SortByDbField() {
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (!calls.poseWindow)
        return;
    FillSortFieldMenu();
    tChoiceAnswer preset;
    // Menu items count from 1 and the sort fields from 0, hence the subtraction below: the presets
    // 3 and 2 become fields 2 and 1 if the operator accepts them unchanged.
    preset.number1 = 3; // 'fld1' at item 3
    preset.cluster = 2; // 'fld2' at item 2
    const tChoiceAnswer answer = calls.poseWindow(kSortByDbFieldWindow, preset, CStr255_AC());
    if (answer.dismisser == FOUR_CHAR_CODE("ok  "))
        SortByDbFields(SInt16(answer.number1 - 1), SInt16(answer.cluster - 1));
}

void FillSortFieldMenu() {
    // The pop-ups of the sort window show the menu of the menu list; it is read from the resources the first time,
    // the way the pop-ups read it, so that it is freed with the other menus they read.
    if (GetMenuHandle(kSortFieldMenu) == nullptr) {
        TPopup reader;
        reader.SetMenuID(kSortFieldMenu);
        reader.GetMenu();
    }
    TPredefinedStringHandler labels;
    labels.SetSaveOnDelete(false);
    labels.CreatePopupMenuFromLabels(kSortFieldMenu);
}

void TNELVFileHandler::SortByDbFields(SInt16 primary, SInt16 secondary) {
    // The order of the steps matters: the fields are set for this one sort and reset before the
    // notice, so a listener that sorts in reply already gets the default order.
    fFileList->SetSortFields(primary, secondary);
    fFileList->Sort();
    // The database order is one-shot: later re-sorts take the default order again.
    fFileList->SetSortFields(kSortDefault, kSortDefault);
    fFileList->Changed(kListResorted, fFileList.get());
}

void TNELVFileHandler::MoveToTop(SInt16 index) {
    TImageFileObject* entry = fFileList->ImageAt(index);
    if (entry == nullptr)
        return;
    // Takes the entry out of its place without freeing the image, which goes straight back in at
    // the front. The next sort of the list does not keep such a hand-made position.
    fFileList->AtDelete(index);
    fFileList->InsertFirst(entry);
    fFileList->Changed(kImageMovedToTop, fFileList.get());
}

void TNELVFileHandler::MoveToBottom(SInt16 index) {
    TImageFileObject* entry = fFileList->ImageAt(index);
    if (entry == nullptr)
        return;
    fFileList->AtDelete(index);
    fFileList->InsertLast(entry);
    fFileList->Changed(kImageMovedToBottom, fFileList.get());
}

// Finding

SInt16 TNELVFileHandler::FindImageName(const CStr255_AC& name) const {
    // Matches the beginning of a name without regard to case and takes the first hit in list
    // order: "img_12" finds "IMG_1234". An empty name matches the first image that has a file.
    const std::string wanted = UpperText(name.View());
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        if (image->GetFile() == nullptr)
            continue;
        if (UpperText(image->GetFile()->GetName().View()).compare(0, wanted.size(), wanted) == 0)
            return SInt16(i);
    }
    return -1;
}

SInt16 TNELVFileHandler::FindImageSpecialNumber(long number) const {
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        const TFile* file = fFileList->ImageAt(i)->GetFile();
        if (file != nullptr && InputMatchImage(file->GetName(), number))
            return SInt16(i);
    }
    return -1;
}

SInt16 TNELVFileHandler::GetNumberOfMarkedImages() const {
    SInt16 n = 0;
    for (void* entry : *fFileList)
        n += static_cast<TImageFileObject*>(entry)->IsImageMarked() ? 1 : 0;
    return n;
}

SInt16 TNELVFileHandler::GetNumberOfNonStaticFiles() const {
    SInt16 n = 0;
    for (void* entry : *fFileList)
        n += static_cast<TImageFileObject*>(entry)->IsStaticImage() ? 0 : 1;
    return n;
}

SInt16 TNELVFileHandler::GetMarkedImageNumber(SInt16 n) const {
    SInt16 seen = 0;
    // Turns the n-th mark into a list position. With marks at positions 2, 5 and 9, n = 2 gives 5
    // and n = 4 gives -1; the counter moves only on marked images.
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i)
        if (fFileList->ImageAt(i)->IsImageMarked() && ++seen == n)
            return SInt16(i);
    return -1;
}

SInt16 TNELVFileHandler::FindNextMarkedFile(SInt16 start) const {
    // The search includes `start` itself, so a caller stepping through the marks must pass the
    // position after the last hit. Zero or less starts at the first image.
    for (ArrayIndex_AC i = start <= 0 ? 1 : start; i <= fFileList->GetSize(); ++i)
        if (fFileList->ImageAt(i)->IsImageMarked())
            return SInt16(i);
    return -1;
}

SInt16 TNELVFileHandler::FindFirstMarkedFileForPage(SInt16 perPage, SInt16 page) const {
    // The marked image that opens the page: with 4 per page, page 3 starts at the 9th mark, (3 -
    // 1) * 4 + 1. The product is formed as a long so that it doesn't overflow 16 bits.
    const long wanted = long(page - 1) * perPage + 1;
    const TNELVFileHandler* current = getCurrentInputHandler();
    // The current handler's count may differ from this list's size; the smaller one is the limit,
    // so ImageAt is never asked for a position past the end.
    const SInt16 bound = std::min<SInt16>(current != nullptr ? current->GetNumberOfFiles() : GetNumberOfFiles(),
                                          SInt16(fFileList->GetSize()));
    long count = 0;
    for (SInt16 i = 1; i <= bound; ++i)
        if (fFileList->ImageAt(i)->IsImageMarked() && ++count == wanted)
            return i;
    return -1;
}

// Marking and per-image values

void TNELVFileHandler::MarkRange(bool mark, SInt16 from, SInt16 to, bool announce) {
    // Both ends are clipped to the list: -2 to 50 on a list of 12 images covers 1 to 12. An empty
    // list or a reversed range changes nothing.
    for (ArrayIndex_AC i = std::max<SInt16>(from, 1); i <= to && i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        // A group photo is never marked by the whole-list and range marks.
        image->MarkImage(mark && !image->IsStaticImage());
        if (announce) {
            fFileList->Changed(kManyMarksChanged, fFileList.get());
            fFileList->Changed(kImageMarkChanged, image);
        }
    }
}

void TNELVFileHandler::MarkAllImages(bool mark, bool announce) {
    MarkRange(mark, 1, SInt16(fFileList->GetSize()), announce);
}

void TNELVFileHandler::SetEmailForMarked(ConstStr255Param address) {
    for (void* entry : *fFileList)
        if (auto* image = static_cast<TImageFileObject*>(entry); image->IsImageMarked())
            image->SetEmails(address);
}

void TNELVFileHandler::CustomRotation(SInt16 index) {
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (!calls.poseWindow)
        return;
    tChoiceAnswer preset;
    // The dialog opens on the marked images when there are some, otherwise on all of them.
    preset.selection = PresetSelection();
    const tChoiceAnswer answer = calls.poseWindow(kCustomRotationWindow, preset, CStr255_AC());
    if (answer.dismisser != FOUR_CHAR_CODE("ok  "))
        return;
    long command = 0;
    switch (answer.cluster) {
    case FOUR_CHAR_CODE("90CW"):
        command = kRotate90CWCommand;
        break;
    case FOUR_CHAR_CODE("180 "):
        command = kRotate180Command;
        break;
    case FOUR_CHAR_CODE("90CC"):
        command = kRotate90CCWCommand;
        break;
    case FOUR_CHAR_CODE("rest"):
        command = kRotateResetCommand;
        break;
    default:
        break;
    }
    ApplyRotation(index, answer.selection, command);
}

void TNELVFileHandler::ApplyRotation(SInt16 index, OSType selection, long command) {
    // Only this choice uses `index`, and it ignores marks. The other choices walk the whole list
    // and leave `index` unused.
    if (selection == kSelectCurrent) {
        if (TImageFileObject* image = ImageAt(index)) {
            image->Rotate(command);
            fFileList->Changed(kImageRotated, image);
        }
        return;
    }
    for (ArrayIndex_AC i = 1; i <= fFileList->GetSize(); ++i) {
        TImageFileObject* image = fFileList->ImageAt(i);
        if (!IsChosen(image, selection))
            continue;
        image->Rotate(command);
        fFileList->Changed(kImageRotated, image);
    }
}

OSType TNELVFileHandler::PresetSelection() const {
    return GetNumberOfMarkedImages() > 0 ? kSelectMarked : kSelectAll;
}

bool TNELVFileHandler::IsChosen(const TImageFileObject* image, OSType selection) const {
    // The current-image choice answers false here because ApplyRotation has dealt with it before
    // asking; an unknown selection therefore rotates nothing.
    return selection == kSelectAll || (selection == kSelectMarked && image->IsImageMarked());
}
