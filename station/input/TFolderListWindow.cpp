/*
 * Lists the sub-folders of one folder, the main one or the upload one from the preferences, as
 * selectable rows, and runs deletion, backup and conversion on the selected rows. The window turns
 * the identifier of a control into a call on the list view, which keeps the listed folder in
 * folderSpec and its entries in folderList. An entry's 1-based index must stay equal to its row
 * number, so the two are filled and shortened together. Stored entries supply the names, while
 * deleting and converting rows look up the directory ID on disk again. An FSSpec serves in two
 * ways here: as parent ID plus item name, or as a folder reference whose parID is the folder's own
 * ID.
 */
#include "station/input/TFolderListWindow.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TScrollBar.h"
#include "platform/macapp/TScroller.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TNELVFileHandler.h"
#include "widgets/TClickStaticText.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <system_error>

MA_DEFINE_CLASS(TFolderListView)
MA_DEFINE_CLASS(TFolderListWindow)

namespace {

constexpr UInt16 kInvisibleFlag = 0x4000;
constexpr SInt16 kShapeByNameFirstMode = 2;
constexpr const char kBusyFolderMessage[] = "Folder is busy or not empty; it may contain invisible file(s)\xC9";
constexpr const char kCurrentSittingMessage[] = "The folder of the sitting in progress is not deleted.";
constexpr const char kOutsideFolderMessage[] =
    "Only a folder inside the listed folder can be deleted here; nothing was deleted.";

// A Pascal string keeps its length in byte 0 and its characters from byte 1, without a terminating
// zero, so the length must be passed on explicitly.
std::string NameText(ConstStr255Param name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

bool IsInvisibleItem(const CInfoPBRec& pb) {
    // The flags are read through the file variant of the record for folders too; in the Carbon
    // layout both variants keep their Finder flags at the same offset.
    return (pb.hFileInfo.ioFlFndrInfo.fdFlags & kInvisibleFlag) != 0;
}

void CopyFolderName(ConstStr255Param from, Str63 to) {
    // An FSSpec name holds at most 63 characters after its length byte, while the source may hold
    // 255; a longer name is cut so that the copy cannot run past the field.
    const size_t length = std::min<size_t>(from[0], 63);
    to[0] = UInt8(length);
    std::memcpy(to + 1, from + 1, length);
}

// The item of a folder by its 1-based index: its name and catalog record.
bool ReadListedItem(SInt16 vRefNum, SInt32 dirID, SInt16 index, Str255 name, CInfoPBRec& pb) {
    name[0] = 0;
    pb = CInfoPBRec{};
    return myPBGetCatInfoSyncIndex(vRefNum, dirID, index, name, &pb) == noErr;
}

// Counts every catalog item directly in the folder, files as well as sub-folders, so it is the
// upper bound for an index walk and not the number of rows. A folder that cannot be read counts as
// 0, which makes the walks do nothing.
SInt16 ListedItemCount(SInt16 vRefNum, SInt32 dirID) {
    CInfoPBRec folder{};
    if (readFolderItself(vRefNum, dirID, nullptr, &folder) != noErr)
        return 0;
    return SInt16(folder.dirInfo.ioDrNmFls);
}

// The directory ID of the first item of that name in the folder (letter case ignored or not), or -1 when there is
// none or it is a file or a link (a folder elsewhere is not the one looked for).
SInt32 FolderIDByName(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& name, bool ignoreCase) {
    const std::string wanted = name.ToString();
    for (SInt16 index = 1; index <= ListedItemCount(vRefNum, dirID); ++index) {
        Str255 itemName;
        CInfoPBRec pb;
        if (!ReadListedItem(vRefNum, dirID, index, itemName, pb))
            continue;
        const std::string found = NameText(itemName);
        // Both arms say "the name differs". With letter case ignored, "upload log folder" matches
        // "Upload Log Folder"; without it, the search goes on to the next item.
        if (ignoreCase ? strcasecmp(found.c_str(), wanted.c_str()) != 0 : found != wanted)
            continue;
        // The first item with a matching name settles the search: if it is a file or a link, later
        // items are not tried.
        if (!IsFolder(pb) || IsLinkItem(vRefNum, dirID, itemName))
            return -1;
        return pb.dirInfo.ioDrDirID;
    }
    return -1;
}

// Unlocks and deletes one item of a folder; the platform's result.
OSErr UnlockAndDeleteItem(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name) {
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    // Here parID is the containing folder and the name picks the item, unlike in
    // DeleteFolderItself, where parID is the folder to delete.
    spec.parID = dirID;
    CopyFolderName(name, spec.name);
    // The result of unlocking is dropped, because the result of the deletion that follows is what
    // callers get.
    FSpRstFLock(&spec);
    return FSpDelete(&spec);
}

// The folder itself (a folder reference: its own ID, an empty name), unlocked and deleted.
OSErr DeleteFolderItself(SInt16 vRefNum, SInt32 dirID) {
    FSSpec self{};
    self.vRefNum = vRefNum;
    self.parID = dirID;
    FSpRstFLock(&self);
    return FSpDelete(&self);
}

// The walk shared by the deletions of a folder's files: from the last item to the first, every item that is no
// folder and no link, visible, or invisible only when `dsStoreToo` and it is ".DS_Store".
void DeleteFilesOfListedFolder(SInt16 vRefNum, SInt32 dirID, bool dsStoreToo) {
    // Deleting an item moves the later ones down by one index, so the walk runs backwards: after
    // item 4 of 5 is deleted, the old item 5 becomes 4, but it was already visited. A forward walk
    // would skip items.
    for (SInt16 index = ListedItemCount(vRefNum, dirID); index >= 1; --index) {
        Str255 name;
        CInfoPBRec pb;
        if (!ReadListedItem(vRefNum, dirID, index, name, pb) || IsFolder(pb) || IsLinkItem(vRefNum, dirID, name))
            continue;
        // Other invisible files stay, and their presence then keeps the folder itself from being
        // deleted.
        if (IsInvisibleItem(pb) && !(dsStoreToo && strcasecmp(NameText(name).c_str(), ".DS_Store") == 0))
            continue;
        UnlockAndDeleteItem(vRefNum, dirID, name);
    }
}

// Whether the folder (volume, its own ID) lies strictly inside `containerRef` on disk, links resolved.
bool LiesInsideFolder(SInt16 vRefNum, SInt32 dirID, const FSSpec& containerRef) {
    // Both specs are folder references, so each parID is turned into the path of that folder
    // itself. A path that cannot be found or resolved gives false, which makes the caller refuse
    // the deletion.
    const std::optional<std::filesystem::path> folder = files::FolderPath(vRefNum, dirID);
    const std::optional<std::filesystem::path> container = files::FolderPath(containerRef.vRefNum, containerRef.parID);
    if (!folder || !container)
        return false;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(*folder, error);
    if (error)
        return false;
    const std::filesystem::path realContainer = std::filesystem::canonical(*container, error);
    if (error)
        return false;
    // The paths are compared component by component, not as text. With the container /a/b, the
    // folder /a/b/c uses up the container and leaves "c", so it is inside; /a/b leaves nothing and
    // is refused, and /a/bc already differs at the second name.
    auto [end, rest] = std::mismatch(realContainer.begin(), realContainer.end(), real.begin(), real.end());
    return end == realContainer.end() && rest != real.end();
}

TNELVFileHandler* CurrentFolderListHandler() {
    return getCurrentInputHandler();
}

} // namespace

// The sorted list

int TSortedFolderList::Compare(UInt32 createdA, UInt32 createdB) {
    // The values are compared rather than subtracted, since an unsigned difference could wrap or
    // not fit an int. For 300 and 200 the result is -1, so the newer folder comes first.
    if (createdA == createdB)
        return 0;
    return createdA > createdB ? -1 : 1;
}

// Takes ownership of the folder. It goes before the first strictly older entry: inserting 200 into
// 300, 200, 100 puts it between the existing 200 and 100.
void TSortedFolderList::Insert(TFile* folder, UInt32 created) {
    const auto at = std::find_if(fItems.begin(), fItems.end(),
                                 [created](const Item& item) { return Compare(created, item.created) < 0; });
    fItems.insert(at, Item{created, std::unique_ptr<TFile>(folder)});
}

// The list keeps ownership; the pointer is valid until that entry is deleted or the list is
// cleared.
TFile* TSortedFolderList::At(SInt16 index) const {
    if (index < 1 || index > GetSize())
        return nullptr;
    return fItems[size_t(index - 1)].folder.get();
}

// Also destroys the TFile of the entry, so a pointer from At must not be used afterwards. An index
// out of range changes nothing.
void TSortedFolderList::Delete(SInt16 index) {
    if (index >= 1 && index <= GetSize())
        fItems.erase(fItems.begin() + (index - 1));
}

// Free functions

bool FolderOfKind(unsigned long kind, FSSpec& folderRef) {
    folderRef = FSSpec{};
    // Every kind other than the main one falls through to the upload folder, so the caller has to
    // pass a meaningful kind.
    if (kind == kMainFolderKind) {
        const tSittingDirectoryStruct& prefs = *getMySittingDirectoryPrefs();
        folderRef.vRefNum = prefs.mainVRefNum;
        folderRef.parID = prefs.mainDirID;
    } else {
        const tFolderFSSpec& upload = getMyInternetUploadPrefs()->uploadFolder;
        FSSpec stored{};
        stored.vRefNum = upload.vRefNum;
        stored.parID = upload.parID;
        CopyFolderName(upload.name, stored.name);
        folderRef.vRefNum = upload.vRefNum;
        // The preferences store the upload folder as parent ID plus name, whereas the main folder
        // is stored by its own ID. This lookup turns the former into the own ID that a folder
        // reference needs.
        folderRef.parID = GetFolderDirID(stored);
    }
    // On false, folderRef may still hold the unusable values, so a caller must test the result or
    // reset the spec, as SwitchFolder does.
    return folderRef.parID > 0 && IsExistingDirectory(folderRef.vRefNum, folderRef.parID);
}

bool HasSittingFolderShape(const CStr255_AC& name, SInt16 namingMode) {
    const std::string text = name.ToString();
    const int length = int(text.size());
    // 1-based positions; a name too short for them has not the shape.
    auto at = [&](int position) { return position >= 1 && position <= length ? text[size_t(position - 1)] : '\0'; };
    if (length == 0 || at(length) != '\xC4')
        return false;
    if (namingMode == kShapeByNameFirstMode)
        return at(length - 11) == '-' && at(length - 8) == '-' && at(length - 5) == '-';
    // Here the date leads, so the positions are fixed: in "12-31-2009-Smithƒ" the hyphens stand at
    // 3, 6 and 11.
    return at(3) == '-' && at(6) == '-' && at(11) == '-';
}

bool IsLinkItem(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name) {
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    CopyFolderName(name, spec.name);
    const std::optional<std::filesystem::path> path = files::SpecPath(spec);
    // An item whose place cannot be told is taken for a link: it is neither listed nor deleted.
    return !path || files::IsLinkPath(*path);
}

bool IsCurrentSittingFolder(SInt16 vRefNum, SInt32 dirID) {
    const TNELVFileHandler* handler = CurrentFolderListHandler();
    if (handler == nullptr || !handler->IsStartSitting())
        return false;
    // The handler's spec is read as a folder reference, so its parID is compared with the folder's
    // own ID. The volume must match too, because directory IDs are unique only within one volume.
    const FSSpec& sitting = handler->GetStartSittingFSSpec();
    return sitting.parID == dirID && sitting.vRefNum == vRefNum;
}

void DeleteFilesInFolder(const FSSpec& folderRef) {
    DeleteFilesOfListedFolder(folderRef.vRefNum, folderRef.parID, false);
}

void DeleteInternetSubFolder(const FSSpec& sittingFolderRef) {
    if (!IsExistingDirectory(sittingFolderRef.vRefNum, sittingFolderRef.parID))
        return;
    // This is the free FindFolder, which ignores letter case; the view's method of the same name
    // needs an exact match.
    const SInt32 log = FindFolder(sittingFolderRef, CStr255_AC(kUploadLogFolderName));
    if (log <= 0)
        return;
    // The files go first, because a folder that still holds something cannot be deleted. The
    // result of the folder's deletion is not passed on; what remains shows up when the caller
    // deletes the sitting folder.
    DeleteFilesOfListedFolder(sittingFolderRef.vRefNum, log, false);
    DeleteFolderItself(sittingFolderRef.vRefNum, log);
}

SInt32 FindFolder(const FSSpec& folderRef, const CStr255_AC& name) {
    return FolderIDByName(folderRef.vRefNum, folderRef.parID, name, true);
}

// Turns a folder reference into the spec of an item inside that folder. Only the folder is
// checked, not whether an item of that name exists, and a name over 63 characters is cut.
bool formDesiredFolderName(FSSpec& spec, const CStr255_AC& name) {
    if (!IsExistingDirectory(spec.vRefNum, spec.parID))
        return false;
    CopyFolderName(name, spec.name);
    return true;
}

void chooseAndDeleteFolder(unsigned long kind) {
    FSSpec start{};
    if (!FolderOfKind(kind, start))
        return;
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!InputChooseFolder(start, kChooseFolderToDeletePrompt, vRefNum, dirID))
        return;
    // The dialog reaches every folder of the disk: only one inside the folder of the kind is deleted here.
    if (!LiesInsideFolder(vRefNum, dirID, start)) {
        DisplayNormalMessage(kOutsideFolderMessage);
        return;
    }
    if (IsCurrentSittingFolder(vRefNum, dirID)) {
        DisplayNormalMessage(kCurrentSittingMessage);
        return;
    }
    Str255 name;
    name[0] = 0;
    CInfoPBRec pb{};
    // Reads the name from the catalog, both for the alert's ^0 and for the spec; if the folder
    // cannot be read, nothing is asked or deleted.
    if (readFolderItself(vRefNum, dirID, name, &pb) != noErr)
        return;
    ParamText(name, nullptr, nullptr, nullptr);
    if (Alert(kDeleteChosenFolderAlert, nullptr) != 3)
        return;
    FSSpec folder{};
    folder.vRefNum = vRefNum;
    folder.parID = dirID;
    CopyFolderName(name, folder.name);
    DeleteFolderAndContents(folder);
}

// The view

TFolderListView::TFolderListView(const TFolderListView& other)
    : TTextListView(other), folderSpec(other.folderSpec), folderKind(other.folderKind) {}

TFolderListView::~TFolderListView() {
    ClearFolderList();
}

void TFolderListView::DoPostCreate(TDocument* itsDocument) {
    TTextListView::DoPostCreate(itsDocument);
    DelAllItems();
    // A cloned view brings the kind of its original. Without this reset, SwitchFolder would find
    // the main kind already shown and return, leaving the new view empty.
    folderKind = FOUR_CHAR_CODE("????");
    folderList = std::make_unique<TSortedFolderList>();
    SwitchFolder(kMainFolderKind);
}

void TFolderListView::GetItemText(long item, CStr255_AC& text) {
    // A row beyond the entries gives null and is drawn as empty text.
    TFile* folder = folderList->At(SInt16(item));
    text = folder != nullptr ? folder->GetName() : CStr255_AC();
}

void TFolderListView::ClearFolderList() {
    if (folderList)
        folderList->DeleteAll();
}

// Adds to the list without clearing it, so SwitchFolder empties it first. The result is the number
// of entries kept, not of items read: 10 items with 3 files and 1 link give 6.
SInt16 TFolderListView::InitializeFileList() {
    const SInt16 count = ListedItemCount(folderSpec.vRefNum, folderSpec.parID);
    for (SInt16 index = 1; index <= count; ++index) {
        Str255 name;
        CInfoPBRec pb;
        if (!ReadListedItem(folderSpec.vRefNum, folderSpec.parID, index, name, pb) || !IsFolder(pb) ||
            IsInvisibleItem(pb))
            continue;
        // A link would name a folder elsewhere, whose files the deletions would take.
        if (IsLinkItem(folderSpec.vRefNum, folderSpec.parID, name))
            continue;
        // Owned here until Insert takes it over, hence the delete on the failure path.
        auto* folder = new TFile();
        if (folder->SpecifyWithTrio(folderSpec.vRefNum, folderSpec.parID, name) != noErr) {
            delete folder;
            continue;
        }
        folderList->Insert(folder, pb.dirInfo.ioDrCrDat);
    }
    ShowPath();
    return folderList->GetSize();
}

void TFolderListView::ShowPath() {
    TWindow* window = GetWindow();
    auto* path = window != nullptr ? dynamic_cast<TStaticText*>(window->FindSubView(kFolderPathID)) : nullptr;
    if (path == nullptr)
        return;
    // Converts the folder's own ID back into parent plus name, the form a TFile is made from. If
    // that fails, the text is emptied so that the path of the previous folder does not stay on
    // screen.
    FSSpec folder{};
    if (GetFolderFSSpec(folderSpec.vRefNum, folderSpec.parID, &folder) != noErr) {
        path->SetText(CStr255_AC(), true);
        return;
    }
    path->SetText(FullPathOfFile(TFile(folder)), true);
}

void TFolderListView::SwitchFolder(unsigned long kind) {
    // Choosing the kind already shown does not read the disk again, so changes made elsewhere do
    // not appear.
    if (kind == folderKind)
        return;
    ClearFolderList();
    DelAllItems();
    // Recorded even if the folder turns out to be unusable, so that the kind always matches the
    // last choice.
    folderKind = kind;
    // A folder that is not set or cannot be read lists nothing.
    if (!FolderOfKind(kind, folderSpec))
        folderSpec = FSSpec{};
    const SInt16 count = InitializeFileList();
    // The view is given only the number of rows; their texts come from folderList through
    // GetItemText. The list must therefore be filled before this call.
    if (count > 0)
        InsItemFirst(count);
    AdjustScroller();
    ForceRedraw();
}

void TFolderListView::AdjustScroller() {
    TScroller* scroller = GetScroller(true);
    if (scroller == nullptr)
        return;
    // The scroll range is the height of the rows beyond the visible part, never negative: 400 of
    // rows in a scroller 250 high give 150, and 200 of rows give 0.
    const long limit = std::max(GetSize().v - scroller->GetSize().v, 0L);
    scroller->SetScrollLimit(CLongPoint_AC(0, limit));
    scroller->ScrollTo(scroller->GetTranslation(), false);
    TWindow* window = GetWindow();
    if (auto* bar = window != nullptr ? dynamic_cast<TScrollBar*>(window->FindSubView(kFolderScrollBarID)) : nullptr) {
        bar->SetMaximum(limit, false);
        // Taken after ScrollTo, so the bar shows the position the scroller really has.
        bar->SetValue(scroller->GetTranslation().v, false);
        // One step is one row, and a page is the visible height less one row, so that a row of
        // context remains: height 250 with rows of 16 gives 234. The minimum of 1 covers a
        // scroller no taller than a row.
        bar->SetSteps(GetDefaultRowHeight(), std::max<long>(scroller->GetSize().v - GetDefaultRowHeight(), 1));
        bar->ForceRedraw();
    }
    scroller->ForceRedraw();
}

SInt32 TFolderListView::FindFolder(const CStr255_AC& name) {
    return FolderIDByName(folderSpec.vRefNum, folderSpec.parID, name, false);
}

void TFolderListView::DeleteFilesInFolder(const FSSpec& listed, const CStr255_AC& name) {
    // The name is looked up on disk again, so a folder removed or replaced by a link since the
    // list was filled is left alone.
    const SInt32 folder = FolderIDByName(listed.vRefNum, listed.parID, name, false);
    if (folder <= 0 || IsCurrentSittingFolder(listed.vRefNum, folder))
        return;
    // Takes .DS_Store as well, since that file would otherwise keep a folder that looks empty from
    // being deleted.
    DeleteFilesOfListedFolder(listed.vRefNum, folder, true);
}

bool TFolderListView::ValidName(const CStr255_AC& name) {
    FSSpec item{};
    item.vRefNum = folderSpec.vRefNum;
    item.parID = folderSpec.parID;
    CopyFolderName(name, item.name);
    // The marker is tried first, then the name, so the operator is asked only when neither
    // identifies the folder. A missing path or comment merely moves on to the next test.
    if (const std::optional<std::filesystem::path> path = files::SpecPath(item)) {
        const std::optional<std::string> comment = files::GetItemComment(*path);
        if (comment && *comment == kSittingFolderMarker)
            return true;
    }
    if (HasSittingFolderShape(name, getMyStartSittingPrefs()->sittingFolderMode))
        return true;
    ParamText(name, nullptr, nullptr, nullptr);
    return Alert(kNotASittingFolderAlert, nullptr) == 2;
}

std::vector<SInt16> TFolderListView::SelectedRowsLastFirst() const {
    std::vector<SInt16> rows;
    const SInt16 first = FirstSelectedItem();
    // Rows count from 1, so 0 means that nothing is selected.
    if (first == 0)
        return rows;
    for (SInt16 row = LastSelectedItem(); row >= first; --row)
        if (IsItemSelected(row))
            rows.push_back(row);
    return rows;
}

bool TFolderListView::RowFolder(SInt16 row, FSSpec& folderRef) {
    TFile* folder = folderList->At(row);
    if (folder == nullptr)
        return false;
    folderRef = FSSpec{};
    folderRef.vRefNum = folderSpec.vRefNum;
    // The entry supplies just the name; the ID is fetched from disk now. A folder that has
    // vanished gives -1, and the caller skips the row.
    folderRef.parID = FindFolder(folder->GetName());
    CopyFolderName(folder->GetName(), folderRef.name);
    return folderRef.parID > 0;
}

void TFolderListView::DeleteSelectedFolders() {
    // The rows are collected before anything is removed and run from last to first. With 7, 4 and
    // 2 selected, removing row 7 leaves 4 and 2 valid; the opposite order would shift the
    // remaining numbers.
    const std::vector<SInt16> rows = SelectedRowsLastFirst();
    if (rows.empty())
        return;
    const CStr255_AC count(std::to_string(rows.size()));
    ParamText(count, nullptr, nullptr, nullptr);
    if (Alert(kDeleteSelectedFoldersAlert, nullptr) != 2)
        return;
    for (const SInt16 row : rows) {
        FSSpec folder{};
        if (!RowFolder(row, folder))
            continue;
        const CStr255_AC name(ConstStr255Param(folder.name));
        if (IsCurrentSittingFolder(folder.vRefNum, folder.parID)) {
            DisplayNormalMessage(kCurrentSittingMessage);
            continue;
        }
        if (!ValidName(name))
            continue;
        // The order matters: the log sub-folder and the files must be gone before the folder
        // itself, which can be deleted only when empty.
        DeleteInternetSubFolder(folder);
        DeleteFilesInFolder(folderSpec, name);
        const OSErr err = DeleteFolderItself(folder.vRefNum, folder.parID);
        if (err == noErr) {
            // The row is deselected while its number still refers to it. Then the entry and the
            // row are removed together; dropping only one would make later rows show and act on
            // the wrong folder.
            SelectItem(row, true, true, false);
            folderList->Delete(row);
            DelItemAt(row, 1);
            AdjustScroller();
        } else if (err == fBsyErr) {
            // fBsyErr is what the File Manager reports for a folder that is not empty, for example
            // one with another sub-folder or an invisible file left in it. The row stays, although
            // the files already deleted are gone.
            DisplayNormalMessage(kBusyFolderMessage);
        } else {
            DisplayNormalMessage(kFolderMessages, kFolderNotDeletedIndex);
        }
    }
    ForceRedraw();
}

void TFolderListView::DeleteSelectedFilesInFolders() {
    const std::vector<SInt16> rows = SelectedRowsLastFirst();
    if (rows.empty())
        return;
    const CStr255_AC count(std::to_string(rows.size()));
    ParamText(count, nullptr, nullptr, nullptr);
    if (Alert(kDeleteFilesInFoldersAlert, nullptr) != 2)
        return;
    for (const SInt16 row : rows)
        if (TFile* folder = folderList->At(row))
            DeleteFilesInFolder(folderSpec, folder->GetName());
}

std::vector<CStr255_AC> TFolderListView::BackupSelectedFolders() {
    std::vector<CStr255_AC> failed;
    // Starts as a failure, so that with nothing handed over the CD script is not run. Afterwards
    // it holds the result of the folder handed over last.
    OSErr last = -1;
    for (const SInt16 row : SelectedRowsLastFirst()) {
        TFile* folder = folderList->At(row);
        if (folder == nullptr)
            continue;
        FSSpec spec{};
        folder->GetFileSpec(spec);
        const auto& hand = GetInputHandlerCalls().backupFolder;
        // Without a registered backup hook each folder counts as not taken, and its name goes into
        // the result.
        last = hand ? hand(spec) : OSErr(-1);
        if (last != noErr)
            failed.push_back(folder->GetName());
    }
    if (last == noErr)
        if (const auto& write = GetInputHandlerCalls().runWriteToCDScript)
            write();
    return failed;
}

void TFolderListView::ConvertSelectedFolders() {
    TNELVFileHandler* handler = CurrentFolderListHandler();
    if (handler == nullptr)
        return;
    for (const SInt16 row : SelectedRowsLastFirst()) {
        FSSpec folder{};
        if (!RowFolder(row, folder))
            continue;
        // The handler's file list is filled, saved and cleared for one folder at a time, so that
        // the pictures of one row are not carried into the next.
        handler->PutFilesInList(folder.vRefNum, folder.parID, false);
        handler->SaveAllToInternetUploadFolder();
        handler->ClearFileList();
    }
}

// The window

bool FollowFolderScrollBar(TFolderListView& list, EventNumber eventNumber, TEventHandler* source) {
    // Events from other controls return false and are left to the caller's own handling.
    if (eventNumber != mControlHit || source == nullptr || source->GetIdentifier() != kFolderScrollBarID)
        return false;
    auto* bar = dynamic_cast<TScrollBar*>(source);
    if (TScroller* scroller = list.GetScroller(true); scroller != nullptr && bar != nullptr)
        scroller->ScrollTo(CLongPoint_AC(0, bar->GetValue()), true);
    // The event counts as handled even if no scroller was found, so the caller does not pass it
    // on.
    return true;
}

TFolderListWindow::~TFolderListWindow() = default;

TFolderListView* TFolderListWindow::GetFolderListView() {
    return dynamic_cast<TFolderListView*>(FindSubView(kFolderListID));
}

void TFolderListWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // An event without a source gets the empty identifier and ends in the default branch, with the
    // base class.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    TFolderListView* list = GetFolderListView();
    if (list == nullptr) {
        TWindow::DoEvent(eventNumber, source, event);
        return;
    }
    // Must come before the switch, which does not know the scroll bar's identifier and would pass
    // the event to the base class.
    if (FollowFolderScrollBar(*list, eventNumber, source))
        return;
    switch (id) {
    case FOUR_CHAR_CODE("bckp"):
        list->BackupSelectedFolders();
        break;
    case FOUR_CHAR_CODE("deco"):
        list->DeleteSelectedFilesInFolders();
        break;
    case FOUR_CHAR_CODE("dele"): {
        constexpr UInt32 keys = optionKey | cmdKey;
        // Both keys must be held to open the folder dialog; with just one of them, the selected
        // rows are deleted as usual.
        if ((GetCurrentKeyModifiers() & keys) == keys)
            chooseAndDeleteFolder(list->GetFolderKind());
        else
            list->DeleteSelectedFolders();
        break;
    }
    case kMainFolderKind:
    case kInternetFolderKind:
        // The identifiers of these two controls are the folder kinds themselves, so the ID is
        // passed on unchanged.
        list->SwitchFolder(id);
        break;
    case FOUR_CHAR_CODE("slal"):
        // Each call extends the selection by one row; with no rows the loop does nothing.
        for (SInt16 row = 1; row <= list->GetNumberOfItems(); ++row)
            list->SelectItem(row, true, true, true);
        break;
    default:
        TWindow::DoEvent(eventNumber, source, event);
        break;
    }
}

// Has to run before a view or window of these classes is created by its registered class.
void RegisterFolderListClasses() {
    RegisterClass_TFolderListView();
    RegisterClass_TFolderListWindow();
}
