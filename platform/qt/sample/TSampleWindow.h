// The framework's sample window: a button that runs a command, a check box, a pop-up menu and a text field, and
// a line that says what happened last; its menu says hello, shows an alert and quits. The sample program shows it
// on a display, and the display tests work it with real input.
#pragma once

#include "platform/macapp/TWindow.h"

#include <vector>

class TSampleWindow : public TWindow {
public:
    static constexpr SInt16 kWindowID = 200;
    static constexpr SInt16 kMenuID = 128;
    static constexpr SInt16 kAlertID = 200;
    static constexpr CommandNumber cSayHello = 2001;
    static constexpr CommandNumber cShowAlert = 2002;

    TSampleWindow* Clone() const override { return new TSampleWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoSetupMenus() override;
    void DoMenuCommand(CommandNumber commandNumber) override;

    // What happened, for the tests.
    int CountCommandRuns() const { return fCommandRuns; }
    const std::vector<CommandNumber>& GetMenuCommands() const { return fMenuCommands; }
    SInt16 GetLastAlertAnswer() const { return fLastAlertAnswer; }

    // The command the button posts.
    void CommandRan();
    void SayWhatHappened(const char* text);

private:
    int fCommandRuns = 0;
    std::vector<CommandNumber> fMenuCommands;
    SInt16 fLastAlertAnswer = 0;
};

// Registers the window class, opens the window and puts the sample's menu in the menu bar; answers the window.
TSampleWindow* OpenSampleWindow();
