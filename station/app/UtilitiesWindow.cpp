/*
 * Runs the hub from which the maintenance tasks start. An event from one of its controls reaches
 * DoEvent, which picks the task by the control's identifier; many tasks then build a window from
 * its view number, pose it modally and close it. At creation, buttons whose task window has no
 * resource are dimmed. The way back to the start window is a posted command, whether a button or
 * Escape asked for it. The task functions are free functions and can run without a utilities
 * window, so the shared gUtilitiesWindow has to be tested before use.
 */
#include "station/app/UtilitiesWindow.h"

#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/InputPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/OrderLogCommand.h"
#include "station/app/SettingsCommand.h"
#include "station/app/TMainWindow.h"
#include "station/app/TNelv2000Application.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/orders/CustomerDatabase.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"

#include <utility>

MA_DEFINE_CLASS(TUtilitiesWindow)

TWindow* gUtilitiesWindow = nullptr;

namespace {

constexpr unsigned char kEscapeCharacter = 27;
constexpr SInt16 kCameraMessages = 4004;
constexpr SInt16 kCameraNotFoundIndex = 8;

} // namespace

TWindow* NewTaskWindow(SInt16 view) {
    // A framework exception while the window is built becomes null, the same result as having no
    // view server, so callers need only one test. Exceptions of other types pass through.
    try {
        return gViewServer != nullptr ? gViewServer->NewTemplateWindow(view, nullptr) : nullptr;
    } catch (const CException_AC&) {
        return nullptr;
    }
}

bool TaskWindowShips(SInt16 view) {
    // Tests only that the resource is there and builds nothing, so NewTaskWindow can still return
    // null after a true answer here.
    return GetResourcePlist(TViewServer::kViewDescriptionType, view).has_value();
}

namespace {

// The task window of that description, posed modally, closed and freed.
void PoseTaskWindow(SInt16 view) {
    TWindow* window = NewTaskWindow(view);
    if (window == nullptr)
        return;
    window->PoseModally();
    // Must be set before Close, since it is what makes closing free the window. The pointer is not
    // to be used afterwards.
    window->SetFreeOnClosing(true);
    window->Close();
}

// Item 3 of a layout pop-up makes a new layout of its kind, item 4 opens an existing one.
void DoLayoutChoice(TEventHandler* source, unsigned long layoutType) {
    // The cast gives null for a null source as well as for one that is no pop-up, and both are
    // ignored. Items other than 3 and 4 also do nothing.
    auto* popup = dynamic_cast<TPopup*>(source);
    if (popup == nullptr)
        return;
    if (popup->GetCurrentItem() == 3)
        CreateNewLayout(layoutType);
    else if (popup->GetCurrentItem() == 4)
        EditExistingLayout(layoutType);
}

// Posting leaves the change of windows to the application's command handling, instead of doing it
// inside the event or key handler of the window that is being left. Without an application nothing
// is posted.
void PostReturnToStartWindow() {
    if (TNelv2000Application* application = GetNelvApplication())
        application->PostCommand(new TPostMenuCommand(cReturnToStartWindow, 0));
}

} // namespace

TUtilitiesWindow::~TUtilitiesWindow() {
    // The test matters because windows can be cloned: destroying a copy must not clear the pointer
    // to the window that is still open.
    if (gUtilitiesWindow == this)
        gUtilitiesWindow = nullptr;
}

void TUtilitiesWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    if (TView* burn = FindSubView(FOUR_CHAR_CODE("burn")))
        burn->Show(false, true);
    // Pairs each button with the view its task poses. The number has to match the one used by the
    // GoTo function that DoEvent calls for the same identifier, or the wrong window is tested:
    // 'bckp' stands with 1267 here, and GoToBackupWindow poses 1267.
    const std::pair<IDType, SInt16> tasks[] = {
        {FOUR_CHAR_CODE("imov"), kImportWindowView},       {FOUR_CHAR_CODE("uplf"), kInternetUploadWindowView},
        {FOUR_CHAR_CODE("bckp"), kBackupWindowView},       {FOUR_CHAR_CODE("dels"), kDeleteSittingFoldersWindowView},
        {FOUR_CHAR_CODE("pckw"), kSetupPackageWindowView}, {FOUR_CHAR_CODE("fmkd"), kFormatCardWindowView},
    };
    // A button absent from the window's own description is passed over. If, say, only view 1380
    // had no resource, 'pckw' alone would be dimmed by this loop.
    for (const auto& [id, view] : tasks)
        if (TView* button = FindSubView(id); button != nullptr && !TaskWindowShips(view))
            button->DimState(true, false);
}

void TUtilitiesWindow::DoEvent(EventNumber, TEventHandler* source, TEvent*) {
    // An event without a source gets kNoIdentifier, so the null pointer is not followed.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    switch (id) {
    case FOUR_CHAR_CODE("imov"):
        GoToImportWindow();
        break;
    case FOUR_CHAR_CODE("uplf"):
        GoToInternetUploadWindow();
        break;
    case FOUR_CHAR_CODE("bckp"):
        GoToBackupWindow();
        break;
    case FOUR_CHAR_CODE("dels"):
        GoToDeleteSittingFolderWindow();
        break;
    case FOUR_CHAR_CODE("pckw"):
        GoToSetupPackageWindow();
        break;
    case FOUR_CHAR_CODE("fmkd"):
        GoToFormatCardWindow();
        break;
    case FOUR_CHAR_CODE("burn"):
        DoBurnTask();
        break;
    case FOUR_CHAR_CODE("rtrn"):
        PostReturnToStartWindow();
        break;
    case FOUR_CHAR_CODE("dtbs"):
        TestImportFileWindow();
        break;
    case FOUR_CHAR_CODE("colo"):
        CompileOrderLogOfMainImagesFolder();
        break;
    case FOUR_CHAR_CODE("node"):
        GoToNodeWindow();
        break;
    case FOUR_CHAR_CODE("tmpl"):
        GoToTemplateWindow();
        break;
    case FOUR_CHAR_CODE("chtp"):
        GoToChromaKeyTemplateWindow();
        break;
    case FOUR_CHAR_CODE("pop7"):
        DoLayoutChoice(source, kNodeLayoutType);
        break;
    // These two pop-ups share one layout type, so the same item number does the same thing in
    // either.
    case FOUR_CHAR_CODE("pop8"):
    case FOUR_CHAR_CODE("pop9"):
        DoLayoutChoice(source, kTemplateLayoutType);
        break;
    default:
        break;
    }
}

// Unlike the tasks that go through PoseTaskWindow, this one hides the utilities window while its
// own window is up.
void TUtilitiesWindow::DoBurnTask() {
    TWindow* window = NewTaskWindow(kBurnTaskWindowView);
    if (window == nullptr)
        return;
    // Hiding comes after the null test, so a task window that cannot be made leaves the utilities
    // window on screen. Any return added between here and the second Show would leave it hidden.
    Show(false, true);
    window->PoseModally();
    Show(true, true);
    window->SetFreeOnClosing(true);
    window->Close();
}

void TUtilitiesWindow::DoKeyEvent(TToolboxEvent* event) {
    // While the progress window is visible, Escape is passed to the inherited handling like any
    // other key.
    if (event != nullptr && event->GetCharacter() == kEscapeCharacter && !getTMyProgressIndicator()->IsVisible()) {
        PostReturnToStartWindow();
        return;
    }
    TWindow::DoKeyEvent(event);
}

void TUtilitiesWindow::DoMenuCommand(CommandNumber commandNumber) {
    if (commandNumber != cRedrawUtilitiesWindow) {
        TWindow::DoMenuCommand(commandNumber);
        return;
    }
    // Switching the state off first makes the second call a real change even when the window was
    // already active.
    SetActiveState(false);
    SetActiveState(true);
    Select();
    if (gApplication != nullptr)
        gApplication->UpdateAllWindows();
}

void GoToImportWindow() {
    PoseTaskWindow(kImportWindowView);
}

void GoToInternetUploadWindow() {
    PoseTaskWindow(kInternetUploadWindowView);
}

void GoToBackupWindow() {
    PoseTaskWindow(kBackupWindowView);
}

void GoToDeleteSittingFolderWindow() {
    PoseTaskWindow(kDeleteSittingFoldersWindowView);
}

void GoToSetupPackageWindow() {
    PoseTaskWindow(kSetupPackageWindowView);
}

void CompileOrderLogOfMainImagesFolder() {
    CompileLogFileFromFolder(getMySittingDirectoryPrefs()->mainImagesFolder.spec);
}

void GoToFormatCardWindow() {
    if (getMyInputPrefs()->inputType != kKodakInputType) {
        // Any answer but item 1 ends the task here, before the handler or the input setting has
        // been touched.
        if (Alert(kSwitchToKodakAlertID, nullptr) != 1)
            return;
        TNelv2000Application* application = GetNelvApplication();
        // The old handler is destroyed by the input type still in the settings, so this has to
        // come before the switch to the Kodak input. The new handler is initialized only after the
        // switch.
        if (application != nullptr)
            application->destroyFileHandler(getMyInputPrefs()->inputType);
        setInputToKodakDirectConnect();
        if (application != nullptr)
            application->initializeInputHandler();
        if (auto* start = dynamic_cast<TMainWindow*>(GetStartWindow()))
            start->UpdateTitle();
    }
    // FIXME: window 1186 (the camera card's format) does not ship: what it holds and does is not known, and no
    // camera handler formats a card. A camera found shows no window; its after-format step still runs.
    TCameraHandler* camera = getCurrentCameraHandler();
    // The null test comes first and guards the call. Any result of FindCamera other than 0 counts
    // as no camera and ends in the message.
    if (camera == nullptr || camera->FindCamera() != 0) {
        DisplayNormalMessage(kCameraMessages, kCameraNotFoundIndex);
        // The task can also be started from the start window's pop-up, when there may be no
        // utilities window to reactivate.
        if (gUtilitiesWindow != nullptr) {
            gUtilitiesWindow->SetActiveState(false);
            gUtilitiesWindow->SetActiveState(true);
        }
        return;
    }
    PoseTaskWindow(kFormatCardWindowView);
    camera->ProcessFunction10();
}
