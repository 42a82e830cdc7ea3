// The station's start-up: after it no hook slot of the folders below is empty. The folders' libraries are linked
// whole into this test (station/program/CMakeLists.txt), so every slot they hold is registered and checked, not only
// the ones the start-up happens to name.
#include "station/program/StationHooks.h"

#include "cmake/TestPaths.h"
#include "foundation/ReaderSlots.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedNavigation.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/StationClasses.h"
#include "station/app/StationFolderTree.h"
#include "station/editor/EditorShell.h"
#include "station/editor/TTemplateView.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/input/ImageCopyCalls.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/ProductionStation.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"
#include "station/preview/ThumbnailTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(StationHooks, AfterStartUpNoHookSlotIsEmpty) {
    InstallStationHooks();
    // Every slot holds its answer, or is a stand-in the wiring marked (listed in StationWiringTest).
    for (const std::string& slot : UnansweredHookSlots())
        ADD_FAILURE() << "empty after start-up: " << slot;

    // One slot of each table, so that the check above cannot pass on a registry that holds nothing.
    const std::vector<std::string> registered = RegisteredHookSlots();
    for (const char* slot : {"NamingSettingsReaders.baseName",
                             "StationFolderReaders.nodesFolder",
                             "ShellCalls.serveEventsOnce",
                             "ShellDialogs.chooseFile",
                             "ColorSyncReaders.status",
                             "ImageFileReaders.jpegQuality",
                             "tResizeProgressHooks.idleProgress",
                             "SettingsReplaceGate",
                             "PreferencesWindowHooks.startWindowShown",
                             "PreviewWindowOpenQuery",
                             "HelperFolderReader",
                             "EmailBufferLoader",
                             "MarkedPictureCountQuery",
                             "PaletteReaders.previewWindowFlag",
                             "PopupCommandReaders.inputType",
                             "FolderChooser",
                             "ChromaKeyTemplateEditor",
                             "PrintDispatcherCalls.canMakePrintHandler",
                             "PrintServerLaunchCalls.processorRunning",
                             "SpoolFolderChosenCall",
                             "InputPreviewCalls.doPrintPreview",
                             "ImageFileReaders.thumbnailSize"})
        EXPECT_NE(std::find(registered.begin(), registered.end(), slot), registered.end()) << slot;
}

// The calls that are not registered slots, installed piece by piece from several places of the start-up: a later
// piece must not drop an earlier one's.
TEST(StationHooks, TheCallsInstalledInPiecesAreAllThere) {
    InstallStationHooks();
    PreviewWindowCalls preview = SetPreviewWindowCalls({});
    EXPECT_TRUE(preview.print) << "the preview's prints reach the dispatcher";
    EXPECT_TRUE(preview.showMessage);
    EXPECT_TRUE(preview.askAlert);
    EXPECT_TRUE(preview.workingFileMenu) << "the working windows' file menu comes with the preview window";
    EXPECT_TRUE(preview.menu);
    EXPECT_TRUE(preview.openColorPanel) << "the colour button opens the colour panel";
    // The window's own pages come from the printer handlers; its pictures open in the image editor.
    EXPECT_TRUE(preview.composePrintPage);
    EXPECT_TRUE(preview.printPageToFile);
    EXPECT_TRUE(preview.openInImageEditor);
    SetPreviewWindowCalls(std::move(preview));
    ProductionStationCalls production = SetProductionStationCalls({});
    EXPECT_TRUE(production.setCurrentStudent) << "a production-station sitting takes its customer's student ID";
    SetProductionStationCalls(std::move(production));
    // The preview window reaches its drag-and-drop page and the page's frames through their interfaces: the
    // classes its view descriptions name are them.
    RegisterMacAppClasses();
    const std::unique_ptr<MStreamable_AC> page(CClassRegistration_AC::CreateObject("TDropView"));
    EXPECT_NE(dynamic_cast<TPreviewPageView*>(page.get()), nullptr) << "the drop view is the preview's page";
    const std::unique_ptr<MStreamable_AC> frame(CClassRegistration_AC::CreateObject("TDropPreviewImage"));
    EXPECT_NE(dynamic_cast<TPreviewPictureView*>(frame.get()), nullptr) << "its frames are the page's pictures";
    EXPECT_NE(GetFramePreviewCalls().offsetOfPreviewImage, nullptr) << "the one-up placement reaches the frames";
    const InputHandlerCalls& input = GetInputHandlerCalls();
    EXPECT_TRUE(input.poseWindow);
    EXPECT_TRUE(input.addToPrintCount);
    EXPECT_TRUE(input.previewMode);
    EXPECT_TRUE(input.hasCameraSide);
    EXPECT_TRUE(input.newPictureKeyingRecord) << "a new picture takes the template's keying record";
    // The copies of images: the save dialog, the preview window's chroma-key page and the customer e-mail record.
    const InputCopyCalls& copies = GetInputCopyCalls();
    EXPECT_TRUE(copies.chooseSaveFile);
    EXPECT_TRUE(copies.chromaKeyPreview);
    EXPECT_TRUE(copies.currentTemplateName);
    EXPECT_TRUE(copies.renderChromaKeyPage);
    EXPECT_TRUE(copies.setFirstCustomerEmail) << "the e-mail pass records each picture's address";
    // The customer batches print through the dispatcher.
    InputPrintCall print = SetInputPrintCall(nullptr);
    EXPECT_TRUE(print) << "the customer batches' prints reach the dispatcher";
    SetInputPrintCall(std::move(print));
    // The thumbnail passes write the layout editor's pictures.
    LayoutEditorCalls layouts = SetLayoutEditorCalls({});
    using Render = void (*)(TFile*);
    const Render* template4 = layouts.createThumbnail4TemplateFile.target<Render>();
    const Render* chromaKey4 = layouts.createThumbnail4CKTemplateFile.target<Render>();
    EXPECT_TRUE(template4 != nullptr && *template4 == &createThumbnail4TemplateFile);
    EXPECT_TRUE(chromaKey4 != nullptr && *chromaKey4 == &createThumbnail4CKTemplateFile);
    SetLayoutEditorCalls(std::move(layouts));
    // The layout editor's reload flag is the preview window's, which reloads its template when an editor returns.
    gReloadTemplate = false;
    GetEditorShellCalls().setReloadTemplate(true);
    EXPECT_TRUE(gReloadTemplate);
    GetEditorShellCalls().setReloadTemplate(false);
    EXPECT_FALSE(gReloadTemplate);
    // An image frame's test picture is chosen in the station's test images folder.
    const FSSpec savedTestImages = gTestImagesFSSpec;
    gTestImagesFSSpec = FSSpec{-3, 4711, {0}};
    EXPECT_EQ(GetEditorShellCalls().testImagesFolder().parID, 4711);
    gTestImagesFSSpec = savedTestImages;
    // The template view's node dialog is the station's node chooser, whose own button asks for an automatic node.
    {
        SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        ScopedScriptedNavigation navigation;
        navigation->push(ScriptedNavigation::ClickItem(1));
        FSSpec file{};
        EXPECT_EQ(GetEditorShellCalls().chooseNodeFile(&file, kChooseNodePrompt), kAutoNodeAsked);
        ASSERT_FALSE(navigation->shown().empty());
        EXPECT_EQ(navigation->shown().back().customItems.size(), 1u) << "the dialog carries its own button";
        SetResourcesFolders({});
    }
}

// The thumbnail tools' prompt for images opens the station's select-images road, which refuses in customer order
// mode before any window.
TEST(StationHooks, ThePromptForImagesIsTheSelectImagesRoad) {
    InstallStationHooks();
    TNELVFileHandler handler;
    TNELVFileHandler* saved = setCurrentInputHandler(&handler);
    const tInputPrefs savedInput = *getMyInputPrefs();
    getMyInputPrefs()->schoolPhotography = 1;
    SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                         std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
    ScopedScriptedAlerts alerts;
    TThumbnailToolsView tools;
    tools.DoPreviewImagesChoice(3);
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "Prompt for Images is not supported in Customer order Mode\xE2\x80\xA6");
    *getMyInputPrefs() = savedInput;
    setCurrentInputHandler(saved);
    SetResourcesFolders({});
}

// Without a chroma-key template shown, a new picture's keying record is the station's defaults, not the factory's.
TEST(StationHooks, ANewPictureWithoutATemplateTakesTheStationsKeyingDefaults) {
    InstallStationHooks();
    tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
    const tNewOneUpPrefStruct saved = *oneUp;
    oneUp->ckZoom = 7;
    oneUp->ckOffsetV = 11;
    oneUp->ckOffsetH = -4;
    auto record = std::make_unique<tCKImageProperties>();
    GetInputHandlerCalls().newPictureKeyingRecord(FSSpec{}, *record);
    EXPECT_EQ(record->head.zoom, 7);
    EXPECT_EQ(record->head.shift.v, 11);
    EXPECT_EQ(record->head.shift.h, -4);
    *oneUp = saved;
}

} // namespace
