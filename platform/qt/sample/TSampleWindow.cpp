/*
 * Turns the sample window's events and menu choices into a line of text in its 'stat' view. The
 * "okay" button takes a detour: DoEvent posts a command to the application, and that command's
 * DoIt calls back into CommandRan, which counts the run and reports it. A check box hit and the
 * two sample menu commands report directly. OpenSampleWindow registers the class before asking the
 * view server for the template window, and adds the menu before the window opens.
 */
#include "platform/qt/sample/TSampleWindow.h"

#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"

#include <string>

namespace {

class TSampleCommand : public TCommand {
public:
    explicit TSampleCommand(TSampleWindow* window) : TCommand(cNoCommand, window) {}
    void DoIt() override {
        // A context that is not a TSampleWindow gives null here, and the command then does
        // nothing.
        if (auto* window = dynamic_cast<TSampleWindow*>(GetContext()))
            window->CommandRan();
    }
};

MStreamable_AC* NewSampleWindow() {
    return new TSampleWindow;
}

} // namespace

void TSampleWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr && source->GetIdentifier() == ID("okay"))
        gApplication->PostCommand(new TSampleCommand(this));
    else if (eventNumber == mCheckBoxHit)
        SayWhatHappened("The check box changed.");
    // Reached after both branches too, so the base class sees handled events as well.
    TWindow::DoEvent(eventNumber, source, event);
}

void TSampleWindow::CommandRan() {
    ++fCommandRuns;
    SayWhatHappened(("The command ran " + std::to_string(fCommandRuns) + " time(s).").c_str());
}

void TSampleWindow::SayWhatHappened(const char* text) {
    // Without a static text under this identifier the report is dropped silently.
    if (auto* line = dynamic_cast<TStaticText*>(FindSubView(ID("stat"))))
        line->SetText(CStr255_AC(text), true);
}

void TSampleWindow::DoSetupMenus() {
    TWindow::DoSetupMenus();
    Enable(cSayHello, true);
    Enable(cShowAlert, true);
    Enable(cQuit, true);
}

void TSampleWindow::DoMenuCommand(CommandNumber commandNumber) {
    switch (commandNumber) {
    case cSayHello:
        fMenuCommands.push_back(commandNumber);
        SayWhatHappened("Hello from the menu.");
        break;
    case cShowAlert:
        fMenuCommands.push_back(commandNumber);
        ParamText(CStr255_AC("Answer it."), nullptr, nullptr, nullptr);
        fLastAlertAnswer = NoteAlert(kAlertID, nullptr);
        // Any answer other than 1 is reported as cancelled.
        SayWhatHappened(fLastAlertAnswer == 1 ? "The alert was answered OK." : "The alert was cancelled.");
        break;
    default:
        TWindow::DoMenuCommand(commandNumber);
    }
}

TSampleWindow* OpenSampleWindow() {
    CClassRegistration_AC::RegisterClass_AC("TSampleWindow", &NewSampleWindow, typeid(TSampleWindow).name());
    // A second call finds the menu already inserted and does not load it again.
    if (GetMenuHandle(TSampleWindow::kMenuID) == nullptr)
        if (MenuHandle menu = GetMenu(TSampleWindow::kMenuID))
            InsertMenu(menu, 0);
    auto* window = dynamic_cast<TSampleWindow*>(gViewServer->NewTemplateWindow(TSampleWindow::kWindowID, nullptr));
    if (window != nullptr)
        window->Open();
    return window;
}
