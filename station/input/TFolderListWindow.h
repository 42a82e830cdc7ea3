// The list of sitting folders (or of the internet-upload folder's folders), newest first, in window 1016, and the
// housekeeping on them: deleting whole sitting folders or only their files, handing them to the backup program,
// converting their pictures into the upload folder, and deleting one folder chosen in a dialog.
//
// Whatever is deleted stays inside the listed folder: a link is neither listed nor followed, a folder chosen in the
// dialog must lie inside the folder of its kind, and the folder of the sitting in progress is never deleted.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TWindow.h"

#include <memory>
#include <vector>

constexpr SInt16 kFolderListWindowView = 1016;
constexpr OSType kMainFolderKind = FOUR_CHAR_CODE("main");
constexpr OSType kInternetFolderKind = FOUR_CHAR_CODE("intr");
constexpr IDType kFolderListID = FOUR_CHAR_CODE("fldr");
constexpr IDType kFolderPathID = FOUR_CHAR_CODE("path");
constexpr IDType kFolderScrollBarID = FOUR_CHAR_CODE("lbar");
// Delete the ^0 selected folders? (item 2 deletes)
constexpr SInt16 kDeleteSelectedFoldersAlert = 1021;
// ^0 does not look like a sitting folder: delete it anyway? (item 2 deletes)
constexpr SInt16 kNotASittingFolderAlert = 1023;
// Delete the chosen folder ^0? (item 3 deletes)
constexpr SInt16 kDeleteChosenFolderAlert = 1045;
// Delete the pictures of the ^0 selected folders? (item 2 deletes)
constexpr SInt16 kDeleteFilesInFoldersAlert = 1541;
constexpr SInt16 kChooseFolderToDeletePrompt = 31;
// The message list of the deletion's other failures, and its entry.
constexpr SInt16 kFolderMessages = 4001;
constexpr SInt16 kFolderNotDeletedIndex = 5;

// The Finder comment the station gives every sitting folder it makes.
inline constexpr const char kSittingFolderMarker[] = "Nelv1000 Folder";
// The sub-folder of a sitting folder that the upload run writes its log into.
inline constexpr const char kUploadLogFolderName[] = "Upload Log Folder";

// The listed folders, newest first by their creation date (unsigned seconds; the same second keeps no order).
class TSortedFolderList {
public:
    // Negative when `a` comes first.
    static int Compare(UInt32 createdA, UInt32 createdB);
    void Insert(TFile* folder, UInt32 created);
    SInt16 GetSize() const { return SInt16(fItems.size()); }
    // The item of that 1-based index, or null.
    TFile* At(SInt16 index) const;
    void Delete(SInt16 index);
    void DeleteAll() { fItems.clear(); }

private:
    struct Item {
        UInt32 created;
        std::unique_ptr<TFile> folder;
    };
    std::vector<Item> fItems;
};

class TFolderListView : public TTextListView {
public:
    TFolderListView() = default;
    // A copy lists nothing until its own post-creation.
    TFolderListView(const TFolderListView& other);
    ~TFolderListView() override;
    TFolderListView* Clone() const override { return new TFolderListView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void GetItemText(long item, CStr255_AC& text) override;

    void ClearFolderList();
    // Fills the list from the listed folder; the number of folders.
    SInt16 InitializeFileList();
    // Lists the folders of that kind ('main' or 'intr'); the kind shown already changes nothing.
    void SwitchFolder(unsigned long kind);
    // The directory ID of the folder of exactly that name in the listed folder, or -1 (a link or a file is none).
    SInt32 FindFolder(const CStr255_AC& name);
    // Deletes the files (not the sub-folders) of the named folder of the listed folder.
    void DeleteFilesInFolder(const FSSpec& listed, const CStr255_AC& name);
    // Whether the named folder may be deleted: it carries the sitting-folder marker, its name has the shape of a
    // sitting folder's, or the operator confirms.
    bool ValidName(const CStr255_AC& name);
    // Hands each selected folder to the backup program; the names of those it did not take.
    std::vector<CStr255_AC> BackupSelectedFolders();
    void ConvertSelectedFolders();
    void DeleteSelectedFilesInFolders();
    void DeleteSelectedFolders();

    const FSSpec& GetFolderSpec() const { return folderSpec; }
    unsigned long GetFolderKind() const { return folderKind; }
    TSortedFolderList& GetFolderList() { return *folderList; }

private:
    // The selected rows from the last to the first; empty with none selected.
    std::vector<SInt16> SelectedRowsLastFirst() const;
    // The listed folder's sub-folder of that row as a folder reference (its own directory ID), when it still is
    // one.
    bool RowFolder(SInt16 row, FSSpec& folderRef);
    void ShowPath();
    // The scroller's range and the window's scroll bar 'lbar' follow the rows.
    void AdjustScroller();

    std::unique_ptr<TSortedFolderList> folderList = std::make_unique<TSortedFolderList>();
    FSSpec folderSpec{};
    unsigned long folderKind = FOUR_CHAR_CODE("????");
};
MA_DECLARE_CLASS(TFolderListView)

class TFolderListWindow : public TWindow {
public:
    TFolderListWindow() = default;
    TFolderListWindow(const TFolderListWindow&) = default;
    ~TFolderListWindow() override;
    TFolderListWindow* Clone() const override { return new TFolderListWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    TFolderListView* GetFolderListView();
};
MA_DECLARE_CLASS(TFolderListWindow)

void RegisterFolderListClasses();

// A move of the scroll bar 'lbar' scrolls the list with it: true when the event was that.
bool FollowFolderScrollBar(TFolderListView& list, EventNumber eventNumber, TEventHandler* source);

// The folder a kind lists as a folder reference (volume, its own directory ID); false when it is not set.
bool FolderOfKind(unsigned long kind, FSSpec& folderRef);
// Whether a name has the shape of a sitting folder's under the start-sitting naming mode: mode 2 "Smith-12-31-2009ƒ",
// the others "12-31-2009-Smithƒ".
bool HasSittingFolderShape(const CStr255_AC& name, SInt16 namingMode);
// Whether the item of that name in the folder is a symbolic link.
bool IsLinkItem(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name);
// Whether the folder (volume, its own directory ID) is the current handler's sitting folder while a sitting runs.
bool IsCurrentSittingFolder(SInt16 vRefNum, SInt32 dirID);

// A folder chosen in the dialog that opens in the folder of the kind, deleted with its files after alert 1045.
void chooseAndDeleteFolder(unsigned long kind);
// Deletes every visible file (no folder, no link) of the folder reference.
void DeleteFilesInFolder(const FSSpec& folderRef);
// Removes the "Upload Log Folder" of the sitting folder (a folder reference) with its visible files; quiet.
void DeleteInternetSubFolder(const FSSpec& sittingFolderRef);
// The directory ID of the first folder of that name (letter case ignored) in the folder reference, or -1.
SInt32 FindFolder(const FSSpec& folderRef, const CStr255_AC& name);
// When the folder of the spec's volume and directory ID exists, the spec takes the name; false otherwise.
bool formDesiredFolderName(FSSpec& spec, const CStr255_AC& name);
