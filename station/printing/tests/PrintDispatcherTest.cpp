// The print dispatcher by tables: every refusal and prompt with its message or alert, the quantities held within
// 1 and 200, what a failed job or output leaves (no log line, no count, pictures not handled as printed), packages
// and orders, the current request, and the wait between system-printer items serving the events.
#include "station/printing/TGeneralPrintHandler.h"

#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/CanvasCodec.h"
#include "prefs/ChooserPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintingPrefs.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/printcount/PrintCountFiles.h"
#include "station/printcount/PrintLog.h"
#include "station/printing/PrintImageInfo.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/tests/PrintingTestSupport.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TProgressWindow.h"
#include "widgets/WidgetClasses.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A dye-sublimation model that prints through the processor.
constexpr tPrinterType kDyeSub = kKodakXLS8600Kind;

// What the fakes of the print road saw.
constexpr const char* kAttributeMessage = "You can only use the'Save CK Template As IS' or 'Save Scaled Original "
                                          "Image For Web'-attribute in Chroma Key or Special New Mode!";

struct Road {
    std::vector<SInt16> jobQuantities; // the print quantity in use when each background job was written
    std::vector<SInt16> foreground;
    std::vector<UInt32> chooserTicks;
    std::vector<bool> savedPrinted;
    std::vector<std::pair<SInt16, SInt16>> logLines; // what-code, quantity
    OSErr writerResult = noErr;
    SInt16 foregroundResult = 0;
    bool canMakeHandler = true;
    SInt16 namingMode = 0;
    bool cdOriginals = false;
    SInt16 previewImage = 1;
    bool keysHeld = false;
    std::optional<SInt16> promptAnswer; // nothing: the operator cancels
    int prompts = 0;
    SInt16 prefsQuantity = 1;
    bool stringsAccepted = true; // the operator's answer to the strings window
    int stringWindows = 0;
    int editTextResets = 0;
    SInt16 previewMode = 1;
    bool overlayCategoryChosen = true;
    int categoryPrompts = 0;
    bool baseName = true;
    bool burnerRunning = false;
    bool session = false;
    bool sessionRefuses = false; // no queue open, or the queue does not take the print
    std::vector<std::pair<long, long>> sessionItems;
    // The drag-and-drop page: the jobs it wrote (their priority), whether the foreground output got it to compose,
    // how often it was set back to its first page.
    std::vector<bool> dropJobs;
    std::vector<SInt16> dropJobPrintModes; // the print mode of the canvas being printed as each was written
    std::vector<bool> foregroundWithPage;
    bool dropJobWritten = true;
    bool pageShowsPicture = true;
    int firstPageCalls = 0;
    // The jobs already written each time the preview window was asked to keep the settings being edited.
    std::vector<size_t> settingsKeptAfterJobs;
};

class PrintDispatcher : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        fs::create_directories(tree() / "defaults");
        fs::create_directories(tree() / "Templates");
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.printing");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.applicationFolder = [this] { return folder(tree()); };
        readers.templatesFolder = [this] { return folder(tree() / "Templates"); };
        InstallStationFolderReaders(readers);
        SetPreviewWindowOpenQuery([] { return false; });
        SetMarkedPictureCountQuery([this] { return marked; });
        writeTemplate({});
        for (tPrinterType kind : {kDyeSub, kSystemPrinterKind, kPrintToFileKind, kCDKind}) {
            tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
            for (int i = 0; i < 3; ++i) {
                initializeCanvasStruct(&list[i]);
                list[i].inUse = 1;
                filetest::setPascal(list[i].templateFile.name, "template", 63);
            }
        }
        ASSERT_TRUE(SpecifyPackageFile());
        savedPrinting = *getMyPrintingPrefs();
        savedChooser = *getMyChooserPrefs();
        savedAdvanced = *getMyAdvanced2Prefs();
        getMyPrintingPrefs()->askQuantity = 0;
        getMyPrintingPrefs()->askPackageNumber = 0;
        getMyChooserPrefs()->alwaysPrintThroughProcessor = 0;
        getMyAdvanced2Prefs()->printAllCKTemplates = 0;
        installRoad();
    }
    void TearDown() override {
        *getMyPrintingPrefs() = savedPrinting;
        *getMyChooserPrefs() = savedChooser;
        *getMyAdvanced2Prefs() = savedAdvanced;
        ResetPrintDispatcherCalls();
        SetMarkedPictureCountQuery(nullptr);
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        PrintingTest::TearDown();
    }

    FSSpec folder(const fs::path& path) {
        FSSpec spec{};
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(path, &v, &id);
        spec.vRefNum = v;
        spec.parID = id;
        return spec;
    }

    // An attribute object's as-is and web-original flags.
    struct AttributeFlags {
        SInt16 asIs = 0, web = 0;
    };
    // The canvases' template (or another of the templates folder), holding group-photo overlays of these numbers,
    // file overlays of these kinds and the attributes.
    void writeTemplate(std::initializer_list<SInt16> groupPhotos, std::initializer_list<SInt16> overlayKinds = {},
                       std::initializer_list<AttributeFlags> attributes = {}, const char* name = "template",
                       std::initializer_list<SInt16> editTexts = {}) {
        CList_AC objects;
        for (SInt16 number : editTexts) {
            TEditTextObject* text = TEditTextObject::New(CLongRect_AC(0, 0, 100, 100));
            // A negative number stands for an editable text with the load flag, of that string number.
            text->fStringNumber = SInt16(number < 0 ? -number : number);
            text->fLoadFlag = number < 0 ? 1 : 0;
            objects.InsertLast(text);
        }
        for (SInt16 number : groupPhotos) {
            TGroupPhotoObject* photo = TGroupPhotoObject::New(CLongRect_AC(0, 0, 100, 100));
            photo->fGroupPhotoNumber = number;
            objects.InsertLast(photo);
        }
        for (SInt16 kind : overlayKinds) {
            TFileOverlayObject* overlay = TFileOverlayObject::New(CLongRect_AC(0, 0, 100, 100));
            overlay->fOverlayKind = kind;
            objects.InsertLast(overlay);
        }
        for (const AttributeFlags& flags : attributes) {
            TAttributeObject* attribute = TAttributeObject::New(CLongRect_AC(0, 0, 100, 100));
            attribute->fAsIsFlag = flags.asIs;
            attribute->fIgnoFlag = flags.web;
            objects.InsertLast(attribute);
        }
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, tLayoutPage{}, objects);
        DeleteLayoutObjectList(&objects);
        const std::vector<UInt8>& bytes = stream.GetBuffer();
        filetest::writeFile(tree() / "Templates" / name,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    void installRoad() {
        PrintDispatcherCalls c;
        c.canMakePrintHandler = [this](const tCanvasPrintJob&) { return road.canMakeHandler; };
        c.writeBackgroundJob = [this](const tCanvasPrintJob&) {
            SInt16 q = 0;
            getPrintImageInfoDoPrintQuantity(&q);
            road.jobQuantities.push_back(q);
            return road.writerResult;
        };
        c.printInForeground = [this](const tCanvasPrintJob& job) {
            road.foreground.push_back(job.kind);
            road.foregroundWithPage.push_back(job.dropPage != nullptr);
            return road.foregroundResult;
        };
        c.copyOriginals = [](const tCanvasPrintJob&) { return SInt16(0); };
        c.chooserPrint = [this](const tCanvasPrintJob&, SInt16) { road.chooserTicks.push_back(TickCount()); };
        c.printToFileNamingMode = [this] { return road.namingMode; };
        c.printToFileFolderValid = [] { return true; };
        c.cdSavesOriginals = [this](const tNewCanvasSizesVersion14&) { return road.cdOriginals; };
        c.flashSavesOriginals = [](const tNewCanvasSizesVersion14&) { return false; };
        c.saveEditedImageSettings = [this] { road.settingsKeptAfterJobs.push_back(road.jobQuantities.size()); };
        c.promptForPackageNumber = [](SInt16&) { return false; };
        c.previewImageToPrint = [this](bool) { return road.previewImage; };
        c.quantityFromPrefs = [this](tPrinterType) { return road.prefsQuantity; };
        c.promptForQuantity = [this](tPrinterType, SInt16& q) {
            ++road.prompts;
            if (road.promptAnswer)
                q = *road.promptAnswer;
            return road.promptAnswer.has_value();
        };
        c.quantityKeysHeld = [this] { return road.keysHeld; };
        c.editTextStrings = [this] {
            ++road.stringWindows;
            return road.stringsAccepted;
        };
        c.resetPreviewEditTexts = [this] { ++road.editTextResets; };
        c.previewMode = [this] { return road.previewMode; };
        c.promptForOverlayCategory = [this] {
            ++road.categoryPrompts;
            // The operator's choice becomes the current category, as the category window makes it.
            Str31 chosen{};
            filetest::setPascal(chosen, "Chosen For This Print", 31);
            setCurrentCategory(chosen);
            return road.overlayCategoryChosen;
        };
        c.promptForBaseName = [this] { return road.baseName; };
        c.discBurnerRunning = [this] { return road.burnerRunning; };
        c.prepareCD = [] {};
        c.finishCD = [] { return SInt16(0); };
        c.prepareFlash = [] {};
        c.finishFlash = [] { return SInt16(0); };
        c.sessionPrinting = [this] { return road.session; };
        c.addSessionItem = [this](long image, long package) {
            if (road.sessionRefuses)
                return false;
            road.sessionItems.push_back({image, package});
            return true;
        };
        c.savePrintedFiles = [this](bool preview) { road.savedPrinted.push_back(preview); };
        c.writeLog = [this](SInt16 what, SInt16, SInt16, SInt16, SInt16 quantity) {
            road.logLines.push_back({what, quantity});
        };
        c.dropPageShowsPicture = [this](TDropView*) { return road.pageShowsPicture; };
        c.writeDropPageJob = [this](TDropView*, bool priority) {
            road.dropJobs.push_back(priority);
            road.dropJobPrintModes.push_back(gCurrentPrintHandler->GetCanvasBeingPrinted()->printMode);
            return road.dropJobWritten;
        };
        c.composeDropPage = [](TDropView*, bool, bool) { return GWorldPtr(nullptr); };
        c.dropPageToFirstPage = [this](TDropView*) { ++road.firstPageCalls; };
        InstallPrintDispatcherCalls(c);
    }

    struct Item {
        tPrinterType kind;
        SInt16 slot, quantity;
    };
    SInt16 addPackage(std::initializer_list<Item> items) {
        tPrintPackage p;
        filetest::setPascal(p.name, "Package", 31);
        p.itemCount = SInt16(items.size());
        int i = 0;
        for (const Item& item : items) {
            p.items[i] = tPackageItem{};
            p.items[i].kind = item.kind;
            p.items[i].slot = item.slot;
            p.items[i++].quantity = item.quantity;
        }
        const SInt16 number = SInt16(GetNumberOfPackages() + 1);
        EXPECT_TRUE(writePackage(p, number, true));
        return number;
    }

    // A canvas print of slot 1 of the kind, with the canvas's print mode.
    void canvasRequest(TGeneralPrintHandler& h, tPrinterType kind, SInt16 printMode = 1) {
        tNewCanvasSizesVersion14 canvas = getThePrinterCanvas(kind)[0];
        canvas.printMode = printMode;
        canvas.minimumMarked = 3;
        h.PrintWhat(cPrint_Canvas, false, false);
        h.SetCanvasToPrint(&canvas, kind);
        h.SetImageNumberToPrint(1);
    }

    Road road;
    SInt16 marked = 0;
    tPrintingPrefs savedPrinting{};
    tChooserPreferences savedChooser{};
    tAdvanced2Prefs savedAdvanced{};
};

TEST_F(PrintDispatcher, EveryRefusalOfACanvasShowsItsMessageAndPrintsNothing) {
    struct Case {
        const char* what;
        std::function<void(TGeneralPrintHandler&)> arrange;
        SInt16 result;
        std::vector<std::string> shown;
    } cases[] = {
        {"no spool folder",
         [this](TGeneralPrintHandler&) { fs::remove_all(spool()); },
         -1,
         {"Could not locate SPOOLER FOLDER!!!"}},
        {"template missing",
         [this](TGeneralPrintHandler&) { fs::remove(tree() / "Templates" / "template"); },
         -1,
         {"Unable to ReadLayoutObjectsFromFileToList",
          "The canvas's layout template could not be found in the templates folder."}},
        {"no image to print",
         [this](TGeneralPrintHandler& h) {
             h.SetImageNumberToPrint(0);
             road.previewImage = -1;
         },
         -1,
         {"There is no image to print. Select an image first."}},
        {"too few marked",
         [this](TGeneralPrintHandler& h) {
             canvasRequest(h, kDyeSub, 2);
             marked = 2;
         },
         -1,
         {"Mark at least 3 images to print this canvas."}},
        {"order file canvas previewed",
         [this](TGeneralPrintHandler& h) {
             road.namingMode = 4;
             canvasRequest(h, kPrintToFileKind);
             h.SetPrintPreview(true);
         },
         -1,
         {"This print to file canvas is used to send an order"}},
        {"CD originals previewed",
         [this](TGeneralPrintHandler& h) {
             road.cdOriginals = true;
             canvasRequest(h, kCDKind);
             h.SetPrintPreview(true);
         },
         -1,
         {"Preview not supported for CD-Write with Save As Original setting"}},
        {"disc being burned",
         [this](TGeneralPrintHandler& h) {
             road.burnerRunning = true;
             canvasRequest(h, kCDKind);
         },
         -1,
         {"A CD is Currently Being Burned!\rPlease Wait for Existing CD to be done..."}},
        {"quantity prompt cancelled", [](TGeneralPrintHandler&) { getMyPrintingPrefs()->askQuantity = 1; }, -1, {}},
        {"group photo missing",
         [this](TGeneralPrintHandler&) {
             writeTemplate({4});
             alerts->answer(2);
         },
         -1,
         {"The group photo file \"GROUP PHOTO 4\" was not found in the pictures' folder."}},
        {"editable texts cancelled",
         [this](TGeneralPrintHandler&) {
             getMyPrintingPrefs()->checkEditableText = 1;
             writeTemplate({}, {}, {}, "template", {1, 2});
             road.stringsAccepted = false;
         },
         -1,
         {}},
        {"chroma-key attribute",
         [this](TGeneralPrintHandler&) {
             writeTemplate({}, {}, {{1, 0}});
         },
         -1,
         {kAttributeMessage}},
        {"overlay category cancelled",
         [this](TGeneralPrintHandler&) {
             getMyPrintingPrefs()->checkFileOverlays = 1;
             writeTemplate({}, {TFileOverlayObject::kCurrentCategory});
             road.overlayCategoryChosen = false;
         },
         -1,
         {}},
        {"no printer handler", [this](TGeneralPrintHandler&) { road.canMakeHandler = false; }, -1, {}},
        {"base name cancelled",
         [this](TGeneralPrintHandler& h) {
             road.baseName = false;
             canvasRequest(h, kPrintToFileKind);
         },
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(spool());
        useSpoolFolder(spool());
        writeTemplate({});
        road = Road{};
        marked = 0;
        getMyPrintingPrefs()->askQuantity = 0;
        getMyPrintingPrefs()->checkFileOverlays = 0;
        getMyPrintingPrefs()->checkEditableText = 0;
        alerts->clear();
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        c.arrange(h);
        EXPECT_EQ(h.Print(), c.result);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_TRUE(road.jobQuantities.empty());
        EXPECT_TRUE(road.foreground.empty());
        EXPECT_TRUE(road.savedPrinted.empty());
        EXPECT_TRUE(road.logLines.empty());
    }
}

TEST_F(PrintDispatcher, AnAsIsOrWebAttributeIsTakenOnlyInTheChromaKeyModes) {
    struct Case {
        AttributeFlags flags;
        SInt16 mode;
        SInt16 result;
    } cases[] = {
        {{0, 0}, 1, -1}, {{1, 0}, 1, -99}, {{0, 1}, 4, -99}, {{1, 1}, 3, -99},
        {{1, 0}, 5, -1}, {{0, 1}, 6, -1},  {{1, 1}, 0, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags.asIs << c.flags.web << " mode " << c.mode);
        writeTemplate({}, {}, {{0, 0}, c.flags});
        road.previewMode = c.mode;
        alerts->clear();
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(h.ValidateAllTemplatesForAttribute(), c.result);
        EXPECT_EQ(messages(),
                  c.result == -99 ? std::vector<std::string>{kAttributeMessage} : std::vector<std::string>{});
    }
    // A template that cannot be read is not refused; a request without templates gives 0.
    fs::remove(tree() / "Templates" / "template");
    road.previewMode = 1;
    TGeneralPrintHandler h;
    canvasRequest(h, kDyeSub);
    EXPECT_EQ(h.ValidateAllTemplatesForAttribute(), -1);
    h.PrintWhat(7, false, false);
    EXPECT_EQ(h.ValidateAllTemplatesForAttribute(), 0);
}

TEST_F(PrintDispatcher, CurrentCategoryOverlaysAskForTheCategoryOncePerRequest) {
    using O = TFileOverlayObject;
    struct Case {
        const char* what;
        SInt16 option;
        std::initializer_list<SInt16> kinds;
        bool chosen;
        SInt16 result;
        int prompts;
    } cases[] = {
        {"option off", 0, {O::kCurrentCategory}, true, 0, 0},
        {"own category and static graphics do not ask", 1, {O::kOwnCategory, O::kStaticGraphic}, true, 0, 0},
        {"two current-category overlays, chosen",
         1,
         {O::kCurrentCategory, O::kCurrentCategory, O::kOwnCategory},
         true,
         2,
         1},
        {"cancelled", 1, {O::kCurrentCategory}, false, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        getMyPrintingPrefs()->checkFileOverlays = c.option;
        writeTemplate({}, c.kinds);
        road = Road{};
        road.overlayCategoryChosen = c.chosen;
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(h.ValidateAllTemplatesForFileOverlay(), c.result);
        EXPECT_EQ(road.categoryPrompts, c.prompts);
    }
    // A package of two templates with overlays asks once, for the sum; an unreadable template adds nothing.
    writeTemplate({}, {O::kCurrentCategory}, {}, "second");
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kDyeSub);
    filetest::setPascal(list[1].templateFile.name, "second", 63);
    filetest::setPascal(list[2].templateFile.name, "missing", 63);
    const SInt16 package = addPackage({{kDyeSub, 1, 1}, {kDyeSub, 2, 1}, {kDyeSub, 3, 1}});
    road = Road{};
    TGeneralPrintHandler h;
    h.PrintWhat(cPrint_Package, false, false);
    h.SetPackageNumberToPrint(package);
    EXPECT_EQ(h.ValidateAllTemplatesForFileOverlay(), 2);
    EXPECT_EQ(road.categoryPrompts, 1);
    getMyPrintingPrefs()->checkFileOverlays = 0;
}

TEST_F(PrintDispatcher, EditableTextsHaveTheOperatorFillInTheStringsOnce) {
    struct Case {
        const char* what;
        SInt16 option;
        std::initializer_list<SInt16> texts; // predefined-string numbers; negative: with the load flag
        bool accepted;
        SInt16 mode;
        SInt16 result;
        int windows, resets;
    } cases[] = {
        {"option off", 0, {1, 2}, true, 1, 0, 0, 0},
        {"no editable text", 1, {}, true, 1, 0, 0, 0},
        {"texts with the load flag do not count", 1, {-1, -3}, true, 1, 0, 0, 0},
        {"three texts, accepted", 1, {1, 2, 2}, true, 1, 3, 1, 0},
        {"accepted on the drag-and-drop page", 1, {4}, true, 3, 1, 1, 1},
        {"accepted in a template mode", 1, {4}, true, 6, 1, 1, 1},
        {"cancelled", 1, {5}, false, 3, -2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        getMyPrintingPrefs()->checkEditableText = c.option;
        writeTemplate({}, {}, {}, "template", c.texts);
        road = Road{};
        road.stringsAccepted = c.accepted;
        road.previewMode = c.mode;
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(h.ValidateAllTemplatesForEditableText(), c.result);
        EXPECT_EQ(road.stringWindows, c.windows);
        EXPECT_EQ(road.editTextResets, c.resets);
    }
    // Each text is also counted under its string number.
    writeTemplate({}, {}, {}, "template", {2, 7, 7, -7});
    std::array<SInt16, TGeneralPrintHandler::kEditTextCounterCount> counters{};
    TGeneralPrintHandler h;
    EXPECT_EQ(
        h.ValidateForEditableTextForTemplate(CanvasTemplateFile(getThePrinterCanvas(kDyeSub)[0]), counters.data()), 3);
    EXPECT_EQ(counters[2], 1);
    EXPECT_EQ(counters[7], 3);
    // A package of two templates with texts opens the window once, for the sum; an unreadable template adds
    // nothing. An order adds the packages it prints and leaves out those of quantity 0.
    writeTemplate({}, {}, {}, "template", {1});
    writeTemplate({}, {}, {}, "second", {1, 2});
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kDyeSub);
    filetest::setPascal(list[1].templateFile.name, "second", 63);
    filetest::setPascal(list[2].templateFile.name, "missing", 63);
    const SInt16 package = addPackage({{kDyeSub, 1, 1}, {kDyeSub, 2, 1}, {kDyeSub, 3, 1}});
    const SInt16 other = addPackage({{kDyeSub, 2, 1}});
    getMyPrintingPrefs()->checkEditableText = 1;
    road = Road{};
    TGeneralPrintHandler p;
    p.PrintWhat(cPrint_Package, false, false);
    p.SetPackageNumberToPrint(package);
    EXPECT_EQ(p.ValidateAllTemplatesForEditableText(), 3);
    EXPECT_EQ(road.stringWindows, 1);
    tStudentOrderStruct order{};
    order.entries[0] = {package, 2};
    order.entries[1] = {other, 0};
    order.entries[5] = {other, 1};
    TGeneralPrintHandler o;
    o.PrintWhat(cPrint_Order, false, false);
    o.SetPrintOrderData(&order);
    EXPECT_EQ(o.ValidateAllTemplatesForEditableText(), 5);
    getMyPrintingPrefs()->checkEditableText = 0;
}

TEST_F(PrintDispatcher, TheBarcodeStationsLocationIsPredefinedStringTwenty) {
    tBarcodeAppPrefs* barcode = getMyBarcodeAppPrefs();
    const tBarcodeAppPrefs kept = *barcode;
    setPredefinedString(20, CStr255_AC("before"));
    filetest::setPascal(barcode->locationName, "Booth 3", 31);
    for (const SInt16 on : {SInt16(0), SInt16(1)}) {
        barcode->setLocationText = on;
        // Whether or not the texts are asked for.
        getMyPrintingPrefs()->checkEditableText = 0;
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(h.ValidateAllTemplatesForEditableText(), 0);
        EXPECT_EQ(getPredefinedString(20).ToString(), on != 0 ? "Booth 3" : "before");
    }
    *barcode = kept;
}

TEST_F(PrintDispatcher, EachMissingGroupPhotoIsReportedAndStopEndsThePrint) {
    // No picture in the list: no folder holds the group photos, so each one is reported.
    writeTemplate({2, 5});
    struct Case {
        std::vector<SInt16> answers;
        SInt16 result;
        size_t alertsShown, jobs;
    } cases[] = {{{1, 1}, 0, 2, 1}, {{1, 2}, -1, 2, 0}, {{2}, -1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size());
        road = Road{};
        alerts->clear();
        for (SInt16 a : c.answers)
            alerts->answer(a);
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(h.Print(), c.result);
        EXPECT_EQ(alerts->count(), c.alertsShown);
        EXPECT_EQ(std::vector<SInt16>(alerts->alertIDs()), std::vector<SInt16>(c.alertsShown, 1074));
        EXPECT_EQ(road.jobQuantities.size(), c.jobs);
    }
    EXPECT_EQ(messages()[0], "The group photo file \"GROUP PHOTO 2\" was not found in the pictures' folder.");
}

TEST_F(PrintDispatcher, GroupPhotosAreLookedForBesideTheFirstPicture) {
    writeTemplate({2, 5});
    fs::create_directories(tree() / "Sitting");
    filetest::writeFile(tree() / "Sitting" / "picture.jpg", "jpeg");
    filetest::writeFile(tree() / "Sitting" / "group photo 5", "photo");
    TNELVFileHandler input;
    setCurrentInputHandler(&input);
    ASSERT_TRUE(input.AddToList(new TFile(specIn(tree() / "Sitting", "picture.jpg"))));
    {
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(h.ValidateAllTemplatesForGroupPhoto(), 2);
    }
    input.ClearFileList();
    setCurrentInputHandler(nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "The group photo file \"GROUP PHOTO 2\" was not found in the pictures' folder."});
}

TEST_F(PrintDispatcher, QuantitiesAreHeldWithinOneAndTwoHundred) {
    struct Case {
        SInt16 canvas, package, expected;
    } cases[] = {{0, 1, 1}, {-3, 1, 1}, {1, 1, 1}, {200, 1, 200}, {201, 1, 200}, {300, 1, 200}, {30, 10, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvas);
        road = Road{};
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        h.SetCanvasQuantity(c.canvas);
        h.SetPackageQuantity(c.package);
        EXPECT_EQ(h.PrintCanvas(), 0);
        EXPECT_EQ(road.jobQuantities, std::vector<SInt16>{c.expected});
    }
}

TEST_F(PrintDispatcher, TheQuantityComesFromTheSettingsOrTheOperatorOnlyOnce) {
    road.prefsQuantity = 3;
    {
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(h.Print(), 0);
        EXPECT_EQ(road.jobQuantities, std::vector<SInt16>{3});
        EXPECT_EQ(road.prompts, 0);
    }
    road = Road{};
    road.keysHeld = true;
    road.promptAnswer = 201;
    TGeneralPrintHandler h;
    canvasRequest(h, kDyeSub);
    EXPECT_EQ(h.Print(), 0);
    EXPECT_EQ(h.Print(), 0);
    EXPECT_EQ(road.prompts, 1);
    EXPECT_EQ(road.jobQuantities, (std::vector<SInt16>{200, 200}));
    EXPECT_EQ(road.logLines, (std::vector<std::pair<SInt16, SInt16>>{{1, 201}, {1, 201}}));
}

TEST_F(PrintDispatcher, AJobTheWriterCouldNotMakeIsAFailedPrint) {
    road.writerResult = dskFulErr;
    TGeneralPrintHandler h;
    canvasRequest(h, kDyeSub);
    EXPECT_EQ(h.Print(), -1);
    EXPECT_TRUE(road.savedPrinted.empty());
    EXPECT_TRUE(road.logLines.empty());
    // The queue keeps its request when the print reports the failure.
    EXPECT_NE(h.PrintForQueue(1), 0);
    EXPECT_TRUE(road.savedPrinted.empty());

    road = Road{};
    EXPECT_EQ(h.PrintForQueue(2), 0);
    EXPECT_EQ(road.savedPrinted, std::vector<bool>{false});
    EXPECT_EQ(road.logLines.size(), 1u);
}

TEST_F(PrintDispatcher, AFailedOutputWritesNoLogLineAndCountsNothing) {
    const SInt16 package = addPackage({{kDyeSub, 1, 1}});
    road.writerResult = ioErr;
    TGeneralPrintHandler h;
    h.PrintWhat(cPrint_Package, true, false);
    h.SetPackageNumberToPrint(package);
    h.SetImageNumberToPrint(1);
    EXPECT_NE(h.Print(), 0);
    EXPECT_TRUE(road.logLines.empty());
    tPrintQuantityInfo record{};
    getPrintCount(&record, false, false);
    EXPECT_EQ(record.packageCounts[package], 0u);

    road.writerResult = noErr;
    road.logLines.clear();
    EXPECT_EQ(h.Print(), 0);
    getPrintCount(&record, false, false);
    EXPECT_EQ(record.packageCounts[package], 1u);
    EXPECT_EQ(road.logLines, (std::vector<std::pair<SInt16, SInt16>>{{1, 1}, {2, 1}}));
}

TEST_F(PrintDispatcher, PackageRequestsAreCheckedBeforePrinting) {
    const SInt16 empty = addPackage({});
    struct Case {
        const char* what;
        SInt16 package;
        bool session;
        SInt16 result;
        size_t sessionItems;
        bool sessionRefuses = false;
    } cases[] = {{"no package", 0, false, -1, 0},
                 {"unknown package", 99, false, -1, 0},
                 {"empty package", empty, false, 0, 0},
                 {"session printing", 99, true, 0, 1},
                 {"session printing, not queued", 99, true, -1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        road = Road{};
        road.session = c.session;
        road.sessionRefuses = c.sessionRefuses;
        alerts->clear();
        TGeneralPrintHandler h;
        h.PrintWhat(cPrint_Package, true, false);
        h.SetPackageNumberToPrint(c.package);
        EXPECT_EQ(h.Print(), c.result);
        EXPECT_TRUE(road.jobQuantities.empty());
        EXPECT_EQ(road.sessionItems.size(), c.sessionItems);
    }
}

TEST_F(PrintDispatcher, AFailedItemAsksWhetherToGoOnOnlyWhileItemsRemain) {
    const SInt16 package = addPackage({{kDyeSub, 1, 2}, {kDyeSub, 2, 1}, {kDyeSub, 3, 1}});
    road.writerResult = ioErr;
    alerts->answer({1, 2}); // go on after the first, stop after the second
    TGeneralPrintHandler h;
    h.PrintWhat(cPrint_Package, true, false);
    h.SetPackageNumberToPrint(package);
    h.SetImageNumberToPrint(1);
    EXPECT_EQ(h.Print(), 102);
    EXPECT_EQ(road.jobQuantities.size(), 2u);
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{1034, 1034}));
}

TEST_F(PrintDispatcher, AnOrderPrintsEachEntryWithItsQuantity) {
    const SInt16 a = addPackage({{kDyeSub, 1, 2}});
    const SInt16 b = addPackage({{kDyeSub, 2, 1}, {kDyeSub, 3, 3}});
    tStudentOrderStruct order{};
    order.entries[0] = {a, 3};
    order.entries[1] = {b, 0};
    order.entries[7] = {b, 2};
    getMyPrintingPrefs()->askQuantity = 1;
    TGeneralPrintHandler h;
    h.PrintWhat(cPrint_Order, true, false);
    h.SetPrintOrderData(&order);
    h.SetImageNumberToPrint(1);
    EXPECT_EQ(h.CalculateNoOfPrints4Order(), 2 * 3 + 4 * 2);
    EXPECT_EQ(h.Print(), 0);
    EXPECT_EQ(road.jobQuantities, (std::vector<SInt16>{6, 2, 6}));
    EXPECT_EQ(getMyPrintingPrefs()->askQuantity, 1);
    EXPECT_EQ(road.prompts, 0);
}

// An order has the preview window keep the settings being edited before anything prints; a canvas or a package
// does not ask it. An open chroma-key tool palette is done with through its 'done' button before every print, and
// the events are served once; a hidden one is left alone.
TEST_F(PrintDispatcher, AnOrderKeepsTheEditedSettingsFirstAndAnOpenKeyingPaletteIsDoneWith) {
    TApplication application;
    struct Palette : TWindow {
        void DoEvent(EventNumber number, TEventHandler* source, TEvent* event) override {
            events.emplace_back(number, source != nullptr ? source->GetIdentifier() : kNoIdentifier);
            TWindow::DoEvent(number, source, event);
        }
        std::vector<std::pair<EventNumber, IDType>> events;
    };
    auto* palette = new Palette;
    palette->SetIdentifier(FOUR_CHAR_CODE("ckto"));
    auto* done = new TView;
    done->SetIdentifier(FOUR_CHAR_CODE("done"));
    palette->AddSubView(done);
    palette->Open();
    const SInt16 package = addPackage({{kDyeSub, 1, 1}});
    tStudentOrderStruct order{};
    order.entries[0] = {package, 2};
    struct Case {
        const char* what;
        SInt16 code;
        bool paletteShown;
        std::vector<size_t> settingsKept;
        size_t paletteEvents;
    } cases[] = {
        {"order, palette open", cPrint_Order, true, {0}, 1},
        {"order, palette hidden", cPrint_Order, false, {0}, 0},
        {"package", cPrint_Package, true, {}, 1},
        {"canvas", cPrint_Canvas, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        road = Road{};
        palette->events.clear();
        palette->Show(c.paletteShown, false);
        TGeneralPrintHandler h;
        if (c.code == cPrint_Canvas)
            canvasRequest(h, kDyeSub);
        else
            h.PrintWhat(c.code, true, false);
        h.SetPackageNumberToPrint(package);
        h.SetPrintOrderData(&order);
        h.SetImageNumberToPrint(1);
        EXPECT_EQ(h.Print(), 0);
        EXPECT_FALSE(road.jobQuantities.empty());
        EXPECT_EQ(road.settingsKeptAfterJobs, c.settingsKept);
        ASSERT_EQ(palette->events.size(), c.paletteEvents);
        for (const auto& [number, source] : palette->events) {
            EXPECT_EQ(number, mButtonHit);
            EXPECT_EQ(source, FOUR_CHAR_CODE("done"));
        }
    }
    palette->Close();
}

TEST_F(PrintDispatcher, TheWaitBetweenSystemPrinterItemsServesTheEvents) {
    TApplication application;
    struct Flag : TCommand {
        explicit Flag(std::vector<UInt32>* ran) : fRan(ran) {}
        void DoIt() override { fRan->push_back(TickCount()); }
        std::vector<UInt32>* fRan;
    };
    std::vector<UInt32> commandTicks;
    const SInt16 package =
        addPackage({{kSystemPrinterKind, 1, 1}, {kSystemPrinterKind, 2, 1}, {kSystemPrinterKind, 3, 1}});
    const UInt32 start = TickCount();
    clock->schedule(start + 100, [&] { application.PostCommand(new Flag(&commandTicks)); });
    TGeneralPrintHandler h;
    h.PrintWhat(cPrint_Package, false, false);
    h.SetPackageNumberToPrint(package);
    h.SetImageNumberToPrint(1);
    EXPECT_EQ(h.Print(), 0);
    ASSERT_EQ(road.chooserTicks.size(), 3u);
    EXPECT_EQ(road.chooserTicks[1] - road.chooserTicks[0], 300u);
    EXPECT_EQ(road.chooserTicks[2] - road.chooserTicks[1], 300u);
    EXPECT_EQ(TickCount() - road.chooserTicks[2], 0u);
    // The command posted during the first wait ran during that wait, not after the print.
    ASSERT_EQ(commandTicks.size(), 1u);
    EXPECT_GT(commandTicks[0], road.chooserTicks[0]);
    EXPECT_LT(commandTicks[0], road.chooserTicks[1]);
}

TEST_F(PrintDispatcher, DestroyingAnEarlierRequestLeavesTheLaterOneCurrent) {
    auto first = std::make_unique<TGeneralPrintHandler>();
    EXPECT_EQ(gCurrentPrintHandler, first.get());
    TGeneralPrintHandler second;
    EXPECT_EQ(gCurrentPrintHandler, &second);
    first.reset();
    EXPECT_EQ(gCurrentPrintHandler, &second);
}

TEST_F(PrintDispatcher, PreviewsAndFileOutputsAreMadeAtOnceWithoutTheSpoolFolder) {
    fs::remove_all(spool());
    road.foregroundResult = 102;
    TGeneralPrintHandler h;
    canvasRequest(h, kDyeSub);
    h.SetPrintPreview(true);
    EXPECT_EQ(h.Print(), 102);
    EXPECT_EQ(road.foreground, std::vector<tPrinterType>{kDyeSub});
    EXPECT_TRUE(road.savedPrinted.empty());
    road.foregroundResult = 0;
    EXPECT_EQ(h.Print(), 0);
    EXPECT_EQ(road.savedPrinted, std::vector<bool>{true});
    EXPECT_TRUE(messages().empty());
}

// The drag-and-drop page of the preview window composes and writes itself, except in the template modes 5 and 6 and
// with the advanced option that prints every chroma-key template, where the printer handler does it; a canvas of
// the selected picture prints when one of the page's frames shows a picture; the page counts from its first page
// again after the request.
// A drag-and-drop page of a canvas of all the pictures prints them as the marked ones, and the canvas is one of
// all the pictures again afterwards, whether the job was written or not.
TEST_F(PrintDispatcher, ADragAndDropPageOfAllPicturesPrintsThemAsMarked) {
    TDropView* page = reinterpret_cast<TDropView*>(&road);
    road.previewMode = 3;
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written);
        road.dropJobWritten = written;
        road.dropJobPrintModes.clear();
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub, 3);
        h.PrintWhat(cPrint_Canvas, true, false);
        h.SetDragAndDropView(page);
        EXPECT_EQ(h.Print(), written ? 0 : -1);
        EXPECT_EQ(road.dropJobPrintModes, std::vector<SInt16>{2});
        EXPECT_EQ(h.GetCanvasBeingPrinted()->printMode, 3);
    }
    // Without a page the canvas prints all the pictures in its own mode.
    road.jobQuantities.clear();
    TGeneralPrintHandler h;
    canvasRequest(h, kDyeSub, 3);
    h.PrintWhat(cPrint_Canvas, true, false);
    EXPECT_EQ(h.Print(), 0);
    EXPECT_EQ(road.jobQuantities.size(), 1u);
}

TEST_F(PrintDispatcher, ADragAndDropPagePrintsThroughThePageInItsOwnMode) {
    // The dispatcher only hands the page on; it never looks inside.
    TDropView* page = reinterpret_cast<TDropView*>(&road);
    struct Case {
        const char* what;
        SInt16 mode;
        bool allTemplates, preview, rush, showsPicture, jobWritten;
        SInt16 result;
        std::vector<bool> dropJobs;
        size_t handlerJobs;
        std::vector<bool> foregroundWithPage;
    } cases[] = {
        {"drag and drop: the page's job", 3, false, false, true, true, true, 0, {true}, 0, {}},
        {"the page's job not written", 3, false, false, false, true, false, -1, {false}, 0, {}},
        {"template one-up: the handler's job", 5, false, false, false, true, true, 0, {}, 1, {}},
        {"chroma-key template: the handler's job", 6, false, false, false, true, true, 0, {}, 1, {}},
        {"every chroma-key template: the handler's job", 3, true, false, false, true, true, 0, {}, 1, {}},
        {"preview: the page composes", 3, false, true, false, true, true, 0, {}, 0, {true}},
        {"preview in mode 5: the handler composes", 5, false, true, false, true, true, 0, {}, 0, {false}},
        {"no frame shows a picture", 3, false, false, false, false, true, -1, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        road = Road{};
        road.previewMode = c.mode;
        road.pageShowsPicture = c.showsPicture;
        road.dropJobWritten = c.jobWritten;
        getMyAdvanced2Prefs()->printAllCKTemplates = c.allTemplates ? 1 : 0;
        alerts->clear();
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        h.PrintWhat(cPrint_Canvas, !c.preview, c.rush);
        h.SetPrintPreview(c.preview);
        h.SetDragAndDropView(page);
        // The page decides the picture, not the number the caller gave; with every chroma-key template printed the
        // caller's number stands.
        h.SetImageNumberToPrint(c.allTemplates ? 1 : 0);
        EXPECT_EQ(h.Print(), c.result);
        EXPECT_EQ(road.dropJobs, c.dropJobs);
        EXPECT_EQ(road.jobQuantities.size(), c.handlerJobs);
        EXPECT_EQ(road.foregroundWithPage, c.foregroundWithPage);
        EXPECT_EQ(road.firstPageCalls, 1);
        EXPECT_EQ(road.logLines.size(), c.result == 0 ? 1u : 0u);
        if (!c.showsPicture) {
            EXPECT_EQ(messages(), std::vector<std::string>{"There is no image to print. Select an image first."});
        }
    }
    getMyAdvanced2Prefs()->printAllCKTemplates = 0;
}

// The overlay category the operator chose for one print is that print's: the request, from the print command or
// from the print queue, puts the category back as it found it, with the canvas, kind and canvas number.
TEST_F(PrintDispatcher, APrintPutsTheOverlayCategoryBackAsItFoundIt) {
    getMyPrintingPrefs()->checkFileOverlays = 1;
    writeTemplate({}, {TFileOverlayObject::kCurrentCategory});
    for (const bool queue : {false, true}) {
        SCOPED_TRACE(queue ? "print queue" : "print command");
        Str31 before{};
        filetest::setPascal(before, "Spring", 31);
        setCurrentCategory(before);
        road = Road{};
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        EXPECT_EQ(queue ? h.PrintForQueue(1) : h.Print(), 0);
        EXPECT_EQ(road.categoryPrompts, 1);
        Str31 after{};
        getCurrentCategory(after);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(after + 1), after[0]), "Spring");
    }
    getMyPrintingPrefs()->checkFileOverlays = 0;
}

// Each canvas prints under the dispatcher's progress window 9001: the action and its text by what is made of the
// page, the canvas's name and the printer's; the window is stopped when the canvas is done.
TEST_F(PrintDispatcher, EachCanvasShowsItsProgressWindowWithTheTemplateAndThePrinter) {
    class RecordingProgress : public TMyProgressIndicator {
    public:
        void Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32 delay) override {
            TMyProgressIndicator::Start(max, windowID, title, delay);
            starts.push_back(std::to_string(windowID) + " " + title.ToString() + " " +
                             std::to_string(GetStatusAction()));
        }
        void Stop() override {
            TMyProgressIndicator::Stop();
            ++stops;
        }
        std::string Text(IDType id) const {
            auto* text = GetWindow() != nullptr ? dynamic_cast<TStaticText*>(GetWindow()->FindSubView(id)) : nullptr;
            CStr255_AC value;
            if (text != nullptr)
                text->GetText(value);
            return value.ToString();
        }
        std::vector<std::string> starts;
        int stops = 0;
    };
    tNewCanvasSizesVersion14& canvas = getThePrinterCanvas(kDyeSub)[0];
    filetest::setPascal(canvas.name, "4x6 Pair", 31);
    struct Case {
        bool preview, file;
        const char* start;
    } cases[] = {{false, false, "9001 Preparing For Print 1"},
                 {true, false, "9001 Preparing For Preview 2"},
                 {false, true, "9001 Preparing For File Output 3"}};
    RegisterFrameworkClasses();
    RegisterWidgetClasses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        RecordingProgress progress;
        progress.IProgressIndicator(9001);
        progress.SetEnableContinue(false); // the window is built but never opened: no application runs here
        TMyProgressIndicator* kept = gProgressIndicator;
        gProgressIndicator = &progress;
        road = Road{};
        TGeneralPrintHandler h;
        canvasRequest(h, kDyeSub);
        h.SetPrintPreview(c.preview);
        h.SetSaveToFile(c.file);
        EXPECT_EQ(h.Print(), 0);
        gProgressIndicator = kept;
        EXPECT_EQ(progress.starts, std::vector<std::string>{c.start});
        EXPECT_EQ(progress.Text(ID("txt1")), "4x6 Pair");
        EXPECT_EQ(progress.Text(ID("txt2")), getStringFromPrinterType(kDyeSub).ToString());
        EXPECT_FALSE(progress.Text(ID("txt2")).empty());
        EXPECT_GE(progress.stops, 1);
    }
}

} // namespace
