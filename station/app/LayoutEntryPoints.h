// The ways into the layout editor: a new layout of a kind, an existing one chosen by the operator or given by its
// file, the three chooser windows of the utilities window, and the passes that renew the thumbnail pictures stored
// in every template and chroma-key template file. The layouts live in the station's folder tree (nodes, templates
// and chroma-key templates folders), so a layout file is always looked for there.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <functional>

class TFile;
class TWindow;

constexpr unsigned long kTemplateLayoutType = FOUR_CHAR_CODE("tmpl");
constexpr unsigned long kNodeLayoutType = FOUR_CHAR_CODE("trpr");
constexpr unsigned long kChromaKeyLayoutType = FOUR_CHAR_CODE("tmp2");

constexpr SInt16 kLayoutSizeWindowView = 1101;
constexpr SInt16 kNodeEditorWindowView = 1102;
constexpr SInt16 kNodeChooserWindowView = 1106;
constexpr SInt16 kTemplateEditorWindowView = 1112;
constexpr SInt16 kTemplateChooserWindowView = 1118;
constexpr SInt16 kChromaKeyChooserWindowView = 1129;
constexpr SInt16 kChromaKeyBrowserWindowView = 2142;
constexpr SInt16 kChromaKeyUtilitiesWindowView = 2147;
constexpr SInt16 kConfirmThumbnailsAlert = 1038;
constexpr SInt16 kStopThumbnailsAlert = 1039;
constexpr SInt16 kLoadingLayoutProgressView = 9003;
constexpr SInt16 kThumbnailsProgressView = 9008;
constexpr SInt16 kLayoutMessages = 4600;
constexpr SInt16 kLayoutFileMissingIndex = 3;

// The editor window's description for a layout type: 1112 for templates and chroma-key templates, 1102 else.
SInt16 EditorWindowViewFor(unsigned long layoutType);

// The size of a new layout, in points, and its resolution.
struct NewLayoutSize {
    long width = 0;
    long height = 0;
    SInt16 resolution = 72;
};

// What the entry points hand to the layout editor: the station program installs the editor's windows
// (station/program/EditorHooks.cpp) and its thumbnail pictures at start-up; with no calls installed, opening an
// editor does nothing and a thumbnail is not rendered.
struct LayoutEditorCalls {
    // Opens an empty editor (from description `editorView`) on a layout of that type and size.
    HookSlot<void(unsigned long layoutType, SInt16 editorView, const NewLayoutSize& size)> openNewLayout;
    // Opens the layout file, found and checked, in an editor (from `editorView`) that shows `returnWindow` again
    // when it closes.
    HookSlot<void(unsigned long layoutType, SInt16 editorView, const FSSpec& file, TWindow* returnWindow)>
        openLayoutFile;
    // Renders the file's layout and stores it as the file's thumbnail picture; the file is open read and write.
    HookSlot<void(TFile* file)> createThumbnail4TemplateFile;
    HookSlot<void(TFile* file)> createThumbnail4CKTemplateFile;
    // The file name selected in the chroma-key browser's list 'layo'; empty when none is.
    HookSlot<CStr255_AC(TWindow& browser)> selectedChromaKeyTemplate;
};
// Installs the calls given (an empty one puts the stand-in back); answers the calls installed before.
LayoutEditorCalls SetLayoutEditorCalls(LayoutEditorCalls calls);

// The layout-size dialog (1101), preset 5 by 7 for a node and 10 by 8 for the other kinds; on OK an empty editor.
void CreateNewLayout(unsigned long layoutType);
// The operator chooses a layout file of that type (the chroma-key browser for 'tmp2', the open dialog else), which
// then opens in the editor.
void EditExistingLayout(unsigned long layoutType);
// Opens the layout file in an editor, looked for by its name in the folder of its kind; a file that is not there
// shows message 3 of list 4600 and ends the command silently.
void gotoTemplateEditor(unsigned long layoutType, FSSpec file, TWindow* returnWindow);

// The chooser windows 1106, 1118 and 1129: their dismisser decides what follows.
void GoToNodeWindow();
void GoToTemplateWindow();
void GoToChromaKeyTemplateWindow();

// The thumbnail passes, after the operator agrees (alert 1038), under a progress window that the operator may stop
// (alert 1039).
void createThumbNailsForAllTemplateFiles();
void createThumbNailsForAllCKTemplateFiles();
// One level of the sub-folder `dirID` of the chroma-key templates folder; a stop the operator confirms ends this
// folder only and stays requested, so that the caller asks again.
void createThumbNailsForAllCKFilesInSubFolder(long dirID);
