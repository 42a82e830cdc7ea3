// The frame's keying settings kept with the picture in the preview window's modes, headless: the shift turned back
// by the frame's quarter turn, the masks, matte values and key saved and read back with the picture, the station's
// defaults for a picture without a record, the all-tools window's setup mode that leaves the record alone, the
// chroma-key template's companion file (written only when it differs, after asking), the one-up defaults taken
// from a frame, the mask files, and the chroma-key page rendered for a preview. Also what the frame does as a preview
// image view: editing outside the template modes, the plain zoom, the select tool's click, the announcement of stored
// settings to the other views of the picture, and pictures dropped from the thumbnails.
#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ShellDialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropPreviewImageKeying.h"
#include "station/composition/TDropView.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/LayoutClasses.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TImageObject.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/printing/TPrintView.h"
#include "widgets/TDataPackage.h"
#include "widgets/TDragHandler.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace dropkeying {

namespace fs = std::filesystem;

constexpr OSType kOval = FOUR_CHAR_CODE("oval");
constexpr OSType kRect = FOUR_CHAR_CODE("rect");

// The preview window's template, in upper case, and its page's first frame.
static std::string templateName(TPreviewImageWindow* window) {
    std::string name(reinterpret_cast<const char*>(window->GetTemplateSpec().name + 1),
                     window->GetTemplateSpec().name[0]);
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

static TDropPreviewImage* pageFrame(TPreviewImageWindow* window) {
    TView* main = window->GetPreviewMainView(window->GetMode());
    auto* canvas = dynamic_cast<TDropView*>(main != nullptr ? main->FindSubView(FOUR_CHAR_CODE("view")) : nullptr);
    return canvas != nullptr ? dynamic_cast<TDropPreviewImage*>(canvas->GetFirstViewOfType(TDropView::kFrameIdentifier))
                             : nullptr;
}

// A picture of an orientation shown on a template, and the template the window has after the next pass.
struct PartnerRow {
    const char* name;
    SInt16 mode;
    SInt16 matchTemplates;
    const char* shownTemplate;
    SInt16 picture; // 1 landscape, 2 portrait
    const char* templateAfter;
};
const PartnerRow kPartnerRows[] = {
    {"landscape picture on a portrait template", kPreviewModeTemplateOneUp, 1, "Class_PORTRAIT", 1, "CLASS_LANDSCAPE"},
    {"portrait picture on a landscape template", kPreviewModeChromaKeyTemplate, 1, "CLASS_LANDSCAPE", 2,
     "CLASS_PORTRAIT"},
    {"the template fits", kPreviewModeTemplateOneUp, 1, "CLASS_LANDSCAPE", 1, "CLASS_LANDSCAPE"},
    {"no partner template", kPreviewModeTemplateOneUp, 1, "Team_PORTRAIT", 1, "TEAM_PORTRAIT"},
    {"the switch is off", kPreviewModeTemplateOneUp, 0, "Class_PORTRAIT", 1, "CLASS_PORTRAIT"},
};

class DropPreviewKeyingTest : public testing::Test, protected previewtest::PreviewTree {
protected:
    void SetUp() override {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterLayoutClasses();
        RegisterPreviewClasses();
        RegisterCompositionClasses();
        InstallCompositionHooks();
        makePreviewTree();
        fSavedOneUp = *getMyNewOneUpPrefs();
        // The pictures come into the list before their records are kept, so that they have none yet.
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 0;
        addSamplePictures(2, 120);
        tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
        oneUp->keepCKPropertiesInFiles = 1;
        oneUp->newColorAdjust = 1;
        oneUp->ckPropertiesReadOnly = 0;
        oneUp->ckOffsetV = oneUp->ckOffsetH = oneUp->ckZoom = 0;
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kChromaKeySettingsKey);
        resetKeyingGlobals();
    }
    void TearDown() override {
        InstallDropPreviewKeyingCalls({});
        for (TWindow* window : fWindows)
            window->Close();
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kChromaKeySettingsKey);
        resetKeyingGlobals();
        *getMyNewOneUpPrefs() = fSavedOneUp;
        ResetShellDialogs();
        InstallImageDropViewMaker(nullptr);
        removePreviewTree();
        fApp.reset();
        SetResourcesFolders({});
    }
    static void resetKeyingGlobals() {
        gDefocusValue = 0;
        gInwardFlag = 0;
        gShrinkValue = 0;
        gExclusionMaskRect = tChromaKeyMask{};
    }

    // The preview window in the mode, its current template "CK Page" in the templates folder.
    TPreviewImageWindow* previewIn(SInt16 mode) {
        if (fPreview == nullptr) {
            fPreview = new TPreviewImageWindow;
            fPreview->Open();
            fWindows.push_back(fPreview);
        }
        fPreview->DoModeChange(mode, true);
        FSSpec page = specIn(tree() / "app", "CK Page");
        fPreview->SetTemplateSpec(page);
        return fPreview;
    }
    // A frame of 40 by 30 in the preview window, turned by the start value.
    TDropPreviewImage* frameIn(SInt16 mode, SInt16 start = 0) {
        TPreviewImageWindow* window = previewIn(mode);
        auto* frame = new TDropPreviewImage;
        frame->SetFrame(CLongRect_AC(0, 0, 40, 30), false);
        frame->SetRotationStartValue(start);
        window->AddSubView(frame);
        return frame;
    }
    TWindow* openWindow(IDType id) {
        auto* window = new TWindow;
        window->SetIdentifier(id);
        window->Open();
        fWindows.push_back(window);
        return window;
    }
    FSSpec picture(int n) { return specIn(tree() / "sitting", previewtest::kScenes[n - 1].name); }
    std::unique_ptr<tCKImageProperties> stored(int n) {
        auto record = std::make_unique<tCKImageProperties>();
        std::memset(record.get(), 0, sizeof *record);
        return loadCKPropertiesFromFile(picture(n), record.get()) ? std::move(record) : nullptr;
    }
    static std::unique_ptr<tCKImageProperties> blankRecord() {
        auto record = std::make_unique<tCKImageProperties>();
        std::memset(record.get(), 0, sizeof *record);
        record->head.cropKind = 1;
        record->head.hScale = record->head.vScale = 1;
        record->head.mode = 1;
        return record;
    }

    // A template `width` inches wide and one inch high with one frame.
    static void writeOneFrameTemplate(const fs::path& file, int width) {
        tLayoutPage layout;
        layout.pageWidth = 72 * width;
        layout.pageHeight = 72;
        layout.widthInches = Float32(width);
        layout.heightInches = 1;
        CList_AC objects;
        auto* object = new TImageObject;
        object->IImageObject(CLongRect_AC(LayoutFixed(9), LayoutFixed(9), LayoutFixed(63), LayoutFixed(63)));
        objects.InsertLast(object);
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, layout, objects);
        DeleteLayoutObjectList(&objects);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetSize()));
    }
    // The templates of the partner switch: a pair of partners, one without a partner, and the page the window
    // starts on.
    void writePartnerTemplates() {
        for (const char* name : {"CK Page", "Class_PORTRAIT", "CLASS_LANDSCAPE", "Team_PORTRAIT"})
            writeOneFrameTemplate(tree() / "app" / name, 2);
    }
    // Shows the row's picture in the preview window's page frame the given way (`way` names it), and checks that the
    // page outlives it: a switch of template waits for the next pass of the event loop, after which the new page's
    // frame shows the picture; without a switch the frame shows it at once.
    template <typename Show> void checkPartnerSwitch(const PartnerRow& row, const char* way, Show show) {
        SCOPED_TRACE(row.name);
        getMyNewOneUpPrefs()->matchTemplateOrientation = row.matchTemplates;
        TPreviewImageWindow* window = previewIn(row.mode);
        window->SetNewCKTemplate(specIn(tree() / "app", row.shownTemplate));
        TDropPreviewImage* before = pageFrame(window);
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(before->IsVisible());
        const bool switches = templateName(window) != row.templateAfter;

        show(before, fHandler.ImageAt(row.picture));
        // Read after a switch inside `show`, the frame would be freed memory.
        EXPECT_EQ(pageFrame(window), before) << "the page outlives " << way;
        EXPECT_EQ(fApp->CountPendingCommands(), switches ? 1u : 0u);
        if (switches) {
            EXPECT_EQ(before->GetImageNumber(), 0) << "the old page's frame does not load the picture";
            EXPECT_NE(templateName(window), row.templateAfter) << "not inside " << way;
        } else {
            EXPECT_EQ(before->GetImageNumber(), row.picture) << "shown at once";
            EXPECT_EQ(before->GetImage(), fHandler.ImageAt(row.picture));
        }

        fApp->PollEvent(false);
        EXPECT_EQ(templateName(window), row.templateAfter);
        EXPECT_EQ(fApp->CountPendingCommands(), 0u);
        TDropPreviewImage* after = pageFrame(window);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetImageNumber(), row.picture) << "the page's frame shows the picture";
    }

    std::unique_ptr<TApplication> fApp;
    TPreviewImageWindow* fPreview = nullptr;
    std::vector<TWindow*> fWindows;
    tNewOneUpPrefStruct fSavedOneUp{};
};

TEST_F(DropPreviewKeyingTest, TheShiftIsStoredTurnedBackByTheFramesQuarterTurnAndLoadsAsItWas) {
    struct Row {
        SInt16 start;
        Point stored;
    };
    const Point shift{10, 4};
    const Row rows[] = {{90, {-4, 10}}, {-90, {4, -10}}, {270, {4, -10}}, {0, {10, 4}}, {180, {10, 4}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        TDropPreviewImage* frame = frameIn(kPreviewModeTemplateOneUp, row.start);
        frame->LoadImage(1, false);
        ASSERT_TRUE(frame->HasPicture());
        frame->SetShift(shift);
        frame->SetZoomLevel(2);
        frame->SaveCKPropertiesToFile();
        const auto record = stored(1);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->head.shift.v, row.stored.v);
        EXPECT_EQ(record->head.shift.h, row.stored.h);
        EXPECT_EQ(record->head.zoom, 2);
        EXPECT_EQ(record->head.pictureSize.v, 30);
        EXPECT_EQ(record->head.pictureSize.h, 40);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->templateName + 1), record->templateName[0]),
                  "CK Page");

        TDropPreviewImage* again = frameIn(kPreviewModeTemplateOneUp, row.start);
        again->LoadImage(1, false);
        EXPECT_EQ(again->GetShift().v, shift.v);
        EXPECT_EQ(again->GetShift().h, shift.h);
        EXPECT_EQ(again->GetZoomLevel(), 2);
    }
}

TEST_F(DropPreviewKeyingTest, TheFramesMasksMatteValuesAndKeyAreSavedAndReadBackWithThePicture) {
    auto record = blankRecord();
    record->head.zoom = 1;
    record->head.mode = 3;
    record->head.colorAdjust = myImageColorAdjustInfo{1, 2, 3, 4, 5, 6};
    record->coefficients.center_g = 200.0f;
    record->garbageMask1 = Rect{1, 2, 11, 12};
    record->garbageMask1Shape = kRect;
    record->garbageMask2 = Rect{3, 4, 13, 14};
    record->garbageMask2Shape = FOUR_CHAR_CODE("blob");
    record->defocus = 5;
    record->inward = 1;
    record->shrink = 0.25f;
    record->freeRotation1 = 30;
    record->freeRotation2 = 2;
    record->exclusionMask = tJunkMaskStructure{Rect{5, 5, 25, 35}, kOval};
    ASSERT_TRUE(saveCKPropertiesToFile(picture(1), record.get()));

    TDropPreviewImage* frame = frameIn(kPreviewModeChromaKeyTemplate);
    frame->SetDoComposite(true);
    frame->LoadImage(1, false);
    ASSERT_TRUE(frame->HasPicture());
    tJunkMaskStructure masks[4];
    frame->GetJunkMaskData(masks);
    EXPECT_EQ(masks[1].rect.bottom, 11);
    EXPECT_EQ(masks[1].shape, kRect);
    EXPECT_EQ(masks[2].rect.right, 14);
    EXPECT_EQ(masks[2].shape, kOval) << "an unknown shape loads as an oval";
    SInt16 defocus = 0, inward = 0;
    float shrink = 0;
    frame->GetDefocusValues(&defocus, &inward, &shrink);
    EXPECT_EQ(defocus, 5);
    EXPECT_EQ(inward, 1);
    EXPECT_EQ(shrink, 0.25f);
    frame->GetChromaKeyMgr()->GetDefocusValues(&defocus, &inward, &shrink);
    EXPECT_EQ(defocus, 5) << "the keyer softens with the stored values";
    EXPECT_EQ(frame->GetChromaKeyMgr()->GetParameterCopy().center_g, 200.0f);
    EXPECT_EQ(frame->GetExclusionMask(nullptr).rect.right, 35);
    EXPECT_EQ(frame->GetZoomLevel(), 1);
    EXPECT_EQ(frame->GetAngle(), 30);
    EXPECT_EQ(frame->GetAngleDirection(), 2);
    EXPECT_EQ(frame->GetColorValues().gamma, 0) << "a page picture's colour is the sliders'";

    // The print and the job read the same masks from the frame's drop image.
    const FrameDropImage* drop = frame->GetDropImage();
    EXPECT_EQ(drop->maskRecords[1].rect.bottom, 11);
    EXPECT_EQ(drop->exclusionMask.rect.bottom, 25);
    ASSERT_NE(drop->keyer, nullptr);
    EXPECT_EQ(drop->keyer->defocus, 5);

    // Stored again, the record holds what it was read with.
    frame->SaveCKPropertiesToFile();
    const auto again = stored(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->garbageMask1.bottom, 11);
    EXPECT_EQ(again->garbageMask2Shape, kOval);
    EXPECT_EQ(again->defocus, 5);
    EXPECT_EQ(again->shrink, 0.25f);
    EXPECT_EQ(again->exclusionMask.rect.right, 35);
    EXPECT_EQ(again->freeRotation1, 30);
    EXPECT_EQ(again->coefficients.center_g, 200.0f);

    // The drag-and-drop mode takes the masks and the key only.
    TDropPreviewImage* page = frameIn(kPreviewModeDragAndDrop);
    page->LoadImage(1, false);
    page->GetJunkMaskData(masks);
    EXPECT_EQ(masks[1].rect.bottom, 11);
    EXPECT_EQ(page->GetChromaKeyMgr()->GetParameterCopy().center_g, 200.0f);
    EXPECT_EQ(page->GetZoomLevel(), 0);
    page->GetDefocusValues(&defocus, nullptr, nullptr);
    EXPECT_EQ(defocus, 0);
}

TEST_F(DropPreviewKeyingTest, APictureWithoutARecordTakesTheStationDefaults) {
    auto block = std::make_unique<fixcoef>();
    std::memset(block.get(), 0, sizeof *block);
    block->center_b = 180.0f;
    gDefocusValue = 9;
    gInwardFlag = 1;
    gShrinkValue = 0.5f;
    gExclusionMaskRect = tChromaKeyMask{Rect{1, 1, 9, 9}, FOUR_CHAR_CODE("none")};
    setDefaultChromaKeySettings(*block, true);
    resetKeyingGlobals();

    ASSERT_EQ(stored(2), nullptr);
    TDropPreviewImage* frame = frameIn(kPreviewModeChromaKeyTemplate);
    frame->LoadImage(2, false);
    EXPECT_EQ(frame->GetChromaKeyMgr()->GetParameterCopy().center_b, 180.0f);
    EXPECT_EQ(frame->GetChromaKeyMgr()->GetReshaped(), 1);
    SInt16 defocus = 0, inward = 0;
    float shrink = 0;
    frame->GetDefocusValues(&defocus, &inward, &shrink);
    EXPECT_EQ(defocus, 9);
    EXPECT_EQ(inward, 1);
    EXPECT_EQ(shrink, 0.5f);
    const tJunkMaskStructure exclusion = frame->GetExclusionMask(nullptr);
    EXPECT_EQ(exclusion.rect.bottom, 9);
    EXPECT_EQ(exclusion.shape, kRect) << "an unknown kind becomes a rectangle";
    tJunkMaskStructure masks[4];
    frame->GetJunkMaskData(masks);
    EXPECT_EQ(masks[1].shape, kOval);
    EXPECT_EQ(masks[2].shape, kOval);

    // A new composite frame starts from the default key too.
    TDropPreviewImage* composite = frameIn(kPreviewModeDragAndDrop);
    composite->SetDoComposite(true);
    EXPECT_EQ(composite->GetChromaKeyMgr()->GetParameterCopy().center_b, 180.0f);

    // The record a new picture takes without a template: the defaults.
    auto record = blankRecord();
    loadFromDefault(record.get());
    EXPECT_EQ(record->coefficients.center_b, 180.0f);
    EXPECT_EQ(record->defocus, 9);
    EXPECT_EQ(record->garbageMask1Shape, kOval);
    EXPECT_EQ(record->exclusionMask.rect.bottom, 9);
}

TEST_F(DropPreviewKeyingTest, WhileTheAllToolsWindowSetsUpTheTemplateTheRecordIsLeftAlone) {
    auto record = blankRecord();
    record->head.shift = Point{6, 7};
    record->defocus = 3;
    ASSERT_TRUE(saveCKPropertiesToFile(picture(1), record.get()));
    bool setup = true;
    std::vector<TDropPreviewImage*> bound;
    DropPreviewKeyingCalls calls;
    calls.allToolsInSetupMode = [&](TWindow*) { return setup; };
    calls.setOwnerView = [&](TWindow*, TDropPreviewImage* frame) { bound.push_back(frame); };
    InstallDropPreviewKeyingCalls(calls);
    openWindow(FOUR_CHAR_CODE("natw"));

    TDropPreviewImage* frame = frameIn(kPreviewModeChromaKeyTemplate);
    frame->LoadImage(1, false);
    EXPECT_EQ(frame->GetShift().v, 0);
    frame->SetShift(Point{20, 20});
    frame->SaveCKPropertiesToFile();
    const auto unchanged = stored(1);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(std::memcmp(unchanged.get(), record.get(), sizeof *record), 0);
    EXPECT_TRUE(bound.empty());

    setup = false;
    frame->LoadImage(1, false);
    EXPECT_EQ(frame->GetShift().v, 6);
    EXPECT_EQ(frame->GetShift().h, 7);
    EXPECT_EQ(bound, std::vector<TDropPreviewImage*>{frame}) << "the all-tools window shows the values loaded";
}

TEST_F(DropPreviewKeyingTest, TheTemplatesCompanionFileIsWrittenOnlyWhenItDiffersAndAfterAsking) {
    ScopedScriptedAlerts alerts;
    const FSSpec companion = specIn(tree() / "app", "CK Page.ck");
    TDropPreviewImage* frame = frameIn(kPreviewModeChromaKeyTemplate, 90);
    alerts->clear();
    frame->LoadImage(1, false);
    frame->SetShift(Point{10, 4});
    mySaturation = 0.5;
    frame->SaveCKPropertiesWithCKFile(false);
    auto held = blankRecord();
    ASSERT_TRUE(loadCKPropertiesFromTemplateFile(companion, held.get()));
    EXPECT_EQ(held->head.shift.v, 10) << "the template keeps the shift as the frame shows it";
    EXPECT_EQ(held->head.shift.h, 4);
    myCocoaImageColorAdjustInfo colour{};
    ASSERT_TRUE(loadColorAdjustFromFile(companion, &colour));
    EXPECT_EQ(colour.values[0], 0.5f);

    // The same settings: nothing asked and nothing written (the colour record stays as it was).
    mySaturation = 0.75;
    frame->SaveCKPropertiesWithCKFile(true);
    EXPECT_EQ(alerts->count(), 0u);
    ASSERT_TRUE(loadColorAdjustFromFile(companion, &colour));
    EXPECT_EQ(colour.values[0], 0.5f);

    // Other settings: alert 1040 asks; its item 2 cancels, its item 1 writes.
    frame->SetShift(Point{1, 1});
    alerts->answer({kCKTemplateRecordDiffersCancelItem, 1});
    frame->SaveCKPropertiesWithCKFile(true);
    ASSERT_TRUE(loadCKPropertiesFromTemplateFile(companion, held.get()));
    EXPECT_EQ(held->head.shift.v, 10);
    frame->SaveCKPropertiesWithCKFile(true);
    ASSERT_TRUE(loadCKPropertiesFromTemplateFile(companion, held.get()));
    EXPECT_EQ(held->head.shift.v, 1);
    EXPECT_EQ(alerts->alertIDs(),
              (std::vector<SInt16>{kCKTemplateRecordDiffersAlertID, kCKTemplateRecordDiffersAlertID}));

    // Loading from the template: its record goes into the picture's file, its colour record to the sliders.
    frame->LoadCKPropertiesFromTemplateFile();
    const auto record = stored(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->head.shift.v, 1);
    EXPECT_EQ(std::memcmp(&record->coefficients, &held->coefficients, sizeof held->coefficients), 0);
    mySaturation = 1;
    frame->LoadCKColorAdjustPropertiesFromTemplateFile();
    EXPECT_EQ(mySaturation, 0.75);

    // What a new picture takes in the template mode, and only there.
    auto fromTemplate = blankRecord();
    EXPECT_TRUE(loadFromTemplateFile(fromTemplate.get(), &colour));
    EXPECT_EQ(fromTemplate->head.shift.v, 1);
    previewIn(kPreviewModeTemplateOneUp);
    EXPECT_FALSE(loadFromTemplateFile(fromTemplate.get(), &colour));
    mySaturation = 1;

    // A template name that leaves no room for ".ck" names no companion: nothing is written beside it.
    TPreviewImageWindow* window = previewIn(kPreviewModeChromaKeyTemplate);
    const std::string longName(61, 'T');
    window->SetTemplateSpec(specIn(tree() / "app", longName));
    FSSpec none{};
    EXPECT_FALSE(CurrentCKCompanionFile(none));
    TDropPreviewImage* longNamed = frameIn(kPreviewModeChromaKeyTemplate);
    window->SetTemplateSpec(specIn(tree() / "app", longName));
    longNamed->LoadImage(1, false);
    longNamed->SaveCKPropertiesWithCKFile(false);
    for (const auto& entry : fs::directory_iterator(tree() / "app"))
        EXPECT_EQ(entry.path().filename().string().find(longName), std::string::npos);
}

TEST_F(DropPreviewKeyingTest, SetAsDefaultGivesTheOneUpDefaultsTheFramesPlacementOnceAgreed) {
    ScopedScriptedAlerts alerts;
    TDropPreviewImage* frame = frameIn(kPreviewModeTemplateOneUp);
    alerts->clear();
    frame->LoadImage(1, false);
    frame->SetShift(Point{3, -2});
    frame->SetZoomLevel(4);
    alerts->answer({1, kSetAsDefaultAgreeItem});
    frame->SetSettingsAsDefault();
    EXPECT_EQ(getMyNewOneUpPrefs()->ckZoom, 0) << "cancelled";
    frame->SetSettingsAsDefault();
    EXPECT_EQ(getMyNewOneUpPrefs()->ckOffsetV, 3);
    EXPECT_EQ(getMyNewOneUpPrefs()->ckOffsetH, -2);
    EXPECT_EQ(getMyNewOneUpPrefs()->ckZoom, 4);
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kSetAsDefaultAlertID, kSetAsDefaultAlertID}));
}

TEST_F(DropPreviewKeyingTest, TheMaskFilesAskForAFileAndSaveNothingWhereTheyCannot) {
    struct Row {
        const char* name;
        long command;
        SInt16 displayMode;
        bool chosen;
        bool written;
    };
    const Row rows[] = {
        {"mask only", 1247, 0, true, true},
        {"mask only while the mask shows", 1247, 1, true, true},
        {"picture with its mask", 1248, 0, true, true},
        {"keyed picture with its mask", 1249, 0, true, true},
        {"keyed picture while the mask shows", 1249, 1, true, false},
        {"cancelled", 1247, 0, false, false},
        {"another command", 1250, 0, true, false},
    };
    const short savedType = getCurrentSaveAsType();
    setCurrentSaveAsType(kImageKindPhotoshop);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FSSpec target = specIn(tree() / "app", "mask.psd");
        fs::remove(tree() / "app" / "mask.psd");
        int asked = 0;
        ShellDialogs dialogs;
        dialogs.saveFile = [&](FSSpec* file, ConstStr255Param, OSType, ConstStr255Param) -> OSErr {
            ++asked;
            if (!row.chosen)
                return OSErr(userCanceledErr);
            *file = target;
            return noErr;
        };
        InstallShellDialogs(dialogs);
        TDropPreviewImage* frame = frameIn(kPreviewModeDragAndDrop);
        frame->SaveMask(1247);
        EXPECT_EQ(asked, 0) << "nothing without a keyed picture";
        frame->SetDoComposite(true);
        frame->LoadImage(1, false);
        ASSERT_NE(frame->GetCompositeOffscreen(), nullptr);
        frame->GetChromaKeyMgr()->SetDisplayMode(row.displayMode);
        frame->SaveMask(row.command);
        EXPECT_EQ(asked, row.command == 1250 || (row.command == 1249 && row.displayMode == 1) ? 0 : 1);
        EXPECT_EQ(fs::exists(tree() / "app" / "mask.psd"), row.written);
        EXPECT_EQ(frame->GetChromaKeyMgr()->GetDisplayMode(), row.displayMode) << "the keyer shows what it showed";
        if (row.written) {
            GWorldPtr saved = getGWorldFromFileSpec(target);
            ASSERT_NE(saved, nullptr);
            const Rect bounds = myGetPortRect(saved);
            EXPECT_EQ(bounds.right - bounds.left, 40);
            EXPECT_EQ(bounds.bottom - bounds.top, 30);
            myDisposeGWorld(saved, false);
        }
        ResetShellDialogs();
    }
    setCurrentSaveAsType(savedType);
}

TEST_F(DropPreviewKeyingTest, TheChromaKeyPageIsRenderedOnlyInTheTemplateModes) {
    // A template of 2 by 1 inches with one frame in the templates folder, shown in mode 6.
    writeOneFrameTemplate(tree() / "app" / "CK Page", 2);
    getMyNewOneUpPrefs()->ckZoomDpi = 144;
    getMyNewOneUpPrefs()->zoomTemplateName[0] = 0;

    TPreviewImageWindow* window = previewIn(kPreviewModeChromaKeyTemplate);
    window->SetNewCKTemplate(specIn(tree() / "app", "CK Page"));
    TView* main = window->GetPreviewMainView(kPreviewModeChromaKeyTemplate);
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view")));
    ASSERT_NE(page, nullptr);
    auto* frame = dynamic_cast<TDropPreviewImage*>(page->GetFirstViewOfType(TDropView::kFrameIdentifier));
    ASSERT_NE(frame, nullptr);
    frame->LoadImage(1, false);

    struct Row {
        SInt16 kind;
        bool rendered;
    };
    // Kind 3 without its zoom template renders the current page as kind 1 does.
    for (const Row& row : {Row{1, true}, Row{3, true}, Row{4, false}, Row{0, false}}) {
        SCOPED_TRACE(row.kind);
        GWorldPtr rendered = frame->CreateCKOffscreen(row.kind);
        EXPECT_EQ(rendered != nullptr, row.rendered);
        if (rendered != nullptr) {
            const Rect bounds = myGetPortRect(rendered);
            EXPECT_EQ(bounds.right - bounds.left, 288) << "at the one-up preview resolution";
            EXPECT_EQ(bounds.bottom - bounds.top, 144);
            myDisposeGWorld(rendered, false);
        }
    }

    // Kind 3 renders the one-up zoom template with the page's pictures.
    fs::create_directories(tree() / "app" / "CK Templates");
    writeOneFrameTemplate(tree() / "app" / "CK Templates" / "Zoom", 1);
    std::memcpy(getMyNewOneUpPrefs()->zoomTemplateName, "\x04Zoom", 5);
    GWorldPtr zoomed = frame->CreateCKOffscreen(3);
    ASSERT_NE(zoomed, nullptr);
    EXPECT_EQ(myGetPortRect(zoomed).right, 144) << "the zoom template's page";
    myDisposeGWorld(zoomed, false);
    EXPECT_EQ(frame->GetSubViews().size(), 0u) << "its page view is freed";
    getMyNewOneUpPrefs()->zoomTemplateName[0] = 0;

    // The double click's zoom stores every frame's settings first and shows the page rendered.
    std::vector<std::pair<int, int>> shown;
    DropPreviewKeyingCalls calls;
    calls.showPrintPreview = [&](GWorldPtr rendered, const FSSpec&) {
        const Rect bounds = myGetPortRect(rendered);
        shown.emplace_back(bounds.right - bounds.left, bounds.bottom - bounds.top);
    };
    InstallDropPreviewKeyingCalls(calls);
    frame->SetShift(Point{2, 3});
    frame->DoZoomImage2(1);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{288, 144}}));
    const auto record = stored(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->head.shift.h, 3);
    EXPECT_TRUE(frame->IsSelected()) << "selected afresh in mode 6";

    // Without a call of its own the page goes to the preview window's print preview, which takes it over.
    InstallDropPreviewKeyingCalls({});
    std::vector<TImageFileObject*> previewed;
    PreviewWindowCalls windowCalls = SetPreviewWindowCalls({});
    PreviewWindowCalls withPreview = windowCalls;
    withPreview.printPreviewWithSlideWindow = [&](GWorldPtr first, GWorldPtr second, SInt16 rows, SInt16 columns,
                                                  TImageFileObject* image, TImageFileObject*) -> SInt16 {
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(rows * columns, 1);
        EXPECT_EQ(myGetPortRect(first).right, 288);
        previewed.push_back(image);
        myDisposeGWorld(first, false);
        return 0;
    };
    SetPreviewWindowCalls(withPreview);
    frame->DoZoomImage2(1);
    SetPreviewWindowCalls(windowCalls);
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(previewed[0], getCurrentInputHandler()->ImageAt(1)) << "with the picture's image";

    // The mode change frees the page with its frames.
    TDropPreviewImage* outside = frameIn(kPreviewModeDragAndDrop);
    EXPECT_EQ(outside->CreateCKOffscreen(1), nullptr) << "outside the template modes";
}

// With the option and command keys held, a picture the operator puts into a frame of the preview window is printed
// at once, through the processor; a page step's loading never prints.
TEST_F(DropPreviewKeyingTest, OptionAndCommandPrintThePictureAtOnce) {
    std::vector<PreviewPrintRequest> printed;
    PreviewWindowCalls saved = SetPreviewWindowCalls({});
    PreviewWindowCalls withPrint = saved;
    withPrint.print = [&](const PreviewPrintRequest& request) -> SInt16 {
        printed.push_back(request);
        return 0;
    };
    SetPreviewWindowCalls(withPrint);
    TDropPreviewImage* frame = frameIn(kPreviewModeDragAndDrop);
    struct Row {
        UInt16 modifiers;
        bool load;
        size_t prints;
    };
    for (const Row& row : {Row{0, false, 0}, Row{optionKey, false, 0}, Row{cmdKey, false, 0},
                           Row{optionKey | cmdKey, true, 0}, Row{optionKey | cmdKey, false, 1}}) {
        SCOPED_TRACE(testing::Message() << row.modifiers << (row.load ? " load" : " preview"));
        printed.clear();
        input::SetModifiers(row.modifiers);
        if (row.load)
            frame->LoadImage(1, false);
        else
            frame->PreviewImage(1, false);
        input::SetModifiers(0);
        ASSERT_EQ(printed.size(), row.prints);
        if (row.prints > 0) {
            EXPECT_TRUE(printed[0].throughProcessor);
            EXPECT_FALSE(printed[0].preview);
            EXPECT_FALSE(printed[0].rush);
        }
    }
    SetPreviewWindowCalls(saved);
}

// The page's first picture view takes the template's companion record into its picture's file.
TEST_F(DropPreviewKeyingTest, ThePageCallLoadsTheTemplatesSettingsIntoTheFirstPicture) {
    auto record = blankRecord();
    record->head.zoom = 3;
    record->defocus = 4;
    ASSERT_TRUE(saveCKPropertiesToTemplateFile(specIn(tree() / "app", "CK Page.ck"), record.get()));
    TPreviewImageWindow* window = previewIn(kPreviewModeChromaKeyTemplate);
    auto* page = new TDropView;
    page->SetFrame(CLongRect_AC(0, 0, 100, 100), false);
    window->AddSubView(page);
    auto* frame = new TDropPreviewImage;
    frame->SetIdentifier(TDropView::kFrameIdentifier);
    frame->SetFrame(CLongRect_AC(0, 0, 40, 30), false);
    page->AddSubView(frame);
    frame->LoadImage(2, false);
    TPreviewPageView& asked = *page;
    asked.LoadCKPropertiesFromTemplateFile(window->GetTemplateSpec());
    const auto taken = stored(2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->head.zoom, 3);
    EXPECT_EQ(frame->GetZoomLevel(), 3) << "the picture is shown again with the template's settings";
    SInt16 defocus = 0;
    frame->GetDefocusValues(&defocus, nullptr, nullptr);
    EXPECT_EQ(defocus, 4);
}

// What the preview window reads of the page's frames: their pictures in frame order (an empty frame and a view that
// is no frame left out), put back the n-th into the n-th frame (a position past the list leaves its frame as it
// is), the first frame and the selected one.
TEST_F(DropPreviewKeyingTest, ThePageAnswersThePreviewWindowForItsFrames) {
    TPreviewImageWindow* window = previewIn(kPreviewModeTemplateOneUp);
    auto* page = new TDropView;
    page->SetFrame(CLongRect_AC(0, 0, 100, 100), false);
    window->AddSubView(page);
    auto* other = new TView;
    other->SetIdentifier(FOUR_CHAR_CODE("text"));
    page->AddSubView(other);
    std::vector<TDropPreviewImage*> frames;
    for (SInt16 image : {2, 0, 1}) {
        auto* frame = new TDropPreviewImage;
        frame->SetIdentifier(TDropView::kFrameIdentifier);
        frame->SetFrame(CLongRect_AC(0, 0, 40, 30), false);
        page->AddSubView(frame);
        if (image > 0)
            frame->LoadImage(image, false);
        frames.push_back(frame);
    }
    TPreviewPageView& asked = *page;
    EXPECT_EQ(asked.GetImagesUsed(), (std::vector<SInt32>{2, 1}));
    asked.SetImagesUsed({1, 99});
    EXPECT_EQ(frames[0]->GetImageNumber(), 1);
    EXPECT_EQ(frames[1]->GetImageNumber(), 0);
    EXPECT_EQ(frames[2]->GetImageNumber(), 1);
    EXPECT_EQ(asked.FirstPictureView(), static_cast<TPreviewPictureView*>(frames[0]));
    EXPECT_EQ(asked.SelectedPictureView(), nullptr);
    frames[2]->SetSelected(true);
    EXPECT_EQ(asked.SelectedPictureView(), static_cast<TPreviewPictureView*>(frames[2]));
    frames[2]->SetSelected(false);
}

// In the large preview the first click selects the picture and the next moves it at once, with no wait.
TEST_F(DropPreviewKeyingTest, TheLargePreviewSelectsThenMovesThePictureAtOnce) {
    ScopedVirtualClock clock(500);
    TWindow* large = openWindow(FOUR_CHAR_CODE("mdpv"));
    auto* frame = new TDropPreviewImage;
    frame->SetFrame(CLongRect_AC(0, 0, 40, 30), false);
    large->AddSubView(frame);
    frame->LoadImage(1, false);
    EventRecord record{};
    record.what = mouseDown;
    record.when = TickCount();
    TToolboxEvent click(record, 1);
    CLongPoint_AC where(5, 5);
    const size_t pending = fApp->CountPendingCommands();
    frame->DoMouseCommand(where, &click, CPoint_AC(0, 0));
    EXPECT_TRUE(frame->IsSelected());
    EXPECT_EQ(fApp->CountPendingCommands(), pending);
    frame->DoMouseCommand(where, &click, CPoint_AC(0, 0));
    EXPECT_EQ(fApp->CountPendingCommands(), pending + 1) << "the frame dragger";
    EXPECT_EQ(TickCount(), 500u);
    EXPECT_FALSE(frame->WillingToResignTarget());
}

// In mode 6 the first click on a picture selects it and starts its editing in the all-tools window; a contextual
// click (control, or control with caps lock) also posts the picture's pop-up. With the all-tools window shown only
// the contextual click is taken here.
TEST_F(DropPreviewKeyingTest, InModeSixAClickStartsEditingAndTheContextualClickOpensThePopUp) {
    struct Row {
        const char* name;
        bool toolsShown;
        UInt16 modifiers;
        bool editing;
        size_t posted;
    };
    const Row rows[] = {
        {"tools hidden, a click", false, 0, true, 0},
        {"tools hidden, control", false, controlKey, true, 1},
        {"tools hidden, control with caps lock", false, UInt16(controlKey | alphaLock), true, 1},
        {"tools shown, control", true, controlKey, false, 1},
        {"tools shown, control with shift: a plain click", true, UInt16(controlKey | shiftKey), false, 0},
    };
    previewIn(kPreviewModeChromaKeyTemplate);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TWindow* tools = openWindow(FOUR_CHAR_CODE("natw"));
        tools->SetFloating(true);
        tools->Show(row.toolsShown, false);
        TDropPreviewImage* frame = frameIn(kPreviewModeChromaKeyTemplate);
        frame->LoadImage(1, false);
        EventRecord record{};
        record.what = mouseDown;
        record.modifiers = row.modifiers;
        TToolboxEvent click(record, 1);
        CLongPoint_AC where(5, 5);
        const size_t pending = fApp->CountPendingCommands();
        frame->DoMouseCommand(where, &click, CPoint_AC(0, 0));
        EXPECT_EQ(frame->IsSelected(), !row.toolsShown || row.posted == 0);
        EXPECT_EQ(frame->IsEditing(), row.editing);
        EXPECT_TRUE(tools->IsShown());
        EXPECT_EQ(fApp->CountPendingCommands(), pending + row.posted);
        tools->Close();
        fWindows.pop_back();
    }
}

// In mode 6 a picture the operator puts into a frame is edited at once: the frame is selected and the target, the
// all-tools window opens for it and the palette buttons come to the front. A page step, or
// another mode, starts no editing.
TEST_F(DropPreviewKeyingTest, InModeSixAPicturePutIntoAFrameIsEditedAtOnce) {
    struct Row {
        const char* name;
        SInt16 mode;
        bool buttons; // the palette buttons window is there
        bool pageStep;
        bool editing;
    };
    const Row rows[] = {
        {"mode 6", kPreviewModeChromaKeyTemplate, true, false, true},
        {"mode 6 without the palette buttons", kPreviewModeChromaKeyTemplate, false, false, true},
        {"mode 6, a page step", kPreviewModeChromaKeyTemplate, true, true, false},
        {"mode 5", kPreviewModeTemplateOneUp, true, false, false},
        {"mode 3", kPreviewModeDragAndDrop, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDropPreviewImage* frame = frameIn(row.mode);
        auto* tools = new TWindow;
        tools->SetIdentifier(FOUR_CHAR_CODE("natw"));
        tools->SetFloating(true);
        tools->Open();
        tools->Show(false, false);
        TWindow* buttons = nullptr;
        if (row.buttons) {
            buttons = new TWindow;
            buttons->SetIdentifier(FOUR_CHAR_CODE("pabu"));
            buttons->SetFloating(true);
            buttons->Open();
        }
        // Another palette in front of the palette buttons.
        auto* palette = new TWindow;
        palette->SetIdentifier(FOUR_CHAR_CODE("rgbw"));
        palette->SetFloating(true);
        palette->Open();
        if (row.pageStep)
            frame->LoadImage(1, false);
        else
            frame->PreviewImage(1, false);
        EXPECT_EQ(frame->IsEditing(), row.editing);
        EXPECT_EQ(frame->IsSelected(), row.editing);
        EXPECT_EQ(frame->IsTarget(), row.editing);
        EXPECT_EQ(tools->IsShown(), row.editing);
        if (buttons != nullptr) {
            const auto& windows = fApp->GetWindows();
            const auto at = [&](TWindow* w) { return std::find(windows.begin(), windows.end(), w) - windows.begin(); };
            EXPECT_EQ(at(buttons) < at(palette), row.editing) << "the palette buttons in front";
            buttons->Close();
        }
        palette->Close();
        frame->StopEdit();
        frame->SetSelected(false);
        tools->Close();
    }
}

// A frame of image size 2 zooms into its picture's full-screen preview, as the input list reads it (not turned
// with the frame); any other size into the frame's own picture.
TEST_F(DropPreviewKeyingTest, ImageSizeTwoZoomsIntoTheFullScreenPreview) {
    Rect shownBounds{};
    int shown = 0;
    InputPreviewCalls calls;
    calls.doPrintPreview = [&](GWorldPtr picture, const CStr255_AC&, TImageFileObject*) {
        shownBounds = myGetPortRect(picture);
        ++shown;
        return false;
    };
    InstallInputPreviewCalls(calls);
    getMyPreviewPrefs()->zoomFullResolution = 0;
    for (SInt16 size : {SInt16(1), SInt16(2)}) {
        SCOPED_TRACE(size);
        TDropPreviewImage* frame = frameIn(kPreviewModeDragAndDrop, 90);
        frame->SetImageSize(size);
        frame->LoadImage(1, false);
        shown = 0;
        frame->DoZoomImage(false);
        ASSERT_EQ(shown, 1);
        const bool landscape = shownBounds.right - shownBounds.left > shownBounds.bottom - shownBounds.top;
        EXPECT_EQ(landscape, size == 2) << "the frame's picture is turned by its quarter turn";
    }
    ResetInputPreviewCalls();
}

// After a print in mode 6 the picture the operator was editing is selected and edited again; an empty frame is not.
TEST_F(DropPreviewKeyingTest, ThePageCallEditsThePictureAgain) {
    for (bool picture : {true, false}) {
        SCOPED_TRACE(picture ? "a picture" : "an empty frame");
        auto* tools = new TWindow;
        tools->SetIdentifier(FOUR_CHAR_CODE("natw"));
        tools->SetFloating(true);
        tools->Open();
        tools->Show(false, false);
        TDropPreviewImage* frame = frameIn(kPreviewModeChromaKeyTemplate);
        if (picture)
            frame->LoadImage(1, false);
        TPreviewPictureView& asked = *frame;
        EXPECT_EQ(asked.EditPictureAgain(), picture);
        EXPECT_EQ(frame->IsSelected(), picture);
        EXPECT_EQ(frame->IsEditing(), picture);
        EXPECT_EQ(tools->IsShown(), picture);
        frame->StopEdit();
        frame->SetSelected(false);
        tools->Close();
    }
}

// Editing needs a picture: without one the operator is told and no tool window opens.
TEST_F(DropPreviewKeyingTest, EditingAnEmptyFrameAsksForAPicture) {
    ScopedScriptedAlerts alerts;
    TWindow* tools = openWindow(FOUR_CHAR_CODE("natw"));
    tools->Show(false, false);
    TDropPreviewImage* frame = frameIn(kPreviewModeChromaKeyTemplate);
    const size_t before = alerts->count();
    frame->StartEdit();
    EXPECT_FALSE(tools->IsShown());
    EXPECT_FALSE(frame->IsEditing());
    ASSERT_EQ(alerts->count(), before + 1);
    EXPECT_EQ(alerts->alertIDs().back(), kMessageAlertID);
}

// Before a print or a keyed preview the window keeps the settings being edited in the pictures' files: in the one-up
// mode the one-up view's shift and zoom, in the chroma-key modes the keying of every frame on the page, and nothing
// in the other modes (the drag-and-drop page's frames included). Each row edits with values of its own, so a
// record left by an earlier row does not count.
TEST_F(DropPreviewKeyingTest, TheWindowKeepsTheEditedSettingsOfItsModeInThePicturesFiles) {
    struct Row {
        SInt16 mode;
        bool oneUpKept, keyingKept;
    };
    const Row rows[] = {{kPreviewModeSingleImage, false, false},  {kPreviewModeSideBySide, false, false},
                        {kPreviewModeDragAndDrop, false, false},  {kPreviewModeOneUpOverlay, true, false},
                        {kPreviewModeTemplateOneUp, false, true}, {kPreviewModeChromaKeyTemplate, false, true}};
    // The pictures' files keep the one-up settings.
    const SInt16 keptProperties = getInputKeepImageProperties();
    setInputKeepImageProperties(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        TPreviewImageWindow* window = previewIn(row.mode);
        const SInt16 zoom = SInt16(20 + row.mode);
        const Point shift{SInt16(row.mode), SInt16(2 * row.mode)};
        // The one-up view edits picture 1; a frame of the page edits picture 2.
        bool edited = false;
        if (auto* oneUp = dynamic_cast<TOneUpPreviewImage*>(window->FindSubView(FOUR_CHAR_CODE("cpic")))) {
            oneUp->PreviewImage(getCurrentInputHandler()->ImageAt(1), false);
            oneUp->ZoomWithValue(zoom);
            edited = true;
        }
        TView* main = window->GetPreviewMainView(row.mode);
        if (auto* page =
                dynamic_cast<TDropView*>(main != nullptr ? main->FindSubView(FOUR_CHAR_CODE("view")) : nullptr)) {
            auto* frame = new TDropPreviewImage;
            frame->SetFrame(CLongRect_AC(0, 0, 40, 30), false);
            page->AddSubView(frame);
            frame->LoadImage(2, false);
            ASSERT_TRUE(frame->HasPicture());
            frame->SetShift(shift);
            edited = true;
        }
        EXPECT_EQ(edited, row.mode >= kPreviewModeDragAndDrop);

        window->SaveCurrentImageSettings();
        tImageProperties oneUpRecord{};
        const bool oneUpKept = loadPropertiesFromFile(picture(1), &oneUpRecord) && oneUpRecord.zoom == zoom;
        const auto keying = stored(2);
        const bool keyingKept = keying != nullptr && keying->head.shift.v == shift.v && keying->head.shift.h == shift.h;
        EXPECT_EQ(oneUpKept, row.oneUpKept);
        EXPECT_EQ(keyingKept, row.keyingKept);
    }
    // The window's print command keeps them first, whatever becomes of the print (here it is refused).
    TPreviewImageWindow* window = previewIn(kPreviewModeChromaKeyTemplate);
    auto* page = dynamic_cast<TDropView*>(
        window->GetPreviewMainView(kPreviewModeChromaKeyTemplate)->FindSubView(FOUR_CHAR_CODE("view")));
    ASSERT_NE(page, nullptr);
    auto* frame = new TDropPreviewImage;
    frame->SetFrame(CLongRect_AC(0, 0, 40, 30), false);
    page->AddSubView(frame);
    frame->LoadImage(2, false);
    frame->SetShift(Point{11, 12});
    EXPECT_NE(window->Print(kPreviewModeChromaKeyTemplate, true, false, false, false), 0);
    const auto printed = stored(2);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->head.shift.v, 11);
    EXPECT_EQ(printed->head.shift.h, 12);
    setInputKeepImageProperties(keptProperties);
}

// Outside the template modes the frame edits as the preview image does: with a picture the editing starts, without
// one the operator is asked for a picture. The large preview never edits.
TEST_F(DropPreviewKeyingTest, OutsideTheTemplateModesTheFrameEditsAsAPreviewImage) {
    ScopedScriptedAlerts alerts;
    struct Row {
        const char* name;
        bool picture;
        bool editing;
        size_t asked;
    };
    const Row rows[] = {{"with a picture", true, true, 0}, {"without a picture", false, false, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDropPreviewImage* frame = frameIn(kPreviewModeDragAndDrop);
        if (row.picture)
            frame->LoadImage(1, false);
        const size_t before = alerts->count();
        frame->StartEdit();
        EXPECT_EQ(frame->IsEditing(), row.editing);
        EXPECT_EQ(alerts->count(), before + row.asked);
    }
    TWindow* large = openWindow(FOUR_CHAR_CODE("mdpv"));
    auto* frame = new TDropPreviewImage;
    frame->SetFrame(CLongRect_AC(0, 0, 40, 30), false);
    large->AddSubView(frame);
    frame->LoadImage(1, false);
    const size_t before = alerts->count();
    frame->StartEdit();
    EXPECT_FALSE(frame->IsEditing()) << "the large preview";
    EXPECT_EQ(alerts->count(), before);
}

// Zoom kind 0 is the preview image's zoom: the picture as the frame shows it (turned with the frame) goes to the
// print preview with its list entry; an empty frame shows nothing. In mode 6 the picture is then selected again and
// edited.
TEST_F(DropPreviewKeyingTest, ZoomKindZeroShowsTheFramesPictureInThePrintPreview) {
    struct Shown {
        Rect bounds{};
        TImageFileObject* image = nullptr;
        int count = 0;
    } shown;
    InputPreviewCalls calls;
    calls.doPrintPreview = [&shown](GWorldPtr picture, const CStr255_AC&, TImageFileObject* image) {
        shown.bounds = myGetPortRect(picture);
        shown.image = image;
        ++shown.count;
        return false;
    };
    InstallInputPreviewCalls(calls);
    getMyPreviewPrefs()->zoomFullResolution = 0;
    struct Row {
        const char* name;
        SInt16 mode;
        SInt16 start;
        bool picture;
        int shown;
        bool editing;
    };
    const Row rows[] = {
        {"mode 5", kPreviewModeTemplateOneUp, 0, true, 1, false},
        {"mode 5, a frame turned by a quarter", kPreviewModeTemplateOneUp, 90, true, 1, false},
        {"mode 3", kPreviewModeDragAndDrop, 0, true, 1, false},
        {"an empty frame", kPreviewModeTemplateOneUp, 0, false, 0, false},
        {"mode 6", kPreviewModeChromaKeyTemplate, 0, true, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TWindow* tools = nullptr;
        if (row.mode == kPreviewModeChromaKeyTemplate) {
            tools = openWindow(FOUR_CHAR_CODE("natw"));
            tools->SetFloating(true);
            tools->Show(false, false);
        }
        TDropPreviewImage* frame = frameIn(row.mode, row.start);
        if (row.picture)
            frame->LoadImage(1, false);
        shown = Shown{};
        frame->DoZoomImage2(0);
        EXPECT_EQ(shown.count, row.shown);
        if (row.shown > 0) {
            ASSERT_NE(frame->GetPicture(), nullptr);
            const Rect picture = myGetPortRect(frame->GetPicture());
            EXPECT_EQ(shown.image, fHandler.ImageAt(1));
            EXPECT_EQ(shown.bounds.right - shown.bounds.left, picture.right - picture.left);
            EXPECT_EQ(shown.bounds.bottom - shown.bounds.top, picture.bottom - picture.top);
            if (row.start == 90) {
                EXPECT_GT(picture.bottom - picture.top, picture.right - picture.left) << "turned with the frame";
            }
        }
        EXPECT_EQ(frame->IsEditing(), row.editing);
        if (tools != nullptr) {
            EXPECT_TRUE(frame->IsSelected());
            EXPECT_TRUE(tools->IsShown());
        }
    }
    ResetInputPreviewCalls();
}

// A click with the select tool on a selected picture outside the template modes is the preview image's: a double
// click zooms the picture, a control-click opens its pop-up, a plain click does neither.
TEST_F(DropPreviewKeyingTest, TheSelectToolsClickOnASelectedPictureIsThePreviewImages) {
    int zoomed = 0;
    InputPreviewCalls calls;
    calls.doPrintPreview = [&zoomed](GWorldPtr, const CStr255_AC&, TImageFileObject*) {
        ++zoomed;
        return false;
    };
    InstallInputPreviewCalls(calls);
    struct Row {
        const char* name;
        SInt16 clicks;
        UInt16 modifiers;
        int zoomed;
        size_t posted;
    };
    const Row rows[] = {
        {"a double click", 2, 0, 1, 0},
        {"a control-click", 1, controlKey, 0, 1},
        {"a plain click", 1, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDropPreviewImage* frame = frameIn(kPreviewModeDragAndDrop);
        frame->LoadImage(1, false);
        frame->SetSelected(true);
        EventRecord record{};
        record.what = mouseDown;
        record.modifiers = row.modifiers;
        record.when = TickCount();
        TToolboxEvent click(record, row.clicks);
        CLongPoint_AC where(5, 5);
        zoomed = 0;
        const size_t pending = fApp->CountPendingCommands();
        frame->DoMouseCommand(where, &click, CPoint_AC(0, 0));
        EXPECT_EQ(zoomed, row.zoomed);
        EXPECT_EQ(fApp->CountPendingCommands(), pending + row.posted);
        EXPECT_TRUE(frame->IsSelected());
    }
    ResetInputPreviewCalls();
}

// The settings a frame stores in the template modes, at the end of a move or by a reset, are announced on the list:
// another frame that shows the same picture shows it anew with them, one with another picture keeps its own.
// Outside the template modes nothing is announced.
TEST_F(DropPreviewKeyingTest, StoredSettingsAreAnnouncedToTheOtherViewsOfThePicture) {
    enum class Action { move, reset };
    struct Row {
        const char* name;
        SInt16 mode;
        Action action;
        Point same;
    };
    const Point own{1, 1};
    const Row rows[] = {
        {"mode 5, a move", kPreviewModeTemplateOneUp, Action::move, {6, 9}},
        {"mode 6, a reset", kPreviewModeChromaKeyTemplate, Action::reset, {0, 0}},
        {"mode 3, a move", kPreviewModeDragAndDrop, Action::move, own},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TDropPreviewImage* frames[3] = {frameIn(row.mode), frameIn(row.mode), frameIn(row.mode)};
        for (TDropPreviewImage* frame : frames)
            frame->HandlePostCreate(nullptr);
        frames[0]->LoadImage(1, false);
        frames[1]->LoadImage(1, false);
        frames[2]->LoadImage(2, false);
        frames[1]->SetShift(own);
        frames[2]->SetShift(own);
        frames[0]->SetShift(Point{6, 9});
        if (row.action == Action::move) {
            frames[0]->SetDragging(true);
            frames[0]->SetDragging(false);
        } else {
            frames[0]->Reset();
        }
        EXPECT_EQ(frames[1]->GetShift().v, row.same.v);
        EXPECT_EQ(frames[1]->GetShift().h, row.same.h);
        EXPECT_EQ(frames[1]->GetImageNumber(), 1);
        EXPECT_EQ(frames[2]->GetShift().v, own.v) << "another picture";
        EXPECT_EQ(frames[2]->GetShift().h, own.h);
        for (TDropPreviewImage* frame : frames) {
            fPreview->RemoveSubView(frame);
            delete frame;
        }
    }
}

// The frame takes pictures dragged from the thumbnails as the preview image does: it is their drop target once
// (made again only when it moves to another window), and the drop shows the picture in it.
TEST_F(DropPreviewKeyingTest, APictureDroppedFromTheThumbnailsShowsInTheFrame) {
    TDropPreviewImage* frame = frameIn(kPreviewModeDragAndDrop);
    frame->HandlePostCreate(nullptr);
    frame->EnsureDropTarget();
    const auto targets = [frame](OSType type) {
        int count = 0;
        for (TDragHandler* handler : *TDragHandler::GetRegistry())
            if (auto* simple = dynamic_cast<TSimpleDragHandler*>(handler);
                simple != nullptr && simple->GetView() == frame && simple->GetAcceptedType() == type)
                ++count;
        return count;
    };
    EXPECT_EQ(targets(FOUR_CHAR_CODE("prim")), 1) << "pictures from the thumbnails";
    EXPECT_EQ(targets(FOUR_CHAR_CODE("drim")), 1) << "pictures from the other frames";
    TLayoutObjectPackage package;
    package.ILayoutObjectPackage(frame, CLongPoint_AC(5, 5), FOUR_CHAR_CODE("prim"), CLongRect_AC(0, 0, 10, 10),
                                 fHandler.ImageAt(2), 0);
    HandleShowPI(frame, CLongPoint_AC(5, 5), &package);
    EXPECT_EQ(frame->GetImageNumber(), 2);
    EXPECT_EQ(frame->GetImage(), fHandler.ImageAt(2));
    EXPECT_TRUE(frame->HasPicture());
}

// A picture shown from the list in the template modes asks for the partner template of its orientation. Opening it
// rebuilds the page and frees the frame that heard the change, so the switch waits for the next pass of the event
// loop, and the new page's frame shows the picture then. A template that fits, no partner or the switch turned off:
// the template stays and the page's frame shows the picture at once.
TEST_F(DropPreviewKeyingTest, APictureShownFromTheListSwitchesToThePartnerTemplateAfterTheUpdate) {
    writePartnerTemplates();
    for (const PartnerRow& row : kPartnerRows)
        checkPartnerSwitch(row, "the change", [this](TDropPreviewImage*, TImageFileObject* picture) {
            fHandler.GetFileList()->Changed(kShowImage, picture);
        });

    // Of two pictures shown before the pass, the later one decides: a landscape picture after a portrait one keeps
    // the landscape template, and the page shows it.
    getMyNewOneUpPrefs()->matchTemplateOrientation = 1;
    TPreviewImageWindow* shown = previewIn(kPreviewModeTemplateOneUp);
    shown->SetNewCKTemplate(specIn(tree() / "app", "CLASS_LANDSCAPE"));
    fHandler.GetFileList()->Changed(kShowImage, fHandler.ImageAt(2));
    fHandler.GetFileList()->Changed(kShowImage, fHandler.ImageAt(1));
    EXPECT_EQ(fApp->CountPendingCommands(), 1u);
    fApp->PollEvent(false);
    EXPECT_EQ(templateName(shown), "CLASS_LANDSCAPE");
    ASSERT_NE(pageFrame(shown), nullptr);
    EXPECT_EQ(pageFrame(shown)->GetImageNumber(), 1);

    // A picture that leaves the list before the pass is not shown, and the template stays.
    TPreviewImageWindow* window = previewIn(kPreviewModeTemplateOneUp);
    window->SetNewCKTemplate(specIn(tree() / "app", "Class_PORTRAIT"));
    fHandler.GetFileList()->Changed(kShowImage, fHandler.ImageAt(1));
    EXPECT_EQ(fApp->CountPendingCommands(), 1u);
    fHandler.RemoveImageFromList(1);
    fApp->PollEvent(false);
    EXPECT_EQ(templateName(window), "CLASS_PORTRAIT");
}

// A picture that has just arrived from acquisition, while the page follows the list, asks for the partner template
// of its orientation as one shown from the list does, and the new page's frame shows it after the pass; the page
// the arrival is handled by is not rebuilt under it.
TEST_F(DropPreviewKeyingTest, AnAcquiredPictureSwitchesToThePartnerTemplateAfterTheArrival) {
    writePartnerTemplates();
    const tPreviewPrefStruct savedPreview = *getMyPreviewPrefs();
    getMyPreviewPrefs()->dropViewFollowsList = 1;
    fHandler.SetStartSitting(true); // a sitting takes the arriving pictures
    for (const PartnerRow& row : kPartnerRows)
        checkPartnerSwitch(row, "the arrival", [this](TDropPreviewImage*, TImageFileObject* picture) {
            fHandler.GetFileList()->Changed(kAcquiringImage, nullptr);
            fHandler.GetFileList()->Changed(kImageAdded, picture);
        });
    fHandler.SetStartSitting(false);
    *getMyPreviewPrefs() = savedPreview;
}

// In the preview window's template modes every page view starts with the picture of the window's own page: its
// first frame's (0 while that frame is empty); outside them the page's own counters decide.
TEST_F(DropPreviewKeyingTest, APageInTheTemplateModesStartsWithThePictureOfThePreviewPagesFirstFrame) {
    writeOneFrameTemplate(tree() / "app" / "Team_PORTRAIT", 2);
    InstallDropPagePrinting();
    TPrintView page;
    page.fNextImage = 3;
    TPreviewImageWindow* window = previewIn(kPreviewModeTemplateOneUp);
    window->SetNewCKTemplate(specIn(tree() / "app", "Team_PORTRAIT"));
    EXPECT_EQ(page.GetFirstImageFile(), 0) << "the frame is empty";
    fHandler.GetFileList()->Changed(kShowImage, fHandler.ImageAt(2));
    fApp->PollEvent(false);
    EXPECT_EQ(page.GetFirstImageFile(), 2);
    window->DoModeChange(kPreviewModeSingleImage, true);
    EXPECT_EQ(page.GetFirstImageFile(), 3) << "outside the template modes: the next image index";
}

// A picture dropped from the thumbnails on the page's frame in the template modes asks for the partner template of
// its orientation as one shown from the list does. Opening it rebuilds the page and frees the frame the drop is
// still being handled by, so the switch waits for the next pass of the event loop, and the new page's frame shows
// the picture then. Without a switch the frame shows the dropped picture at once.
TEST_F(DropPreviewKeyingTest, APictureDroppedOnTheFrameSwitchesToThePartnerTemplateAfterTheDrop) {
    writePartnerTemplates();
    const auto dropTarget = [](TView* frame) -> TDragHandler* {
        for (TDragHandler* handler : *TDragHandler::GetRegistry())
            if (auto* simple = dynamic_cast<TSimpleDragHandler*>(handler);
                simple != nullptr && simple->GetView() == frame && simple->GetAcceptedType() == FOUR_CHAR_CODE("prim"))
                return handler;
        return nullptr;
    };
    for (const PartnerRow& row : kPartnerRows)
        checkPartnerSwitch(row, "the drop", [&dropTarget](TDropPreviewImage* frame, TImageFileObject* picture) {
            frame->EnsureDropTarget();
            TDragHandler* target = dropTarget(frame);
            ASSERT_NE(target, nullptr);
            TLayoutObjectPackage package;
            package.ILayoutObjectPackage(frame, CLongPoint_AC(5, 5), FOUR_CHAR_CODE("prim"), CLongRect_AC(0, 0, 10, 10),
                                         picture, 0);
            CLongRect_AC bounds;
            GetDropBounds(frame, bounds);
            target->HandleDrop(ViewToGlobalPt(frame, CLongPoint_AC(bounds.left + 1, bounds.top + 1)), &package);
        });

    // A drop and a picture shown from the list before the pass share the one waiting switch, and the later picture
    // decides: the landscape picture shown after a dropped portrait one keeps the landscape template.
    getMyNewOneUpPrefs()->matchTemplateOrientation = 1;
    TPreviewImageWindow* window = previewIn(kPreviewModeTemplateOneUp);
    window->SetNewCKTemplate(specIn(tree() / "app", "CLASS_LANDSCAPE"));
    TDropPreviewImage* frame = pageFrame(window);
    ASSERT_NE(frame, nullptr);
    TLayoutObjectPackage package;
    package.ILayoutObjectPackage(frame, CLongPoint_AC(5, 5), FOUR_CHAR_CODE("prim"), CLongRect_AC(0, 0, 10, 10),
                                 fHandler.ImageAt(2), 0);
    HandleShowPI(frame, CLongPoint_AC(5, 5), &package);
    fHandler.GetFileList()->Changed(kShowImage, fHandler.ImageAt(1));
    EXPECT_EQ(fApp->CountPendingCommands(), 1u);
    fApp->PollEvent(false);
    EXPECT_EQ(templateName(window), "CLASS_LANDSCAPE");
    ASSERT_NE(pageFrame(window), nullptr);
    EXPECT_EQ(pageFrame(window)->GetImageNumber(), 1);
}

} // namespace dropkeying
