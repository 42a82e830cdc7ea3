// Dependencies between objects and the cooperative threads: who hears a change and who no longer can, and that a
// cooperative thread runs only in the turns the main thread gives it, the event loop's among them.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/macapp/MDependable_AC.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Heard {
    std::string who;
    long change;
    MDependable_AC* source;
    void* object;
};

class TListener : public MDependable_AC {
public:
    TListener(std::string name, std::vector<Heard>& log) : fName(std::move(name)), fLog(log) {}
    void DoUpdate(long change, MDependable_AC* source, void* object, CDependencySpace_AC* space) override {
        fLog.push_back({fName, change, source, object});
        if (onUpdate)
            onUpdate();
        MDependable_AC::DoUpdate(change, source, object, space);
    }
    std::function<void()> onUpdate;

private:
    std::string fName;
    std::vector<Heard>& fLog;
};

TEST(Dependencies, AChangeReachesEveryDependentInOrderWithTheSourceAndTheObject) {
    std::vector<Heard> log;
    MDependable_AC list;
    TListener a("a", log), b("b", log);
    list.AddDependent(&a);
    list.AddDependent(&b);
    list.AddDependent(&a);    // a second link is not made
    list.AddDependent(&list); // nor one to itself
    int image = 0;
    list.Changed(1320, &image);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].who, "a");
    EXPECT_EQ(log[1].who, "b");
    EXPECT_EQ(log[0].change, 1320);
    EXPECT_EQ(log[0].source, &list);
    EXPECT_EQ(log[0].object, &image);
    list.RemoveDependent(&a);
    log.clear();
    list.Changed(1354, nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].who, "b");
}

TEST(Dependencies, NeitherSideFreedFirstIsEverReached) {
    std::vector<Heard> log;
    auto list = std::make_unique<MDependable_AC>();
    auto closing = std::make_unique<TListener>("closing", log);
    TListener staying("staying", log);
    list->AddDependent(closing.get());
    list->AddDependent(&staying);
    closing.reset(); // the dependent closes before its source
    EXPECT_EQ(list->CountDependents(), 1);
    list->Changed(1, nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].who, "staying");

    // The source goes first: its dependents keep no link to it (freeing them later touches nothing freed).
    auto other = std::make_unique<MDependable_AC>();
    other->AddDependent(&staying);
    other.reset();
    list.reset();

    // A dependent freed by an earlier dependent's update, during the same change, is not called.
    std::vector<Heard> log2;
    MDependable_AC source;
    auto first = std::make_unique<TListener>("first", log2);
    auto second = std::make_unique<TListener>("second", log2);
    first->onUpdate = [&] { second.reset(); };
    source.AddDependent(first.get());
    source.AddDependent(second.get());
    source.Changed(2, nullptr);
    ASSERT_EQ(log2.size(), 1u);
    EXPECT_EQ(log2[0].who, "first");
    EXPECT_EQ(source.CountDependents(), 1);
}

TEST(Dependencies, ACopyStartsWithoutLinks) {
    std::vector<Heard> log;
    MDependable_AC list;
    TListener a("a", log);
    list.AddDependent(&a);
    MDependable_AC copy(list);
    EXPECT_EQ(copy.CountDependents(), 0);
    copy.Changed(1, nullptr);
    EXPECT_TRUE(log.empty());
}

// Steps through a shared trace, yielding after each step until it is told to stop.
class TStepThread : public CCooperativeThread_AC {
public:
    TStepThread(std::string name, std::vector<std::string>& trace, int steps = 1000)
        : fName(std::move(name)), fTrace(trace), fSteps(steps) {}
    long Run() override {
        for (int i = 1; i <= fSteps && !ShutdownRequested(); ++i) {
            fTrace.push_back(fName + std::to_string(i));
            YieldToAnyThread();
        }
        fTrace.push_back(fName + " end");
        return 7;
    }

private:
    std::string fName;
    std::vector<std::string>& fTrace;
    int fSteps;
};

TEST(CooperativeThreads, AThreadRunsOnlyInTheTurnsTheMainThreadGivesIt) {
    std::vector<std::string> trace;
    {
        CThreadRunner_AC runnerA(new TStepThread("a", trace));
        CThreadRunner_AC runnerB(new TStepThread("b", trace, 2));
        runnerA.Start();
        runnerB.Start();
        EXPECT_TRUE(trace.empty()) << "starting gives no turn";
        trace.push_back("main");
        RunCooperativeThreads();
        trace.push_back("main");
        YieldToAnyThread(); // the main thread's yield gives the others a turn each
        trace.push_back("main");
        RunCooperativeThreads();
        EXPECT_TRUE(runnerB.GetThread()->IsFinished());
        EXPECT_EQ(runnerB.GetThread()->GetResult(), 7);
        EXPECT_FALSE(runnerA.GetThread()->IsFinished());
        trace.push_back("main");
    } // the runners ask their threads to stop and wait for them
    const std::vector<std::string> expected{"main", "a1", "b1",    "main", "a2",   "b2",
                                            "main", "a3", "b end", "main", "a end"};
    EXPECT_EQ(trace, expected);
}

TEST(CooperativeThreads, AProgramEndsWhileAThreadStillWaitsForItsFirstTurn) {
    // A program that quits before its event loop ever gave a started thread a turn must still end; the alarm turns
    // a hung exit into a failure instead of a hung test.
    std::vector<std::string> trace;
    EXPECT_EXIT(
        {
            alarm(20);
            (new TStepThread("never", trace))->Start();
            usleep(200000); // time for the thread to begin its wait
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

class TFailingThread : public CCooperativeThread_AC {
public:
    long Run() override {
        YieldToAnyThread();
        Failure(ioErr, 0, "a page could not be drawn");
    }
};

TEST(CooperativeThreads, AFailureEndsTheThreadAndIsRaisedOnTheMainThread) {
    CThreadRunner_AC runner(new TFailingThread);
    runner.Start();
    RunCooperativeThreads();
    EXPECT_FALSE(runner.GetThread()->IsFinished());
    try {
        RunCooperativeThreads();
        ADD_FAILURE() << "the failure was not raised";
    } catch (const CException_AC& failure) {
        EXPECT_EQ(failure.GetError(), ioErr);
    }
    EXPECT_TRUE(runner.GetThread()->IsFinished());
    EXPECT_FALSE(AnyCooperativeThreadReady());
}

class CooperativeThreadsInTheLoop : public MacAppTest {};

TEST_F(CooperativeThreadsInTheLoop, EachPassOfTheEventLoopGivesOneTurnAndAThreadFailureIsShown) {
    std::vector<std::string> trace;
    CThreadRunner_AC runner(new TStepThread("job", trace));
    runner.Start();
    Serve(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"job1", "job2", "job3"}));

    CThreadRunner_AC failing(new TFailingThread);
    failing.Start();
    Serve(2);
    EXPECT_TRUE(failing.GetThread()->IsFinished());
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{TApplication::kErrorAlertID}) << "the error alert shows it";
}

} // namespace
