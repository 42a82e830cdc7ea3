// The start window (view 1000): what the operator sees when no sitting runs, and where every task starts.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

class TMainWindow : public TWindow {
public:
    TMainWindow() = default;
    TMainWindow(const TMainWindow&) = default;
    ~TMainWindow() override = default;
    TMainWindow* Clone() const override { return new TMainWindow(*this); }

    // The buttons and the three pop-ups start their tasks.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Escape asks to quit, as the quit button does.
    void DoKeyEvent(TToolboxEvent* event) override;
    // The title, the drag limits and the version line 'vers'.
    void DoPostCreate(TDocument* itsDocument) override;
    void Activate(bool activating) override;

    // The title names the station and the picture input of the input settings.
    void UpdateTitle();
    // The sitting the input settings call for: a tethered or hot-folder input without a card, else the card.
    void doStartSittingSwitch();

    EventNumber GetRecordedEventNumber() const { return recordedEventNumber; }

private:
    void DoPreviewAndOrderChoice(SInt16 item);
    void DoSittingChoice(SInt16 item);
    void DoUtilitiesChoice(SInt16 item);
    void OpenUtilitiesWindow();

    EventNumber recordedEventNumber = 0;
};
MA_DECLARE_CLASS(TMainWindow)

// The window title of an input type and camera name (texts cut at 255 characters).
CStr255_AC MainWindowTitle(SInt16 inputType, const CStr255_AC& cameraName);
