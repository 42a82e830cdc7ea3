/*
 * Connects the layout editor, its shell and the preview window to the station by filling tables of
 * callbacks; no window opens until one of them is called. Requests to open a layout go through the
 * editor table to the editor windows, and the editor's own requests go through the shell table to
 * the station's dialogs, utilities window and preferences. The editor and preview tables are
 * extended, while the shell table is built anew.
 */
#include "station/program/EditorHooks.h"

#include "platform/macapp/TApplication.h"
#include "prefspanels/PreferenceAreas.h"
#include "station/app/FileDialogs.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/ProcessLookup.h"
#include "station/app/StationFolderTree.h"
#include "station/app/UtilitiesWindow.h"
#include "station/editor/ChromaKeyTemplates.h"
#include "station/editor/EditorShell.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/PackageWindows.h"
#include "station/editor/TDesignWindow.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TPostMenuCommand.h"

namespace {

constexpr SInt16 kOutputCanvasesPanel = 5;
constexpr CommandNumber cOpenPreferences = 1014;

} // namespace

void InstallLayoutEditorHooks() {
    // Setting an empty table hands back the current one, so slots filled elsewhere survive when
    // the extended table is set again below. Until then the installed table is empty.
    LayoutEditorCalls calls = SetLayoutEditorCalls({});
    calls.openNewLayout = [](unsigned long layoutType, SInt16 editorView, const NewLayoutSize& size) {
        OpenNewLayoutEditor(layoutType, editorView, size.width, size.height, size.resolution);
    };
    calls.openLayoutFile = [](unsigned long layoutType, SInt16 editorView, const FSSpec& file, TWindow* returnWindow) {
        OpenLayoutFileEditor(layoutType, editorView, file, returnWindow);
    };
    calls.selectedChromaKeyTemplate = SelectedCKTemplateOf;
    SetLayoutEditorCalls(std::move(calls));

    EditorShellCalls shell;
    shell.showUtilitiesWindow = [](bool show) {
        // Without a utilities window the request is dropped.
        if (gUtilitiesWindow != nullptr)
            gUtilitiesWindow->Show(show, true);
    };
    shell.openLayoutFile = [](unsigned long layoutType, const FSSpec& file, TWindow* returnWindow) {
        gotoTemplateEditor(layoutType, file, returnWindow);
    };
    shell.navigationServicesAvailable = [] { return bool(NavigationServicesAvailable()); };
    shell.askSaveChanges = [](const CStr255_AC& name) { return myAskSaveChanges(name); };
    shell.chooseLayoutSaveFile = [](unsigned long layoutType, const CStr255_AC& title, const FSSpec& folder,
                                    FSSpec& file) {
        CNelvNavClass dialog;
        dialog.SetTitle(title.Ptr());
        dialog.SetDefaultFolder(&folder);
        // The layout type doubles as the file type of the saved layout.
        dialog.SetSaveFileType(OSType(layoutType));
        return dialog.SaveTemplateFile(&file);
    };
    shell.openCanvasPreferences = [](TView& view) {
        // The panel is selected before the command is posted, because the command carries the view
        // and its number but not the panel. Posting queues the command instead of carrying it out
        // here; without an application only the selection changes.
        gLastSelectedPreference = getItemNumberFromConstant(kOutputCanvasesPanel);
        if (gApplication != nullptr)
            gApplication->PostCommand(new TPostViewMenuCommand(&view, cOpenPreferences, 0));
    };
    shell.setReloadTemplate = [](bool on) { gReloadTemplate = on; };
    shell.bringFinderToFront = [] { MyBringFinderToFront(); };
    shell.chooseNodeFile = [](FSSpec* file, SInt16 prompt) {
        return MyChooseNodeFile(file, FOUR_CHAR_CODE("trpr"), prompt);
    };
    shell.testImagesFolder = [] { return gTestImagesFSSpec; };
    SetEditorShellCalls(std::move(shell));

    // The preview window asks for the package to print in the package chooser and for a chroma-key template in
    // the template selection window, and makes the overlay folders' window.
    PreviewWindowCalls preview = SetPreviewWindowCalls({});
    preview.choosePackage = [](SInt16& package) { return ChoosePackageFromList(package); };
    preview.chooseChromaKeyTemplate = PoseCKTemplateSelection;
    // The select-overlay-folder window is the overlay folders' own.
    preview.makeSelectOverlayFolderWindow = [] { return CreateSelectOverlayFolderWindow(); };
    // The printing hooks fill other slots of this table in the same take-and-put-back way, so
    // neither installer wipes out the other's, whichever runs first.
    SetPreviewWindowCalls(std::move(preview));

    // The one-up view's overlay graphic comes from its category's folder, through the graphic's cache.
    SetOneUpGraphicLoader(
        [](const CStr255_AC& category, const CStr255_AC& name) { return getGraphicOnOffscreen(name, category, true); });
}
