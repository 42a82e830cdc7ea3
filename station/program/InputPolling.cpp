#include "station/program/InputPolling.h"

#include "platform/files/Files.h"
#include "platform/macapp/CCooperativeThread_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TBehavior.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TDummyCameraHandler.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr IDType kInputPollBehaviorID = FOUR_CHAR_CODE("inpo");

bool gHeadless = false;
bool gHeadlessSittingTried = false;
class TInputPollBehavior;
TInputPollBehavior* gPoll = nullptr;
long gPollTicks = kMaxIdleTime;

std::optional<FSSpec> FolderReference(const fs::path& folder) {
    FSSpec spec{};
    SInt32 id = 0;
    if (!files::FolderID(folder, &spec.vRefNum, &id))
        return std::nullopt;
    spec.parID = id;
    return spec;
}

// The sitting folder's date-and-time name: the time, "-", the date (the date first in folder mode 1), then "ƒ". The
// time is of a 12-hour clock with semicolons, the date MM-DD-YYYY.
std::string DateTimeFolderName(SInt16 folderMode) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int hour = local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour;
    char time[32], date[32];
    std::snprintf(time, sizeof time, "%d;%02d;%02d %s", hour, local.tm_min, local.tm_sec,
                  local.tm_hour < 12 ? "AM" : "PM");
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return (folderMode == 1 ? std::string(date) + "-" + time : std::string(time) + "-" + date) + "\xC6\x92";
}

// The least of a sitting start without an operator: the hot folder is the start-sitting settings' card folder path
// (a full path), the sitting folder a new date-and-time folder in the main images folder; the files already in the
// hot folder are dealt with as at every start, and polling begins. The naming windows of a sitting start need an
// operator, so no start-sitting handler is installed: the copies keep their names.
void StartHeadlessHotFolderSitting(TDummyCameraHandler& handler) {
    const tInputHandlerSettings& settings = InputHandlerSettings();
    const tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    const std::string hotPath = CStr255_AC(sitting.cardFolderPath).ToString();
    if (!settings.sourceIsHotFolder || settings.cardInput || hotPath.empty())
        return;
    const std::optional<FSSpec> hot = FolderReference(hotPath);
    const tSittingDirectoryStruct& directory = *getMySittingDirectoryPrefs();
    const std::optional<fs::path> main = files::FolderPath(directory.mainVRefNum, directory.mainDirID);
    if (!hot || !main) {
        std::fprintf(stderr, "No hot-folder sitting: the hot folder \"%s\" or the main images folder is missing\n",
                     hotPath.c_str());
        return;
    }
    // A station stopped during a sitting (killed, the machine gone down) goes on with that sitting: its journal
    // took pictures still in the hot folder, which it does not take again.
    const std::optional<fs::path> unfinished = SittingWithPicturesOf(*main, hotPath);
    const fs::path sittingPath = unfinished ? *unfinished : *main / DateTimeFolderName(sitting.sittingFolderMode);
    if (!files::IsFolderPath(sittingPath) && files::CreateFolderAtPath(sittingPath) != noErr)
        return;
    const std::optional<FSSpec> sittingFolder = FolderReference(sittingPath);
    if (!sittingFolder)
        return;
    handler.SetHotFolderFSSpec(*hot);
    handler.SetStartSitting(true);
    handler.SetStartSittingFSSpec(*sittingFolder);
    handler.ProcessFunction8();
    handler.StartIdle();
    std::printf("Sitting %s: pictures of \"%s\" go into \"%s\"\n", unfinished ? "continued" : "started",
                hotPath.c_str(), sittingPath.c_str());
    std::fflush(stdout);
}

class TInputPollBehavior : public TBehavior {
public:
    TInputPollBehavior() : TBehavior(kInputPollBehaviorID) { SetIdleFreq(gHeadless ? 30 : gPollTicks); }
    ~TInputPollBehavior() override {
        if (gPoll == this)
            gPoll = nullptr;
    }
    TInputPollBehavior* Clone() const override { return new TInputPollBehavior(*this); }

    bool DoIdle(IdlePhase phase) override {
        if (phase != idleContinue)
            return false;
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (gHeadless && !gHeadlessSittingTried && handler != nullptr) {
            gHeadlessSittingTried = true;
            if (auto* hot = dynamic_cast<TDummyCameraHandler*>(handler); hot != nullptr && !hot->IsStartSitting())
                StartHeadlessHotFolderSitting(*hot);
            SetIdleFreq(gPollTicks);
        }
        if (handler != nullptr && handler->IsStartSitting() && InputPollingFlag())
            handler->Check4NewFiles();
        return false;
    }
};

// Attaches the poll on the event loop's first pass, once the application exists.
class TAttachPoll : public CCooperativeThread_AC {
public:
    long Run() override {
        while (gApplication == nullptr && !ShutdownRequested())
            YieldToAnyThread();
        if (gApplication != nullptr && gPoll == nullptr) {
            gPoll = new TInputPollBehavior;
            gApplication->AddBehavior(gPoll);
        }
        return 0;
    }
};

} // namespace

void InstallInputIdleFrequency() {
    // No handler has asked for its frequency yet.
    gPollTicks = kMaxIdleTime;
    InputHandlerCalls calls = SetInputHandlerCalls({});
    calls.setIdleFrequency = [](SInt32 ticks) {
        gPollTicks = ticks >= kNeverIdle ? kMaxIdleTime : ticks;
        if (gPoll != nullptr)
            gPoll->SetIdleFreq(gPollTicks);
    };
    SetInputHandlerCalls(std::move(calls));
}

void InstallInputPolling(bool headless) {
    gHeadless = headless;
    gHeadlessSittingTried = false;
    InstallInputIdleFrequency();
    // With a display the application's own idle work polls a running sitting (once the preview window starts the
    // handler idling); the poll here serves the headless station, whose sitting starts without an operator.
    if (!headless)
        return;
    // It ends on its first turn, in the event loop's first pass, and the application owns the poll it attaches; a
    // later install (a new application object) starts a new one once that has ended.
    static TAttachPoll* attach = nullptr;
    if (attach != nullptr && attach->IsFinished()) {
        delete attach;
        attach = nullptr;
    }
    if (attach == nullptr) {
        attach = new TAttachPoll;
        attach->Start();
    }
}
