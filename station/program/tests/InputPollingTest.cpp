// The headless station's input poll on the application's idle: attached once the application runs, it looks at the
// current handler's pictures while a sitting runs and the polling flag is on, at the handler's idle frequency.
// (With a display the application's own idle work polls; its tests are the application's.)
#include "station/program/InputPolling.h"

#include "platform/macapp/TBehavior.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TAllFilesHandler.h"
#include "station/program/tests/StationTestFixture.h"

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

} // namespace
