// The prompt for images of an earlier sitting on a real X display (Xvfb): the folder ID and the image ID typed
// with xdotool, the grid of the picture and its neighbours by number with their file names, a ticked picture
// handed to the current list on OK. Screenshots go to the test's output folder for a person to look at. Skips
// where Xvfb is missing.
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/orders/SelectImageWindow.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "station/preview/tests/display/PreviewDisplayFixture.h"
#include "widgets/TMyProgressIndicator.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const displaytest::Driver kSelectDriver([] { gApplication->PollEvent(false); });

class SelectImagesDisplayTest : public previewdisplay::PreviewDisplayTest {
protected:
    void registerClasses() override {
        RegisterPreviewClasses();
        RegisterSelectImageClasses();
        registerStandInPage();
        // The backdrop and the two ID dialogs are the kiosk's windows, the program's own classes; plain windows
        // stand in for them.
        for (const char* kiosk : {"TEmailStartupWindow", "TIdleWindow", "TBaseWindow"})
            CClassRegistration_AC::RegisterClass_AC(kiosk, &makeBackdrop, typeid(TWindow).name());
    }
    static MStreamable_AC* makeBackdrop() { return new TWindow(); }
    void SetUp() override {
        PreviewDisplayTest::SetUp();
        if (!onDisplay())
            return;
        fSavedSelect = *getMySelectImagePrefs();
        fSavedInput = *getMyInputPrefs();
        fSavedFolders = *getMySittingDirectoryPrefs();
        getMyInputPrefs()->schoolPhotography = 0;
        fs::create_directories(tree() / "main");
        getMySittingDirectoryPrefs()->mainImagesFolder.spec = specIn(tree(), "main");
        // The thumbnails' file goes into the preferences folder: one of the test's own, so that tests run at the
        // same time do not see each other's.
        fs::create_directories(tree() / "preferences");
        files::SetSpecialFolderPath(kPreferencesFolderType, tree() / "preferences");
    }
    void TearDown() override {
        if (onDisplay()) {
            files::SetSpecialFolderPath(kPreferencesFolderType, {});
            fHandler.ClearFileList();
            *getMySelectImagePrefs() = fSavedSelect;
            *getMyInputPrefs() = fSavedInput;
            *getMySittingDirectoryPrefs() = fSavedFolders;
        }
        PreviewDisplayTest::TearDown();
    }

    // A sample scene written as a JPEG picture under the main images folder.
    void writePicture(const fs::path& relative, const previewtest::SampleScene& scene) {
        fs::create_directories((tree() / "main" / relative).parent_path());
        GWorldPtr image = previewtest::sceneImage(scene, 480, 320);
        ASSERT_EQ(writeGWorldToImageFile(
                      image, specIn((tree() / "main" / relative).parent_path(), relative.filename().string()),
                      kImageKindJPEG, 72),
                  noErr);
        myDisposeGWorld(image, false);
    }
    QRect OnScreen(const TView& view) const {
        CLongRect_AC extent;
        view.GetExtent(extent);
        const Point topLeft = view.LocalToGlobal(CLongPoint_AC(0, 0)).ToPoint();
        return QRect(fPresenter->ToQt(topLeft), QSize(int(extent.GetWidth()), int(extent.GetHeight())));
    }
    std::vector<std::string> listNames() {
        std::vector<std::string> names;
        for (SInt16 i = 1; i <= fHandler.GetNumberOfFiles(); ++i)
            names.push_back(fHandler.ImageAt(i)->GetFile()->GetName().ToString());
        return names;
    }

    // One modal window worked on the display: the window expected, the screenshot once it shows, the xdotool
    // input, and what must hold in the window before the next step (none: nothing).
    struct Step {
        IDType window;
        const char* shot;
        std::function<std::vector<std::string>(TWindow&)> input;
        std::function<bool(TWindow&)> ready;
    };
    // Runs `road` while the steps are played; the number of steps played.
    size_t play(const std::vector<Step>& steps, const std::function<void()>& road) {
        size_t next = 0;
        pid_t running = -1;
        std::vector<pid_t> runs;
        TWindow* acted = nullptr;
        std::optional<std::chrono::steady_clock::time_point> shownAt;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            TWindow* modal = gApplication->GetModalWindow();
            // Three minutes for the whole road: a sanitizer build on two loaded cores is slow to draw.
            if (++ticks > 3600) {
                if (modal != nullptr)
                    modal->Dismiss(FOUR_CHAR_CODE("done"));
                return;
            }
            if (running > 0 && waitpid(running, nullptr, WNOHANG) == 0)
                return;
            running = -1;
            if (next > 0 && steps[next - 1].ready && modal != nullptr && modal == acted &&
                !steps[next - 1].ready(*modal))
                return;
            if (next >= steps.size() || modal == nullptr || modal->GetIdentifier() != steps[next].window)
                return;
            if (modal != acted || !shownAt) {
                if (!displaytest::ShownOnDisplay(fPresenter->GetWidget(*modal)))
                    return;
                acted = modal;
                shownAt = std::chrono::steady_clock::now();
                modal->ForceRedraw();
                modal->UpdateWindow();
                return;
            }
            if (std::chrono::steady_clock::now() - *shownAt < std::chrono::milliseconds(500))
                return;
            if (steps[next].shot != nullptr)
                displaytest::SaveScreenshot(kOutput / steps[next].shot);
            running = displaytest::SpawnXdotool(steps[next].input(*modal));
            runs.push_back(running);
            shownAt = std::chrono::steady_clock::now();
            ++next;
        });
        timer.start();
        road();
        timer.stop();
        for (const pid_t run : runs)
            if (run > 0)
                waitpid(run, nullptr, 0);
        return next;
    }
    std::vector<std::string> typeInto(TWindow& w, IDType field, const std::string& text) {
        std::vector<std::string> args = displaytest::ClickAt(OnScreen(*w.FindSubView(field)).center());
        // The field's old text goes first.
        for (const char* key : {"key", "--delay", "40", "ctrl+a", "BackSpace"})
            args.push_back(key);
        const std::vector<std::string> typed = displaytest::TypeArgs(text, 40);
        args.insert(args.end(), typed.begin(), typed.end());
        return args;
    }
    std::vector<std::string> clickOn(TWindow& w, IDType id) {
        return displaytest::ClickAt(OnScreen(*w.FindSubView(id)).center());
    }
    static std::string textOf(TWindow& w, IDType id) {
        auto* text = dynamic_cast<TStaticText*>(w.FindSubView(id));
        return text != nullptr ? text->GetText().ToString() : "";
    }

    tSelectImagePrefStruct fSavedSelect{};
    tInputPrefs fSavedInput{};
    tSittingDirectoryStruct fSavedFolders{};
};

TEST_F(SelectImagesDisplayTest, TheTypedNumberAndItsNeighboursFillTheGridAndTheTickedOnesJoinTheList) {
    if (!onDisplay())
        GTEST_SKIP() << gSkipReason;
    using previewtest::kScenes;
    // Five pictures a count says to show: 12 and its neighbours 10, 11, 13 and 14; 15 is too far, and the other
    // sitting is not searched.
    writePicture("Sitting 7/IMG_0010.jpg", kScenes[0]);
    writePicture("Sitting 7/IMG_0011.jpg", kScenes[1]);
    writePicture("Sitting 7/IMG_0012.jpg", kScenes[2]);
    writePicture("Sitting 7/IMG_0013.jpg", kScenes[3]);
    writePicture("Sitting 7/IMG_0014.jpg", kScenes[0]);
    writePicture("Sitting 7/IMG_0015.jpg", kScenes[1]);
    writePicture("Sitting 8/IMG_0012.jpg", kScenes[3]);
    *getMySelectImagePrefs() = tSelectImagePrefStruct{5, 0, 0, 0, {}};

    std::vector<std::string> shown;
    bool secondTicked = false;
    const std::vector<Step> steps = {
        {FOUR_CHAR_CODE("kfld"), "select-1-folder-id.png",
         [&](TWindow& w) { return typeInto(w, FOUR_CHAR_CODE("fldr"), "sitting 7"); },
         [&](TWindow& w) {
             return dynamic_cast<TEditText*>(w.FindSubView(FOUR_CHAR_CODE("fldr")))->GetText() ==
                    CStr255_AC("sitting 7");
         }},
        {FOUR_CHAR_CODE("kfld"), nullptr, [&](TWindow& w) { return clickOn(w, FOUR_CHAR_CODE("ok  ")); }, {}},
        {FOUR_CHAR_CODE("kimg"), "select-2-image-id.png",
         [&](TWindow& w) { return typeInto(w, FOUR_CHAR_CODE("imag"), "12"); },
         [&](TWindow& w) {
             return dynamic_cast<TNumberText*>(w.FindSubView(FOUR_CHAR_CODE("imag")))->GetValue() == 12;
         }},
        {FOUR_CHAR_CODE("kimg"), nullptr, [&](TWindow& w) { return clickOn(w, FOUR_CHAR_CODE("ok  ")); }, {}},
        {FOUR_CHAR_CODE("slct"), "select-3-grid.png",
         [&](TWindow& w) {
             for (IDType k = 1; k <= 5; ++k)
                 shown.push_back(textOf(w, FOUR_CHAR_CODE("txt0") + k));
             // The first picture comes ticked; the operator takes it back, then ticks the second.
             return clickOn(w, FOUR_CHAR_CODE("icn1"));
         },
         [&](TWindow& w) {
             auto* first = dynamic_cast<TCheckBox*>(w.FindSubView(FOUR_CHAR_CODE("icn1")));
             return first != nullptr && !first->IsOn();
         }},
        {FOUR_CHAR_CODE("slct"), nullptr, [&](TWindow& w) { return clickOn(w, FOUR_CHAR_CODE("icn2")); },
         [&](TWindow& w) {
             auto* first = dynamic_cast<TCheckBox*>(w.FindSubView(FOUR_CHAR_CODE("icn1")));
             auto* second = dynamic_cast<TCheckBox*>(w.FindSubView(FOUR_CHAR_CODE("icn2")));
             return secondTicked = first != nullptr && second != nullptr && !first->IsOn() && second->IsOn();
         }},
        {FOUR_CHAR_CODE("slct"),
         "select-4-second-ticked.png",
         [&](TWindow& w) { return clickOn(w, FOUR_CHAR_CODE("ok  ")); },
         {}},
    };
    bool answer = false;
    EXPECT_EQ(play(steps, [&] { answer = gotoSelectImageWindow(); }), steps.size());
    EXPECT_TRUE(answer);
    EXPECT_TRUE(secondTicked);
    // The number first, then its neighbours in rising order.
    EXPECT_EQ(shown, (std::vector<std::string>{"IMG_0012.jpg", "IMG_0010.jpg", "IMG_0011.jpg", "IMG_0013.jpg",
                                               "IMG_0014.jpg"}));
    ASSERT_EQ(listNames(), std::vector<std::string>{"IMG_0010.jpg"}) << "only the ticked picture joins the list";
    FSSpec joined{};
    fHandler.ImageAt(1)->GetFile()->GetFileSpec(joined);
    EXPECT_EQ(joined.parID, folderRef(tree() / "main" / "Sitting 7").parID);
    SInt16 v = 0;
    SInt32 prefs = 0;
    ASSERT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &v, &prefs), noErr);
    FSSpec iconFile = specIn(tree(), "x");
    iconFile.vRefNum = v;
    iconFile.parID = prefs;
    iconFile.name[0] = 18;
    std::memcpy(iconFile.name + 1, "Icon Resource File", 18);
    FInfo info{};
    EXPECT_EQ(FSpGetFInfo(&iconFile, &info), fnfErr) << "the thumbnails' file goes with the window";
}

// Searching all folders with a count of 3: a number of three sittings fills the grid and no neighbour is looked
// for; the grid shows each sitting's picture. A number that nothing carries names the number in the message.
TEST_F(SelectImagesDisplayTest, AllFoldersFillTheGridWithTheNumbersOfEverySitting) {
    if (!onDisplay())
        GTEST_SKIP() << gSkipReason;
    using previewtest::kScenes;
    writePicture("Sitting 1/IMG_0042.jpg", kScenes[0]);
    writePicture("Sitting 2/IMG_0042.jpg", kScenes[2]);
    writePicture("Sitting 3/DSC_42.jpg", kScenes[3]);
    writePicture("Sitting 3/IMG_0041.jpg", kScenes[1]);
    *getMySelectImagePrefs() = tSelectImagePrefStruct{3, 1, 0, 0, {}};
    std::vector<std::string> shown;
    std::vector<bool> enabled;
    const std::vector<Step> steps = {
        {FOUR_CHAR_CODE("kimg"), nullptr, [&](TWindow& w) { return typeInto(w, FOUR_CHAR_CODE("imag"), "42"); },
         [&](TWindow& w) {
             return dynamic_cast<TNumberText*>(w.FindSubView(FOUR_CHAR_CODE("imag")))->GetValue() == 42;
         }},
        {FOUR_CHAR_CODE("kimg"), nullptr, [&](TWindow& w) { return clickOn(w, FOUR_CHAR_CODE("ok  ")); }, {}},
        {FOUR_CHAR_CODE("slct"),
         "select-5-all-folders-grid.png",
         [&](TWindow& w) {
             for (IDType k = 1; k <= 3; ++k)
                 shown.push_back(textOf(w, FOUR_CHAR_CODE("txt0") + k));
             return clickOn(w, FOUR_CHAR_CODE("canc"));
         },
         {}},
    };
    EXPECT_EQ(play(steps, [&] { gotoSelectImageWindow(); }), steps.size());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"DSC_42.jpg", "IMG_0042.jpg", "IMG_0042.jpg"}));
    EXPECT_EQ(fHandler.GetNumberOfFiles(), 0) << "cancel hands nothing over";

    ScopedScriptedAlerts alerts;
    const std::vector<Step> nothing = {
        {FOUR_CHAR_CODE("kimg"), nullptr, [&](TWindow& w) { return typeInto(w, FOUR_CHAR_CODE("imag"), "77"); },
         [&](TWindow& w) {
             return dynamic_cast<TNumberText*>(w.FindSubView(FOUR_CHAR_CODE("imag")))->GetValue() == 77;
         }},
        {FOUR_CHAR_CODE("kimg"), nullptr, [&](TWindow& w) { return clickOn(w, FOUR_CHAR_CODE("ok  ")); }, {}},
    };
    EXPECT_EQ(play(nothing, [&] { gotoSelectImageWindow(); }), nothing.size());
    ASSERT_EQ(alerts->requests().size(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "Cannot Find Your Image:\rFolder ID: \rImage ID: 77");
}

} // namespace
