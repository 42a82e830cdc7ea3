// The headless station's input poll on the application's idle: attached once the application runs, it looks at the
// current handler's pictures while a sitting runs and the polling flag is on, at the handler's idle frequency.
// (With a display the application's own idle work polls; its tests are the application's.)
#include "station/program/InputPolling.h"

#include "platform/files/Files.h"
#include "platform/macapp/TBehavior.h"
#include "platform/testing/SamplePictures.h"
#include "prefs/InputPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/program/tests/StationTestFixture.h"

#include <chrono>

namespace {

// A handler that counts the polls that reach it.
class CountedHandler : public TAllFilesHandler {
public:
    bool Check4NewFiles() override {
        ++polls;
        return false;
    }
    int polls = 0;
};

using InputPollHeadless = StationStartUp;

TEST_F(InputPollHeadless, ThePollTakesPicturesInOnlyWhileASittingRunsAndPollingIsOn) {
    InstallInputPolling(true);
    auto* handler = new CountedHandler;
    setCurrentInputHandler(handler);
    Serve();
    TBehavior* poll = fStation->GetBehaviorWithIdentifier(FOUR_CHAR_CODE("inpo"));
    ASSERT_NE(poll, nullptr) << "attached once the application runs";
    EXPECT_EQ(poll->GetIdleFreq(), kMaxIdleTime) << "idle until a handler asks for its frequency";

    struct Case {
        bool sitting;
        bool polling;
        int polls;
    };
    const Case cases[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (const Case& c : cases) {
        handler->polls = 0;
        handler->SetStartSitting(c.sitting);
        SetInputPollingFlag(c.polling);
        poll->DoIdle(idleContinue);
        EXPECT_EQ(handler->polls, c.polls) << c.sitting << c.polling;
    }
    // The handler's idle frequency becomes the poll's.
    handler->StartIdle();
    EXPECT_EQ(poll->GetIdleFreq(), handler->GetIdleFreq());
    handler->SetStartSitting(false);
    SetInputPollingFlag(false);
}

// A headless station killed in a sitting and started again goes on with that sitting: the pictures its journal
// took are not taken a second time, and no second sitting folder is made.
TEST_F(InputPollHeadless, ARestartAfterAKillGoesOnWithTheSittingItWasIn) {
    StartUp();
    const tSittingDirectoryStruct& directory = *getMySittingDirectoryPrefs();
    const std::optional<fs::path> main = files::FolderPath(directory.mainVRefNum, directory.mainDirID);
    ASSERT_TRUE(main.has_value());
    const fs::path hot = fTemp.path() / "hot";
    fs::create_directories(hot);
    for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"}) {
        testing_support::WriteBytes(hot / name, testing_support::EncodeGrayJPEG(60, 40));
        fs::last_write_time(hot / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    sitting.cardFolderPath[0] = UInt8(hot.string().size());
    std::memcpy(sitting.cardFolderPath + 1, hot.c_str(), sitting.cardFolderPath[0]);
    getMyInputPrefs()->sourceKind = FOUR_CHAR_CODE("came");
    getMyInputPrefs()->memoryCardInput = 0;
    getMyInputPrefs()->clearHotFolderAtStart = 0;
    sitting.copyImages.copyToSittingFolder = 1;
    getBaseNamePrefPtr()->namingMode = 4;
    const auto reference = [](const fs::path& folder) {
        FSSpec spec{};
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &spec.vRefNum, &id));
        spec.parID = id;
        return spec;
    };

    // The sitting before the kill took the pictures in; the station stopped before it deleted the originals.
    const fs::path earlier = *main / ("Earlier sitting " + kF);
    fs::create_directories(earlier);
    {
        auto* before = new TDummyCameraHandler;
        delete setCurrentInputHandler(before);
        // As the application does: the camera side of the handler is the same object.
        setCurrentCameraHandler(before);
        before->SetHotFolderFSSpec(reference(hot));
        before->SetStartSittingFSSpec(reference(earlier));
        before->Check4NewFiles();
        ASSERT_TRUE(fs::exists(earlier / "IMG_0001.JPG"));
        ASSERT_TRUE(fs::exists(earlier / "IMG_0002.JPG"));
    }

    // The restart: a new handler, the headless poll's first turn starts the sitting.
    auto* after = new TDummyCameraHandler;
    delete setCurrentInputHandler(after);
    setCurrentCameraHandler(after);
    InstallInputPolling(true);
    Serve();
    TBehavior* poll = fStation->GetBehaviorWithIdentifier(FOUR_CHAR_CODE("inpo"));
    ASSERT_NE(poll, nullptr);
    SetInputPollingFlag(true);
    poll->DoIdle(idleContinue);
    poll->DoIdle(idleContinue);
    ASSERT_TRUE(after->IsStartSitting());
    EXPECT_EQ(files::SpecPath(after->GetStartSittingFSSpec()), std::optional<fs::path>(earlier));
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(*main))
        folders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(folders, 1) << "no second sitting folder";
    std::vector<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(earlier))
        if (entry.path().filename().string().front() != '.')
            pictures.push_back(entry.path().filename().string());
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG"})) << "no picture taken twice";
    after->SetStartSitting(false);
    SetInputPollingFlag(false);
}

} // namespace
