// The utilities window (view 1001, identifier 'utlw'): the hub of the station's maintenance tasks, opened from the
// start window, which hides itself meanwhile; and the entry points of the task windows, which the start window's
// utilities pop-up calls as well.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

constexpr SInt16 kUtilitiesWindowView = 1001;
constexpr IDType kUtilitiesWindowID = FOUR_CHAR_CODE("utlw");
// The task windows of the entry points.
constexpr SInt16 kImportWindowView = 1125;
constexpr SInt16 kInternetUploadWindowView = 1234;
constexpr SInt16 kBackupWindowView = 1267;
constexpr SInt16 kDeleteSittingFoldersWindowView = 1016;
constexpr SInt16 kSetupPackageWindowView = 1380;
constexpr SInt16 kFormatCardWindowView = 1186;
constexpr SInt16 kBurnTaskWindowView = 2045;
constexpr SInt16 kSwitchToKodakAlertID = 1020;
constexpr CommandNumber cRedrawUtilitiesWindow = 8000;

// Whether the program's resources hold the task window of that description. A task whose window is not among them
// is shown dimmed, in the utilities window and in the start window's utilities pop-up, rather than doing nothing.
// FIXME: what the import, internet upload and card format windows hold and do is not known (no window class of the
// station answers them), so their views do not ship and their tasks stay dimmed.
bool TaskWindowShips(SInt16 view);

// The open utilities window, or none: set by the start window when it makes one, cleared by its destructor.
extern TWindow* gUtilitiesWindow;

class TUtilitiesWindow : public TWindow {
public:
    TUtilitiesWindow() = default;
    TUtilitiesWindow(const TUtilitiesWindow&) = default;
    ~TUtilitiesWindow() override;
    TUtilitiesWindow* Clone() const override { return new TUtilitiesWindow(*this); }

    // Every event of a task's view starts its task; nothing goes on to the inherited handling.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Escape returns to the start window, except while the progress window shows.
    void DoKeyEvent(TToolboxEvent* event) override;
    // 8000 redraws the window and every other one.
    void DoMenuCommand(CommandNumber commandNumber) override;
    // The 'burn' view is hidden for good.
    void DoPostCreate(TDocument* itsDocument) override;

private:
    void DoBurnTask();
};
MA_DECLARE_CLASS(TUtilitiesWindow)

// The window of that description, or none when it cannot be made (a task window that is missing is skipped).
TWindow* NewTaskWindow(SInt16 view);
// Each makes its task window, poses it modally and frees it; a window that cannot be made is skipped silently.
void GoToImportWindow();
void GoToInternetUploadWindow();
void GoToBackupWindow();
void GoToDeleteSittingFolderWindow();
void GoToSetupPackageWindow();
// The order log of the main images folder of the sitting-folder settings.
void CompileOrderLogOfMainImagesFolder();
// Formatting the Kodak camera's card: another input is switched to the Kodak camera first, when the operator agrees.
void GoToFormatCardWindow();
