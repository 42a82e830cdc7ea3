// The click-balance window of a Kodak raw picture on a real X display (Xvfb) as an operator works it, with real
// clicks (xdotool) while it and its dialogs are posed: a click on the grey patch balances the picture, the noise
// dialog's preset and OK reach the picture, the tone dialog's slider moves a level and Cancel puts it back, and Done
// saves the settings into the file, where a reader opening it again finds them. Screenshots of every step go to the
// test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "platform/qt/testsupport/ModalScript.h"
#include "station/camera/tests/CameraDisplayTestSupport.h"
#include "station/camera/tests/KodakColorTestSupport.h"

namespace kodakcolordisplay {

using namespace kodakcolor;
using namespace std::chrono_literals;
using cameradisplay::kDriver;
using cameradisplay::kOutput;

class ClickBalanceDisplay : public cameradisplay::CameraDisplay<ClickBalance> {
protected:
    // The posed window of that identifier, once it has been on the display for a second (drawn, not only shown).
    TWindow* settled(IDType id) {
        TWindow* window = gApplication != nullptr ? gApplication->GetModalWindow() : nullptr;
        if (window == nullptr || window->GetIdentifier() != id ||
            !displaytest::ShownOnDisplay(fPresenter->GetWidget(*window))) {
            fSince.reset();
            return nullptr;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!fSince || fSinceID != id) {
            fSince = now;
            fSinceID = id;
        }
        return now - *fSince >= 1s ? window : nullptr;
    }
    TView* in(IDType window, IDType view) {
        TWindow* posed = gApplication != nullptr ? gApplication->GetModalWindow() : nullptr;
        return posed != nullptr && posed->GetIdentifier() == window ? posed->FindSubView(view) : nullptr;
    }
    std::vector<std::string> clickOn(IDType window, IDType view) {
        TView* target = in(window, view);
        return target != nullptr ? displaytest::ClickAt(centreOnScreen(target)) : std::vector<std::string>{};
    }
    // A click a few pixels inside the right end of a slider's track.
    std::vector<std::string> clickNearEnd(IDType window, IDType slider) {
        TView* target = in(window, slider);
        if (target == nullptr)
            return {};
        CLongRect_AC extent;
        target->GetExtent(extent);
        return displaytest::ClickAt(fPresenter->ToQt(
            target->LocalToGlobal(CLongPoint_AC(extent.GetWidth() * 3 / 4, extent.GetHeight() / 2)).ToPoint()));
    }
    TClickBalanceView* posedView() { return dynamic_cast<TClickBalanceView*>(in(ID("ckbl"), ID("pict"))); }
    int posedSpread() {
        TClickBalanceView* view = posedView();
        if (view == nullptr || view->GetPicture() == nullptr)
            return 999;
        const Rect r = myGetPortRect(view->GetPicture());
        return Spread(PixelAt(view->GetPicture(), (r.right - r.left) / 2, (r.bottom - r.top) / 2));
    }
    TBaseKodakProCameraHandler* posedHandler() {
        TClickBalanceView* view = posedView();
        return view != nullptr ? view->GetHandler() : nullptr;
    }
    static bool shotNow(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }

    std::optional<std::chrono::steady_clock::time_point> fSince;
    IDType fSinceID = 0;
};

TEST_F(ClickBalanceDisplay, AnOperatorBalancesTunesAndSavesARawPicture) {
    // The picture was last developed under daylight: its grey patch shows tinted.
    ASSERT_EQ(handler.OpenFileAndDoAllocation(&file), 0);
    const unsigned short daylight[3] = {200, 200, 200};
    ASSERT_EQ(handler.SetNewWhiteBalance(daylight), 0);
    KPDCSavePersistentAttributes(handler.GetCurrentImage());
    handler.Cleanup();

    using Step = displaytest::ModalScript::Step;
    bool shots = true;
    TBaseKodakProCameraHandler* reader = nullptr;
    int tintedSpread = 0;
    displaytest::ModalScript script(
        std::vector<Step>{
            // The window: the tinted patch, then a click in its middle.
            {[&] { return settled(ID("ckbl")) != nullptr; },
             [&] {
                 TView* picture = in(ID("ckbl"), ID("pict"));
                 return picture != nullptr ? displaytest::ClickAt(centreOnScreen(picture)) : std::vector<std::string>{};
             },
             [&] {
                 tintedSpread = posedSpread();
                 shots = shotNow("kodak-click-balance-tinted.png") && shots;
             }},
            // Balanced: the noise dialog, its "High" preset.
            {[&] { return posedSpread() <= 3; }, nullptr,
             [&] {
                 reader = posedHandler();
                 fSince.reset();
             }},
            {[&] { return settled(ID("ckbl")) != nullptr; }, [&] { return clickOn(ID("ckbl"), ID("set ")); },
             [&] { shots = shotNow("kodak-click-balance-balanced.png") && shots; }},
            {[&] { return settled(ID("noth")) != nullptr; }, [&] { return clickOn(ID("noth"), ID("high")); },
             [&] { shots = shotNow("kodak-noise-dialog.png") && shots; }},
            {[&] {
                 auto* number = dynamic_cast<TNumberText*>(in(ID("noth"), ID("numb")));
                 return number != nullptr && number->GetValue() == 200;
             },
             [&] { return clickOn(ID("noth"), ID("ok  ")); },
             [&] { shots = shotNow("kodak-noise-dialog-high.png") && shots; }},
            // Back in the window with the threshold taken: the tone dialog, its mid-tones moved, then Cancel.
            {[&] {
                 return settled(ID("ckbl")) != nullptr && posedHandler() != nullptr &&
                        posedHandler()->GetNoiseReductionValue() == 200;
             },
             [&] { return clickOn(ID("ckbl"), ID("seto")); }, nullptr},
            {[&] { return settled(ID("tone")) != nullptr; }, [&] { return clickNearEnd(ID("tone"), ID("sli2")); },
             [&] { shots = shotNow("kodak-tone-dialog.png") && shots; }},
            {[&] {
                 float levels[3] = {};
                 return reader != nullptr && reader->GetExposureLevelsID(levels) == 0 && levels[1] > 0.5f;
             },
             [&] { return clickOn(ID("tone"), ID("canc")); },
             [&] { shots = shotNow("kodak-tone-dialog-moved.png") && shots; }},
            // The levels as they were; Done.
            {[&] {
                 float levels[3] = {};
                 return settled(ID("ckbl")) != nullptr && posedHandler() != nullptr &&
                        posedHandler()->GetExposureLevelsID(levels) == 0 && levels[1] == 0.0f;
             },
             [&] { return clickOn(ID("ckbl"), ID("done")); },
             [&] { shots = shotNow("kodak-click-balance-done.png") && shots; }},
        },
        kOutput / "kodak-click-balance-timed-out.png", [] {
            while (TWindow* posed = gApplication->GetModalWindow())
                posed->Dismiss(ID("canc"));
        });
    EXPECT_EQ(KodakColorBalance(file), FOUR_CHAR_CODE("done"));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return script.finished(); })) << "stopped at step " << script.step();
    EXPECT_FALSE(script.failed);
    EXPECT_TRUE(shots);
    EXPECT_GT(tintedSpread, 20);

    // What Done saved is in the file for the next reader: the click's balance, the threshold, the levels as they were.
    TKodakPro4SLRCameraHandler next;
    ASSERT_EQ(next.OpenFileAndDoAllocation(&file), 0);
    EXPECT_EQ(next.GetNoiseReductionValue(), 200);
    unsigned short balance[3] = {};
    ASSERT_EQ(next.GetCurrentWhiteBalance(balance), 0);
    EXPECT_FALSE(balance[0] == 200 && balance[2] == 200) << "the click's balance, not daylight";
    float levels[3] = {};
    ASSERT_EQ(next.GetExposureLevelsID(levels), 0);
    EXPECT_EQ(levels[1], 0.0f);
    next.Cleanup();
}

} // namespace kodakcolordisplay
