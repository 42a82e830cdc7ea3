// Alerts: ParamText's texts put into the resource's message, the request the presenter sees, its answer,
// missing and unusable resources, the headless presenter's log, and alerts raised from several threads.
#include "platform/carbon/Dialogs.h"
#include "cmake/TestPaths.h"

#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/testing/ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Holds the alerts 1001, 1070 and 2000 that the tests raise; tests that need other resources write
// them into temp() instead.
const std::filesystem::path kResources = std::string(NELV_TEST_DATA_DIR) + "/Resources";

// A length-prefixed copy of a Mac OS Roman text, for ParamText.
struct Pascal {
    explicit Pascal(std::string_view text) { StringToPascal(text, fText); }
    // The pointer is into this object, so it is good only while the object lives. The temporaries
    // in SetParams last until ParamText has returned.
    operator ConstStr255Param() const { return fText; }
    Str255 fText;
};

void SetParams(std::string_view p0, std::string_view p1 = "", std::string_view p2 = "", std::string_view p3 = "") {
    ParamText(Pascal(p0), Pascal(p1), Pascal(p2), Pascal(p3));
}

// Gives each test the resources above, four empty texts and a scripted presenter that records
// requests and hands out queued answers. The texts, resources folder, log file and presenter are
// set through free functions and outlast a call, so the fixture sets or resets them around each
// test.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetResourcesFolder(kResources);
        // Texts stay in force from one ParamText to the next alert, so those of an earlier test
        // would otherwise show up in this one's messages.
        SetParams("", "", "", "");
    }
    void TearDown() override {
        // The folder and log settings are dropped before the directory they may point into is
        // deleted.
        SetResourcesFolder({});
        SetAlertLogFile({});
        if (!fTemp.empty())
            std::filesystem::remove_all(fTemp);
    }

    // Makes the directory on first use and returns the same one afterwards, so tests that write no
    // files leave fTemp empty and TearDown has nothing to remove.
    const std::filesystem::path& temp() {
        if (fTemp.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "nelv-dialogs-XXXXXX").string();
            // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a writable
            // string.
            fTemp = ::mkdtemp(pattern.data());
        }
        return fTemp;
    }

    ScopedScriptedAlerts fAlerts;
    std::filesystem::path fTemp;
};

// Reads in binary so that the bytes, returns and line feeds included, are compared as written.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(DialogsTest, MessageAlertShowsTheFirstText) {
    SetParams("The disk is full.");
    EXPECT_EQ(Alert(1001, nullptr), 1);
    EXPECT_EQ(ResError(), noErr);
    ASSERT_EQ(fAlerts->count(), 1u);
    AlertRequest request = fAlerts->requests()[0];
    EXPECT_EQ(request.alertID, 1001);
    EXPECT_EQ(request.kind, kPlainAlert);
    EXPECT_EQ(request.message, "The disk is full.");
    EXPECT_EQ(request.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(request.defaultItem, 1);
    // Buttons are counted from 1, so 0 matches none of them: this alert has no cancel button.
    EXPECT_EQ(request.cancelItem, 0);
}

TEST_F(DialogsTest, ParametersAreSubstitutedOnce) {
    struct Case {
        std::array<std::string, 4> params; // Mac OS Roman
        std::string message;               // UTF-8
    };
    // Only the places of the four texts change from case to case. The ^4, the lone ^ and the ^ at
    // the end come out as they stand, and the second text also appears right after a literal ^,
    // giving ^b or ^x.
    const Case cases[] = {
        {{"a", "b", "c", "d"}, "[a|b|c|d] ^4 ^ ^b end^"},
        {{"", "", "", ""}, "[|||] ^4 ^ ^ end^"},
        // A text that holds a placeholder itself is not read again.
        {{"^1", "x", "", ""}, "[^1|x||] ^4 ^ ^x end^"},
        // Mac OS Roman texts reach the presenter in UTF-8; the Mac's return stays.
        {{"Caf\x8E", "a\rb", "", "\xC9"}, "[Caf\xC3\xA9|a\rb||\xE2\x80\xA6] ^4 ^ ^a\rb end^"},
    };
    for (const Case& c : cases) {
        SetParams(c.params[0], c.params[1], c.params[2], c.params[3]);
        // Drops the previous case's request, so that the count is 1 again and requests()[0]
        // belongs to this case.
        fAlerts->clear();
        Alert(2000, nullptr);
        ASSERT_EQ(fAlerts->count(), 1u);
        EXPECT_EQ(fAlerts->requests()[0].message, c.message);
    }
    // A null text counts as an empty one.
    ParamText(Pascal("a"), nullptr, nullptr, nullptr);
    fAlerts->clear();
    Alert(2000, nullptr);
    EXPECT_EQ(fAlerts->requests()[0].message, "[a|||] ^4 ^ ^ end^");
}

TEST_F(DialogsTest, KindsAndAnswers) {
    // Answers are taken in order, one an alert: 2 for the stop alert, 1 for the note alert, and
    // then none are left.
    fAlerts->answer({2, 1});
    EXPECT_EQ(StopAlert(1070, nullptr), 2);
    EXPECT_EQ(NoteAlert(1070, nullptr), 1);
    // The queue is empty: the default button answers.
    EXPECT_EQ(CautionAlert(1070, nullptr), 2);
    EXPECT_EQ(Alert(1001, nullptr), 1);
    std::vector<AlertRequest> requests = fAlerts->requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].kind, kStopAlert);
    EXPECT_EQ(requests[1].kind, kNoteAlert);
    EXPECT_EQ(requests[2].kind, kCautionAlert);
    EXPECT_EQ(requests[3].kind, kPlainAlert);
    EXPECT_EQ(requests[0].buttons, (std::vector<std::string>{"Delete", "Cancel"}));
    EXPECT_EQ(requests[0].defaultItem, 2);
    // Cancel is the second button and is both default and cancel item, which is why the caution
    // alert above answered 2 with the queue empty.
    EXPECT_EQ(requests[0].cancelItem, 2);
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{1070, 1070, 1070, 1001}));
}

TEST_F(DialogsTest, MessageOfSeveralTextsIsJoinedWithNewLines) {
    SetParams("Sitting 12", "3");
    Alert(1070, nullptr);
    // The second text lands in the second line, and the two parts of the message are joined by a
    // line feed, not the Mac's return.
    EXPECT_EQ(fAlerts->requests()[0].message,
              "Delete the folder \xE2\x80\x9CSitting 12\xE2\x80\x9D?\nIt holds 3 sittings.");
}

TEST_F(DialogsTest, MissingAlertIsReportedAndAnswersMinusOneWithoutPresenting) {
    ::testing::internal::CaptureStderr();
    for (auto run : {Alert, StopAlert, NoteAlert, CautionAlert}) {
        // Clears the error left by the previous function, so that each of the four must report
        // resNotFound itself.
        SetResError(noErr);
        EXPECT_EQ(run(999, nullptr), -1);
        EXPECT_EQ(ResError(), resNotFound);
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fAlerts->count(), 0u);
    EXPECT_NE(errors.find("ALRT 999: the alert is not among the program's resources"), std::string::npos) << errors;
}

// An alert whose buttons carry their own item numbers: the default and cancel items name them, the presenter sees
// the buttons' places, and the caller gets the item number back.
TEST_F(DialogsTest, ButtonsWithTheirOwnItemNumbersAnswerThoseNumbers) {
    using cocoa::PlistArray;
    using cocoa::PlistDictionary;
    using cocoa::PlistValue;
    std::filesystem::create_directories(temp() / "ALRT");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before an alert reads it.
    std::ofstream(temp() / "ALRT" / "100.plist")
        << PlistValue(PlistDictionary{{"buttons", PlistValue(PlistArray{PlistValue("Cancel"), PlistValue("Store")})},
                                      {"items", PlistValue(PlistArray{PlistValue(1), PlistValue(5)})},
                                      {"defaultItem", PlistValue(5)},
                                      {"cancelItem", PlistValue(1)}})
               .toXML();
    SetResourcesFolder(temp());
    // These are places, not item numbers: place 2 comes back as item 5 and place 1 as item 1. The
    // third alert finds the queue empty and gets the default, item 5.
    fAlerts->answer({2, 1});
    EXPECT_EQ(Alert(100, nullptr), 5);
    EXPECT_EQ(Alert(100, nullptr), 1);
    EXPECT_EQ(Alert(100, nullptr), 5) << "the default item";
    const std::vector<AlertRequest> requests = fAlerts->requests();
    ASSERT_EQ(requests.size(), 3u);
    // Item 5 is second in the items list {1, 5}, so the presenter is told 2.
    EXPECT_EQ(requests[0].defaultItem, 2);
    EXPECT_EQ(requests[0].cancelItem, 1);
}

TEST_F(DialogsTest, UnusableAlertIsTreatedAsMissing) {
    using cocoa::PlistArray;
    using cocoa::PlistDictionary;
    using cocoa::PlistValue;
    // The entries become alerts 100, 101 and so on in this order. The message check at the end
    // names 110, the eleventh entry with the misspelt key, so an entry added before it shifts that
    // number.
    const PlistValue cases[] = {
        PlistValue(PlistArray{PlistValue("not a dictionary")}),
        PlistValue(PlistDictionary{{"message", PlistValue(1)}}),
        PlistValue(PlistDictionary{{"message", PlistValue(PlistArray{PlistValue(1)})}}),
        PlistValue(PlistDictionary{{"buttons", PlistValue(PlistArray{})}}),
        PlistValue(PlistDictionary{{"buttons", PlistValue("OK")}}),
        PlistValue(PlistDictionary{{"defaultItem", PlistValue(2)}}),
        PlistValue(PlistDictionary{{"defaultItem", PlistValue(0)}}),
        PlistValue(PlistDictionary{{"cancelItem", PlistValue(-1)}}),
        PlistValue(PlistDictionary{{"cancelItem", PlistValue(2)}}),
        PlistValue(PlistDictionary{{"defaultItem", PlistValue("1")}}),
        PlistValue(PlistDictionary{{"mesage", PlistValue("misspelt")}}),
        PlistValue(PlistDictionary{{"items", PlistValue(PlistArray{PlistValue(1), PlistValue(2)})}}),
        PlistValue(PlistDictionary{{"items", PlistValue(PlistArray{PlistValue(0)})}}),
        PlistValue(PlistDictionary{{"items", PlistValue(PlistArray{PlistValue(5)})}}),
    };
    std::filesystem::create_directories(temp() / "ALRT");
    SInt16 id = 100;
    for (const PlistValue& resource : cases) {
        std::ofstream(temp() / "ALRT" / (std::to_string(id++) + ".plist")) << resource.toXML();
    }
    SetResourcesFolder(temp());
    ::testing::internal::CaptureStderr();
    // After the writing loop id is one past the last file, which makes it the bound here.
    for (SInt16 i = 100; i < id; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Alert(i, nullptr), -1);
        EXPECT_EQ(ResError(), resNotFound);
    }
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(fAlerts->count(), 0u);
    EXPECT_NE(errors.find("ALRT 110: unknown key \"mesage\""), std::string::npos) << errors;
}

TEST_F(DialogsTest, HeadlessPresenterLogsAndAnswersTheDefault) {
    // Without a presenter of its own the layer uses the headless one.
    std::shared_ptr<AlertPresenter> scripted = SetAlertPresenter(nullptr);
    const auto log = temp() / "alerts.log";
    SetAlertLogFile(log);
    SetParams("Sitting 12", "3");
    ::testing::internal::CaptureStderr();
    // The headless presenter asks nobody: it answers 2, the default of 1070, and 1 for the lone OK
    // of 1001.
    EXPECT_EQ(CautionAlert(1070, nullptr), 2);
    SetParams("first\rsecond");
    EXPECT_EQ(Alert(1001, nullptr), 1);
    std::string errors = ::testing::internal::GetCapturedStderr();
    SetAlertPresenter(scripted);

    // Each line of a message gets the alert's number in front. Both the line feed in 1070 and the
    // return in the text for 1001 start a new line.
    const std::string expected = "1070: Delete the folder \xE2\x80\x9CSitting 12\xE2\x80\x9D?\n"
                                 "1070: It holds 3 sittings.\n"
                                 "1001: first\n"
                                 "1001: second\n";
    EXPECT_EQ(errors, expected);
    // Both alerts are in the file, so the second was added after the first and did not replace it.
    EXPECT_EQ(ReadText(log), expected);
    EXPECT_EQ(fAlerts->count(), 0u);
}

TEST_F(DialogsTest, ScopesRestoreThePreviousPresenter) {
    {
        // Takes over as presenter until the block ends, and its end puts fAlerts back. The alert
        // after the block is therefore the only one fAlerts counts.
        ScopedScriptedAlerts inner;
        Alert(1001, nullptr);
        EXPECT_EQ(inner->count(), 1u);
    }
    Alert(1001, nullptr);
    EXPECT_EQ(fAlerts->count(), 1u);
}

TEST_F(DialogsTest, AlertsFromSeveralThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                // Nothing here ties this call to the Alert after it, so the check below asks only
                // that a message begin with "thread ", not which thread's number it shows.
                SetParams("thread " + std::to_string(t));
                Alert(1001, nullptr);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Read only after every thread has been joined, when all 4 times 50 requests must be there.
    std::vector<AlertRequest> requests = fAlerts->requests();
    ASSERT_EQ(requests.size(), 200u);
    for (const AlertRequest& request : requests)
        EXPECT_EQ(request.message.rfind("thread ", 0), 0u);
}
