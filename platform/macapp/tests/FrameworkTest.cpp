// The class registry, view descriptions, the handler chain, the target, behaviours and the command queue.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"

#include <string>
#include <vector>

namespace {

// Drives the framework from outside: it builds windows from numbered descriptions, sends events,
// menu commands and target changes through the views, and lets the application run posted
// commands. The helper handlers and commands record what reaches them in public members or a
// shared log, which the tests then compare with expected values. Posted commands do nothing until
// PollEvent makes a pass, so the queue tests look at the log before and after each poll. Windows
// from NewTemplateWindow are not open and belong to the test's unique_ptr, while those from
// OpenControlsWindow are open and are closed through the framework instead.
class FrameworkTest : public MacAppTest {};

// Registry

class TCountedView : public TView {
public:
    TCountedView() { ++fgMade; }
    TCountedView(const TCountedView& other) : TView(other) { ++fgMade; }
    // Copying through the copy constructor keeps the dynamic type, so a clone made through a base
    // pointer is still a TCountedView.
    TCountedView* Clone() const override { return new TCountedView(*this); }
    static inline int fgMade = 0;
};
MA_DEFINE_CLASS(TCountedView)

TEST_F(FrameworkTest, RegistryCreatesByNameAndKeepsTheFirstRegistration) {
    RegisterClass_TCountedView();
    // A second registration of the name with another function changes nothing.
    CClassRegistration_AC::RegisterClass_AC(
        "TCountedView", [] { return static_cast<MStreamable_AC*>(nullptr); }, "other");
    // If the second registration had won, its function would return null here and the cast below
    // would give null as well.
    std::unique_ptr<MStreamable_AC> made(CClassRegistration_AC::CreateObject("TCountedView"));
    auto* view = dynamic_cast<TCountedView*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->GetClassName(), "TCountedView");
    // An unknown name gives null and does not throw.
    EXPECT_EQ(CClassRegistration_AC::CreateObject("TNoSuchClass"), nullptr);
}

TEST_F(FrameworkTest, CloneCopiesAViewWithItsSubviewsAndAdorners) {
    std::unique_ptr<TWindow> window(gViewServer->NewTemplateWindow(100, nullptr));
    TView* pane = window->FindSubView(ID("pane"));
    // The copy hangs under no superview, so the unique_ptr is its only owner.
    std::unique_ptr<TView> copy(pane->Clone());
    EXPECT_EQ(copy->GetSuperView(), nullptr);
    ASSERT_EQ(copy->GetSubViews().size(), pane->GetSubViews().size());
    auto* name = Find<TEditText>(copy.get(), "name");
    ASSERT_NE(name, nullptr);
    // The same identifier must lead to two different objects. A shared subview would be freed
    // twice, once with the copy and once with the window.
    EXPECT_NE(name, window->FindSubView(ID("name")));
    EXPECT_EQ(name->GetText().ToString(), "Anna");
    EXPECT_EQ(name->GetSuperView(), copy.get());

    std::unique_ptr<TView> popupCopy(window->FindSubView(ID("pop1"))->Clone());
    EXPECT_EQ(popupCopy->CountAdorners(), 1u);
    // The adorner is compared by address: the copy must have its own, not a pointer to the one
    // that the original popup holds.
    EXPECT_NE(popupCopy->GetAdorner(ID("fram")), window->FindSubView(ID("pop1"))->GetAdorner(ID("fram")));
}

// View descriptions

TEST_F(FrameworkTest, DescriptionBuildsTheWindowWithItsSettings) {
    std::unique_ptr<TWindow> window(gViewServer->NewTemplateWindow(100, nullptr));
    EXPECT_NE(dynamic_cast<TRecordingWindow*>(window.get()), nullptr);
    EXPECT_EQ(window->GetIdentifier(), ID("test"));
    CStr255_AC title;
    window->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Controls");
    EXPECT_EQ(window->GetContentBounds(), CLongRect_AC(100, 100, 500, 400));
    EXPECT_FALSE(window->IsShown()); // not open yet

    auto* number = Find<TNumberText>(window.get(), "numb");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetValue(), 42);
    EXPECT_EQ(number->GetMaximum(), 100);
    CLongRect_AC frame;
    number->GetFrame(frame);
    EXPECT_EQ(frame, CLongRect_AC(5, 60, 155, 80));
    // The field's frame starts at (5, 60) in its superview, and the views around it add (10, 100),
    // which gives (15, 160). The window's content starts at (100, 100), so the same point is (115,
    // 260) in global coordinates.
    EXPECT_EQ(number->LocalToWindow(CLongPoint_AC()), CLongPoint_AC(15, 160));
    EXPECT_EQ(number->LocalToGlobal(CLongPoint_AC()), CLongPoint_AC(115, 260));
    EXPECT_TRUE(Find<TRadio>(window.get(), "rad1")->IsOn());
}

TEST_F(FrameworkTest, FindSubViewSearchesDepthFirstInViewOrder) {
    std::unique_ptr<TWindow> window(gViewServer->NewTemplateWindow(100, nullptr));
    auto* found = Find<TStaticText>(window.get(), "find");
    ASSERT_NE(found, nullptr);
    // The text tells which view the search returned, which the identifier alone could not do if
    // several views carried it.
    EXPECT_EQ(found->GetText().ToString(), "inside the pane");
    // The search includes the view it starts from, so a window can find itself by its own
    // identifier.
    EXPECT_EQ(window->FindSubView(ID("test")), window.get());
    EXPECT_EQ(window->FindSubView(ID("none")), nullptr);
}

TEST_F(FrameworkTest, BadDescriptionsFailNamingTheClassAndTheDescription) {
    struct Case {
        SInt16 id;
        OSErr error;
        std::vector<std::string> words;
    };
    // The first three descriptions exist but cannot be turned into a window, which is one error
    // code. Number 999 has no resource at all and keeps the Resource Manager's own error.
    const Case cases[] = {
        {101, kBadViewDescriptionErr, {"101", "TNoSuchView", "not registered"}},
        {102, kBadViewDescriptionErr, {"102", "TButton", "colour"}},
        {103, kBadViewDescriptionErr, {"103", "not a window"}},
        {999, resNotFound, {"999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        try {
            // The delete only matters if the call wrongly succeeds: the window is then freed
            // before the failure is recorded.
            delete gViewServer->NewTemplateWindow(c.id, nullptr);
            ADD_FAILURE() << "no failure";
        } catch (const CException_AC& failure) {
            EXPECT_EQ(failure.GetError(), c.error);
            // Each word is looked for separately, so the message may be reworded as long as it
            // still names the description and the cause.
            for (const std::string& word : c.words)
                EXPECT_NE(failure.GetDescription().find(word), std::string::npos) << failure.GetDescription();
        }
    }
}

TEST_F(FrameworkTest, DoCreateViewsFillsAPanel) {
    std::unique_ptr<TWindow> window(gViewServer->NewTemplateWindow(104, nullptr));
    TView* panel = new TView;
    window->AddSubView(panel);
    EXPECT_THROW(gViewServer->DoCreateViews(nullptr, panel, 104, CLongPoint_AC()), CException_AC);
    // The failed call must leave the panel as it was, with no views added.
    EXPECT_TRUE(panel->GetSubViews().empty());
}

// Handler chain

class TCountingBehavior : public TBehavior {
public:
    explicit TCountingBehavior(bool swallow) : TBehavior(ID("cntb")), fSwallow(swallow) {}
    // The event is counted before the decision, so a swallowed one counts too. The inherited call
    // is what passes the event on, and without it the window never hears of it.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override {
        ++fSeen;
        if (!fSwallow)
            TBehavior::DoEvent(eventNumber, source, event);
    }
    // Unlike DoEvent, this passes every command on, so the behaviour only listens and does not
    // change where a command ends up.
    void DoMenuCommand(CommandNumber commandNumber) override {
        fCommands.push_back(commandNumber);
        TBehavior::DoMenuCommand(commandNumber);
    }
    bool fSwallow;
    int fSeen = 0;
    std::vector<CommandNumber> fCommands;
};

TEST_F(FrameworkTest, ControlEventsTravelUpToTheWindowThroughBehaviours) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* behavior = new TCountingBehavior(false);
    window->AddBehavior(behavior);
    auto* name = Find<TEditText>(window, "name");
    name->DoChoice(mEditTextHit, nullptr);
    ASSERT_EQ(window->fEvents.size(), 1u);
    EXPECT_EQ(window->fEvents[0].number, mEditTextHit);
    // The window receives the event, but the source is still the field where it began.
    EXPECT_EQ(window->fEvents[0].source, ID("name"));
    EXPECT_EQ(behavior->fSeen, 1);

    behavior->fSwallow = true;
    name->DoChoice(mEditTextHit, nullptr);
    // The behaviour kept the second event, so the window's count stays at one.
    EXPECT_EQ(window->fEvents.size(), 1u);
    EXPECT_EQ(window->GetBehaviorWithIdentifier(ID("cntb")), behavior);
}

TEST_F(FrameworkTest, MenuCommandsStartAtTheTargetAndReachTheApplication) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* name = Find<TEditText>(window, "name");
    ASSERT_TRUE(name->SetTarget());
    EXPECT_TRUE(name->IsTarget());
    auto* behavior = new TCountingBehavior(false);
    fApp->AddBehavior(behavior);
    // The command starts at the name field and climbs to the window, which records it and stops it
    // there. The behaviour sits on the application, further up the chain, and must see nothing.
    TEventHandler::GetTarget()->HandleMenuCommand(1197);
    EXPECT_EQ(window->fCommands, (std::vector<CommandNumber>{1197}));
    EXPECT_TRUE(behavior->fCommands.empty()); // the window kept it
    // Sent straight to the application, the command passes through its behaviour, which records it
    // and hands it on, and the application then marks itself done.
    fApp->HandleMenuCommand(cQuit);
    EXPECT_EQ(behavior->fCommands, (std::vector<CommandNumber>{cQuit}));
    EXPECT_TRUE(fApp->IsDone());
}

TEST_F(FrameworkTest, AnInvalidFieldKeepsTheTargetAndShowsTheValidationAlert) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* number = Find<TNumberText>(window, "numb");
    auto* name = Find<TEditText>(window, "name");
    ASSERT_TRUE(number->SetTarget());
    // The field's maximum is 100, so 150 is accepted as text but fails when the field is asked to
    // give up the target.
    number->SetText(CStr255_AC("150"), false);
    EXPECT_FALSE(name->SetTarget());
    EXPECT_TRUE(number->IsTarget());
    ASSERT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{TApplication::kValidationAlertID}));
    EXPECT_EQ(fAlerts->requests()[0].message, "The value is too large.");

    // With a value in range the same request succeeds, and the value can be read as 7 afterwards.
    number->SetText(CStr255_AC("7"), false);
    EXPECT_TRUE(name->SetTarget());
    EXPECT_EQ(number->GetValue(), 7);
}

// A handler that will not resign hears why: the reason its refusal gave, 0 for a plain refusal; a willing one
// hears nothing.
class TRefusingHandler : public TEventHandler {
public:
    enum class Answer { willing, plain, reasoned };
    explicit TRefusingHandler(Answer answer) : fAnswer(answer) {}
    // Three outcomes come from two return paths: a refusal through RefuseToResignTarget carries
    // 42, while the other line returns true for willing and false, with no reason set, for plain.
    bool WillingToResignTarget() override {
        if (fAnswer == Answer::reasoned)
            return RefuseToResignTarget(42);
        return fAnswer == Answer::willing;
    }
    // Reasons are collected in a list, so a report that is missing or made twice fails the
    // comparison as surely as a wrong number.
    void TargetValidationFailed(long reason) override { fReasons.push_back(reason); }
    Answer fAnswer;
    std::vector<long> fReasons;
};

TEST_F(FrameworkTest, ARefusalToResignTheTargetIsReportedWithItsReason) {
    using Answer = TRefusingHandler::Answer;
    const struct {
        Answer answer;
        std::vector<long> reasons;
    } cases[] = {{Answer::willing, {}}, {Answer::plain, {0}}, {Answer::reasoned, {42}}};
    for (const auto& c : cases) {
        TRefusingHandler holder(c.answer);
        TEventHandler other;
        ASSERT_TRUE(holder.SetTarget());
        // For the reasoned case, the other handler asks for the target, the holder refuses with
        // 42, SetTarget returns false, and the holder is still the target with {42} recorded.
        EXPECT_EQ(other.SetTarget(), c.answer == Answer::willing);
        EXPECT_EQ(holder.fReasons, c.reasons);
        EXPECT_EQ(holder.IsTarget(), c.answer != Answer::willing);
        // Both handlers are locals that end with this pass. The holder is made willing so that it
        // can give the target up before it is destroyed, and the next case starts without it.
        holder.fAnswer = Answer::willing;
        if (holder.IsTarget()) {
            ASSERT_TRUE(holder.ResignTarget());
        }
        if (other.IsTarget()) {
            ASSERT_TRUE(other.ResignTarget());
        }
    }
}

TEST_F(FrameworkTest, ANumberFieldTakesOneSignAtMost) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* number = Find<TNumberText>(window, "numb");
    const struct {
        const char* text;
        bool valid;
        long value;
    } cases[] = {{"+5", true, 5},   {" -5 ", true, -5}, {"+-5", false, 0}, {"-+5", false, 0},
                 {"++5", false, 0}, {"--5", false, 0},  {"+", false, 0},   {"5-", false, 0}};
    for (const auto& c : cases) {
        // Starting from 3 makes a rejected text visible: after \"+-5\" the value is still 3,
        // whereas \" -5 \" turns it into -5. The value column is therefore read for valid rows
        // only.
        number->SetValue(3, false);
        number->SetText(CStr255_AC(c.text), false);
        EXPECT_EQ(number->GetValue(), c.valid ? c.value : 3) << c.text;
    }
}

TEST_F(FrameworkTest, FreeingTheTargetLeavesNoTargetBehind) {
    TRecordingWindow* window = OpenControlsWindow();
    auto* name = Find<TEditText>(window, "name");
    name->SetTarget();
    // The field is deleted directly while it is the target. Its destructor must clear the target
    // and detach it from the window, or the Close below would reach a freed view.
    delete name;
    EXPECT_EQ(TEventHandler::GetTarget(), nullptr);
    window->Close();
    EXPECT_TRUE(fApp->GetWindows().empty());
}

// Commands

class TRecordingCommand : public TCommand {
public:
    // The log is held by reference and must outlive the command. The tag also sets the command
    // number, so tag 3 becomes 1003.
    TRecordingCommand(std::vector<int>& log, int tag, TEventHandler* context = nullptr)
        : TCommand(1000 + tag, context), fLog(log), fTag(tag) {}
    void DoIt() override {
        fLog.push_back(fTag);
        if (fThen != nullptr) {
            // Posting hands the follow-up command to the application, so the pointer is cleared
            // afterwards to keep the destructor from deleting it a second time.
            gApplication->PostCommand(fThen);
            fThen = nullptr;
        }
    }
    // Frees a follow-up that was never posted, as when this command is dropped without running.
    ~TRecordingCommand() override { delete fThen; }
    std::vector<int>& fLog;
    int fTag;
    TCommand* fThen = nullptr;
};

TEST_F(FrameworkTest, PostedCommandsRunOnTheNextPassInOrder) {
    std::vector<int> log;
    auto* first = new TRecordingCommand(log, 1);
    first->fThen = new TRecordingCommand(log, 3);
    fApp->PostCommand(first);
    fApp->PostCommand(new TRecordingCommand(log, 2));
    // Posting only queues a command and runs nothing by itself.
    EXPECT_TRUE(log.empty());
    fApp->PollEvent(false);
    EXPECT_EQ(log, (std::vector<int>{1, 2})); // 3 was posted during the pass
    fApp->PollEvent(false);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
}

TEST_F(FrameworkTest, ACommandWhoseContextWasFreedIsDropped) {
    std::vector<int> log;
    TRecordingWindow* window = OpenControlsWindow();
    fApp->PostCommand(new TRecordingCommand(log, 1, window->FindSubView(ID("name"))));
    fApp->PostCommand(new TRecordingCommand(log, 2, window));
    // Closing frees the window together with its views, so the contexts of both commands are gone
    // before the next pass. The commands must be removed from the queue without running.
    window->Close();
    fApp->PollEvent(false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fApp->CountPendingCommands(), 0u);
}

class TFailingCommand : public TCommand {
public:
    explicit TFailingCommand(OSErr error) : fError(error) {}
    // The text given to Failure ends up in the alert's message, where the test looks for it.
    void DoIt() override { Failure(fError, 0, "the test command"); }
    OSErr fError;
};

TEST_F(FrameworkTest, FailuresInACommandAreShownSilentForCancel) {
    // A cancel and a failure with noErr both end the command without an alert.
    fApp->PostCommand(new TFailingCommand(userCanceledErr));
    fApp->PostCommand(new TFailingCommand(noErr));
    fApp->PollEvent(false);
    EXPECT_EQ(fAlerts->count(), 0u);
    fApp->PostCommand(new TFailingCommand(memFullErr));
    std::vector<int> log;
    fApp->PostCommand(new TRecordingCommand(log, 1));
    fApp->PollEvent(false);
    ASSERT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{TApplication::kErrorAlertID}));
    EXPECT_NE(fAlerts->requests()[0].message.find("not enough memory"), std::string::npos);
    EXPECT_NE(fAlerts->requests()[0].message.find("the test command"), std::string::npos);
    EXPECT_EQ(log, (std::vector<int>{1})); // the pass goes on after a failure
}

TEST_F(FrameworkTest, AnUndoableCommandIsKeptUntilTheNextOneCommitsIt) {
    class TUndoable : public TCommand {
    public:
        TUndoable(int& commits) : TCommand(5, nullptr, true), fCommits(commits) {}
        void Commit() override { ++fCommits; }
        int& fCommits;
    };
    int commits = 0;
    auto* first = new TUndoable(commits);
    // PerformCommand runs the command at once, so no poll is needed before the last command is
    // checked.
    fApp->PerformCommand(first);
    EXPECT_EQ(fApp->GetLastCommand(), first);
    fApp->PerformCommand(new TUndoable(commits));
    // Only the first command was committed, when the second took its place. The second can still
    // be undone and has not been committed.
    EXPECT_EQ(commits, 1);
    EXPECT_NE(fApp->GetLastCommand(), first);
}

} // namespace
