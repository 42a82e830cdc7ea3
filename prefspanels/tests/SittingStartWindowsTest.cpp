// The windows a sitting start asks through, from their view descriptions: the base-name window's Default buttons
// fill its fields from the naming settings and its starting number (held within 1 to 999999, 0 kept), the
// sitting-folder window's Default button proposes the default sitting folder name, and the chasing arrows turn
// only while running.
#include "prefspanels/SittingStartWindows.h"
#include "cmake/TestPaths.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/PrefsClasses.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "widgets/WidgetClasses.h"

#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a Pascal string in place: the length goes into byte 0 and the characters follow from byte
// 1, with no terminating null. "Portrait" gives 8 in field[0] and its letters in field[1] to
// field[8]. The text must have at most 31 characters, since nothing here cuts it.
void setStartField(Str31 field, const std::string& text) {
    field[0] = UInt8(text.size());
    text.copy(reinterpret_cast<char*>(field + 1), text.size());
}

// The start sitting preferences are one global record, so it is put back to factory values both
// before and after each test.
class SittingStartWindows : public FrameworkFixture {
protected:
    SittingStartWindows() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterWidgetClasses();
        RegisterPrefsClasses();
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
    }
    // Freeing on close is switched on first, so that Close also disposes of the window, which the
    // fixture holds only as a raw pointer. A test that opened no window through open leaves
    // fWindow null.
    ~SittingStartWindows() override {
        if (fWindow != nullptr) {
            fWindow->SetFreeOnClosing(true);
            fWindow->Close();
        }
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
    }
    // The result is null both when no window was made and when it is of another class. A function
    // returning a value cannot use ASSERT_NE, so the tests check the pointer again before using
    // it.
    template <class T> T* open(SInt16 id) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(id, nullptr));
        EXPECT_NE(window, nullptr) << id;
        fWindow = window;
        return window;
    }
    // Hands the button's event straight to the window, without any mouse handling. A missing
    // button ends only this helper, not the calling test.
    void click(const char (&id)[5]) {
        TView* button = fWindow->FindSubView(ID(id));
        ASSERT_NE(button, nullptr) << id;
        fWindow->DoEvent(mButtonHit, button, nullptr);
    }
    // "<missing>" keeps an absent view, or one that holds no text, apart from a field that is
    // really empty.
    std::string textOf(const char (&id)[5]) {
        auto* text = dynamic_cast<TStaticText*>(fWindow->FindSubView(ID(id)));
        return text != nullptr ? text->GetText().ToString() : "<missing>";
    }
    long numberOf(const char (&id)[5]) {
        auto* number = dynamic_cast<TNumberText*>(fWindow->FindSubView(ID(id)));
        return number != nullptr ? number->GetValue() : -1;
    }

    TWindow* fWindow = nullptr;
};

TEST_F(SittingStartWindows, TheStartingNumberIsHeldInItsRange) {
    EXPECT_EQ(TBaseNameWindow().GetStartingNumber(), 1);
    // Not a plain clamp: -5 becomes 1, yet 0 stays 0.
    const std::pair<long, long> cases[] = {{-5, 1}, {0, 0}, {1, 1}, {4711, 4711}, {999999, 999999}, {1000000, 999999}};
    TBaseNameWindow window;
    for (auto [given, held] : cases) {
        window.SetStartingNumber(given);
        EXPECT_EQ(window.GetStartingNumber(), held) << given;
    }
}

TEST_F(SittingStartWindows, TheBaseNameDefaultsFillTheirFields) {
    tBaseNameStruct& name = getMyStartSittingPrefs()->copyImages.baseName;
    name.namingMode = 0;
    setStartField(name.baseText, "Portrait");
    auto* window = open<TBaseNameWindow>(kBaseNameWindowID);
    ASSERT_NE(window, nullptr);
    // Out of range on purpose: the window holds 999999, which the number field shows only after
    // 'defb', while after 'defa' it still reads 1.
    window->SetStartingNumber(1234567);
    EXPECT_EQ(textOf("bsnm"), "");
    click("defa");
    EXPECT_EQ(textOf("bsnm"), "Portrait");
    EXPECT_EQ(numberOf("stno"), 1);
    click("defb");
    EXPECT_EQ(numberOf("stno"), 999999);
}

TEST_F(SittingStartWindows, TheSittingFolderDefaultFollowsTheFolderNameMode) {
    tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    setStartField(r.customerNameText, "Smith");
    setStartField(r.folderNameText, "Gym");
    r.folderNameUseText = 1;
    r.folderNameUseDate = 0;
    r.folderNameUseLocation = 0;
    auto* window = open<TCreateSittingFolderWindow>(kCreateSittingFolderWindowID);
    ASSERT_NE(window, nullptr);
    for (const IDType button : {ID("canc"), ID("rsme"), ID("ok  ")})
        EXPECT_NE(window->FindSubView(button), nullptr);
    // The mode changes while the window is open, so each click has to read the record afresh: mode
    // 0 proposes the customer name, mode 1 the folder name, here just its text part.
    r.folderNameMode = 0;
    click("defa");
    EXPECT_EQ(textOf("ctnm"), "Smith");
    r.folderNameMode = 1;
    click("defa");
    EXPECT_EQ(textOf("ctnm"), "Gym");
}

TEST_F(SittingStartWindows, TheChasingArrowsTurnOnlyWhileRunning) {
    auto* window = open<TWindow>(kCreateSittingFolderWindowID);
    ASSERT_NE(window, nullptr);
    // The window takes the arrows over as a subview, so the test does not delete them.
    auto* arrows = new TMyChasingArrows;
    window->AddSubView(arrows);
    EXPECT_FALSE(arrows->DoIdle(idleContinue));
    EXPECT_EQ(arrows->GetAnimationStep(), 0);
    arrows->SetRunning(true);
    EXPECT_FALSE(arrows->DoIdle(idleContinue));
    EXPECT_FALSE(arrows->DoIdle(idleContinue));
    EXPECT_EQ(arrows->GetAnimationStep(), 2);
    // Stopping keeps the step reached, 2, instead of going back to 0.
    arrows->SetRunning(false);
    EXPECT_FALSE(arrows->DoIdle(idleContinue));
    EXPECT_EQ(arrows->GetAnimationStep(), 2);
}

TEST_F(SittingStartWindows, TheChasingArrowsCopiesKeepTheRunningFlag) {
    TMyChasingArrows arrows;
    arrows.SetRunning(true);
    std::unique_ptr<TMyChasingArrows> copy(arrows.Clone());
    EXPECT_TRUE(copy->IsRunning());
}

} // namespace
