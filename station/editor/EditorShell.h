// What the layout editor asks of the station's shell above it: the utilities window it hides while an editor is
// open, the way into another editor (a node opened from a template), the save-changes question, the save dialog
// for layout files, the node file dialog and the preferences window on the output canvases. The station's
// start-up installs them; until then (and in tests that install nothing) no dialog is available, no window is
// hidden or shown and no other editor opens.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <functional>

class TView;
class TWindow;

// The answers of the save-changes question.
enum : SInt16 { kAnswerSave = 1, kAnswerCancel = 2, kAnswerDontSave = 3 };

struct EditorShellCalls {
    // Shows or hides the utilities window, when there is one.
    HookSlot<void(bool show)> showUtilitiesWindow;
    // Opens the layout file of that type in a new editor that shows `returnWindow` again when it closes.
    HookSlot<void(unsigned long layoutType, const FSSpec& file, TWindow* returnWindow)> openLayoutFile;
    // Whether the system's open and save dialogs can be shown.
    HookSlot<bool()> navigationServicesAvailable;
    // Save, cancel or don't save, for the document of that name.
    HookSlot<SInt16(const CStr255_AC& name)> askSaveChanges;
    // The save dialog for a layout file of that type, titled `title`, opening in `defaultFolder`; false when no
    // file was chosen.
    HookSlot<bool(unsigned long layoutType, const CStr255_AC& title, const FSSpec& defaultFolder, FSSpec& file)>
        chooseLayoutSaveFile;
    // Opens the preferences window on its output canvases panel, from the view's window.
    HookSlot<void(TView& view)> openCanvasPreferences;
    // The station's reload flag, set while a closing editor shows its return window (a preview window reloads its
    // template then).
    HookSlot<void(bool on)> setReloadTemplate;
    // Brings the desktop's file manager to the front.
    HookSlot<void()> bringFinderToFront;
    // The node file dialog, opening in the folder of `file`, with message `prompt` of the prompt list: 0 with
    // `file` set to the chosen node file, -5694 when its own button asked for an automatic node, another error
    // when cancelled.
    HookSlot<OSErr(FSSpec* file, SInt16 prompt)> chooseNodeFile;
    // The test images folder, where an image frame's test picture is chosen.
    HookSlot<FSSpec()> testImagesFolder;
};

// Installs the calls given (an empty one is answered as above); answers the calls installed before.
EditorShellCalls SetEditorShellCalls(EditorShellCalls calls);
const EditorShellCalls& GetEditorShellCalls();
