// The station's wiring as the program starts it, headless: after the real start-up every hook slot holds its
// answer or is one of the listed stand-ins of parts not built yet, and the answers the lower folders get are the
// station's own: the marked pictures of the real image list, the keyer's print preview, the pop-up's input settings.
#include "foundation/OffscreenImages.h"
#include "foundation/ReaderSlots.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/AllPreferences.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/SettingsExport.h"
#include "station/app/AccessIOHandler.h"
#include "station/app/SittingFolder.h"
#include "station/app/StationFolderTree.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/editor/PackageWindows.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/TImageFileObject.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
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
#include "station/preview/ExternalMonitors.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/program/tests/StationTestFixture.h"
#include "widgets/PopupCommandReaders.h"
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
    const std::map<std::string, std::string> expected = {
        {"ChromaKeyTemplateEditor", "the chroma-key template view's editing [KW2]"},
        {"DropPreviewKeyingCalls.allToolsInSetupMode",
         "the keying tool palettes and the full-screen keying window [KW1]"},
        {"DropPreviewKeyingCalls.setOwnerView", "the keying tool palettes and the full-screen keying window [KW1]"},
        {"DropViewNeighbourCalls.doubleClickZoom", "the keying tool palettes and the full-screen keying window [KW1]"},
        {"DropViewNeighbourCalls.overlayOf", "the overlay browsers and overlay view [ED3]"},
        {"DropViewNeighbourCalls.paletteTool", "the keying tool palettes and the full-screen keying window [KW1]"},
        {"DropViewNeighbourCalls.pickOverlay", "the overlay browsers and overlay view [ED3]"},
        {"DropViewNeighbourCalls.setDropView", "the keying tool palettes and the full-screen keying window [KW1]"},
        {"DropViewNeighbourCalls.updateRelativeGraphics", "the overlay browsers and overlay view [ED3]"},
        {"FramePreviewCalls.pageAttributeResizeMode", "the N-up template view's page attributes [ED2]"},
        {"OverlayViewCalls.create", "the overlay browsers and overlay view [ED3]"},
        {"OverlayViewCalls.setOffscreen", "the overlay browsers and overlay view [ED3]"},
        {"PrintDispatcherCalls.addSessionItem", "the session print queue [SC3]"},
        {"PrintDispatcherCalls.sessionPrinting", "the session print queue [SC3]"},
        {"PreviewWindowCalls.chooseChromaKeyTemplate", "the chroma-key template browser [KW2]"},
        {"PrintToolbarCalls.addToPrintQueue", "the print queue [PQ1]"},
    };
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
        asked.push_back(file->parID);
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
        const fs::path folder = fTemp.path() / "pictures";
        fs::create_directories(folder);
        SInt16 volume = 0;
        SInt32 folderID = 0;
        EXPECT_TRUE(files::FolderID(folder, &volume, &folderID));
        for (int i = 1; i <= count; ++i) {
            const fs::path file = folder / ("IMG_000" + std::to_string(i) + ".JPG");
            WriteBytes(file, EncodeGrayJPEG(64, 48));
            FSSpec spec{};
            EXPECT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC(file.filename().string()), &spec), noErr) << file;
            EXPECT_TRUE(handler->AddFileToList(spec)) << file;
        }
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

    const fs::path templateFile = fTemp.path() / "Portrait CK";
    CList_AC objects;
    auto* frame = new TImageObject;
    frame->IImageObject(CLongRect_AC(0, 0, LayoutFixed(144), LayoutFixed(216)));
    objects.InsertLast(frame);
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, tLayoutPage{216, 144, 2, 3, 72}, objects);
    DeleteLayoutObjectList(&objects);
    std::ofstream(templateFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetSize()));
    SInt16 volume = 0;
    SInt32 folderID = 0;
    ASSERT_TRUE(files::FolderID(fTemp.path(), &volume, &folderID));
    FSSpec chromaKeyTemplate{};
    ASSERT_EQ(FSMakeFSSpec(volume, folderID, CStr255_AC("Portrait CK"), &chromaKeyTemplate), noErr);

    auto* orders = new T_NUPCKViewWindow;
    for (SInt16 n = 1; n <= 2; ++n) {
        auto* result = new TCKView;
        result->SetTemplate(chromaKeyTemplate);
        result->SetPictureNumber(n);
        orders->AddSubView(result);
        auto* picture = new TOffscreenPicture;
        picture->SetIdentifier(ResultPictureID(n));
        result->AddSubView(picture);
    }
    auto* drop = new TDropView;
    drop->SetIdentifier(ID("drop"));
    drop->SetFrame(CLongRect_AC(0, 0, 200, 300), false);
    orders->AddSubView(drop);
    orders->Open();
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
}

// The slide show's marked-pictures option is the slide-show record's; the start window made the monitor server
// (headless there is no extra display) whose picture records carry the sitting's strings; the trigger board is the
// application's handler.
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
    DisposeGWorld(picture);

    PreviewTriggerBoard* board = SetPreviewTriggerBoard(nullptr);
    EXPECT_NE(dynamic_cast<AccessIOHandler*>(board), nullptr);
    SetPreviewTriggerBoard(board);
}

// A layout's database field takes the student's value from the customer database window the station made, loaded
// from the school database folder of the station's own tree; a student the database does not hold (or holds only
// as the start of another key) falls back to the info file, as without a database.
TEST_F(StationWiring, ALayoutDatabaseFieldTakesTheStudentsValueFromTheSchoolDatabase) {
    StartUp();
    const FSSpec folder = SchoolDatabaseFolder();
    EXPECT_EQ(folder.vRefNum, gSchoolDbFolderFSSpec.vRefNum);
    EXPECT_EQ(folder.parID, gSchoolDbFolderFSSpec.parID);
    FSSpec school{};
    ASSERT_EQ(makeSchoolDatabaseFileSpec(CStr255_AC("Lincoln High"), school), noErr);
    const std::optional<fs::path> path = files::SpecPath(school);
    ASSERT_TRUE(path.has_value());
    std::ofstream(*path, std::ios::binary) << "SMITH\tSam\tGrade 4\rSMITHERS\tWaylon\tGrade 5\r";
    TImportFileWindow* window = FindOrCreateImportFileWindow();
    ASSERT_NE(window, nullptr);
    window->MyNewSpecify(CStr255_AC("Lincoln High"));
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
