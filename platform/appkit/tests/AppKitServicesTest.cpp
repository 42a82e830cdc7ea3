// The application services of the layer: the run loop and its timers, work for the main thread, detached threads,
// the application's run and end, alerts from any thread, the file manager and the Trash, file handles, the
// console.
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace cocoa;

// A clock that stands still until something sleeps on it; one thread at a time.
class SteppingClock final : public Clock {
public:
    UInt64 ticks() override { return fTicks; }
    // Wall-clock time stays at zero; only the ticks move.
    UInt64 localSeconds() override { return 0; }
    void sleepTicks(UInt32 count) override { fTicks += count; }
    // Asks before each tick and once more after the last. A count of 3 that is never woken asks
    // four times and moves the clock by 3; a count of 0 still asks once.
    bool sleepTicksUntil(UInt32 count, const std::function<bool()>& wake) override {
        for (UInt32 i = 0; i < count; ++i) {
            if (wake())
                return true;
            ++fTicks;
        }
        return wake();
    }

private:
    // Atomic, so that a read from another thread is well defined.
    std::atomic<UInt64> fTicks{0};
};

// Runs the shared main run loop on the stepping clock, so a test of seconds takes no real time and
// its tick counts are exact. The loop is reset before and after each test, as timers or a shutdown
// would otherwise carry over into the next.
class SteppedLoop : public ::testing::Test {
protected:
    void SetUp() override {
        fPrevious = SetClock(fClock);
        NSRunLoop::mainRunLoop().reset();
    }
    void TearDown() override {
        // Reset while the stepping clock is still in place; only then does the earlier clock
        // return.
        NSRunLoop::mainRunLoop().reset();
        SetClock(fPrevious);
    }
    std::shared_ptr<SteppingClock> fClock = std::make_shared<SteppingClock>();
    std::shared_ptr<Clock> fPrevious;
};

// At 60 ticks a second, 0.5 s is 30 ticks and 1.0 s is 60. The repeating timer is therefore due at
// 30, 60, 90 and 120 and the one-shot at 60, which can be compared exactly because the clock moves
// only when the loop sleeps.
TEST_F(SteppedLoop, TimersFireAtTheirIntervals) {
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    std::vector<UInt64> half, once;
    auto repeating = loop.scheduledTimer(0.5, true, [&](NSTimer&) { half.push_back(fClock->ticks()); });
    loop.scheduledTimer(1.0, false, [&](NSTimer&) { once.push_back(fClock->ticks()); });
    EXPECT_EQ(loop.timerCount(), 2u);
    // Ends at the fourth firing; the 100 seconds are only a limit in case the timer never gets
    // there.
    loop.runUntil([&] { return half.size() == 4; }, 100);
    EXPECT_EQ(half, (std::vector<UInt64>{30, 60, 90, 120}));
    EXPECT_EQ(once, std::vector<UInt64>{60});
    EXPECT_EQ(loop.timerCount(), 1u) << "a one-shot timer is gone after it fired";
    repeating->invalidate();
    // Two more seconds are 120 ticks, time for four more firings if the timer were still alive.
    loop.runUntil([] { return false; }, 2);
    EXPECT_EQ(half.size(), 4u);
    EXPECT_EQ(loop.timerCount(), 0u);
}

// The wait flag decides the order. Work handed over without waiting is queued for a later pass,
// while waiting work runs inside the call, so the second item overtakes the first and the result
// is 2, 1.
TEST_F(SteppedLoop, WorkForTheMainThreadRunsOnALaterPass) {
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    std::vector<int> done;
    EXPECT_TRUE(loop.performOnMainThread([&] { done.push_back(1); }, false));
    EXPECT_TRUE(done.empty()) << "not inside the call";
    EXPECT_TRUE(loop.performOnMainThread([&] { done.push_back(2); }, true))
        << "waiting on the main thread runs at once";
    EXPECT_EQ(done, std::vector<int>{2});
    loop.runOnePass(0);
    EXPECT_EQ(done, (std::vector<int>{2, 1}));
    // After the shutdown both forms are refused and the work is not run, so the list keeps its two
    // entries.
    loop.shutDown();
    EXPECT_FALSE(loop.performOnMainThread([&] { done.push_back(3); }, false));
    EXPECT_FALSE(loop.performOnMainThread([&] { done.push_back(4); }, true));
    EXPECT_EQ(done.size(), 2u);
}

// Uses a real second thread. This thread has to keep the loop running, since the worker's call
// returns only after its work has run here.
TEST(RunLoop, AnotherThreadWaitsForItsWork) {
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.reset();
    std::atomic<bool> ran{false}, returned{false};
    std::thread worker([&] {
        EXPECT_TRUE(loop.performOnMainThread([&] { ran = true; }, true));
        // Checked on the worker straight after the call: the work must be complete by the time a
        // waiting call returns.
        EXPECT_TRUE(ran);
        returned = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return returned.load(); }, 20));
    worker.join();

    // Starts as true, so the false expected below can only come from the refused call.
    std::atomic<bool> answer{true};
    std::thread dropped([&] { answer = loop.performOnMainThread([] {}, true); });
    // Gives the thread time to be waiting when the shutdown comes. The result is the same if it is
    // late, because a loop that is shut down refuses the work.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    loop.shutDown(); // releases the waiting thread (or refuses its work): the work is dropped
    dropped.join();
    EXPECT_FALSE(answer);
    // The loop is shared by the whole process, so it is left usable for the tests that follow.
    loop.reset();
}

TEST(Threads, DetachedThreadsAreCounted) {
    std::atomic<bool> go{false};
    // Spins until released, so at least this thread is sure to be running when the count is taken.
    DetachNewThread([&] {
        while (!go)
            std::this_thread::yield();
    });
    DetachNewThread([] { throw std::runtime_error("ends the thread, not the program"); });
    // At least 1 and not exactly 2, because the throwing thread may have ended already.
    EXPECT_GE(DetachedThreadCount(), 1);
    go = true;
    // Also keeps go alive long enough, as the first thread refers to it on this stack frame.
    EXPECT_TRUE(WaitForDetachedThreads(20));
    EXPECT_EQ(DetachedThreadCount(), 0);
    NSLock lock;
    EXPECT_TRUE(lock.tryLock());
    EXPECT_FALSE(lock.tryLock());
    lock.unlock();
}

// Writes down the order of the application's callbacks. A test hooks its own work into the end of
// the launch through onLaunch and chooses the answer to a request to terminate through reply.
class RecordingDelegate : public NSApplicationDelegate {
public:
    void applicationWillFinishLaunching() override { calls.push_back("willFinish"); }
    void applicationDidFinishLaunching() override {
        calls.push_back("didFinish");
        if (onLaunch)
            onLaunch();
    }
    void applicationWillBecomeActive() override { calls.push_back("willBecomeActive"); }
    NSApplicationTerminateReply applicationShouldTerminate() override {
        calls.push_back("shouldTerminate");
        return reply;
    }
    void applicationWillTerminate() override { calls.push_back("willTerminate"); }

    std::vector<std::string> calls;
    std::function<void()> onLaunch;
    NSApplicationTerminateReply reply = NSTerminateNow;
};

// Resets the shared application and run loop around each test. The application gets a plain
// pointer to fDelegate, a member of the fixture, so TearDown resets the application before that
// member is destroyed.
class Application : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::mainRunLoop().reset();
        NSApplication::sharedApplication().reset();
        NSApplication::sharedApplication().setDelegate(&fDelegate);
    }
    void TearDown() override {
        NSApplication::sharedApplication().reset();
        NSRunLoop::mainRunLoop().reset();
    }
    RecordingDelegate fDelegate;
};

TEST_F(Application, RunsFromLaunchToTerminate) {
    // Asks for the end from a second thread while this one is inside run(), so the request has to
    // cross over to the main loop.
    fDelegate.onLaunch = [] { std::thread([] { NSApplication::sharedApplication().terminate(); }).detach(); };
    EXPECT_EQ(NSApplication::sharedApplication().run(), 0);
    // The delegate is asked whether to terminate before it is told that the end has come, and each
    // callback comes exactly once.
    EXPECT_EQ(fDelegate.calls, (std::vector<std::string>{"willFinish", "didFinish", "willBecomeActive",
                                                         "shouldTerminate", "willTerminate"}));
    EXPECT_FALSE(NSApplication::sharedApplication().isRunning());
    EXPECT_TRUE(NSRunLoop::mainRunLoop().isShutDown());
}

// The signal must lead to the same end as terminate(): run() returns 0 and the delegate hears of
// it last. Without the handlers installed first, SIGTERM would kill the test program.
TEST_F(Application, ATerminationSignalIsAnOrderlyEnd) {
    NSApplication::sharedApplication().installTerminationSignalHandlers();
    fDelegate.reply = NSTerminateNow;
    int timerFires = 0;
    fDelegate.onLaunch = [&] {
        NSRunLoop::mainRunLoop().scheduledTimer(0.05, true, [&](NSTimer&) {
            // Raised at the second firing, when the loop has already been round at least once, and
            // not during the launch.
            if (++timerFires == 2)
                std::raise(SIGTERM);
        });
    };
    EXPECT_EQ(NSApplication::sharedApplication().run(), 0);
    EXPECT_EQ(fDelegate.calls.back(), "willTerminate");
    // Puts the default handling back, so that the test program can be stopped by these signals
    // again.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST_F(Application, TheExitCanBeReplacedAndKeysAreTakenFromTheQueue) {
    struct Exited {
        int status;
    };
    NSApplication& app = NSApplication::sharedApplication();
    // Throwing takes control out of exitProcess without ending the test program and carries the
    // status along.
    app.setExitHandler([](int status) { throw Exited{status}; });
    try {
        app.exitProcess(3);
    } catch (const Exited& e) {
        EXPECT_EQ(e.status, 3);
    }
    // An image that cannot be loaded is refused and leaves the name empty.
    EXPECT_FALSE(app.setApplicationIconImage("no such image.icns"));
    EXPECT_EQ(app.applicationIconImageName(), "");

    // Empties the queue, so the key read below can only be the one put in here.
    input::Reset();
    EventRecord key{};
    key.what = keyDown;
    // A key event carries its character in the low byte of the message. With no modifier set, 'N'
    // is still the character itself, while the form that ignores modifiers is the small 'n'.
    key.message = 'N';
    input::Enqueue(key);
    const std::optional<NSKeyEvent> pressed = app.nextKeyDownEvent(1.0);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->character, 'N');
    EXPECT_EQ(pressed->characterIgnoringModifiers, 'n');
    // The first call took the key out of the queue, so this one runs out of time.
    EXPECT_FALSE(app.nextKeyDownEvent(0.05)) << "no key within the time";
}

// Stands in for the operator: it notes the message and answers with the default button. The lock
// is needed because the alerts arrive from several threads at once.
class RecordingPresenter : public AlertPresenter {
public:
    SInt16 present(const AlertRequest& request) override {
        std::lock_guard lock(fLock);
        messages.push_back(request.message);
        return request.defaultItem;
    }
    std::mutex fLock;
    std::vector<std::string> messages;
};

// Four threads raise alerts at the same time, and each message must come out whole. ^0 and ^1 in
// the alert's resource are the places for the title and the text; title 2 should arrive as "Title
// 2", a line feed, then the text.
TEST(Alerts, FromAnyThreadThroughThePresenter) {
    TempFolder resources;
    fs::create_directories(resources.path() / "ALRT");
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>message</key><array><string>^0</string><string>^1</string></array></dict></plist>)";
    std::ofstream(resources.path() / "ALRT" / "2000.plist") << plist;
    SetResourcesFolder(resources.path());
    auto presenter = std::make_shared<RecordingPresenter>();
    auto previous = SetAlertPresenter(presenter);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] { EXPECT_EQ(NSRunAlertPanel("Title " + std::to_string(i), "Text\rmore"), 1); });
    // After the joins no thread adds messages any more, so they are read below without the lock.
    for (auto& t : threads)
        t.join();
    SetAlertPresenter(previous);
    ASSERT_EQ(presenter->messages.size(), 4u);
    // The text holds a carriage return but no line feed, so the first line feed is the one that
    // follows the title.
    for (const std::string& message : presenter->messages)
        EXPECT_EQ(message.substr(message.find('\n')), "\nText\rmore") << "each title with its own message";
    SetResourcesFolder({});
}

// Builds a small tree and takes it down again, with each step relying on what the one before left
// behind.
TEST(FileManager, DeepListingMovesAndRemoval) {
    TempFolder folder;
    NSFileManager& files = NSFileManager::defaultManager();
    const std::string root = folder.path().string();
    EXPECT_TRUE(files.createDirectoryAtPath(root + "/b/c", true));
    EXPECT_TRUE(files.createDirectoryAtPath(root + "/b/c", true)) << "with intermediates an existing folder is fine";
    EXPECT_FALSE(files.createDirectoryAtPath(root + "/b", false)) << "without, it fails harmlessly";
    std::ofstream(root + "/a") << "1";
    std::ofstream(root + "/b/c/d") << "2";
    // Paths are relative to the root, and a folder comes before its contents.
    EXPECT_EQ(files.subpathsAtPath(root), (std::vector<std::string>{"a", "b", "b/c", "b/c/d"}));
    EXPECT_TRUE(files.subpathsAtPath(root + "/missing").empty());

    // Starts as true, so the false expected below shows that the call wrote it.
    bool isFolder = true;
    EXPECT_TRUE(files.fileExistsAtPath(root + "/a", &isFolder));
    EXPECT_FALSE(isFolder);
    EXPECT_TRUE(files.isReadableFileAtPath(root + "/a"));
    EXPECT_FALSE(files.isReadableFileAtPath(root + "/b"));
    const auto attributes = files.attributesOfItemAtPath(root + "/a", true);
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->size, 1u);
    EXPECT_TRUE(attributes->isRegularFile);
    EXPECT_GT(attributes->modificationDate, 1e9);

    std::string error;
    // The target exists, so the move must fail, give a reason and leave the target's "2" in place.
    EXPECT_FALSE(files.moveItemAtPath(root + "/a", root + "/b/c/d", &error)) << "never replaces";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(root + "/b/c/d"), "2");
    EXPECT_TRUE(files.moveItemAtPath(root + "/a", root + "/b/a"));
    EXPECT_FALSE(files.moveItemAtPath(root + "/a", root + "/z")) << "the source is gone";
    EXPECT_TRUE(files.removeItemAtPath(root + "/b"));
    EXPECT_FALSE(files.removeItemAtPath(root + "/b"));
    // The file moved into b was removed along with it, so nothing is left.
    EXPECT_TRUE(folder.names().empty());
}

// The Trash is set to a temporary folder, so the user's own is not touched. Items go to its
// "files" folder, and for each a record in "info" holds the path to restore it to and the date.
TEST(FileManager, TheTrashKeepsARestoreRecord) {
    TempFolder folder;
    SetUserTrashFolder(folder.path() / "Trash");
    NSFileManager& files = NSFileManager::defaultManager();
    const std::optional<std::string> trash = files.userTrashFolder();
    ASSERT_TRUE(trash);
    EXPECT_EQ(*trash, (folder.path() / "Trash" / "files").string());
    const std::string item = (folder.path() / "my job#1").string();
    std::ofstream(item) << "x";
    EXPECT_TRUE(files.trashItemAtPath(item, "my job#1"));
    EXPECT_FALSE(fs::exists(item));
    const std::string record = ReadText(folder.path() / "Trash" / "info" / "my job#1.trashinfo");
    // rfind with position 0 tests whether the record starts with this text.
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=", 0), 0u);
    // The path in the record is percent-escaped: the blank becomes %20 and the # becomes %23.
    EXPECT_NE(record.find("/my%20job%231\nDeletionDate="), std::string::npos);
    std::ofstream(item) << "y";
    EXPECT_FALSE(files.trashItemAtPath(item, "my job#1")) << "the Trash holds the name already";
    EXPECT_TRUE(fs::exists(item));
    // A name that leads out of the Trash's folder is refused; the item stays and can still be
    // moved under a free name below.
    EXPECT_FALSE(files.trashItemAtPath(item, "../escape"));
    EXPECT_TRUE(files.trashItemAtPath(item, "my job#1 2"));
    SetUserTrashFolder({});
}

// The record and the move belong together: if the record cannot be written, the item stays where
// it was and nothing appears in the Trash.
TEST(FileManager, AnItemWhoseRestoreRecordCannotBeWrittenStaysAndTheReasonIsGiven) {
    TempFolder folder;
    SetUserTrashFolder(folder.path() / "Trash");
    NSFileManager& files = NSFileManager::defaultManager();
    ASSERT_TRUE(files.userTrashFolder());
    fs::remove_all(folder.path() / "Trash" / "info");
    // A plain file in place of the folder makes every path beneath it fail with "Not a directory",
    // whatever rights the test runs with.
    std::ofstream(folder.path() / "Trash" / "info") << "in the way";
    const std::string item = (folder.path() / "job").string();
    std::ofstream(item) << "x";
    std::string error;
    EXPECT_FALSE(files.trashItemAtPath(item, "job", &error));
    EXPECT_EQ(error, (folder.path() / "Trash" / "info").string() + ": Not a directory");
    EXPECT_TRUE(fs::exists(item));
    EXPECT_FALSE(fs::exists(folder.path() / "Trash" / "files" / "job"));
    SetUserTrashFolder({});
}

// Reading a missing file gives null, while opening for writing with true creates it.
TEST(FileHandle, ReadsSeeksAndWrites) {
    TempFolder folder;
    const std::string path = (folder.path() / "f").string();
    EXPECT_EQ(NSFileHandle::fileHandleForReadingAtPath(path), nullptr);
    {
        // The inner block closes the writing handle before the file is opened for reading.
        auto out = NSFileHandle::fileHandleForWritingAtPath(path, true);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->writeData("hello world", 11));
    }
    auto in = NSFileHandle::fileHandleForReadingAtPath(path);
    ASSERT_TRUE(in);
    char buffer[16] = {};
    EXPECT_EQ(in->readData(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // Seeking to the end returns the length, 11, and leaves the position there, so the next read
    // has to seek first. From 6 only the 5 bytes of "world" remain, though 16 are asked for.
    EXPECT_EQ(in->seekToEndOfFile(), 11u);
    in->seekToFileOffset(6);
    EXPECT_EQ(in->readData(buffer, 16), 5u) << "fewer at the end";
    EXPECT_EQ(std::string(buffer, 5), "world");
}

// Only a regular file opens, without following a link and without waiting for a FIFO's writer; the open file tells
// which file it is (device and inode), whatever is at its path afterwards.
TEST(FileHandle, OnlyARegularFileOpensForReadingAsOne) {
    TempFolder folder;
    const std::string file = (folder.path() / "file").string();
    // The handle is a temporary and is gone at the end of the statement, so the file is complete
    // and closed afterwards.
    NSFileHandle::fileHandleForWritingAtPath(file, true)->writeData("job", 3);
    fs::create_symlink(file, folder.path() / "link");
    ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(folder.path() / "folder");
    struct Case {
        const char* name;
        const char* reason; // empty: it opens
    };
    // Each case gives the item's name and the exact reason expected; an empty reason means that
    // the file must open.
    for (const Case& c :
         {Case{"file", ""}, Case{"link", "it is a symbolic link"}, Case{"fifo", "it is not a regular file"},
          Case{"folder", "it is a folder"}, Case{"missing", "No such file or directory"}}) {
        std::string reason;
        auto in = NSFileHandle::fileHandleForReadingRegularFileAtPath((folder.path() / c.name).string(), &reason);
        EXPECT_EQ(in != nullptr, std::string(c.reason).empty()) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    auto in = NSFileHandle::fileHandleForReadingRegularFileAtPath(file);
    ASSERT_TRUE(in);
    const std::optional<NSFileAttributes> before = NSFileManager::defaultManager().attributesOfItemAtPath(file, false);
    ASSERT_TRUE(before && in->attributes());
    EXPECT_EQ(in->attributes()->device, before->device);
    EXPECT_EQ(in->attributes()->inode, before->inode);
    char buffer[3] = {};
    EXPECT_EQ(in->readData(buffer, 3), 3u);
    // The path gets a new file while the handle stays open. The open handle keeps the first file's
    // inode in use, so the new file cannot be given the same number.
    fs::remove(file);
    NSFileHandle::fileHandleForWritingAtPath(file, true)->writeData("new", 3);
    EXPECT_NE(NSFileManager::defaultManager().attributesOfItemAtPath(file, false)->inode, in->attributes()->inode)
        << "the handle is still the first file";
}

// The sink receives the line as UTF-8 and without its line feed: the Mac OS Roman byte 8E arrives
// as C3 A9.
TEST(Console, LinesReachTheSink) {
    std::vector<std::string> lines;
    auto previous = SetConsoleSink([&](const std::string& line) { lines.push_back(line); });
    NSLog("Caf\x8E\n"); // Mac OS Roman e-acute
    // The sink refers to the local list, so the previous one is put back before the list goes
    // away.
    SetConsoleSink(previous);
    EXPECT_EQ(lines, std::vector<std::string>{"Caf\xC3\xA9"});
}

// The call must come back as a cancel and not wait for an answer that nobody can give.
TEST(OpenPanel, HeadlessCancels) {
    NSOpenPanelRequest request;
    EXPECT_FALSE(RunOpenPanel(request));
}

} // namespace
