// The windows in which the operator edits the 20 predefined strings or their labels.
#pragma once

#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TWindow.h"

// The editable field ('st00' onwards) and the caption ('tt00' onwards) of string k (1 to 20): the identifier's
// 32-bit value plus k - 1, so that k = 20 is 'st0C'.
IDType PredefinedFieldID(int k);
IDType PredefinedCaptionID(int k);

// The "Edit Text Strings" window (view description 1223): strings in the fields, labels with ":" as captions;
// true when OK ended it, and only then are all 20 records written. False with nothing changed when the window
// cannot be made.
bool GoToSetupStringsWindowAll();
// The "Edit Text Labels" window (view description 1224): labels of at most 25 characters in the fields.
bool GoToSetupLabelsWindow();

// FIXME: 'load' and 'save' ask for a strings or labels file with the station's open and save dialogs (MyChooseFile,
// MySaveFile), which are not built yet; until then the buttons do nothing.
class TEditStringsWindow : public TWindow {
public:
    TEditStringsWindow() = default;
    TEditStringsWindow(const TEditStringsWindow&) = default;
    TEditStringsWindow* Clone() const override { return new TEditStringsWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

class TEditLabelsWindow : public TWindow {
public:
    TEditLabelsWindow() = default;
    TEditLabelsWindow(const TEditLabelsWindow&) = default;
    TEditLabelsWindow* Clone() const override { return new TEditLabelsWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};
