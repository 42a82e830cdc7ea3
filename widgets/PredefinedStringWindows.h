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

// The folder the strings and labels file dialogs start in: the station's preferences folder in the application
// folder, else the user's Preferences folder. A folder reference: the volume, and the folder's own ID in the
// parent field.
FSSpec PredefinedFilesFolder();

// The 'load' and 'save' buttons of the two windows. Save asks for a name with the save dialog ("Untitled", title
// "Save") and writes the 20 fields into a file of the window's type; Load asks for a file of that type with the
// open dialog (prompt 4) and reads it into the fields. Both start in PredefinedFilesFolder. A cancelled dialog, or
// a file that cannot be written or read, changes nothing and shows no message.
class TEditStringsWindow : public TWindow {
public:
    TEditStringsWindow() = default;
    TEditStringsWindow(const TEditStringsWindow&) = default;
    TEditStringsWindow* Clone() const override { return new TEditStringsWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void LoadStrings();
    void SaveStrings();
};

class TEditLabelsWindow : public TWindow {
public:
    TEditLabelsWindow() = default;
    TEditLabelsWindow(const TEditLabelsWindow&) = default;
    TEditLabelsWindow* Clone() const override { return new TEditLabelsWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void LoadLabels();
    void SaveLabels();
};
