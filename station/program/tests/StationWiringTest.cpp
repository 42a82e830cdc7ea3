// The station's wiring as the program starts it, headless: after the real start-up every hook slot holds its
// answer or is one of the listed stand-ins of parts not built yet, and the answers the lower folders get are the
// station's own: the marked pictures of the real image list, the keyer's print preview, the pop-up's input settings.
#include "foundation/FileLookup.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/Drag.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/AllPreferences.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/InputPrefs.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/SettingsExport.h"
#include "station/app/AccessIOHandler.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/SittingFolder.h"
#include "station/app/StationFolderTree.h"
#include "station/app/TNelv2000Application.h"
#include "station/camera/CanonCameraSettings.h"
#include "station/camera/TNikonBaseCameraHandler.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropPreviewImageKeying.h"
#include "station/composition/TDropView.h"
#include "station/editor/ChromaKeyTemplates.h"
#include "station/editor/OverlayBrowsers.h"
#include "station/editor/OverlayFolders.h"
#include "station/editor/PackageWindows.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileObject.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "station/layoutkeying/ComposedPageRendering.h"
#include "station/layoutkeying/KeyCommands.h"
#include "station/layoutkeying/KeyingWindow.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/SchoolDatabase.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/TImportFileWindow.h"
#include "station/palettes/PaletteSupport.h"
#include "station/palettes/TDragAndDropToolWindow.h"
#include "station/palettes/TNewAllToolsWindow.h"
#include "station/palettes/TNewCKToolWindow.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/printing/TPrintQueueWindow.h"
#include "station/program/tests/StationTestFixture.h"
#include "widgets/PopupCommandReaders.h"
#include "widgets/TDataPackage.h"
#include "widgets/TOffscreenPicture.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace {

using StationWiring = StationStartUp;
using testing_support::EncodeGrayJPEG;
using testing_support::WriteBytes;

TEST_F(StationWiring, AfterTheStartUpEverySlotIsAnsweredOrAListedStandIn) {
    StartUp();
    EXPECT_EQ(UnansweredHookSlots(), std::vector<std::string>{});
    EXPECT_TRUE(IsHookStartUpDone());

    // What each stand-in waits for. A slot leaves this list when the part that answers it is built.
    const std::map<std::string, std::string> expected = {};
    std::map<std::string, std::string> listed;
    for (const HookStandIn& standIn : HookStandIns())
        listed[standIn.slot] = standIn.replacedBy;
    EXPECT_EQ(listed, expected);
    // A stand-in names a registered slot: a renamed slot cannot keep a stand-in alive unnoticed.
    const std::vector<std::string> registered = RegisteredHookSlots();
    for (const auto& [slot, replacedBy] : listed)
        EXPECT_NE(std::find(registered.begin(), registered.end(), slot), registered.end()) << slot;
}

// A node whose file is not in the nodes folder is chosen by the operator through the station's file dialog: a node
// file, from the nodes folder, with the node prompt; a cancelled dialog leaves the node without a file.
// Factory Settings reach the camera records through the wiring: the Nikon and Canon settings come back to the
// camera side's factory values with every other record.
TEST_F(StationWiring, TheFactoryResetGivesTheCameraRecordsTheirFactoryValues) {
    StartUp();
    setMyNikonCameraSettingsToDefault();
    const tNikonCameraSettings factoryNikon = *getMyNikonCameraSettings();
    NikonCameraDefaults changed = ReadNikonCameraDefaults(*getMyNikonCameraSettings());
    changed.imageSize = 3;
    changed.tuneShade = 2;
    WriteNikonCameraDefaults(*getMyNikonCameraSettings(), changed);
    getMyCanonCameraSettings()->bytes[0] = 0x5A;
    setAllMyDefaults();
    EXPECT_EQ(std::memcmp(getMyNikonCameraSettings()->bytes, factoryNikon.bytes, sizeof factoryNikon.bytes), 0);
    EXPECT_EQ(getMyCanonCameraSettings()->bytes[0], 0);
}

TEST_F(StationWiring, AMissingNodeFileIsChosenInTheNodesFolder) {
    StartUp();
    struct Asked {
        OSType type;
        SInt16 prompt;
        SInt32 folder;
    };
    std::vector<Asked> asked;
    bool choose = true;
    ShellDialogs dialogs;
    dialogs.chooseFile = [&](FSSpec* file, OSType type, SInt16 prompt) {
        asked.push_back({type, prompt, file->parID});
        if (!choose)
            return OSErr(userCanceledErr);
        std::memcpy(file->name, "\006Chosen", 7);
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);
    const SInt32 nodes = StationNodesFolder().parID;
    FSSpec missing = StationNodesFolder();
    std::memcpy(missing.name, "\007Missing", 8);
    FSSpec file = missing;
    EXPECT_TRUE(getValidNodeFileSpec(&file));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]), "Chosen");
    choose = false;
    file = missing;
    EXPECT_FALSE(getValidNodeFileSpec(&file));
    ASSERT_EQ(asked.size(), 2u);
    for (const Asked& a : asked) {
        EXPECT_EQ(a.type, FOUR_CHAR_CODE("trpr"));
        EXPECT_EQ(a.prompt, 6);
        EXPECT_EQ(a.folder, nodes);
    }
}

// The keying window's key-parameter dialogs start where the station's chroma-key items folder lies, and the keying
// views reach the page's frames through the wiring.
TEST_F(StationWiring, TheKeyingWindowFindsTheKeyItemsFolderAndTheFramesMatteValues) {
    StartUp();
    std::vector<SInt32> asked;
    ShellDialogs dialogs;
    dialogs.chooseFile = [&](FSSpec* file, OSType, SInt16) {
        asked.push_back(SInt32{file->parID}); // a copy: the record is packed, its field may lie unaligned
        return OSErr(userCanceledErr);
    };
    InstallShellDialogs(dialogs);
    const Rect bounds{0, 0, 40, 30};
    const RGBColor green{0x2000, 0xA000, 0x3000}, blue{0x2000, 0x3000, 0xA000};
    GWorldPtr background = myNewColoredGWorld(&bounds, &blue);
    TPrimatteMgr2 keyer;
    TestChromaKey2(myNewColoredGWorld(&bounds, &green), background, &keyer, nullptr, 0);
    TWindow* window = FindWindowWithIdentifier(ID("ckwn"));
    ASSERT_NE(window, nullptr);
    TView* load = window->FindSubView(ID("rdky"));
    load->HandleEvent(mButtonHit, load, nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(gChromaKeyItemsFolder.parID, 0);
    EXPECT_EQ(asked.front(), gChromaKeyItemsFolder.parID);
    window->Close();
    myDisposeGWorld(background, true);

    auto* frame = new TDropPreviewImage;
    KeyedPictureTakesMatte(frame, 5, 1, 0.5f, nullptr);
    SInt16 defocus = 0, inward = 0;
    float shrink = 0;
    frame->GetDefocusValues(&defocus, &inward, &shrink);
    EXPECT_EQ(defocus, 5);
    EXPECT_EQ(inward, 1);
    EXPECT_EQ(shrink, 0.5f);
    delete frame;
}

// The running station's image list with `count` pictures of the sitting folder, none marked.
class StationWithPictures : public StationStartUp {
protected:
    TNELVFileHandler* StartWithPictures(int count) {
        StartUp();
        TNELVFileHandler* handler = getCurrentInputHandler();
        EXPECT_NE(handler, nullptr);
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back("IMG_000" + std::to_string(i) + ".JPG");
        AddPictures(names);
        EXPECT_EQ(handler->GetNumberOfFiles(), count);
        return handler;
    }
};

// With the chroma-key order window open, a frame of a print composes the current picture's keyed result in that
// window's drop view, on the template of its result view, at print resolution; without the window it composes none.
TEST_F(StationWithPictures, APrintedFrameComposesTheOrderWindowsResultOfThePicture) {
    TNELVFileHandler* handler = StartWithPictures(2);
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(GetFramePreviewCalls().composeNUpPage, nullptr);
    EXPECT_EQ(GetFramePreviewCalls().composeNUpPage(), nullptr) << "no order window";

    T_NUPCKViewWindow* orders = OpenChromaKeyOrderWindow(WriteChromaKeyTemplate("Portrait CK"), 2);
    ASSERT_EQ(FindChromaKeyOrderWindow(), orders);
    handler->SetCurrentFile(2);
    GWorldPtr page = GetFramePreviewCalls().composeNUpPage();
    ASSERT_NE(page, nullptr);
    const Rect bounds = myGetPortRect(reinterpret_cast<GrafPtr>(page));
    EXPECT_GT(bounds.right - bounds.left, 144) << "composed above the screen's 72 dpi";
    EXPECT_NEAR(double(bounds.bottom - bounds.top) / double(bounds.right - bounds.left), 1.5, 0.02);
    myDisposeGWorld(page, true);
    orders->SetFreeOnClosing(true);
    orders->Close();
    EXPECT_EQ(GetFramePreviewCalls().composeNUpPage(), nullptr);
}

// A package whose canvas prints marked pictures is refused while too few are marked in the real list, and passes
// once enough are: the count is the image list's, not a stand-in's 0.
TEST_F(StationWithPictures, APackageOfMarkedPicturesFollowsTheMarkingInTheImageList) {
    TNELVFileHandler* handler = StartWithPictures(3);
    ASSERT_NE(handler, nullptr);
    const char* templateName = "1-8 x10 [Prt] template";
    std::ofstream(fApplicationFolder / ("TEMPLATES FOLDER " + kF) / templateName) << "layout";
    tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(5);
    ASSERT_NE(canvases, nullptr);
    initializeCanvasStruct(&canvases[0]);
    canvases[0].inUse = 1;
    canvases[0].printMode = kPrintMarked;
    canvases[0].minimumMarked = 2;
    canvases[0].templateFile.name[0] = UInt8(std::strlen(templateName));
    std::memcpy(canvases[0].templateFile.name + 1, templateName, canvases[0].templateFile.name[0]);
    tPrintPackage package{};
    package.name[0] = 1;
    package.name[1] = 'M';
    package.itemCount = 1;
    package.items[0].kind = 5;
    package.items[0].slot = 1;
    package.items[0].quantity = 1;
    ASSERT_TRUE(writePackage(package, 1, true));

    fAlerts->clear();
    EXPECT_EQ(validatePackage(1, 1), kPackageInvalid) << "nothing is marked yet";
    ASSERT_FALSE(messages().empty());
    EXPECT_NE(messages().back().find("requires at least 2 image to be marked"), std::string::npos);

    handler->ImageAt(1)->MarkImage(true);
    handler->ImageAt(3)->MarkImage(true);
    fAlerts->clear();
    EXPECT_EQ(validatePackage(1, 1), kPackageValid);
    EXPECT_TRUE(messages().empty()) << messages().front();
}

// The keyer softens the matte of a print preview at the preview's 72 dpi: a radius made for the templates'
// resolution shrinks by that factor, whatever the canvas's resolution, as soon as the handler composes a preview.
TEST_F(StationWithPictures, TheKeyersPrintPreviewFollowsTheInputHandler) {
    TNELVFileHandler* handler = StartWithPictures(1);
    ASSERT_NE(handler, nullptr);
    tNewCanvasSizesVersion14 canvas{};
    canvas.resolution = 300;
    tNewCanvasSizesVersion14* saved = getCurrentCanvas();
    SetCurrentCanvas(&canvas);
    handler->SetPreview(false);
    EXPECT_FLOAT_EQ(printKeyingScale(), float(gDefaultCKTempateDPI) / 300.0f);
    handler->SetPreview(true);
    EXPECT_FLOAT_EQ(printKeyingScale(), float(gDefaultCKTempateDPI) / 72.0f);
    handler->SetPreview(false);
    SetCurrentCanvas(saved);
}

// The pop-up command reads the input settings' type, the handler's sitting and the print-server settings' flag.
TEST_F(StationWithPictures, ThePopupReadersFollowTheInputSettingsTheSittingAndTheSpooler) {
    TNELVFileHandler* handler = StartWithPictures(1);
    ASSERT_NE(handler, nullptr);
    for (SInt16 type : {SInt16(2), SInt16(7), SInt16(12)}) {
        getMyInputPrefs()->inputType = type;
        EXPECT_EQ(PopupInputType(), type);
    }
    handler->SetStartSitting(true);
    EXPECT_TRUE(PopupIsStartSitting());
    handler->SetStartSitting(false);
    EXPECT_FALSE(PopupIsStartSitting());
    getMyPrintServerPrefs()->backgroundPrinting = 1;
    EXPECT_TRUE(PopupPrintsThroughSpooler());
    getMyPrintServerPrefs()->backgroundPrinting = 0;
    EXPECT_FALSE(PopupPrintsThroughSpooler());
}

// The preview window's package chooser is the package list with the chosen package's items, and hands back the
// package chosen.
TEST_F(StationWiring, ThePreviewWindowsPackageChooserIsThePackageList) {
    StartUp();
    ASSERT_TRUE(SpecifyPackageFile());
    for (const std::string name : {"Small", "Large"}) {
        tPrintPackage package;
        std::memset(static_cast<void*>(&package), 0, sizeof package);
        package.name[0] = UInt8(name.size());
        std::memcpy(package.name + 1, name.data(), name.size());
        package.itemCount = name == "Large" ? 2 : 1;
        for (int i = 0; i < package.itemCount; ++i)
            package.items[i] = tPackageItem{1, SInt16(i + 1), 1, {}};
        writePackage(package, SInt16(GetNumberOfPackages() + 1), true);
    }
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    SetPreviewWindowCalls(calls);
    ASSERT_TRUE(calls.choosePackage);
    SInt16 rows = -1;
    fStation->PostCommand(new TWhileModal(
        [&rows] {
            TWindow* chooser = gApplication->GetModalWindow();
            auto* list =
                chooser != nullptr ? dynamic_cast<TPackageListView*>(chooser->FindSubView(ID("pcsl"))) : nullptr;
            if (list == nullptr)
                return false;
            list->SelectItem(2, false, true, true);
            if (auto* grid = dynamic_cast<TPackageItemGridView*>(chooser->FindSubView(ID("pack"))))
                rows = grid->GetNumberOfRows();
            chooser->Dismiss(ID("prnt"));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    SInt16 package = 1;
    EXPECT_EQ(calls.choosePackage(package), ID("prnt"));
    EXPECT_EQ(package, 2);
    EXPECT_EQ(rows, 2);
}

// The preview window's chroma-key template choice and the utilities' are the selection window's: the category
// shown in its pop-up (upper-cased, as the categories are listed) and the template selected in its list, which
// the file layer finds in the folder of the category on a case-sensitive disk.
TEST_F(StationWiring, AChromaKeyTemplateIsChosenInTheSelectionWindow) {
    StartUp();
    const FSSpec templates = StationOneUpTemplatesFolder();
    const std::optional<fs::path> folder = files::FolderPath(templates.vRefNum, templates.parID);
    ASSERT_TRUE(folder.has_value());
    fs::create_directories(*folder / "Fall");
    for (const char* name : {"Beach", "Dune"}) {
        std::ofstream(*folder / "Fall" / name) << "layout";
        FSSpec file{};
        SInt16 v = 0;
        SInt32 id = 0;
        ASSERT_TRUE(files::FolderID(*folder / "Fall", &v, &id));
        ASSERT_EQ(FSMakeFSSpec(v, id, CStr255_AC(name).Ptr(), &file), noErr);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&file, &info), noErr);
        info.fdType = ID("tmp2");
        ASSERT_EQ(FSpSetFInfo(&file, &info), noErr);
    }
    PreviewWindowCalls preview = SetPreviewWindowCalls({});
    SetPreviewWindowCalls(preview);
    LayoutEditorCalls layouts = SetLayoutEditorCalls({});
    SetLayoutEditorCalls(layouts);
    ASSERT_TRUE(preview.chooseChromaKeyTemplate);
    std::string selectedThere;
    fStation->PostCommand(new TWhileModal(
        [&] {
            TWindow* chooser = gApplication->GetModalWindow();
            auto* popup = chooser != nullptr ? dynamic_cast<TPopup*>(chooser->FindSubView(ID("fold"))) : nullptr;
            auto* list = chooser != nullptr
                             ? dynamic_cast<TChromakeyFolderContentsView2*>(chooser->FindSubView(ID("layo")))
                             : nullptr;
            if (popup == nullptr || list == nullptr)
                return false;
            for (SInt16 item = 1; item <= popup->CountItems(); ++item) {
                CStr255_AC text;
                popup->GetItemText(item, text);
                if (text.ToString() == "FALL")
                    popup->SetCurrentItem(item, true);
            }
            chooser->DoEvent(mPopupHit, popup, nullptr);
            if (list->GetNumberOfRows() != 2)
                return false;
            list->SelectCell(GridCell(1, 2), false, true, true);
            selectedThere = layouts.selectedChromaKeyTemplate(*chooser).ToString();
            chooser->Dismiss(ID("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    CStr255_AC category, name;
    EXPECT_EQ(preview.chooseChromaKeyTemplate(category, name), ID("ok  "));
    EXPECT_EQ(category.ToString(), "FALL");
    EXPECT_EQ(name.ToString(), "DUNE");
    EXPECT_EQ(selectedThere, "DUNE");
    Str255 folderName;
    std::memcpy(folderName, category.Ptr(), size_t(category.Length()) + 1);
    FSSpec chosen{templates.vRefNum, findFolder(templates, folderName), {0}};
    std::memcpy(chosen.name, name.Ptr(), size_t(name.Length()) + 1);
    EXPECT_TRUE(IsExistingFile(chosen));
}

// A canvas edited in the canvas dialog (its settings saved at once) and a package made in the package editor are
// read back from the station's settings files as they were written, and a packages file exported with them brings
// both unchanged to another station.
TEST_F(StationWiring, CanvasesAndPackagesOfTheSetupWindowsReadBackUnchanged) {
    StartUp();
    ASSERT_TRUE(SpecifyPackageFile());
    setMyPrinterType(1);
    tNewCanvasSizesVersion14* canvas = &getThePrinterCanvas(1)[0];
    SetCurrentCanvas(canvas);
    const auto whilePosed = [](IDType id, std::function<void(TWindow&)> step) {
        WhenPosed(id, std::move(step), std::chrono::seconds(20));
    };
    whilePosed(ID("cned"), [](TWindow& dialog) {
        dynamic_cast<TNumberText*>(dialog.FindSubView(ID("dpi ")))->SetValue(600, false);
        for (IDType box : {ID("mirr"), ID("otph"), ID("rpea"), ID("svpr")})
            dynamic_cast<TCheckBox*>(dialog.FindSubView(box))->SetState(true, false);
        auto* mode = dynamic_cast<TPopup*>(dialog.FindSubView(ID("prnt")));
        mode->SetCurrentItem(kPrintMarked, false);
        dialog.DoEvent(mPopupHit, mode, nullptr);
        dynamic_cast<TNumberText*>(dialog.FindSubView(ID("minm")))->SetValue(3, false);
        dynamic_cast<TPopup*>(dialog.FindSubView(ID("page")))->SetCurrentItem(2, false);
        dialog.Dismiss(ID("ok  "));
    });
    PrintToolbarCalls toolbar = SetPrintToolbarCalls({});
    SetPrintToolbarCalls(toolbar);
    ASSERT_TRUE(toolbar.editCanvas);
    const SInt16 modeBefore = canvas->printMode;
    EXPECT_EQ(toolbar.editCanvas(), modeBefore != kPrintMarked);
    const tNewCanvasSizesVersion14 edited = *canvas;
    EXPECT_EQ(edited.resolution, 600);
    EXPECT_EQ(edited.tone, kToneOldTimeColor);

    auto* editor = dynamic_cast<TPackageEditWindow*>(gViewServer->NewTemplateWindow(kPackageEditWindowView, nullptr));
    ASSERT_NE(editor, nullptr);
    const SInt16 number = SInt16(GetNumberOfPackages() + 1);
    editor->SetPackageNumber(number, true);
    gPrintPackage.items[0] = tPackageItem{1, 1, 2, {}};
    gPrintPackage.items[1] = tPackageItem{1, 3, 5, {}};
    dynamic_cast<TPackageItemGridView*>(editor->FindSubView(ID("pack")))->InsRowLast(2, 16);
    dynamic_cast<TEditText*>(editor->FindSubView(ID("upcc")))->SetText(CStr255_AC("40012345"), false);
    editor->SetSave(true);
    editor->SetFreeOnClosing(true);
    editor->Close();
    tPrintPackage written;
    ASSERT_TRUE(GetPackage(number, written));
    ASSERT_EQ(written.itemCount, 2);

    // The fields the station keeps of a canvas, and the whole package as the store reads it.
    const auto sameCanvas = [](const tNewCanvasSizesVersion14& a, const tNewCanvasSizesVersion14& b) {
        EXPECT_EQ(a.resolution, b.resolution);
        EXPECT_EQ(a.tone, b.tone);
        EXPECT_EQ(a.mirror, b.mirror);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.repeat, b.repeat);
        EXPECT_EQ(a.printMode, b.printMode);
        EXPECT_EQ(a.minimumMarked, b.minimumMarked);
        EXPECT_EQ(a.page, b.page);
        EXPECT_EQ(std::memcmp(a.name, b.name, sizeof a.name), 0);
        EXPECT_EQ(std::memcmp(a.templateFile.name, b.templateFile.name, sizeof a.templateFile.name), 0);
    };
    const auto samePackage = [&written](SInt16 at) {
        tPrintPackage read;
        ASSERT_TRUE(GetPackage(at, read));
        EXPECT_EQ(std::memcmp(static_cast<const void*>(&read), static_cast<const void*>(&written), sizeof read), 0);
    };

    // Read back from the settings files, the records in memory cleared first.
    const fs::path exported = fTemp.path() / "Packages.plist";
    ASSERT_TRUE(SaveToNewPackagePreferencesFile(exported));
    initializeCanvasStruct(canvas);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    ReadPreferences();
    sameCanvas(getThePrinterCanvas(1)[0], edited);
    samePackage(number);

    // Another station takes the packages file.
    cocoa::SetApplicationDomain("com.nelv.tests.stationstartup.other");
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    initializeCanvasStruct(canvas);
    auto panel = std::make_shared<ScriptedOpenPanel>(exported.string());
    cocoa::SetOpenPanelPresenter(panel);
    ASSERT_TRUE(LoadFromNewPackagesPreferencesFile());
    ReadPreferences();
    sameCanvas(getThePrinterCanvas(1)[0], edited);
    samePackage(number);
}

// A print of overlays that follow the current category asks for the category in the category prompt: OK prints,
// a cancel does not.
TEST_F(StationWiring, ThePrintsOverlayCategoryIsAskedInTheCategoryPrompt) {
    StartUp();
    const PrintDispatcherCalls& calls = InstalledPrintDispatcherCalls();
    ASSERT_TRUE(calls.promptForOverlayCategory);
    for (const IDType answer : {ID("ok  "), ID("canc")}) {
        bool asked = false;
        fStation->PostCommand(new TWhileModal(
            [&asked, answer] {
                TWindow* prompt = gApplication->GetModalWindow();
                if (prompt == nullptr || prompt->GetIdentifier() != ID("ocpr") ||
                    prompt->FindSubView(ID("fold")) == nullptr)
                    return false;
                asked = true;
                prompt->Dismiss(answer);
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
        EXPECT_EQ(calls.promptForOverlayCategory(), answer == ID("ok  "));
        EXPECT_TRUE(asked);
    }
}

// The drop page's file overlays and background colours are the editor's overlay views: made and handed their
// graphic by the layout model, found as exchangeable (an overlay of its own category only), refreshed when they follow
// the current category, and chosen among in the pick window.
TEST_F(StationWiring, TheDropPagesFileOverlaysAreOverlayViewsThatFollowTheCategoryAndArePicked) {
    StartUp();
    const fs::path graphics = fApplicationFolder / ("NELV GRAPHICS FOLDER " + kF);
    WriteBytes(graphics / "Borders" / "Gold.jpg", EncodeGrayJPEG(40, 24));
    WriteBytes(graphics / "Borders" / "Ivy.jpg", EncodeGrayJPEG(50, 24));
    WriteBytes(graphics / "Seasons" / "Leaf.jpg", EncodeGrayJPEG(60, 24));
    WriteBytes(graphics / "Winter" / "Leaf.jpg", EncodeGrayJPEG(90, 24));
    setCurrentCategory(CStr255_AC("SEASONS").Ptr());

    // The page in a window of its own, as the preview window holds it.
    auto* window = new TWindow;
    auto* shown = new TDropView;
    window->AddSubView(shown);
    window->Open();
    TDropView& page = *shown;
    page.fWidthInches = 4;
    page.fHeightInches = 3;
    page.fPageWidth = 288;
    page.fPageHeight = 216;
    const auto overlay = [&page](const char* category, const char* name, SInt16 kind, long left) {
        auto* object = TFileOverlayObject::New(
            CLongRect_AC(LayoutFixed(left), LayoutFixed(72), LayoutFixed(left + 36), LayoutFixed(108)));
        FSSpec file{};
        file.name[0] = UInt8(std::strlen(name));
        std::memcpy(file.name + 1, name, file.name[0]);
        object->SetNewFile(file, CStr255_AC(category).Ptr());
        object->fOverlayKind = kind;
        object->SetConstants();
        page.AddObject(object);
    };
    // Behind them a background colour over the whole page, which no browser exchanges.
    auto* colour = TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(288), LayoutFixed(216)));
    colour->fColor = RGBColor{65535, 65535, 0};
    colour->SetConstants();
    page.AddObject(colour);
    overlay("Borders", "Gold.jpg", TFileOverlayObject::kOwnCategory, 0);
    overlay("Borders", "Ivy.jpg", TFileOverlayObject::kOwnCategory, 72);
    overlay("", "Leaf.jpg", TFileOverlayObject::kCurrentCategory, 144);
    page.BuildViews(CLongRect_AC(0, 0, 288, 216));
    std::vector<TOverlayView*> views;
    TOverlayView* background = nullptr;
    for (TView* view : page.GetSubViews())
        if (auto* shown = dynamic_cast<TOverlayView*>(view); shown != nullptr && shown->GetOverlayObject() != nullptr)
            views.push_back(shown);
        else if (shown != nullptr)
            background = shown;
    ASSERT_EQ(views.size(), 3u);
    ASSERT_NE(background, nullptr) << "the background colour is an overlay view too";
    ASSERT_NE(background->GetOffscreen(), nullptr);
    EXPECT_EQ(myGetPortRect(background->GetOffscreen()).right, 288);
    for (TOverlayView* view : views)
        ASSERT_NE(view->GetOffscreen(), nullptr);
    // The display copies are scaled for the screen: a graphic is known by its proportions.
    const auto proportions = [](TOverlayView* view) {
        const Rect r = myGetPortRect(view->GetOffscreen());
        return double(r.right - r.left) / double(r.bottom - r.top);
    };
    EXPECT_NEAR(proportions(views[2]), 60.0 / 24, 0.05) << "the current category's graphic";

    setCurrentCategory(CStr255_AC("WINTER").Ptr());
    page.UpdateRelativeGraphics();
    EXPECT_NEAR(proportions(views[2]), 90.0 / 24, 0.05);
    EXPECT_NEAR(proportions(views[0]), 40.0 / 24, 0.05) << "an overlay of its own category stays";

    // Several exchangeable overlays: the pick window offers them front to back, never the one that follows the
    // category, and its choice becomes the target.
    std::vector<std::string> offered;
    fStation->PostCommand(new TWhileModal(
        [&offered] {
            TWindow* pick = gApplication->GetModalWindow();
            auto* popup = pick != nullptr ? dynamic_cast<TPopup*>(pick->FindSubView(ID("pick"))) : nullptr;
            if (popup == nullptr)
                return false;
            for (SInt16 item = 1; item <= popup->CountItems(); ++item) {
                CStr255_AC text;
                popup->GetItemText(item, text);
                offered.push_back(text.ToString());
            }
            popup->SetCurrentItem(2, false);
            pick->Dismiss(ID("ok  "));
            return true;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    page.GetGraphicToChange();
    EXPECT_EQ(offered, (std::vector<std::string>{"Ivy.jpg", "Gold.jpg"}));
    EXPECT_TRUE(views[0]->IsTarget());
    // Its browser opens although making the previews showed the progress window over the page meanwhile.
    EXPECT_NE(views[0]->GetBrowserWindow(), nullptr);
    views[0]->ResignTarget();
    setCurrentCategory(CStr255_AC().Ptr());
    window->SetFreeOnClosing(true);
    window->Close();
}

} // namespace

// The school toolbar's order calls reach the picture's student order file, and the trigger board's barcode step
// reaches the preview window's school sitting (none without a preview window).
TEST_F(StationWithPictures, TheSchoolOrderCallsAreThePicturesStudentOrderFile) {
    TNELVFileHandler* handler = StartWithPictures(1);
    ASSERT_NE(handler, nullptr);
    FSSpec picture{};
    handler->ImageAt(1)->GetFile()->GetFileSpec(picture);
    PrintToolbarCalls toolbar = SetPrintToolbarCalls({});
    SetPrintToolbarCalls(toolbar);
    ASSERT_TRUE(toolbar.studentOrderExists && toolbar.readStudentOrder && toolbar.writeStudentOrder);
    EXPECT_FALSE(toolbar.studentOrderExists(picture));
    tStudentOrderStruct order{};
    for (SInt16 k = 0; k < kOrderEntries; ++k)
        order.entries[k] = {SInt16(k + 1), SInt16(k == 1 ? 3 : 0)};
    toolbar.writeStudentOrder(picture, order);
    EXPECT_TRUE(toolbar.studentOrderExists(picture));
    EXPECT_TRUE(fs::exists(fTemp.path() / "pictures" / "IMG_0001.JPG.i"));
    tStudentOrderStruct read{};
    ASSERT_TRUE(toolbar.readStudentOrder(picture, read));
    EXPECT_EQ(read.entries[1].quantity, 3);

    PreviewWindowCalls preview = SetPreviewWindowCalls({});
    SetPreviewWindowCalls(preview);
    ASSERT_TRUE(HookHolds(preview.newSchoolSitting));
    EXPECT_FALSE(preview.newSchoolSitting(CStr255_AC("1234567"))) << "no preview window, no sitting";

    SchoolViewCalls school = SetSchoolViewCalls({});
    SetSchoolViewCalls(school);
    EXPECT_TRUE(HookHolds(school.printOrder) && HookHolds(school.printPackage) &&
                HookHolds(school.productionStationCustomer));
}

// The toolbar's "all orders" prints, through the input handler, the order of each picture that has an order
// file, with the quantities that file holds and the picture's place in the list; a picture without one is left out.
// Each of those prints puts its own picture into the drop page's frames.
TEST_F(StationWithPictures, TheToolbarPrintsTheOrderOfEachPictureThatHasOne) {
    TNELVFileHandler* handler = StartWithPictures(3);
    ASSERT_NE(handler, nullptr);
    getMyDatabasePrefs()->useDatabase = 0;
    getMyPrintingPrefs()->confirmGroupPhotos = 0;
    PrintToolbarCalls toolbar = SetPrintToolbarCalls({});
    SetPrintToolbarCalls(toolbar);
    ASSERT_TRUE(HookHolds(toolbar.printAllOrders) && toolbar.writeStudentOrder);
    for (int n : {1, 3}) {
        FSSpec picture{};
        handler->ImageAt(SInt16(n))->GetFile()->GetFileSpec(picture);
        tStudentOrderStruct order{};
        for (SInt16 k = 0; k < kOrderEntries; ++k)
            order.entries[k] = {SInt16(k + 1), SInt16(k == 1 ? n + 1 : 0)};
        toolbar.writeStudentOrder(picture, order);
    }
    struct Printed {
        SInt16 what, image, quantity;
        bool operator==(const Printed&) const = default;
    };
    std::vector<Printed> printed;
    InputPrintCall real = SetInputPrintCall([&](const InputPrintRequest& request) {
        tStudentOrderStruct order{};
        if (request.order != nullptr)
            std::memcpy(&order, request.order, sizeof order);
        printed.push_back({request.what, request.imageNumber, order.entries[1].quantity});
        return SInt16(0);
    });
    toolbar.printAllOrders();
    SetInputPrintCall(std::move(real));
    EXPECT_EQ(printed, (std::vector<Printed>{{2, 1, 2}, {2, 3, 4}}));

    // Through the dispatcher each print of the batch runs in its print-all-order mode, which ends with the print;
    // an order printed on its own runs outside it. An order print first saves the edited picture's settings: the
    // mode is read there.
    static std::vector<bool> modes;
    modes.clear();
    const auto saved = InstalledPrintDispatcherCalls().saveEditedImageSettings;
    PrintDispatcherCalls recording;
    recording.saveEditedImageSettings = [] { modes.push_back(gPrintAllOrderMode); };
    InstallPrintDispatcherCalls(recording);
    toolbar.printAllOrders();
    EXPECT_EQ(modes, (std::vector<bool>{true, true}));
    EXPECT_FALSE(gPrintAllOrderMode) << "the mode ends with the batch";
    SchoolViewCalls school = SetSchoolViewCalls({});
    SetSchoolViewCalls(school);
    ASSERT_TRUE(HookHolds(school.printOrder));
    modes.clear();
    school.printOrder(tStudentOrderStruct{}, true);
    EXPECT_EQ(modes, (std::vector<bool>{false}));
    recording.saveEditedImageSettings = saved;
    InstallPrintDispatcherCalls(recording);
}

// The slide show's marked-pictures option is the slide-show record's; the start window made the monitor server
// (headless there is no extra display) whose picture records carry the sitting's strings, and to which a kept
// hot-folder picture goes; the trigger board is the application's handler.
TEST_F(StationWithPictures, TheSlideShowMonitorsAndTriggerBoardAnswerThroughTheWiring) {
    TNELVFileHandler* handler = StartWithPictures(1);
    ASSERT_NE(handler, nullptr);
    getMySlideShowPrefs()->markedOnly = 1;
    EXPECT_TRUE(previewwindow::SlideShowMarkedOnly());
    getMySlideShowPrefs()->markedOnly = 0;
    EXPECT_FALSE(previewwindow::SlideShowMarkedOnly());

    TExternalVideoWindowServer* monitors = getTExternalVideoWindowServer();
    ASSERT_NE(monitors, nullptr) << "the factory settings use the monitors";
    EXPECT_EQ(monitors->GetNumberOfExternalDevices(), 0);
    EXPECT_FALSE(useExternalVideoMonitors());
    const Rect bounds{0, 0, 8, 8};
    GWorldPtr picture = nullptr;
    ASSERT_EQ(NewGWorld(&picture, 32, &bounds, nullptr, nullptr, 0), noErr);
    handler->SetPackageName(CStr255_AC("Package 7"));
    TExternalWindowInfo* info = CreateDisplayImageInfo(picture, handler->ImageAt(1));
    ASSERT_NE(info, nullptr);
    CStr255_AC date, time, folder;
    GetStartSittingFolderCreationStrings(date, time, folder, 0);
    EXPECT_EQ(CStr255_AC(info->strings[kStampDate]).ToString(), date.ToString());
    EXPECT_EQ(CStr255_AC(info->strings[kStampFileName]).ToString(), "IMG_0001.JPG");
    EXPECT_EQ(CStr255_AC(info->strings[kStampFolderName]).ToString(), "pictures");
    EXPECT_EQ(CStr255_AC(info->strings[kStampPackageName]).ToString(), "Package 7");
    EXPECT_EQ(monitors->DisplayImage(info), 0) << "no display: the record is freed";
    // A kept hot-folder picture reaches the same server, which shows only copies of its own: the picture stays the
    // caller's.
    const auto& hotFolder = GetInputHandlerCalls().showOnExternalMonitors;
    ASSERT_TRUE(HookHolds(hotFolder));
    hotFolder(CStr255_AC("IMG_0042.JPG"), picture);
    DisposeGWorld(picture);

    PreviewTriggerBoard* board = SetPreviewTriggerBoard(nullptr);
    EXPECT_NE(dynamic_cast<AccessIOHandler*>(board), nullptr);
    SetPreviewTriggerBoard(board);
}

namespace {

// The school "Lincoln High" of these database lines in the school database folder of the station's tree, loaded into
// the customer database window the station makes; none when the window cannot be made.
TImportFileWindow* LoadSchool(const std::string& lines) {
    FSSpec school{};
    EXPECT_EQ(makeSchoolDatabaseFileSpec(CStr255_AC("Lincoln High"), school), noErr);
    const std::optional<fs::path> path = files::SpecPath(school);
    EXPECT_TRUE(path.has_value());
    if (path)
        std::ofstream(*path, std::ios::binary) << lines;
    TImportFileWindow* window = FindOrCreateImportFileWindow();
    if (window != nullptr)
        window->MyNewSpecify(CStr255_AC("Lincoln High"));
    return window;
}

} // namespace

// A layout's database field takes the student's value from the customer database window the station made, loaded
// from the school database folder of the station's own tree; a student the database does not hold (or holds only
// as the start of another key) falls back to the info file, as without a database.
TEST_F(StationWiring, ALayoutDatabaseFieldTakesTheStudentsValueFromTheSchoolDatabase) {
    StartUp();
    const FSSpec folder = SchoolDatabaseFolder();
    EXPECT_EQ(folder.vRefNum, gSchoolDbFolderFSSpec.vRefNum);
    EXPECT_EQ(folder.parID, gSchoolDbFolderFSSpec.parID);
    TImportFileWindow* window = LoadSchool("SMITH\tSam\tGrade 4\rSMITHERS\tWaylon\tGrade 5\r");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetDataList(), nullptr);
    EXPECT_EQ(window->GetDataList()->GetSize(), 2);

    getMyDatabasePrefs()->exactMatch = 1;
    CStr255_AC out("before");
    TDatabaseObject::LookUpCustomerField(CStr255_AC("smith_0003.JPG"), 3, out);
    EXPECT_EQ(out.ToString(), "Grade 4");
    out = "before";
    TDatabaseObject::LookUpCustomerField(CStr255_AC("SMIT_0001.JPG"), 3, out);
    EXPECT_EQ(out.ToString(), "before") << "no record of SMIT: its info file (none here) decides";
    getMyDatabasePrefs()->exactMatch = 0;
}

// On the drag-and-drop page a database field shows the field of the customer whose picture was put into a frame,
// from the school database through the wiring, whether the picture is loaded or chosen. With the exact-match setting
// on, a picture of a customer the database does not hold leaves it empty, never with the customer before; with it
// off the first key not below the name counts, as the setting asks.
TEST_F(StationWiring, TheDropPagesDatabaseFieldShowsTheCustomerOfThePicturePutIntoItsFrame) {
    StartUp();
    TImportFileWindow* database = LoadSchool("SMITH\tSam\tGrade 4\rTAYLOR\tTom\tGrade 5\r");
    ASSERT_NE(database, nullptr);
    ASSERT_NE(database->GetDataList(), nullptr);
    AddPictures({"SMITH_0003.JPG", "SMYTHE_0001.JPG"});
    TPreviewImageWindow* window = OpenPreviewWindowIn(kPreviewModeDragAndDrop);
    ASSERT_NE(window, nullptr);
    TDropView* page = PreviewWindowPageIn(*window, kPreviewModeDragAndDrop);
    ASSERT_NE(page, nullptr);
    page->CleanUp();
    page->fWidthInches = 4;
    page->fHeightInches = 3;
    page->fPageWidth = 288;
    page->fPageHeight = 216;
    auto* frame = new TImageObject;
    frame->IImageObject(CLongRect_AC(LayoutFixed(0), LayoutFixed(72), LayoutFixed(72), LayoutFixed(144)));
    frame->SetConstants();
    page->AddObject(frame);
    TDatabaseObject* field =
        TDatabaseObject::New(CLongRect_AC(LayoutFixed(100), LayoutFixed(72), LayoutFixed(280), LayoutFixed(100)));
    field->fStringNumber = 3;
    field->SetConstants();
    page->AddObject(field);
    page->BuildViews(CLongRect_AC(0, 0, 400, 400));
    auto* view = dynamic_cast<TDropPreviewImage*>(page->GetFirstViewOfType(TDropView::kFrameIdentifier));
    ASSERT_NE(view, nullptr);

    getMyDatabasePrefs()->useDatabase = 1;
    struct Row {
        SInt16 exactMatch;
        bool chosen;
        SInt16 picture;
        const char* shown;
    };
    const Row rows[] = {{1, false, 1, "Grade 4"},
                        {1, false, 2, ""},
                        {1, true, 1, "Grade 4"},
                        {1, true, 2, ""},
                        {0, true, 2, "Grade 5"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.exactMatch << " " << row.chosen << " " << row.picture);
        getMyDatabasePrefs()->exactMatch = row.exactMatch;
        if (row.chosen)
            view->PreviewImage(row.picture, false);
        else
            view->LoadImage(row.picture, false);
        EXPECT_EQ(field->GetStringToDrawForPreview().ToString(), row.shown);
    }
    getMyDatabasePrefs()->useDatabase = 0;
    getMyDatabasePrefs()->exactMatch = 0;
    window->Close();
}

// The page's tool palettes answer its frames through the wiring: in the chroma-key template mode the frame's editing
// makes the all-tools palette and binds it to the frame, the page's tool is the palette's page, the palette's setup
// mode is what the frame asks, and the drag-and-drop palette the page makes on first use acts on that page.
TEST_F(StationWithPictures, ThePagesToolPalettesAnswerItsFramesThroughTheWiring) {
    ASSERT_NE(StartWithPictures(1), nullptr);
    TPreviewImageWindow* window = OpenPreviewWindowIn(kPreviewModeChromaKeyTemplate);
    ASSERT_NE(window, nullptr);
    TDropView* page = PreviewWindowPageIn(*window, kPreviewModeChromaKeyTemplate);
    ASSERT_NE(page, nullptr);
    TDropPreviewImage* frame = MakeOneFramePage(*page);
    ASSERT_NE(frame, nullptr);
    frame->LoadImage(1, false);
    ASSERT_TRUE(frame->HasPicture());

    frame->StartEdit();
    auto* allTools = dynamic_cast<TNewAllToolsWindow*>(FindWindowWithIdentifier(TNewAllToolsWindow::kIdentifier));
    ASSERT_NE(allTools, nullptr) << "made from its description";
    EXPECT_EQ(allTools->GetViewToAdjust(), frame) << "bound to the frame it edits";
    EXPECT_EQ(allTools->GetDropView(), page);
    EXPECT_EQ(page->GetCurrentTool(), allTools->GetCurrentTool());
    EXPECT_EQ(page->GetCurrentTool(), kToolZoomShift) << "a frame that does not key gets shift and zoom";

    const DropPreviewKeyingCalls& calls = GetDropPreviewKeyingCalls();
    ASSERT_TRUE(calls.allToolsInSetupMode);
    EXPECT_FALSE(calls.allToolsInSetupMode(allTools));
    allTools->DoEvent(mButtonHit, allTools->FindSubView(FOUR_CHAR_CODE("setu")), nullptr);
    EXPECT_TRUE(calls.allToolsInSetupMode(allTools));
    allTools->DoEvent(mButtonHit, allTools->FindSubView(FOUR_CHAR_CODE("setu")), nullptr);

    // The palette's keying view takes the frame it works on from the keying side.
    auto* keying = dynamic_cast<TChromaKeyTools*>(allTools->FindSubView(FOUR_CHAR_CODE("tool")));
    ASSERT_NE(keying, nullptr) << "the keying side's view is in the palette";
    ASSERT_TRUE(GetPaletteKeyingViewCalls().prepare);
    GetPaletteKeyingViewCalls().prepare(keying, frame);
    EXPECT_EQ(keying->GetPicture(), frame);
    EXPECT_TRUE(keying->HoldsKeyer(frame->GetChromaKeyMgr()));

    // The page's attribute object gives its composed page's resize mode; none, 0 (the one-up settings hold).
    const FramePreviewCalls& frames = GetFramePreviewCalls();
    ASSERT_TRUE(frames.pageAttributeResizeMode);
    EXPECT_EQ(frames.pageAttributeResizeMode(false), 0);
    TAttributeObject* attribute = TAttributeObject::New(CLongRect_AC(0, 0, LayoutFixed(288), LayoutFixed(216)));
    attribute->fResizeMode = 2;
    page->AddObject(attribute);
    EXPECT_EQ(frames.pageAttributeResizeMode(false), 2);
    EXPECT_EQ(frames.pageAttributeResizeMode(true), 0) << "no chroma-key order window is open";

    page->ShowToolWindow();
    auto* tools = dynamic_cast<TDragAndDropToolWindow*>(page->GetToolWindow());
    ASSERT_NE(tools, nullptr) << "made from its description";
    EXPECT_EQ(tools->GetDropView(), page);
    EXPECT_EQ(tools->GetCurrentItem(), 2) << "it opens on zoom and shift";
    allTools->Show(false, false);
    window->Close();
}

// The one-up picture's editing opens the chroma-key tool palette on it through the wiring, and hiding the palette
// ends the editing and shows the window's mode pop-up again.
TEST_F(StationWithPictures, TheOneUpPictureIsEditedInTheChromaKeyPalette) {
    ASSERT_NE(StartWithPictures(1), nullptr);
    TPreviewImageWindow* window = OpenPreviewWindowIn(kPreviewModeOneUpOverlay);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<TOneUpPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);
    view->PreviewImage(1, false);
    ASSERT_NE(view->GetOffscreen(), nullptr);

    view->StartEdit();
    EXPECT_TRUE(view->IsEditing());
    auto* keying = dynamic_cast<TNewCKToolWindow*>(FindWindowWithIdentifier(TNewCKToolWindow::kIdentifier));
    ASSERT_NE(keying, nullptr) << "made from its description";
    EXPECT_TRUE(keying->IsShown());
    EXPECT_EQ(keying->GetViewToAdjust(), view);

    keying->Show(false, false);
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(keying->GetViewToAdjust(), nullptr);
    TView* modes = window->FindSubView(FOUR_CHAR_CODE("pmod"));
    ASSERT_NE(modes, nullptr);
    EXPECT_TRUE(modes->IsShown()) << "the mode pop-up shows again";

    // Before a print the palette is closed, and the picture it edits keeps the shift made in it in its file.
    const SInt16 keptProperties = getInputKeepImageProperties();
    setInputKeepImageProperties(1);
    view->StartEdit();
    ASSERT_TRUE(keying->IsShown());
    view->OffsetRect(CPoint_AC(30, 0));
    const Point shift = view->GetShift();
    ASSERT_NE(shift.h, 0);
    TImageFileObject* image = getCurrentInputHandler()->ImageAt(1);
    ASSERT_NE(image, nullptr);
    TPreviewImageWindow::CloseToolWindows();
    EXPECT_FALSE(keying->IsShown());
    tImageProperties kept{};
    ASSERT_TRUE(loadPropertiesFromFile(image->GetFile(), &kept));
    EXPECT_EQ(kept.shift.h, shift.h);
    EXPECT_EQ(kept.shift.v, shift.v);
    setInputKeepImageProperties(keptProperties);
    window->Close();
}

// A station with one picture whose overlay settings name the category "Borders" of one graphic, "Gold.jpg".
class StationWithTheBordersCategory : public StationWithPictures {
protected:
    bool StartWithTheBordersCategory() {
        if (StartWithPictures(1) == nullptr)
            return false;
        WriteBytes(fApplicationFolder / ("NELV GRAPHICS FOLDER " + kF) / "Borders" / "Gold.jpg",
                   EncodeGrayJPEG(40, 24));
        std::memcpy(getMySelectOverlayfolderPrefs()->categoryName,
                    "\x07"
                    "Borders",
                    8);
        return true;
    }
    void TearDown() override {
        getMySelectOverlayfolderPrefs()->categoryName[0] = 0;
        StationWithPictures::TearDown();
    }
};

// The one-up mode's change-graphic button opens the overlay list window on the overlay settings' category; the
// graphic applied there is read through the wiring's reader and drawn over the picture.
TEST_F(StationWithTheBordersCategory, TheOneUpPicturesGraphicIsChangedInItsOverlayListWindow) {
    ASSERT_TRUE(StartWithTheBordersCategory());
    TPreviewImageWindow* window = OpenPreviewWindowIn(kPreviewModeOneUpOverlay);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<TOneUpPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")));
    ASSERT_NE(view, nullptr);

    TControl button;
    button.SetIdentifier(FOUR_CHAR_CODE("addg"));
    window->DoEvent(mButtonHit, &button, nullptr);
    TWindow* overlays = FindWindowWithIdentifier(kOneUpOverlayWindowID);
    ASSERT_NE(overlays, nullptr) << "made from its description";
    EXPECT_TRUE(overlays->IsShown());
    auto* list = dynamic_cast<TOneUpOverlayList*>(overlays->FindSubView(FOUR_CHAR_CODE("smpc")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetOwnerView(), view);
    ASSERT_EQ(list->GetNumberOfColumns(), 1);

    list->SelectCell(GridCell(1, 1), false, false, true);
    list->SetNewOverlaySettings(1);
    CStr255_AC category, name;
    view->GetCategoryAndFilename(category, name);
    EXPECT_EQ(category.ToString(), "Borders");
    EXPECT_EQ(name.ToString(), "Gold.jpg");
    ASSERT_NE(view->GetGraphicsOffscreen(), nullptr) << "read through the overlay folders";
    const Rect drawn = myGetPortRect(view->GetGraphicsOffscreen());
    EXPECT_EQ(drawn.right * 24, drawn.bottom * 40) << "the graphic's proportions";
    window->Close();
    EXPECT_EQ(FindWindowWithIdentifier(kOneUpOverlayWindowID), nullptr) << "it goes with its view";
}

// The preview window makes the overlay folders' window through the wiring: the category thumbnails of the overlay
// settings' category, each with its name; 1215 brings it up.
TEST_F(StationWithTheBordersCategory, ThePreviewWindowsOverlayFolderWindowShowsTheCategorysThumbnails) {
    ASSERT_TRUE(StartWithTheBordersCategory());
    getMySelectOverlayfolderPrefs()->openOverlayWindow = 0;
    TPreviewImageWindow* window = OpenPreviewWindowIn(kPreviewModeSingleImage);
    ASSERT_NE(window, nullptr);
    auto* folders = dynamic_cast<TSelectOverlayFolderWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("slow")));
    ASSERT_NE(folders, nullptr) << "made from its description";
    EXPECT_FALSE(folders->IsShown());
    ASSERT_NE(dynamic_cast<TSelectOverlayFolderView*>(folders->FindSubView(FOUR_CHAR_CODE("ovfv"))), nullptr);
    auto* first = dynamic_cast<TOffscreenPicture*>(folders->FindSubView(FOUR_CHAR_CODE("pi01")));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetOffscreen(), nullptr) << "the graphic's thumbnail";
    auto* name = dynamic_cast<TStaticText*>(folders->FindSubView(FOUR_CHAR_CODE("st01")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText().ToString(), "GOLD.JPG");
    auto* second = dynamic_cast<TOffscreenPicture*>(folders->FindSubView(FOUR_CHAR_CODE("pi02")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetOffscreen(), nullptr) << "one graphic, one thumbnail";
    window->DoMenuCommand(1215);
    EXPECT_TRUE(folders->IsShown());
    window->Close();
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("slow")), nullptr) << "it goes with the preview window";
}

// The print queue through the real wiring: the toolbar's queue button makes the queue's window and adds the
// picture; a number dropped from outside that is no picture of the list adds nothing; the requests survive a
// restart of the station, follow their pictures when the new list holds them in another order, print in the
// queue's order, and a request removed before its turn never prints.
class PrintQueueThroughTheStation : public StationWithPictures {
protected:
    void SetUp() override {
        fSavedCalls = InstalledPrintDispatcherCalls();
        PrintDispatcherCalls recording;
        const auto record = [this](const tCanvasPrintJob& job) {
            fPrinted.push_back(job.imageNumber);
            return SInt16(0);
        };
        recording.printInForeground = record;
        recording.writeBackgroundJob = [record](const tCanvasPrintJob& job) { return OSErr(record(job)); };
        InstallPrintDispatcherCalls(recording);
    }
    void TearDown() override { InstallPrintDispatcherCalls(fSavedCalls); }

    // A canvas of kind 5 that prints the selected picture, with its template in the templates folder, made current.
    void UseSelectedPictureCanvas() {
        const char* templateName = "1-4x6 template";
        std::ofstream(fApplicationFolder / ("TEMPLATES FOLDER " + kF) / templateName) << "layout";
        tNewCanvasSizesVersion14* canvases = getThePrinterCanvas(5);
        ASSERT_NE(canvases, nullptr);
        initializeCanvasStruct(&canvases[0]);
        canvases[0].inUse = 1;
        canvases[0].name[0] = 3;
        std::memcpy(canvases[0].name + 1, "4x6", 3);
        canvases[0].printMode = kPrintSelected;
        canvases[0].templateFile.name[0] = UInt8(std::strlen(templateName));
        std::memcpy(canvases[0].templateFile.name + 1, templateName, canvases[0].templateFile.name[0]);
        setMyPrinterType(5);
        GetCurrentCanvas(5, 1);
    }
    // The pictures IMG_000n.JPG of the pictures folder, added to the current list in the order given.
    void AddPictures(TNELVFileHandler* handler, std::initializer_list<int> numbers) {
        SInt16 volume = 0;
        SInt32 folderID = 0;
        ASSERT_TRUE(files::FolderID(fTemp.path() / "pictures", &volume, &folderID));
        for (int n : numbers) {
            FSSpec spec{};
            const std::string name = "IMG_000" + std::to_string(n) + ".JPG";
            ASSERT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC(name), &spec), noErr);
            ASSERT_TRUE(handler->AddFileToList(spec));
        }
    }
    static std::string NameOf(TNELVFileHandler* handler, long number) {
        return handler->ImageAt(SInt16(number))->GetFileName().ToString();
    }

    PrintDispatcherCalls fSavedCalls;
    std::vector<SInt16> fPrinted;
};

TEST_F(PrintQueueThroughTheStation, RequestsSurviveARestartPrintInOrderAndARemovedOneNeverPrints) {
    TNELVFileHandler* handler = StartWithPictures(4);
    ASSERT_NE(handler, nullptr);
    UseSelectedPictureCanvas();
    PrintToolbarCalls toolbar = SetPrintToolbarCalls({});
    SetPrintToolbarCalls(toolbar);
    ASSERT_TRUE(HookHolds(toolbar.addToPrintQueue));
    EXPECT_EQ(gPrintQueueWindow, nullptr);
    for (SInt16 picture : {SInt16(1), SInt16(2), SInt16(3), SInt16(4)})
        toolbar.addToPrintQueue(picture);
    auto* queue = dynamic_cast<TPrintQueueWindow*>(gPrintQueueWindow);
    ASSERT_NE(queue, nullptr) << "the first request makes the window";
    EXPECT_TRUE(queue->IsShown()) << "and opens it";
    ASSERT_EQ(queue->GetQueue()->Count(), 4);
    ASSERT_NE(queue->GetList(), nullptr);
    EXPECT_EQ(queue->GetList()->GetNumberOfRows(), 4);

    // Dropped from outside: the flavour flags carry the number; 5000 is no picture of the list.
    auto* scroller = queue->FindSubView(ID("scrl"));
    ASSERT_NE(scroller, nullptr);
    for (FlavorFlags flags : {FlavorFlags(5000), FlavorFlags(0)}) {
        DragRef drag = nullptr;
        ASSERT_EQ(NewDrag(&drag), noErr);
        ASSERT_EQ(AddDragItemFlavor(drag, 1, kPrintQueueImageFlavor, nullptr, 0, flags), noErr);
        EXPECT_EQ(scroller->DoMakeDragDropCommand(cDrop, drag), nullptr);
        DisposeDrag(drag);
        EXPECT_EQ(queue->GetQueue()->Count(), 4) << flags;
    }
    // Row 3's copies asked in window 1028: the operator types 2 over the 1 it shows.
    type("2");
    queue->ChangeQuantity(3);
    EXPECT_EQ(queue->GetQueue()->Row(3).quantity, 2);

    // The station ends and starts again; its list now holds the pictures the other way round.
    NewStation();
    EXPECT_EQ(gPrintQueueWindow, nullptr);
    StartUp();
    handler = getCurrentInputHandler();
    ASSERT_NE(handler, nullptr);
    AddPictures(handler, {4, 3, 2, 1});
    queue = GetPrintQueueWindow();
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->GetQueue()->Count(), 4) << "the requests are still there";
    EXPECT_EQ(queue->GetList()->GetNumberOfRows(), 4);
    EXPECT_EQ(queue->GetQueue()->Row(3).quantity, 2);
    EXPECT_EQ(NameOf(handler, queue->GetQueue()->Row(1).imageNumber), "IMG_0001.JPG");
    EXPECT_FALSE(queue->IsRunning()) << "a restart does not start printing by itself";

    // Row 2 (IMG_0002) goes; the rest print in order, each once, then the queue stops.
    queue->RemoveItemFromQueue(2);
    queue->Open();
    queue->StartQueue();
    for (int turn = 0; turn < 10 && queue->IsRunning(); ++turn)
        queue->DoIdleQueue();
    EXPECT_FALSE(queue->IsRunning());
    std::vector<std::string> printed;
    for (SInt16 number : fPrinted)
        printed.push_back(NameOf(handler, number));
    EXPECT_EQ(printed, (std::vector<std::string>{"IMG_0001.JPG", "IMG_0003.JPG", "IMG_0004.JPG"}));
    EXPECT_EQ(queue->GetQueue()->Count(), 0);
    EXPECT_EQ(queue->GetList()->GetNumberOfRows(), 0);
    auto* start = dynamic_cast<TButton*>(queue->FindSubView(ID("strt")));
    ASSERT_NE(start, nullptr);
    CStr255_AC title;
    start->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Start");

    // Printed requests are gone from the file too.
    NewStation();
    StartUp();
    queue = GetPrintQueueWindow();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->GetQueue()->Count(), 0);
}

// The preview window's print option 1174 queues its picture to print, as the toolbar's button does.
TEST_F(PrintQueueThroughTheStation, ThePreviewWindowsQueueOptionAddsItsPicture) {
    TNELVFileHandler* handler = StartWithPictures(2);
    ASSERT_NE(handler, nullptr);
    UseSelectedPictureCanvas();
    ASSERT_TRUE(fStation->DoCreatePreviewImageWindow(handler->GetNumberOfFiles()));
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->GetPrintToolbar(), nullptr);
    preview->ChoosePrintOption(1174);
    auto* queue = dynamic_cast<TPrintQueueWindow*>(gPrintQueueWindow);
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->GetQueue()->Count(), 1);
    EXPECT_EQ(queue->GetQueue()->Row(1).imageNumber, preview->GetImageToPrint(false));
    EXPECT_TRUE(queue->IsShown());
}

// A picture dragged from the thumbnails onto the queue's list is queued; Send All Jobs hands every request to the
// processor as background jobs, in order, and leaves the list empty with its buttons dimmed.
TEST_F(PrintQueueThroughTheStation, ADraggedPictureIsQueuedAndSendAllHandsEveryRequestToTheProcessor) {
    TNELVFileHandler* handler = StartWithPictures(3);
    ASSERT_NE(handler, nullptr);
    UseSelectedPictureCanvas();
    TPrintQueueWindow* queue = GetPrintQueueWindow();
    ASSERT_NE(queue, nullptr);
    TView* scroller = queue->FindSubView(ID("scrl"));
    ASSERT_NE(scroller, nullptr);
    for (SInt16 picture : {SInt16(3), SInt16(1)}) {
        TLayoutObjectPackage package;
        package.ILayoutObjectPackage(scroller, CLongPoint_AC(10, 10), FOUR_CHAR_CODE("prim"),
                                     CLongRect_AC(0, 0, 20, 20), handler->ImageAt(picture), 0);
        HandleAddToPrintQueue(scroller, CLongPoint_AC(10, 10), &package);
    }
    ASSERT_EQ(queue->GetQueue()->Count(), 2);
    EXPECT_TRUE(queue->IsShown()) << "the first request opens the window";
    EXPECT_FALSE(queue->FindSubView(ID("aj2s"))->IsDimmed());

    queue->SendAllJobsToSpooler();
    EXPECT_EQ(fPrinted, (std::vector<SInt16>{3, 1}));
    EXPECT_EQ(queue->GetQueue()->Count(), 0);
    EXPECT_EQ(queue->GetList()->GetNumberOfRows(), 0);
    for (IDType id : {ID("strt"), ID("rmve"), ID("aj2s")})
        EXPECT_TRUE(queue->FindSubView(id)->IsDimmed());
}

// A failed print of the running queue asks alert 1010: its first button removes the request and goes on, its third
// stops the queue (Start reads Resume), any other prints the same request again at the next idle call.
TEST_F(PrintQueueThroughTheStation, AFailedPrintIsRemovedRetriedOrStopsTheQueueAsTheOperatorAnswers) {
    TNELVFileHandler* handler = StartWithPictures(2);
    ASSERT_NE(handler, nullptr);
    UseSelectedPictureCanvas();
    struct Case {
        SInt16 answer;
        bool runningAfter;
        SInt16 countAfter;
        const char* startTitle;
    } cases[] = {{1, true, 1, "Pause"}, {2, true, 2, "Pause"}, {3, false, 2, "Resume"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TPrintQueueWindow* queue = GetPrintQueueWindow();
        ASSERT_NE(queue, nullptr);
        while (queue->GetQueue()->Count() > 0)
            queue->RemoveItemFromQueue(1);
        queue->AddItem(1);
        queue->AddItem(2);
        bool fail = true;
        PrintDispatcherCalls failing;
        failing.printInForeground = [&](const tCanvasPrintJob& job) {
            if (fail)
                return SInt16(-1);
            fPrinted.push_back(job.imageNumber);
            return SInt16(0);
        };
        failing.writeBackgroundJob = [&](const tCanvasPrintJob& job) {
            return failing.printInForeground(job) == 0 ? OSErr(noErr) : OSErr(ioErr);
        };
        InstallPrintDispatcherCalls(failing);
        fPrinted.clear();
        fAlerts->clear();
        fAlerts->answer(c.answer);
        queue->StartQueue();
        queue->DoIdleQueue();
        EXPECT_EQ(fAlerts->requests().size(), 1u);
        EXPECT_EQ(queue->IsRunning(), c.runningAfter);
        EXPECT_EQ(queue->GetQueue()->Count(), c.countAfter);
        EXPECT_EQ(queue->GetList()->GetNumberOfRows(), c.countAfter);
        CStr255_AC title;
        dynamic_cast<TButton*>(queue->FindSubView(ID("strt")))->GetTitle(title);
        EXPECT_EQ(title.ToString(), c.startTitle);
        fail = false;
        queue->DoIdleQueue();
        EXPECT_EQ(fPrinted,
                  c.runningAfter ? std::vector<SInt16>{SInt16(c.answer == 1 ? 2 : 1)} : std::vector<SInt16>{});
        queue->StopQueue();
    }
}

// The print serves events while it runs: a Remove or a move the operator clicks meanwhile is refused with a beep,
// so that the request being printed is the one taken out afterwards and the next one still prints.
TEST_F(PrintQueueThroughTheStation, TheQueueCannotBeReorderedWhileOneOfItsRequestsPrints) {
    TNELVFileHandler* handler = StartWithPictures(2);
    ASSERT_NE(handler, nullptr);
    UseSelectedPictureCanvas();
    TPrintQueueWindow* queue = GetPrintQueueWindow();
    ASSERT_NE(queue, nullptr);
    queue->AddItem(1);
    queue->AddItem(2);
    PrintDispatcherCalls meddling;
    meddling.writeBackgroundJob = [&](const tCanvasPrintJob& job) {
        fPrinted.push_back(job.imageNumber);
        queue->GetList()->SelectRows(1, 1, false, true, true);
        queue->DoEvent(mButtonHit, queue->FindSubView(ID("rmve")), nullptr);
        queue->DoEvent(mButtonHit, queue->FindSubView(ID("down")), nullptr);
        return OSErr(noErr);
    };
    meddling.printInForeground = [&](const tCanvasPrintJob& job) { return SInt16(meddling.writeBackgroundJob(job)); };
    InstallPrintDispatcherCalls(meddling);
    queue->StartQueue();
    for (int turn = 0; turn < 5 && queue->IsRunning(); ++turn)
        queue->DoIdleQueue();
    EXPECT_EQ(fPrinted, (std::vector<SInt16>{1, 2}));
    EXPECT_EQ(queue->GetQueue()->Count(), 0);
}
