// The chroma-key order window headless: quantities read as the C library reads numbers, the total (negative
// fields included), the step buttons, clearing, the print requests in result-view and package order, writing the
// ordered pictures to CD (a picture marked before stays marked), the messages without any quantity, the result
// views found by their pictures up to the tenth, and rebuilding a result in the window's drop view.
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/testing/ScriptedAlerts.h"
#include "station/input/TImageFileObject.h"
#include "station/input/tests/InputHandlerTestSupport.h"
#include "widgets/TOffscreenPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using inputtest::InputHandlerTree;
namespace fs = std::filesystem;

// One recorded printPackage call. Equality compares all four members, so a vector of these checks
// the order and number of calls as well as their contents. An empty templateName means the call
// passed a null template.
struct Request {
    SInt16 package, quantity;
    SInt16 picture;
    std::string templateName;
    bool operator==(const Request&) const = default;
};
// GoogleTest prints a failing vector through this operator. It is found by argument-dependent
// lookup, so it has to stay in the same namespace as Request.
std::ostream& operator<<(std::ostream& out, const Request& r) {
    return out << "package " << r.package << " x" << r.quantity << " picture " << r.picture << " " << r.templateName;
}

class ChromaKeyOrders : public InputHandlerTree {
protected:
    // The base fixture comes first because it provides the folder, the handler and the picture
    // helper used below. The installed calls capture this fixture, so TearDown has to take them
    // out before it dies.
    void SetUp() override {
        InputHandlerTree::SetUp();
        // The station's alerts first.
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common",
                             fs::path(NELV_SOURCE_DIR) / "station/input/tests/resources"});
        const fs::path sitting = folder("sitting");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            ASSERT_TRUE(handler.AddFileToList(new TFile(picture(sitting, name))));
        ChromaKeyOrderCalls calls;
        calls.printPackage = [this](SInt16 package, SInt16 quantity, const FSSpec* chromaKeyTemplate,
                                    SInt16 pictureNumber) {
            std::string name;
            // The template name is a Pascal string: byte 0 holds the length and the characters
            // start at byte 1. A null template leaves the name empty, which the CD tests expect.
            if (chromaKeyTemplate != nullptr)
                name.assign(reinterpret_cast<const char*>(chromaKeyTemplate->name + 1), chromaKeyTemplate->name[0]);
            requests.push_back({package, quantity, pictureNumber, name});
        };
        calls.addToPrintCount = [this](SInt16 quantity, SInt16 kind) { counted.push_back({quantity, kind}); };
        calls.composeResult = [this](TView* drop, const FSSpec&, SInt16 pictureNumber, const CStr255_AC&,
                                     bool highResolution) -> GWorldPtr {
            // Records the picture and the resolution asked for, then checks that the composition
            // happens in the view 'drop'. The world is new for each call, so whoever receives it
            // has to release it.
            composed.push_back({pictureNumber, highResolution});
            EXPECT_EQ(drop->GetIdentifier(), ID("drop"));
            const Rect bounds{0, 0, 8, 6};
            return myNewGWorld(&bounds);
        };
        InstallChromaKeyOrderCalls(calls);
    }
    // The window goes while the calls are still installed; deleting a null window is harmless for
    // a test that made none. The empty calls then replace the lambdas that point into this
    // fixture.
    void TearDown() override {
        delete window;
        InstallChromaKeyOrderCalls({});
        InputHandlerTree::TearDown();
    }
    // An order window of `results` result views, result view n showing picture n on template "template n".
    void MakeWindow(int results) {
        // Call this once per test: a second call would overwrite the pointer to the first window,
        // and TearDown deletes just the last one.
        window = new T_NUPCKViewWindow;
        for (int n = 1; n <= results; ++n) {
            auto* view = new TCKView;
            FSSpec chromaKeyTemplate{};
            const std::string name = "template " + std::to_string(n);
            chromaKeyTemplate.name[0] = UInt8(name.size());
            std::copy(name.begin(), name.end(), chromaKeyTemplate.name + 1);
            view->SetTemplate(chromaKeyTemplate);
            view->SetPictureNumber(SInt16(n));
            window->AddSubView(view);
            auto* result = new TOffscreenPicture;
            result->SetIdentifier(ResultPictureID(n));
            view->AddSubView(result);
            // Field i stands for package i + 1, so text in 'qty4' comes out as a request for
            // package 5. Adding i to the four-character code changes its last character: 'qup0' +
            // 3 is 'qup3'.
            for (int i = 0; i < kOrderPackageFields; ++i) {
                auto* field = new TEditText;
                field->SetIdentifier(IDType(ID("qty0") + i));
                field->SetText(CStr255_AC("0"), false);
                view->AddSubView(field);
                for (IDType base : {ID("qup0"), ID("qdn0")}) {
                    auto* button = new TButton;
                    button->SetIdentifier(IDType(base + i));
                    view->AddSubView(button);
                }
            }
        }
        auto* total = new TEditText;
        total->SetIdentifier(ID("totl"));
        window->AddSubView(total);
        auto* drop = new TView;
        drop->SetIdentifier(ID("drop"));
        window->AddSubView(drop);
    }
    // Sets the text without sending an event, so a test calls CalculateTotal or presses a button
    // before it looks at the total. View n and field i must exist, since the cast is dereferenced
    // unchecked.
    void Type(int n, int i, const char* text) {
        dynamic_cast<TEditText*>(window->ResultView(n)->FindSubView(IDType(ID("qty0") + i)))
            ->SetText(CStr255_AC(text), false);
    }
    std::string Shown(TView* view, IDType field) {
        return dynamic_cast<TStaticText*>(view->FindSubView(field))->GetText().ToString();
    }
    // The event goes to the window even when the button sits in a result view, with the button as
    // its source. A command button that MakeWindow did not build is created here on first use and
    // stays in the tree.
    void Press(TView* in, IDType control) {
        TView* source = in->FindSubView(control);
        if (source == nullptr) {
            source = new TButton;
            source->SetIdentifier(control);
            in->AddSubView(source);
        }
        window->DoEvent(mButtonHit, source, nullptr);
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : alerts->requests())
            texts.push_back(request.message);
        return texts;
    }

    ScopedScriptedAlerts alerts;
    // Owned by the fixture and deleted in TearDown; null until MakeWindow runs.
    T_NUPCKViewWindow* window = nullptr;
    std::vector<Request> requests;
    // Pairs of quantity and kind from addToPrintCount.
    std::vector<std::pair<SInt16, SInt16>> counted;
    // Pairs of picture number and high-resolution flag, in the order of the composeResult calls.
    std::vector<std::pair<SInt16, bool>> composed;
};

TEST_F(ChromaKeyOrders, TheTotalAndThePrintRequestsGoByResultViewThenPackage) {
    MakeWindow(3);
    Type(1, 0, "2");
    Type(1, 4, "1");
    Type(3, 1, "3");
    EXPECT_EQ(window->CalculateTotal(), 6);
    EXPECT_EQ(Shown(window, ID("totl")), "6");
    EXPECT_TRUE(window->WereAnyPackagesSelected());
    EXPECT_FALSE(window->ResultView(2)->HasPackagesSelected());
    // The answer is scripted before the press because the alert is put up while the event is being
    // handled.
    alerts->answer(1);
    Press(window, ID("pral"));
    // Result view 1 gives packages 1 and 5 before view 3 gives package 2. View 2 holds zeros and
    // makes no request.
    EXPECT_EQ(requests,
              (std::vector<Request>{{1, 2, 1, "template 1"}, {5, 1, 1, "template 1"}, {2, 3, 3, "template 3"}}));
    // The count goes up by 1 for the whole order, not by its 6 prints.
    EXPECT_EQ(counted, (std::vector<std::pair<SInt16, SInt16>>{{1, kOrderWindowPrintKind}}));
    EXPECT_EQ(alerts->alertIDs(), (std::vector<SInt16>{kOrderConfirmAlert}));

    // Cancelled, nothing goes.
    requests.clear();
    alerts->answer(2);
    Press(window, ID("pral"));
    EXPECT_TRUE(requests.empty());
}

TEST_F(ChromaKeyOrders, FieldsReadAsNumbersAndTheButtonsStepThem) {
    MakeWindow(2);
    struct Case {
        const char* text;
        long value;
    };
    // Leading blanks and a sign are accepted, reading stops at the first character that is no
    // digit, and text without digits gives 0. The last case leaves "+4" in view 1, which the total
    // at the end counts.
    for (const Case& c : {Case{"12abc", 12}, Case{"abc", 0}, Case{"  -3", -3}, Case{"", 0}, Case{"+4", 4}}) {
        Type(1, 2, c.text);
        EXPECT_EQ(window->ResultView(1)->Quantity(2), c.value) << c.text;
    }
    TCKView* view = window->ResultView(2);
    Type(2, 0, "0");
    Press(view, ID("qdn0"));
    EXPECT_EQ(Shown(view, ID("qty0")), "0") << "no quantity below 0";
    Type(2, 3, "7");
    Press(view, ID("qup3"));
    EXPECT_EQ(Shown(view, ID("qty3")), "8");
    EXPECT_EQ(Shown(window, ID("totl")), "12") << "the total follows: 4 + 8";
}

TEST_F(ChromaKeyOrders, ClearingZeroesThePositiveFieldsAndKeepsANegativeOne) {
    MakeWindow(2);
    Type(1, 0, "5");
    Type(2, 4, "-3");
    // Clearing asks first; answer 1 lets it go ahead.
    alerts->answer(1);
    Press(window, ID("clal"));
    EXPECT_EQ(Shown(window->ResultView(1), ID("qty0")), "0");
    EXPECT_EQ(Shown(window->ResultView(2), ID("qty4")), "-3");
    EXPECT_EQ(Shown(window, ID("totl")), "0");
}

// Writing the ordered pictures to CD marks each of them; one that was marked before stays marked and goes on the
// CD with the others.
TEST_F(ChromaKeyOrders, TheOrderedPicturesAreMarkedForTheCDWithoutToggling) {
    MakeWindow(3);
    // Picture 2 starts out marked, so a toggle in place of a set would unmark it and fail below.
    handler.ImageAt(2)->MarkImage(true);
    Type(2, 0, "1");
    Type(3, 1, "2");
    Press(window, ID("mkcd"));
    EXPECT_FALSE(handler.ImageAt(1)->IsImageMarked());
    EXPECT_TRUE(handler.ImageAt(2)->IsImageMarked()) << "marked before: still marked";
    EXPECT_TRUE(handler.ImageAt(3)->IsImageMarked());
    // Both ordered pictures go in a single request, which names no picture, quantity or template:
    // the marks tell which pictures are meant.
    EXPECT_EQ(requests, (std::vector<Request>{{kOrderedPicturesCDPackage, 0, 0, ""}}));
    requests.clear();
    Press(window, ID("hrcd"));
    Press(window, ID("cntl"));
    EXPECT_EQ(requests, (std::vector<Request>{{kAllPicturesCDPackage, 0, 0, ""}, {kAllPicturesCDPackage, 0, 0, ""}}));
}

TEST_F(ChromaKeyOrders, WithoutAnyQuantityNothingIsPrinted) {
    MakeWindow(2);
    Press(window, ID("pral"));
    Press(window, ID("mkcd"));
    EXPECT_TRUE(requests.empty());
    // Exactly one message per press, so the confirmation alert does not appear either.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"You have not selected any packages!", "You have not selected any packages!"}));
    EXPECT_FALSE(handler.ImageAt(1)->IsImageMarked());
}

TEST_F(ChromaKeyOrders, ResultViewsAreFoundByTheirPicturesUpToTheTenth) {
    MakeWindow(10);
    // The tenth identifier runs past the digits: '0' + 10 is ':', the character after '9' in
    // ASCII.
    EXPECT_EQ(ResultPictureID(10), ID("pc0:"));
    ASSERT_NE(window->ResultView(10), nullptr);
    EXPECT_EQ(window->ResultView(10)->GetPictureNumber(), 10);
    EXPECT_EQ(window->ResultView(11), nullptr);
    EXPECT_EQ(window->ResultView(0), nullptr);
    const auto found = window->GetTemplateForImageNumber(10);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found->name + 1), found->name[0]), "template 10");
    EXPECT_FALSE(window->GetTemplateForImageNumber(11));
}

TEST_F(ChromaKeyOrders, ARebuildComposesInTheDropViewAndPrintingComposesAtPrintResolution) {
    MakeWindow(2);
    TCKView* view = window->ResultView(2);
    auto* update = new TButton;
    update->SetIdentifier(ID("updt"));
    view->AddSubView(update);
    // Sent straight to the result view, unlike Press, which goes through the window.
    view->DoEvent(mButtonHit, update, nullptr);
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0], (std::pair<SInt16, bool>{2, false}));
    auto* shown = dynamic_cast<TOffscreenPicture*>(view->FindSubView(ResultPictureID(2)));
    ASSERT_NE(shown->GetOffscreen(), nullptr);
    EXPECT_FALSE(view->WasEdited());
    // Printing hands the composed world to the caller, who disposes it below. The rebuild instead
    // leaves its world in the view's picture.
    GWorldPtr printed = window->ComposeForPrinting(1);
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(composed.back(), (std::pair<SInt16, bool>{1, true}));
    myDisposeGWorld(printed, true);
    EXPECT_EQ(window->ComposeForPrinting(3), nullptr) << "no result view for picture 3";
}

} // namespace
