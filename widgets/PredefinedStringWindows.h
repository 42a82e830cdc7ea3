// The windows in which the operator edits the 20 predefined strings or their labels.
#pragma once

#include "platform/files/Files.h"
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

// The texts of the 20 fields of a strings or labels window written to a file of that type, or read from a file
// into the fields (redrawing each). The handler and the user defaults are not touched: the loaded texts reach
// the records only when the window then ends with OK.
OSErr SaveFieldsToFile(TWindow* window, const FSSpec& file, OSType fileType);
OSErr LoadFieldsFromFile(TWindow* window, const FSSpec& file);

// FIXME: 'load' and 'save' ask for the file with the station's open and save dialogs (MyChooseFile, MySaveFile:
// starting in the preferences folder, default name "Untitled", title "Save", prompt 4), which are not built yet;
// until then the buttons do nothing. SaveFieldsToFile and LoadFieldsFromFile do the rest.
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
