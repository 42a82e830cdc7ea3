// The click-balance window of a Kodak raw picture without a display: what it shows of the picture's settings, a
// click on the grey patch balancing it, its pop-ups and sliders reaching the handler, the tone dialog's limits
// following the levels, and the station's colour balance going to the family reader that opens the file.
#include "station/camera/kodak/KodakFineTuning.h"
#include "station/camera/tests/KodakColorTestSupport.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "station/input/InputHandlerReaders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kodakcolor;

TEST(ClickBalanceTables, SharpnessItemsAndTurnedPoints) {
    const std::pair<short, long> items[] = {{1, 0}, {2, 33}, {3, 66}, {4, 100}, {0, 0}, {5, 0}};
    for (const auto& [item, sharpness] : items)
        EXPECT_EQ(SharpnessOfItem(item), sharpness) << item;
    // (v, h) of a view 48 high and 64 wide.
    const Point size{48, 64};
    const struct {
        float rotation;
        Point in, out;
    } cases[] = {{0, {5, 7}, {5, 7}},     {90, {5, 7}, {56, 5}},  {180, {0, 0}, {47, 63}},
                 {180, {5, 7}, {42, 56}}, {270, {5, 7}, {7, 42}}, {45, {5, 7}, {5, 7}}};
    for (const auto& c : cases) {
        const Point p = ConvertPointForRotation(c.in, size, c.rotation);
        EXPECT_EQ(p.v, c.out.v) << c.rotation;
        EXPECT_EQ(p.h, c.out.h) << c.rotation;
    }
}

class ClickBalanceWindow : public ClickBalance {
protected:
    TCtlMgr* control(TWindow* window, IDType id) { return dynamic_cast<TCtlMgr*>(window->FindSubView(id)); }
    void change(TWindow* window, IDType id, long value, EventNumber event = mControlHit) {
        TCtlMgr* c = control(window, id);
        ASSERT_NE(c, nullptr);
        c->SetValue(value, false);
        window->DoEvent(event, c, nullptr);
    }
};

// The picture at a quarter of its size, in the middle of its frame; the exposure, illuminant and Kelvin controls
// as the picture's settings and the camera's limits say.
TEST_F(ClickBalanceWindow, ShowsThePictureInTheMiddleOfItsFrameWithItsSettings) {
    TClickBalanceWindow* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(view->GetPicture(), nullptr);
    const Rect bounds = myGetPortRect(view->GetPicture());
    EXPECT_EQ(bounds.right - bounds.left, kWidth / 4);
    CLongRect_AC frame, container;
    view->GetFrame(frame);
    window->FindSubView(ID("cont"))->GetFrame(container);
    EXPECT_EQ(frame.GetWidth(), kWidth / 4);
    EXPECT_LE(std::abs((frame.left + frame.right) - (container.left + container.right)), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (container.top + container.bottom)), 1);
    EXPECT_EQ(control(window, ID("evva"))->GetMinimum(), -20);
    EXPECT_EQ(control(window, ID("evva"))->GetMaximum(), 30);
    EXPECT_EQ(control(window, ID("whbl"))->GetValue(), handler.GetIlluminant() + 1);
    EXPECT_TRUE(view->GetKelvinEnabled());
    EXPECT_EQ(control(window, ID("klvn"))->GetMinimum(), 4000);
    EXPECT_EQ(control(window, ID("klvn"))->GetMaximum(), 8000);
    EXPECT_EQ(control(window, ID("klvn"))->GetValue(), 5500);
    window->SetFreeOnClosing(true);
    window->Close();
}

// Rendered under daylight the grey patch is not grey; a click inside it balances the picture on it (its channels
// within 1 % of each other) and the balance mode becomes the click's.
TEST_F(ClickBalanceWindow, AClickOnTheGreyPatchBalancesThePicture) {
    TClickBalanceWindow* window = open();
    ASSERT_NE(window, nullptr);
    const unsigned short daylight[3] = {200, 200, 200};
    ASSERT_EQ(handler.SetNewWhiteBalance(daylight), 0);
    view->ReloadImage();
    EXPECT_GT(middleSpread(), 20);
    CLongPoint_AC middle(view->GetSize().h / 2, view->GetSize().v / 2);
    view->DoMouseCommand(middle, nullptr, CPoint_AC(0, 0));
    EXPECT_LE(middleSpread(), 3) << "within 1 % of 255";
    EXPECT_EQ(dynamic_cast<TCluster*>(window->FindSubView(ID("clus")))->GetCurrentChoice(), ID("clck"));
    window->SetFreeOnClosing(true);
    window->Close();
}

// Each control's change reaches the picture's handler as the window's table says.
TEST_F(ClickBalanceWindow, ItsControlsReachThePicturesHandler) {
    TClickBalanceWindow* window = open();
    ASSERT_NE(window, nullptr);
    change(window, ID("shrp"), 3);
    EXPECT_EQ(handler.GetSharpness(), 66);
    change(window, ID("evva"), 15);
    EXPECT_FLOAT_EQ(handler.GetExposure(), 1.5f);
    change(window, ID("nois"), 4);
    EXPECT_EQ(handler.GetNoiseReductionMode(), 3);
    EXPECT_TRUE(window->FindSubView(ID("thre"))->IsShown());
    EXPECT_FALSE(window->FindSubView(ID("radi"))->IsShown());
    change(window, ID("whbl"), 2);
    EXPECT_EQ(handler.GetIlluminant(), 1);
    EXPECT_EQ(control(window, ID("klvn"))->GetMinimum(), 2500) << "tungsten's range";
    EXPECT_EQ(control(window, ID("klvn"))->GetMaximum(), 4500);
    change(window, ID("klvn"), 3000);
    unsigned short kelvin[3] = {};
    ASSERT_EQ(handler.GetKelvinBalanceID(kelvin), 0);
    EXPECT_EQ(kelvin[1], 3000);
    EXPECT_EQ(kelvin[0], 1) << "the illuminant it belongs to";
    EXPECT_EQ(dynamic_cast<TCluster*>(window->FindSubView(ID("clus")))->GetCurrentChoice(), ID("prst"));
    window->SetFreeOnClosing(true);
    window->Close();
}

// No tone level comes closer than the least gap (0.5) to its neighbours, and the others' limits follow a change.
TEST_F(ClickBalanceWindow, TheToneDialogsLimitsFollowTheLevels) {
    TClickBalanceWindow* window = open();
    ASSERT_NE(window, nullptr);
    auto* tone = dynamic_cast<TToneSliderWindow*>(gViewServer->NewTemplateWindow(kToneLevelsView, nullptr));
    ASSERT_NE(tone, nullptr);
    tone->SetHandler(&handler, view);
    // Levels -2, 0, 2 within -4 … 4.
    const struct {
        IDType slider;
        long minimum, maximum, value;
    } before[] = {{ID("sli1"), -40, -5, -20}, {ID("sli2"), -15, 15, 0}, {ID("sli3"), 5, 40, 20}};
    for (const auto& c : before) {
        auto* slider = dynamic_cast<TCtlMgr*>(tone->FindSubView(c.slider));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetMinimum(), c.minimum) << c.slider;
        EXPECT_EQ(slider->GetMaximum(), c.maximum) << c.slider;
        EXPECT_EQ(slider->GetValue(), c.value) << c.slider;
    }
    auto* middle = dynamic_cast<TCtlMgr*>(tone->FindSubView(ID("sli2")));
    middle->SetValue(12, false);
    tone->DoEvent(mControlHit, middle, nullptr);
    float levels[3] = {};
    handler.GetExposureLevelsID(levels);
    EXPECT_FLOAT_EQ(levels[1], 1.2f);
    EXPECT_EQ(dynamic_cast<TCtlMgr*>(tone->FindSubView(ID("sli1")))->GetMaximum(), 7);
    EXPECT_EQ(dynamic_cast<TCtlMgr*>(tone->FindSubView(ID("sli3")))->GetMinimum(), 17);
    tone->SetFreeOnClosing(true);
    tone->Close();
    window->SetFreeOnClosing(true);
    window->Close();
}

// The station's colour balance asks the family readers in turn: a picture that is not a Kodak raw file is not
// balanced, one that cannot be written is said to be protected.
TEST_F(ClickBalance, OnlyAWritableKodakRawFileIsBalanced) {
    filetest::writeFile(tree() / "sitting" / "IMG_1.JPG", "not raw");
    EXPECT_EQ(KodakColorBalance(sittingFile("IMG_1.JPG")), FOUR_CHAR_CODE("unkn"));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens a read-only file for writing";
    ::chmod((tree() / "sitting" / "patch.dcr").c_str(), 0444);
    EXPECT_EQ(KodakColorBalance(file), FOUR_CHAR_CODE("canc"));
    EXPECT_TRUE(shown("File is write protected!"));
}

} // namespace
