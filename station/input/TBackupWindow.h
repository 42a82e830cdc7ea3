// The backup window (view 1267) of the end of a day: converting the sitting folders into upload copies, backing up
// the sitting folders and the upload folders through the backup application, and deleting upload folders. Each
// task's button asks for its folders in the folder chooser (view 1268) built on the sitting folder list; run-all
// goes through the tasks whose boxes are ticked.
//
// While a password is in use, the task buttons ask it as the check boxes do, so that a task that deletes is never
// run by a click alone. An upload folder whose backup failed in this window is not deleted by its delete task.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TWindow.h"

#include <string>
#include <vector>

class TFolderListView;

// The backup window itself is view 1267, opened from the utilities window.
constexpr SInt16 kSelectOneFolderWindowView = 1268;

// The purpose codes, each also the identifier of its task's button.
constexpr IDType kConvertTask = FOUR_CHAR_CODE("cnvr");
constexpr IDType kBackupMainImagesTask = FOUR_CHAR_CODE("bpmi");
constexpr IDType kBackupUploadTask = FOUR_CHAR_CODE("bckp");
constexpr IDType kDeleteTask = FOUR_CHAR_CODE("delt");
constexpr IDType kRunAllButton = FOUR_CHAR_CODE("all ");

inline constexpr const char kLocationIDMessage[] = "Location ID can not be 0";

class TBackupWindow : public TWindow {
public:
    TBackupWindow() = default;
    TBackupWindow(const TBackupWindow&) = default;
    // The check boxes go back into the backup window's record.
    ~TBackupWindow() override;
    TBackupWindow* Clone() const override { return new TBackupWindow(*this); }

    // The check boxes 'aut1' to 'aut4' from the record.
    void DoPostCreate(TDocument* itsDocument) override;
    // A check box click is undone when the operator password is refused; a task button asks the password while one
    // is in use and runs its task; run-all runs the ticked tasks.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The chooser of the task of that purpose code, posed modally; its chosen folders get the task's action when
    // it is closed with OK. True when it was.
    bool GotoSelectFolderWindow(unsigned long purpose);

    // The upload folders whose backup failed since the window opened (the delete task keeps them).
    const std::vector<std::string>& FailedBackups() const { return fFailedBackups; }

private:
    void RunAllTickedTasks();
    bool BoxTicked(IDType box);
    // Rows of upload folders whose backup failed are deselected, each with a message: they are not deleted.
    void KeepFoldersNotBackedUp(TFolderListView& list);

    std::vector<std::string> fFailedBackups;
};
MA_DECLARE_CLASS(TBackupWindow)

class TSelectOneFolderWindow : public TWindow {
public:
    TSelectOneFolderWindow() = default;
    TSelectOneFolderWindow(const TSelectOneFolderWindow&) = default;
    ~TSelectOneFolderWindow() override;
    TSelectOneFolderWindow* Clone() const override { return new TSelectOneFolderWindow(*this); }
    // Nothing is done after creation.
    void DoPostCreate(TDocument*) override {}
    // A selection change in the folder list shows the counts of the first selected folder.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The prompt of the purpose, and the folder named like the default selected.
    void ITSelectOneFolderWindow();
    unsigned long GetIDType() const { return idType; }
    unsigned long SetIDType(unsigned long id) { return idType = id; }
    unsigned long GetModeIDType() const { return modeIDType; }
    unsigned long SetModeIDType(unsigned long mode) { return modeIDType = mode; }
    unsigned long GetListViewIDType() const { return listViewIDType; }
    void SetText1(const CStr255_AC& text) { text1 = text; }
    const CStr255_AC& GetText1() const { return text1; }
    // The text into the view of that identifier (nothing when it is missing), redrawn when asked.
    void SetText(const CStr255_AC& text, unsigned long viewID, bool redraw);
    // The remembered folder list shows the folders of that kind.
    void SwitchFolder(unsigned long kind);
    // The folder list of that identifier, remembered.
    TFolderListView* FindFolderListView(unsigned long viewID);
    TFolderListView* GetFolderListView() const { return folderListView; }
    void FillInDefaultText1();
    // 'cnt1' the visible files, 'cnt2' the folders of the first selected folder ("no" for none).
    void ShowFolderInfo(unsigned long viewID);
    void FindHiliteDefaultFolder(unsigned long viewID);

private:
    unsigned long idType = FOUR_CHAR_CODE("    ");
    unsigned long modeIDType = FOUR_CHAR_CODE("main");
    CStr255_AC text1 = CStr255_AC("Please Select a Folder\xC9");
    TFolderListView* folderListView = nullptr; // a subview: the window owns it
    unsigned long listViewIDType = FOUR_CHAR_CODE("fldr");
};
MA_DECLARE_CLASS(TSelectOneFolderWindow)

void RegisterBackupWindowClasses();
