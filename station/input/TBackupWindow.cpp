/*
 * Runs the end-of-day folder tasks: a main window with tick boxes and task buttons, and a modal
 * chooser that picks the folders for one task. A button's identifier is also the purpose code,
 * which travels from DoEvent through GotoSelectFolderWindow into the chooser, where it sets the
 * prompt and the kind of folders listed. After OK the action runs on the chooser's list while that
 * window still exists. Names of failed backups collect in the main window and shield those folders
 * from its delete task. The ticks are loaded from the preferences record on creation and stored
 * back on destruction.
 */
#include "station/input/TBackupWindow.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/BackupWindowPrefs.h"
#include "prefs/CustomFolderName.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "prefspanels/PreferencesWindowHooks.h"
#include "station/input/TFolderListWindow.h"

#include <algorithm>
#include <string>

MA_DEFINE_CLASS(TBackupWindow)
MA_DEFINE_CLASS(TSelectOneFolderWindow)

namespace {

// The position in this array is also the index into the record's flags, so reordering it would
// swap the stored ticks.
constexpr IDType kCheckBoxes[4] = {FOUR_CHAR_CODE("aut1"), FOUR_CHAR_CODE("aut2"), FOUR_CHAR_CODE("aut3"),
                                   FOUR_CHAR_CODE("aut4")};
constexpr IDType kOKButton = FOUR_CHAR_CODE("ok  ");
constexpr IDType kPromptView = FOUR_CHAR_CODE("text");
constexpr IDType kFilesCountView = FOUR_CHAR_CODE("cnt1");
constexpr IDType kFoldersCountView = FOUR_CHAR_CODE("cnt2");

constexpr const char kConvertPrompt[] = "1. Please Select the Folder to Convert\xC9";
constexpr const char kBackupMainPrompt[] = "2. Please Select the MAIN IMAGES Folder to Backup\xC9";
constexpr const char kBackupUploadPrompt[] = "2. Please Select the INTERNET Folder to Backup\xC9";
constexpr const char kDeletePrompt[] = "3. Please Select the Folder to Delete\xC9";
constexpr const char kUnknownPrompt[] = "WHAT HAPPENED HERE???\xC9";
constexpr const char kUnknownPurposeMessage[] =
    "TSelectOneFolderWindow::FillInDefaultText1: You Must Select the Type type";

bool IsTaskButton(IDType id) {
    return id == kConvertTask || id == kBackupMainImagesTask || id == kBackupUploadTask || id == kDeleteTask ||
           id == kRunAllButton;
}

// While the use-password flag is set, a task runs only when the operator types the password.
bool TaskGranted() {
    return gPasswordStruct.flag == 0 || AskOperatorPasswordForPreferences();
}

TCheckBox* CheckBoxOf(TWindow& window, IDType id) {
    // Null when the view is missing and also when it is not a check box, so callers have to test
    // the result.
    return dynamic_cast<TCheckBox*>(window.FindSubView(id));
}

CStr255_AC CountText(SInt16 count) {
    return count > 0 ? CStr255_AC(std::to_string(count)) : CStr255_AC("no");
}

} // namespace

// The backup window

TBackupWindow::~TBackupWindow() {
    // The boxes can still be found because this body runs before the TWindow destructor. A box
    // that is not found leaves its stored flag unchanged.
    tBackupWindowPrefs* prefs = getBackupWindowPrefs();
    for (std::size_t i = 0; i < std::size(kCheckBoxes); ++i)
        if (const TCheckBox* box = CheckBoxOf(*this, kCheckBoxes[i]))
            prefs->flags[i] = box->IsOn() ? 1 : 0;
}

void TBackupWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    const tBackupWindowPrefs* prefs = getBackupWindowPrefs();
    for (std::size_t i = 0; i < std::size(kCheckBoxes); ++i)
        if (TCheckBox* box = CheckBoxOf(*this, kCheckBoxes[i]))
            box->SetState(prefs->flags[i] == 1, true);
}

bool TBackupWindow::BoxTicked(IDType box) {
    const TCheckBox* check = CheckBoxOf(*this, box);
    // A missing box counts as not ticked, so run-all skips its task.
    return check != nullptr && check->IsOn();
}

void TBackupWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mCheckBoxHit) {
        // The box has turned over already: a refusal turns it back.
        if (auto* box = dynamic_cast<TCheckBox*>(source); box != nullptr && !AskOperatorPasswordForPreferences())
            box->SetState(!box->IsOn(), true);
        return;
    }
    if (!IsTaskButton(id)) {
        TWindow::DoEvent(eventNumber, source, event);
        return;
    }
    // For run-all the password is asked once, here: RunAllTickedTasks calls GotoSelectFolderWindow
    // directly and does not come back through this test.
    if (!TaskGranted())
        return;
    if (id == kRunAllButton)
        RunAllTickedTasks();
    else
        GotoSelectFolderWindow(id);
}

void TBackupWindow::RunAllTickedTasks() {
    // Each task only while the one that ran before it was closed with OK.
    bool goOn = true;
    // An unticked box leaves goOn as it was, so skipping a task does not stop the next. With
    // 'aut1' and 'aut2' ticked, cancelling the convert chooser sets goOn to false and the upload
    // backup is not opened by the second box.
    if (BoxTicked(kCheckBoxes[0]))
        goOn = GotoSelectFolderWindow(kConvertTask);
    if (goOn && BoxTicked(kCheckBoxes[2]))
        goOn = GotoSelectFolderWindow(kBackupMainImagesTask);
    if (goOn && BoxTicked(kCheckBoxes[1]))
        goOn = GotoSelectFolderWindow(kBackupUploadTask);
    // The fourth box opens the upload folders' backup chooser once more, however the task before it ended; the
    // delete task stays reachable only through its own button.
    if (BoxTicked(kCheckBoxes[3]))
        GotoSelectFolderWindow(kBackupUploadTask);
}

void TBackupWindow::KeepFoldersNotBackedUp(TFolderListView& list) {
    // Rows count from 1. The failed names are only ever added to, so a folder that failed once
    // stays protected until this window is gone, even after a later backup of it.
    for (SInt16 row = 1; row <= list.GetNumberOfItems(); ++row) {
        if (!list.IsItemSelected(row))
            continue;
        CStr255_AC name;
        list.GetItemText(row, name);
        if (std::find(fFailedBackups.begin(), fFailedBackups.end(), name.ToString()) == fFailedBackups.end())
            continue;
        // The last argument deselects this row, and the second keeps the other rows selected, so
        // the delete that follows still handles the rest.
        list.SelectItem(row, true, true, false);
        DisplayNormalMessage(("The backup of \"" + name.ToString() + "\" failed: the folder is kept.").c_str());
    }
}

bool TBackupWindow::GotoSelectFolderWindow(unsigned long purpose) {
    // Checked before the chooser is built. The false result looks like a cancel to run-all, which
    // then skips the steps that depend on goOn.
    if (getMyInternetUploadPrefs()->locationID <= 0) {
        DisplayNormalMessage(kLocationIDMessage);
        return false;
    }
    TSelectOneFolderWindow* chooser = nullptr;
    try {
        if (gViewServer != nullptr)
            chooser = dynamic_cast<TSelectOneFolderWindow*>(
                gViewServer->NewTemplateWindow(kSelectOneFolderWindowView, nullptr));
    } catch (const CException_AC&) {
        // A template that fails to build, or builds another class, ends as null and is treated as
        // a cancelled task.
        chooser = nullptr;
    }
    if (chooser == nullptr)
        return false;
    // These steps depend on their order: ITSelectOneFolderWindow picks the prompt by the purpose
    // and switches the remembered list, so both must be set first. Without the remembered list
    // SwitchFolder does nothing.
    chooser->SetIDType(purpose);
    chooser->FindFolderListView(chooser->GetListViewIDType());
    chooser->ITSelectOneFolderWindow();
    const bool ok = chooser->PoseModally() == kOKButton;
    if (ok)
        if (TFolderListView* list = chooser->GetFolderListView()) {
            switch (purpose) {
            case kConvertTask:
                list->ConvertSelectedFolders();
                break;
            case kBackupMainImagesTask:
            case kBackupUploadTask:
                // The list returns the names that failed. They are copied into this window because
                // the chooser is about to close.
                for (const CStr255_AC& name : list->BackupSelectedFolders())
                    fFailedBackups.push_back(name.ToString());
                break;
            case kDeleteTask:
                // Must come before the delete, which works on whatever is still selected.
                KeepFoldersNotBackedUp(*list);
                list->DeleteSelectedFolders();
                break;
            default:
                break;
            }
        }
    // Closing frees the chooser and its list, so neither pointer may be used afterwards. The
    // result says only that OK was pressed, not that the task's action succeeded.
    chooser->SetFreeOnClosing(true);
    chooser->Close();
    return ok;
}

// The folder chooser

TSelectOneFolderWindow::~TSelectOneFolderWindow() = default;

void TSelectOneFolderWindow::ITSelectOneFolderWindow() {
    // The prompt step comes first because it may switch the list to the upload folders and change
    // the mode; the search for the default folder then relies on both.
    FillInDefaultText1();
    FindHiliteDefaultFolder(listViewIDType);
}

void TSelectOneFolderWindow::SetText(const CStr255_AC& text, unsigned long viewID, bool redraw) {
    if (auto* view = dynamic_cast<TStaticText*>(FindSubView(IDType(viewID))))
        view->SetText(text, redraw);
}

void TSelectOneFolderWindow::SwitchFolder(unsigned long kind) {
    if (folderListView != nullptr)
        folderListView->SwitchFolder(kind);
}

TFolderListView* TSelectOneFolderWindow::FindFolderListView(unsigned long viewID) {
    folderListView = dynamic_cast<TFolderListView*>(FindSubView(IDType(viewID)));
    return folderListView;
}

void TSelectOneFolderWindow::FillInDefaultText1() {
    switch (idType) {
    case kBackupMainImagesTask:
        SetText1(CStr255_AC(kBackupMainPrompt));
        break;
    case kConvertTask:
        SetText1(CStr255_AC(kConvertPrompt));
        break;
    case kBackupUploadTask:
    case kDeleteTask:
        // The list and modeIDType have to change together: the mode decides which default name
        // FindHiliteDefaultFolder looks for. The other purposes leave the mode as it was,
        // initially 'main'.
        SwitchFolder(kInternetFolderKind);
        SetModeIDType(kInternetFolderKind);
        SetText1(CStr255_AC(idType == kDeleteTask ? kDeletePrompt : kBackupUploadPrompt));
        break;
    default:
        SetText1(CStr255_AC(kUnknownPrompt));
        DisplayNormalMessage(kUnknownPurposeMessage);
        break;
    }
    SetText(text1, kPromptView, true);
}

void TSelectOneFolderWindow::FindHiliteDefaultFolder(unsigned long viewID) {
    TFolderListView* list = dynamic_cast<TFolderListView*>(FindSubView(IDType(viewID)));
    if (list == nullptr || list->GetNumberOfItems() == 0)
        return;
    const CStr255_AC wanted = modeIDType == kMainFolderKind ? FormDefaultSittingFolderName() : getCustomFolderName();
    for (SInt16 row = 1; row <= list->GetNumberOfItems(); ++row) {
        CStr255_AC text;
        list->GetItemText(row, text);
        if (text == wanted) {
            // Selects the first matching row alone and fills the counts at once, without waiting
            // for a click. When no row matches, the selection and the counts stay as they are.
            list->SelectItem(row, false, true, true);
            ShowFolderInfo(viewID);
            return;
        }
    }
}

void TSelectOneFolderWindow::ShowFolderInfo(unsigned long viewID) {
    auto* list = dynamic_cast<TFolderListView*>(FindSubView(IDType(viewID)));
    if (list == nullptr)
        return;
    const SInt16 row = list->FirstSelectedItem();
    // Row 0 means nothing is selected; the counts shown before then remain.
    if (row == 0)
        return;
    CStr255_AC name;
    list->GetItemText(row, name);
    // The zeros matter: when FindFolder gives no directory the count is skipped, and both views
    // show "no".
    SInt16 total = 0, files = 0, visibleFiles = 0, folders = 0;
    const SInt32 dirID = list->FindFolder(name);
    if (dirID > 0)
        myGetTotalItemsInDirectory(list->GetFolderSpec().vRefNum, dirID, reinterpret_cast<ConstStr255Param>(""), total,
                                   files, visibleFiles, folders);
    SetText(CountText(visibleFiles), kFilesCountView, false);
    SetText(CountText(folders), kFoldersCountView, true);
}

void TSelectOneFolderWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (eventNumber == mListItemHit && id == listViewIDType) {
        ShowFolderInfo(listViewIDType);
        return;
    }
    // Scroll bar events are offered to the folder list's helper first; those it does not take go
    // on to TWindow.
    if (folderListView != nullptr && FollowFolderScrollBar(*folderListView, eventNumber, source))
        return;
    TWindow::DoEvent(eventNumber, source, event);
}

// Has to run before either window is created from its view template, since the template finds its
// class through the registration.
void RegisterBackupWindowClasses() {
    RegisterClass_TBackupWindow();
    RegisterClass_TSelectOneFolderWindow();
}
