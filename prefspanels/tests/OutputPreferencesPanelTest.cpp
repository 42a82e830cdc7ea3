// The output files panel from its view description: it shows the record, the quality slider writes the record at
// once (so after Revert the record keeps the moved value until the panel goes and writes the reverted slider
// back), the change check follows every view, and the panel writes its views back when it goes.
#include "cmake/TestPaths.h"
#include "prefs/OutputPrefs.h"
#include "prefspanels/PrefsClasses.h"
#include "prefspanels/TOutputPreferences.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"

#include <cstring>

namespace {

namespace fs = std::filesystem;

// Each test gets its own window 9600 with view 1048 built inside it, but the record is shared by
// the tests, so the constructor resets it. What a test leaves in the record, and what the panel
// writes as it goes, lasts until the next constructor runs.
class OutputPanel : public FrameworkFixture {
protected:
    OutputPanel() : FrameworkFixture(fs::path(NELV_TEST_DATA_DIR)) {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterPrefsClasses();
        // This comes before the panel is built, because the panel's views take their first values
        // from the record; ShowsTheRecord relies on it for 75, 768 and 512.
        setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
        fWindow = OpenWindow<TWindow>(9600);
        // The cast gives null if the view is missing or of another class. The tests check for that
        // first, since view and moveSlider use fPanel unchecked.
        fPanel = dynamic_cast<TOutputPreferences*>(
            gViewServer->DoCreateViews(nullptr, fWindow->FindSubView(ID("view")), 1048, CLongPoint_AC(1, 18)));
    }
    ~OutputPanel() override {
        closePanel();
        if (fWindow != nullptr)
            fWindow->Close();
        SetResourcesFolders({});
    }
    // Deleting the panel is what writes its views to the record, so a test calls this before
    // reading the written values. Clearing fPanel makes the destructor's second call harmless, but
    // view must not be used afterwards.
    void closePanel() {
        if (fPanel == nullptr)
            return;
        fPanel->GetSuperView()->RemoveSubView(fPanel);
        delete fPanel;
        fPanel = nullptr;
    }
    // The id is four characters and the terminator. An unknown id or a wrong type gives null,
    // which the callers here don't check.
    template <class T> T* view(const char (&id)[5]) { return dynamic_cast<T*>(fPanel->FindSubView(ID(id))); }
    // Sets the value and then hands the panel the control hit a user's drag would cause; the
    // record and the number field are expected to follow from both together.
    void moveSlider(long value) {
        auto* slider = view<TCtlMgr>("scqu");
        slider->SetValue(value, true);
        fPanel->DoEvent(mControlHit, slider, nullptr);
    }

    TWindow* fWindow = nullptr;
    TOutputPreferences* fPanel = nullptr;
};

TEST_F(OutputPanel, ShowsTheRecord) {
    ASSERT_NE(fPanel, nullptr);
    EXPECT_EQ(view<TCtlMgr>("scqu")->GetValue(), 75);
    EXPECT_EQ(view<TCtlMgr>("scqu")->GetMinimum(), 1);
    EXPECT_EQ(view<TCtlMgr>("scqu")->GetMaximum(), 100);
    EXPECT_EQ(view<TNumberText>("qual")->GetValue(), 75);
    EXPECT_EQ(view<TPopup>("typ3")->GetCurrentItem(), 3);
    EXPECT_EQ(view<TNumberText>("hsiz")->GetValue(), 768);
    EXPECT_EQ(view<TNumberText>("vsiz")->GetValue(), 512);
    EXPECT_FALSE(view<TCheckBox>("crop")->IsOn());
    EXPECT_FALSE(fPanel->IsChanged());
}

TEST_F(OutputPanel, TheSliderWritesAtOnceAndTheRevertedValueIsWrittenBackAtTheEnd) {
    ASSERT_NE(fPanel, nullptr);
    moveSlider(40);
    EXPECT_EQ(getMyOutputPrefs()->jpegQuality, 40);
    EXPECT_EQ(view<TNumberText>("qual")->GetValue(), 40);
    EXPECT_TRUE(fPanel->IsChanged());

    fPanel->Revert();
    EXPECT_EQ(view<TCtlMgr>("scqu")->GetValue(), 75);
    EXPECT_EQ(getMyOutputPrefs()->jpegQuality, 40);
    // The slider is back at 75 while the record still holds 40, so the change check can't be a
    // comparison with the live record.
    EXPECT_FALSE(fPanel->IsChanged());
    closePanel();
    EXPECT_EQ(getMyOutputPrefs()->jpegQuality, 75);
}

TEST_F(OutputPanel, EveryViewCountsAsAChangeAndIsWrittenBack) {
    ASSERT_NE(fPanel, nullptr);
    struct Case {
        IDType id;
        long value;
    };
    // Each value has to differ from the item its popup shows at first, or the change check would
    // stay false; typ3, for one, starts at 3 and goes to 7.
    const Case cases[] = {{ID("type"), 4}, {ID("typ1"), 9}, {ID("typ2"), 3}, {ID("typ3"), 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Undoes the popup changed in the round before, so that a true answer below comes from
        // this round's popup alone.
        fPanel->Revert();
        auto* popup = dynamic_cast<TPopup*>(fPanel->FindSubView(c.id));
        ASSERT_NE(popup, nullptr);
        popup->SetCurrentItem(SInt16(c.value), true);
        EXPECT_TRUE(fPanel->IsChanged());
    }
    fPanel->Revert();
    view<TCheckBox>("crop")->SetState(true, true);
    EXPECT_TRUE(fPanel->IsChanged());
    view<TCheckBox>("show")->SetState(true, true);
    view<TNumberText>("hsiz")->SetValue(600, true);
    view<TNumberText>("vsiz")->SetValue(400, true);
    view<TPopup>("typ2")->SetCurrentItem(9, true);
    closePanel();
    const tOutputPrefStruct* prefs = getMyOutputPrefs();
    EXPECT_EQ(prefs->crop, 1);
    EXPECT_EQ(prefs->askBeforeSaving, 1);
    EXPECT_EQ(prefs->cropWidth, 600);
    EXPECT_EQ(prefs->cropHeight, 400);
    EXPECT_EQ(prefs->saveAsFileType, 9);
    // The loop set the popups other than typ2 to 4, 9 and 7, so a 3 here also shows that Revert
    // undid them before the write.
    EXPECT_EQ(prefs->printToFileType, 3);
}

TEST_F(OutputPanel, FactorySettingsPutTheFactoryValuesBack) {
    ASSERT_NE(fPanel, nullptr);
    // Changes the record behind the open panel, whose field still shows 768. The check on the
    // record is therefore the telling one, and it passes without closing the panel.
    getMyOutputPrefs()->cropWidth = 10;
    fPanel->SetFactorySettings();
    EXPECT_EQ(getMyOutputPrefs()->cropWidth, 768);
    EXPECT_EQ(view<TNumberText>("hsiz")->GetValue(), 768);
}

} // namespace

// The question before a save, answered by the scripted keyboard: Return takes the window's values, Escape cancels.
class FileTypeAndCrop : public FrameworkFixture {
protected:
    FileTypeAndCrop() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        setMyOutputPrefToFactoryDefaults(getMyOutputPrefs());
    }
    short fType = 3;
    CPoint_AC fSize{};
    bool fCrop = false;
    // Raised before each scripted key, so the Return gets tick 1 and the Escape tick 2.
    UInt32 fTick = 0;
};

TEST_F(FileTypeAndCrop, WithTheQuestionOffNothingIsShownAndTheValuesStay) {
    fSize.h = 600;
    fSize.v = 400;
    EXPECT_TRUE(getFileTypeAndCropSettings(fType, fSize, fCrop));
    EXPECT_EQ(fType, 3);
    EXPECT_EQ(fSize.h, 600);
    EXPECT_FALSE(fCrop);
}

TEST_F(FileTypeAndCrop, OkGivesTheShownValuesBackAndCancelKeepsTheCallers) {
    getMyOutputPrefs()->askBeforeSaving = 1;
    fSize.h = 600;
    fSize.v = 400;
    // The key is queued before the call, because the call returns only once the question is
    // answered.
    fInput.keyDownAfter(++fTick, chReturn);
    EXPECT_TRUE(getFileTypeAndCropSettings(fType, fSize, fCrop));
    EXPECT_EQ(fType, 3);
    EXPECT_EQ(fSize.h, 600);
    EXPECT_EQ(fSize.v, 400);

    fInput.keyDownAfter(++fTick, chEscape);
    fType = 9;
    EXPECT_FALSE(getFileTypeAndCropSettings(fType, fSize, fCrop));
    EXPECT_EQ(fType, 9);
    // The expected record is the factory one with only askBeforeSaving turned on, so neither the
    // accepted 600 by 400 nor the cancelled round may have changed the stored settings.
    const tOutputPrefStruct factory = [] {
        tOutputPrefStruct r{};
        setMyOutputPrefToFactoryDefaults(&r);
        r.askBeforeSaving = 1;
        return r;
    }();
    EXPECT_EQ(std::memcmp(getMyOutputPrefs(), &factory, sizeof factory), 0);
}
