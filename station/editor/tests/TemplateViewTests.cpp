// The template view's node pages: a node file placed N-up (centred in the first cell, the copies a cell apart,
// numbered along the rows or down the columns, each with the picture number asked for), a node that fits only
// turned added once, one that fits neither way refused, a grid too large placed with a warning; an automatic node
// designed from the grid and gaps in a node editor of its own and placed N-up when that editor is saved and
// closed; a cancelled window or dialog adds nothing.
#include "platform/carbon/Events.h"
#include "platform/macapp/TButton.h"
#include "station/editor/TTemplateView.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/editor/tests/SettingsWindowActions.h"
#include "station/layout/TStampObject.h"

#include <functional>

namespace {

using namespace editortest;

constexpr long kInch = 72;

class TemplateView : public LayoutEditor {
protected:
    TemplateView() {
        // A 3 x 2 inch node, a 7 x 5 inch one and one larger than any page of the tests.
        WriteLayout(fTemp.path() / "Nodes" / "Wallet", 3 * kInch, 2 * kInch,
                    {TImageObject::New(Points(10, 10, 200, 130))}, true);
        WriteLayout(fTemp.path() / "Nodes" / "Wide", 7 * kInch, 5 * kInch, {TImageObject::New(Points(10, 10, 50, 50))},
                    true);
        WriteLayout(fTemp.path() / "Nodes" / "Huge", 20 * kInch, 20 * kInch, {}, true);
        EditorShellCalls calls = GetEditorShellCalls();
        calls.chooseNodeFile = [this](FSSpec* file, SInt16 prompt) {
            fPrompts.push_back(prompt);
            fDialogFolder = *file;
            if (fNodeAnswer != noErr)
                return fNodeAnswer;
            *file = FileIn(fNodes, fNodeName);
            return OSErr(noErr);
        };
        SetEditorShellCalls(calls);
    }
    ~TemplateView() override { input::SetModifiers(0); }

    static TTemplateView& TemplateOf(TDesignWindow* window) {
        auto* view = dynamic_cast<TTemplateView*>(window->GetLayoutView());
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The next modal window of that identifier gets `fill` and is dismissed with `answer`.
    void WhenPosed(const char* id, std::function<void(TWindow&)> fill, const char* answer = "ok  ") {
        fApp->PostCommand(new TWhileModal(
            [id, fill, answer] {
                TWindow* modal = gApplication->GetModalWindow();
                if (modal == nullptr || modal->GetIdentifier() != ControlCode(id))
                    return false;
                fill(*modal);
                modal->Dismiss(ControlCode(answer));
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    }
    static std::vector<CLongRect_AC> NodeBounds(TLayoutView& view) {
        std::vector<CLongRect_AC> bounds;
        for (void* entry : *view.GetLayoutObjects())
            if (auto* node = dynamic_cast<TNodeViewObject*>(static_cast<TLayoutObject*>(entry)))
                bounds.push_back(node->fBounds);
        return bounds;
    }

    std::vector<SInt16> fPrompts;
    FSSpec fDialogFolder{};
    OSErr fNodeAnswer = noErr;
    std::string fNodeName = "Wallet";
};

void SetGrid(TWindow& window, long rows, long columns, long pictureNumber, bool byColumns) {
    TypeNumber(window, "rows", rows);
    TypeNumber(window, "cols", columns);
    TypeNumber(window, "prmi", pictureNumber);
    auto* order = dynamic_cast<TCluster*>(window.FindSubView(ControlCode("fill")));
    ASSERT_NE(order, nullptr);
    order->SetCurrentChoice(ControlCode(byColumns ? "rad2" : "rad1"), false);
}

// A 2 x 2 grid of a 3 x 2 inch node on a 10 x 8 inch template: cells of 360 x 288 points, the node centred in the
// first (72 and 72 points in) and the copies a cell apart, along the rows or down the columns; every copy shows
// the picture number asked for.
TEST_F(TemplateView, ANodeFileIsPlacedNUpCentredInItsCells) {
    struct Case {
        bool byColumns;
        SInt16 pictureNumber;
        std::vector<std::pair<long, long>> topLefts;
    };
    const Case cases[] = {
        {false, 0, {{72, 72}, {432, 72}, {72, 360}, {432, 360}}},
        {true, 5, {{72, 72}, {72, 360}, {432, 72}, {432, 360}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byColumns ? "down the columns" : "along the rows");
        TDesignWindow* editor = NewEditor(kTmpl, 10 * kInch, 8 * kInch);
        TTemplateView& view = TemplateOf(editor);
        WhenPosed("dupi", [&](TWindow& grid) { SetGrid(grid, 2, 2, c.pictureNumber, c.byColumns); });
        fAlerts->clear();
        view.DoMenuCommand(cLayoutPlaceNodes);
        EXPECT_EQ(fPrompts.back(), kChooseNodePrompt);
        EXPECT_EQ(fDialogFolder.parID, fNodes.parID) << "the dialog opens in the nodes folder";
        std::vector<CLongRect_AC> expected;
        for (const auto& [left, top] : c.topLefts)
            expected.push_back(Points(left, top, left + 3 * kInch, top + 2 * kInch));
        EXPECT_EQ(NodeBounds(view), expected);
        for (void* entry : *view.GetLayoutObjects())
            EXPECT_EQ(static_cast<TNodeViewObject*>(entry)->fImageNumber, c.pictureNumber);
        EXPECT_TRUE(fAlerts->requests().empty());
        fSaveName = c.byColumns ? "By columns" : "By rows";
        ASSERT_EQ(view.SaveChanges(false, false), kSaveSaved);
        CloseUnchanged(editor);
        // The page reads back as it was laid out.
        TDesignWindow* reopened = OpenLayoutFileEditor(kTmpl, 1112, FileIn(fTemplates, fSaveName), nullptr);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(NodeBounds(ViewOf(reopened)), expected);
        CloseUnchanged(reopened);
    }
}

// A node that fits only turned is added once, unmoved; one that fits neither way is refused; a grid larger than the
// page is placed and then warned about; a cancelled grid or dialog adds nothing.
TEST_F(TemplateView, NodesThatDoNotFitAndCancelledChoices) {
    struct Case {
        const char* what;
        const char* node;
        long width, height; // of the template
        long rows, columns;
        const char* answer; // of the grid window
        OSErr dialog;       // the node dialog's answer
        std::vector<CLongRect_AC> placed;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"only turned", "Wide", 6 * kInch, 8 * kInch, 2, 2, "ok  ", noErr, {Points(0, 0, 7 * kInch, 5 * kInch)}, {}},
        {"too large",
         "Huge",
         10 * kInch,
         8 * kInch,
         1,
         1,
         "ok  ",
         noErr,
         {},
         {"Node object doesn't fit within layout bounds\xE2\x80\xA6"}},
        {"overlapping",
         "Wallet",
         5 * kInch,
         4 * kInch,
         1,
         2,
         "ok  ",
         noErr,
         {Points(0, 72, 216, 216), Points(180, 72, 396, 216)},
         {"Objects do overlap!"}},
        {"grid cancelled", "Wallet", 10 * kInch, 8 * kInch, 2, 2, "canc", noErr, {}, {}},
        {"dialog cancelled", "Wallet", 10 * kInch, 8 * kInch, 2, 2, nullptr, userCanceledErr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fNodeName = c.node;
        fNodeAnswer = c.dialog;
        TDesignWindow* editor = NewEditor(kTmpl, c.width, c.height);
        TTemplateView& view = TemplateOf(editor);
        if (c.answer != nullptr)
            WhenPosed(
                "dupi", [&](TWindow& grid) { SetGrid(grid, c.rows, c.columns, 0, false); }, c.answer);
        fAlerts->clear();
        view.DoMenuCommand(cLayoutPlaceNodes);
        EXPECT_EQ(NodeBounds(view), c.placed);
        EXPECT_EQ(Messages(), c.messages);
        CloseUnchanged(editor);
    }
}

// An automatic node of 2 rows and 3 columns with gaps of 18 points on a 720 x 576 point page is 216 x 261 points:
// a node editor opens on it (the template's window hidden) with an image frame of 5 : 7 leaving the bottom 20
// points to a centred file-name stamp. Saved and closed, the node is placed in the template's grid, transparent as
// asked, numbered down the columns.
TEST_F(TemplateView, AnAutomaticNodeIsDesignedFromTheGridAndPlacedWhenItsEditorCloses) {
    TDesignWindow* editor = NewEditor(kTmpl, 10 * kInch, 8 * kInch);
    TTemplateView& view = TemplateOf(editor);
    WhenPosed("auto", [](TWindow& window) {
        TypeNumber(window, "rows", 2);
        TypeNumber(window, "cols", 3);
        TypeNumber(window, "prow", 18);
        TypeNumber(window, "pcol", 18);
        Tick(window, "addf", true);
        Tick(window, "tran", true);
        dynamic_cast<TCluster*>(window.FindSubView(ControlCode("fill")))->SetCurrentChoice(ControlCode("rad2"), false);
    });
    input::SetModifiers(optionKey);
    view.DoMenuCommand(cLayoutPlaceNodes);
    input::SetModifiers(0);
    EXPECT_TRUE(fPrompts.empty()) << "the option key skips the node dialog";
    EXPECT_FALSE(editor->IsShown()) << "the template waits hidden";
    TWindow* front = FindWindowWithIdentifier(FOUR_CHAR_CODE("nodd"));
    auto* nodeEditor = dynamic_cast<TDesignWindow*>(front);
    ASSERT_NE(nodeEditor, nullptr);
    TLayoutView& node = ViewOf(nodeEditor);
    EXPECT_EQ(node.GetPageSize(), CLongPoint_AC(216, 261));
    EXPECT_EQ(node.GetLayoutType(), kTrpr);
    EXPECT_TRUE(node.IsAutoNode());
    ASSERT_EQ(node.GetLayoutObjects()->GetSize(), 2u);
    auto* frame = static_cast<TLayoutObject*>(node.GetLayoutObjects()->At(1));
    ASSERT_EQ(frame->fType, FOUR_CHAR_CODE("imag"));
    // The largest 5 : 7 rectangle centred in 216 x 241.
    EXPECT_EQ(frame->fBounds, Points(22, 0, 194, 241));
    auto* stamp = dynamic_cast<TStampObject*>(static_cast<TLayoutObject*>(node.GetLayoutObjects()->At(2)));
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->fBounds, Points(0, 241, 216, 261));
    EXPECT_EQ(stamp->fStringNumber, TStampObject::kStampFileName);
    EXPECT_EQ(stamp->fTextInfo.justification, 1);

    // Saved as "Auto 6" in the nodes folder and closed: six copies on the template, a cell of 240 x 288 apart.
    fSaveName = "Auto 6";
    fAnswers = {kAnswerSave};
    nodeEditor->Close();
    EXPECT_TRUE(editor->IsShown());
    std::vector<CLongRect_AC> expected;
    for (long column = 0; column < 3; ++column)
        for (long row = 0; row < 2; ++row) {
            const long left = 12 + column * 240, top = 13 + row * 288; // (240 - 216) / 2, (288 - 261) / 2 - a half
            expected.push_back(CLongRect_AC(Long2Fix(SInt32(left)), Long2Fix(SInt32(top)) + Long2Fix(1) / 2,
                                            Long2Fix(SInt32(left + 216)),
                                            Long2Fix(SInt32(top + 261)) + Long2Fix(1) / 2));
        }
    EXPECT_EQ(NodeBounds(view), expected);
    for (void* entry : *view.GetLayoutObjects()) {
        auto* placed = static_cast<TNodeViewObject*>(entry);
        EXPECT_EQ(placed->fTransparent, 1);
        EXPECT_EQ(placed->fImageNumber, 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(placed->fNodeFile.name + 1), placed->fNodeFile.name[0]),
                  "Auto 6");
    }
    CloseUnchanged(editor);
}

// The node dialog's own button asks for an automatic node: its window is posed instead; cancelled, nothing opens.
TEST_F(TemplateView, TheNodeDialogsButtonAsksForAnAutomaticNode) {
    TDesignWindow* editor = NewEditor(kTmpl, 10 * kInch, 8 * kInch);
    TTemplateView& view = TemplateOf(editor);
    fNodeAnswer = kAutoNodeAsked;
    bool posed = false;
    WhenPosed(
        "auto", [&](TWindow&) { posed = true; }, "canc");
    view.DoMenuCommand(cLayoutPlaceNodes);
    EXPECT_TRUE(posed);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(FindWindowWithIdentifier(FOUR_CHAR_CODE("nodd")), nullptr);
    EXPECT_TRUE(NodeBounds(view).empty());
    CloseUnchanged(editor);
}

} // namespace
