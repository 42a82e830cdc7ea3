// The hooks views and windows override: frame changes heard on both sides, the minimal frame, drawing completed,
// revealing a rectangle in a scroller, activation, drag bounds, printing state and the proxy file.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/macapp/TScroller.h"

namespace {

class THookView : public TView {
public:
    explicit THookView(std::vector<std::string>& log, std::string name) : fLog(log), fName(std::move(name)) {}
    void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool) override {
        fLog.push_back(fName + " super " + std::to_string(oldFrame.GetWidth()) + "->" +
                       std::to_string(newFrame.GetWidth()));
    }
    void SubViewChangedFrame(TView* sub, const CLongRect_AC&, const CLongRect_AC& newFrame, bool) override {
        fLog.push_back(fName + " sub " + static_cast<THookView*>(sub)->fName + " at " + std::to_string(newFrame.left));
    }
    void CalcMinFrame(CLongRect_AC& minFrame) override { minFrame = CLongRect_AC(0, 0, 50, 40); }
    void CompleteDrawing(const CLongRect_AC&) override { fLog.push_back(fName + " complete"); }
    void Activate(bool activating) override { fLog.push_back(fName + (activating ? " on" : " off")); }

    std::vector<std::string>& fLog;
    std::string fName;
};

class ViewHooks : public MacAppTest {
protected:
    TWindow* NewWindow(long left) {
        auto* window = new TWindow;
        window->SetFreeOnClosing(true);
        window->SetFrame(CLongRect_AC(left, 80, left + 200, 180), false);
        return window;
    }
    std::vector<std::string> fLog;
};

TEST_F(ViewHooks, AFrameChangeIsHeardByTheSubviewsAndTheSuperview) {
    std::unique_ptr<THookView> parent(new THookView(fLog, "parent"));
    parent->SetFrame(CLongRect_AC(0, 0, 100, 100), false);
    auto* child = new THookView(fLog, "child");
    child->SetFrame(CLongRect_AC(10, 10, 30, 30), false);
    parent->AddSubView(child);
    fLog.clear();
    parent->Resize(CLongPoint_AC(120, 100), false);
    child->Locate(CLongPoint_AC(15, 10), false);
    child->Locate(CLongPoint_AC(15, 10), false); // no change, nobody hears it
    EXPECT_EQ(fLog, (std::vector<std::string>{"child super 100->120", "parent sub child at 15"}));

    fLog.clear();
    child->AdjustFrame();
    CLongRect_AC frame;
    child->GetFrame(frame);
    EXPECT_EQ(frame, CLongRect_AC(0, 0, 50, 40));
    EXPECT_EQ(fLog, (std::vector<std::string>{"parent sub child at 0"}));
}

TEST_F(ViewHooks, DrawingIsCompletedAfterTheSubviewsAndActivationReachesEveryView) {
    TWindow* first = NewWindow(20);
    auto* view = new THookView(fLog, "view");
    view->SetFrame(CLongRect_AC(0, 0, 100, 50), false);
    auto* inner = new THookView(fLog, "inner");
    inner->SetFrame(CLongRect_AC(0, 0, 10, 10), false);
    view->AddSubView(inner);
    first->AddSubView(view);
    first->Open();
    Serve(1);
    EXPECT_EQ(fLog, (std::vector<std::string>{"view on", "inner on", "inner complete", "view complete"}));

    fLog.clear();
    TWindow* second = NewWindow(300);
    second->Open();
    Serve(1);
    EXPECT_EQ(fLog, (std::vector<std::string>{"view off", "inner off"}));
    EXPECT_FALSE(first->GetActiveState());
    EXPECT_TRUE(second->GetActiveState());
    fLog.clear();
    second->Close();
    Serve(1);
    EXPECT_EQ(fLog, (std::vector<std::string>{"view on", "inner on"}));
}

TEST_F(ViewHooks, RevealRectScrollsTheNearestScrollerJustEnough) {
    struct Case {
        CLongRect_AC rect;
        CLongPoint_AC minToSee;
        CLongPoint_AC expected;
    } cases[] = {
        {CLongRect_AC(300, 300, 320, 320), CLongPoint_AC(0, 0), CLongPoint_AC(220, 220)},
        {CLongRect_AC(10, 10, 20, 20), CLongPoint_AC(0, 0), CLongPoint_AC(0, 0)},      // already shown
        {CLongRect_AC(100, 0, 400, 10), CLongPoint_AC(10, 0), CLongPoint_AC(10, 0)},   // enough of it
        {CLongRect_AC(0, 2000, 10, 2010), CLongPoint_AC(0, 0), CLongPoint_AC(0, 500)}, // pinned to the limit
    };
    for (const Case& c : cases) {
        TScroller scroller;
        scroller.SetFrame(CLongRect_AC(0, 0, 100, 100), false);
        scroller.SetScrollLimit(CLongPoint_AC(500, 500));
        auto* content = new TView;
        content->SetFrame(CLongRect_AC(0, 0, 600, 600), false);
        scroller.AddSubView(content);
        content->RevealRect(c.rect, c.minToSee, false);
        EXPECT_EQ(scroller.GetTranslation(), c.expected) << c.rect.left << "," << c.rect.top;
    }
}

TEST_F(ViewHooks, DraggingAWindowStopsAtItsDragBounds) {
    TWindow* window = NewWindow(100);
    window->Open();
    window->SetDragBounds(CLongRect_AC(0, 22, 400, 300));
    const CLongRect_AC before = window->GetStructureBounds();
    const Point grip{SInt16(before.top + 5), SInt16(before.left + 20)};
    fInput.drag(grip, Point{SInt16(grip.v + 10), SInt16(900)}, 10);
    Serve(2);
    // The mouse counts as far as x = 399: the window moved by 399 - grip.h.
    EXPECT_EQ(window->GetLocation().h, 100 + 399 - grip.h);
    EXPECT_EQ(window->GetLocation().v, 80 + 10);
}

TEST_F(ViewHooks, PrintingStateAndTheProxyFile) {
    TView view;
    view.SetFrame(CLongRect_AC(0, 0, 30, 20), false);
    CLongRect_AC extent;
    view.GetPrintExtent(extent);
    EXPECT_EQ(extent, CLongRect_AC(0, 0, 30, 20));
    EXPECT_FALSE(view.IsDrawingForPrinting());
    view.SetDrawForPrinting(true);
    EXPECT_TRUE(view.IsDrawingForPrinting());

    TWindow* window = NewWindow(10);
    FSSpec spec{};
    EXPECT_FALSE(window->GetProxyFile(spec));
    FSSpec file{};
    file.vRefNum = -100;
    file.parID = 7;
    window->SetProxyFile(file);
    ASSERT_TRUE(window->GetProxyFile(spec));
    const SInt32 parent = spec.parID; // packed: read through a local
    EXPECT_EQ(parent, 7);
    window->RemoveProxy();
    EXPECT_FALSE(window->GetProxyFile(spec));
    delete window;
}

} // namespace
