// The sitting start handlers: the sitting folder, the start number from the photographer and card IDs, the base
// name from the settings, the date or the base-name window, the names given to captures, the backups, and the
// ID windows' limits.
#include "station/input/TStartSittingHandler.h"

#include "station/input/tests/InputHandlerTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;

// Fixture that puts lambdas in the place of the windows, the camera side and the backups.
// Questions are answered from a queue filled by the test, and what the handlers ask or send is
// kept in members for checking. The base-name preferences are saved and put back, since the tests
// write to them directly.
class StartSitting : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        savedBaseName = *getBaseNamePrefPtr();
        InputHandlerCalls calls;
        calls.createCustomFolder = [this] { return folderMade; };
        // Notes each question before answering it, so a test can check the preset and the title
        // even when the window is left without an answer.
        calls.poseWindow = [this](SInt16 view, const tChoiceAnswer& preset, const CStr255_AC& title) {
            asked.emplace_back(view, preset);
            titles.push_back(title.ToString());
            // With no scripted answer left, the default one is returned. It has no "okay"
            // dismisser, so an unexpected question acts like a cancelled window.
            if (answers.empty())
                return tChoiceAnswer{};
            tChoiceAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
        calls.hasCameraSide = [] { return true; };
        calls.cameraBaseName = [] { return CStr255_AC("CAM"); };
        calls.cameraExtension = [] { return CStr255_AC(".JPG"); };
        calls.setCameraStartValue = [this](SInt32 value) { cameraStart = value; };
        calls.runBackup = [this](SInt16 entry, bool flag) { backups.emplace_back(entry, flag); };
        SetInputHandlerCalls(std::move(calls));
    }
    void TearDown() override {
        *getBaseNamePrefPtr() = savedBaseName;
        InputHandlerTree::TearDown();
    }

    static tChoiceAnswer okay(SInt32 number) {
        tChoiceAnswer answer;
        answer.dismisser = FOUR_CHAR_CODE("okay");
        answer.number1 = number;
        return answer;
    }

    bool folderMade = true;
    std::deque<tChoiceAnswer> answers;
    std::vector<std::pair<SInt16, tChoiceAnswer>> asked;
    std::vector<std::string> titles;
    // -1 stands for no start value sent to the camera side yet.
    SInt32 cameraStart = -1;
    std::vector<std::pair<SInt16, bool>> backups;
    tBaseNameStruct savedBaseName{};
};

// The number is the photographer's last digit times 10000 plus the card times 100: 7 and 42 give
// 70000 + 4200 = 74200. Photographer 12 counts as 2, so 12 and 3 give 20300. The last two digits
// stay zero.
TEST(StartSittingNumbers, TheStartNumberOfThePhotographerAndCardIDs) {
    struct Case {
        SInt32 photographer, card, expected;
    };
    const Case cases[] = {{7, 42, 74200}, {9, 99, 99900}, {0, 5, 500}, {3, 0, 30000}, {0, 0, 0}, {12, 3, 20300}};
    for (const Case& c : cases)
        EXPECT_EQ(StartNumberFromIDs(c.photographer, c.card), c.expected) << c.photographer << " " << c.card;
}

// Creating the handler asks nothing yet, so its base name is still the camera's. The questions
// come when it is handed to SetStartSittingHandler: photographer first, then card, in the order of
// the queued answers. The resulting number goes to the camera side too.
TEST_F(StartSitting, TheIDsAreAskedAndGiveTheStartNumber) {
    InputHandlerSettings().copyIntoSittingFolder = true;
    InputHandlerSettings().numberingMode = 2;
    InputHandlerSettings().askPhotographerID = true;
    InputHandlerSettings().askCardID = true;
    InputHandlerSettings().useStoredBaseName = true;
    getBaseNamePrefPtr()->namingMode = 0;
    filetest::setPascal(getBaseNamePrefPtr()->baseText, "Smith", 31);
    answers = {okay(7), okay(42)};
    auto* sittingHandler = static_cast<TCustomServerCopyHandler*>(createStartSittingHandler());
    EXPECT_EQ(sittingHandler->GetBaseNameText().ToString(), "CAM") << "the camera side's base name at first";
    EXPECT_TRUE(handler.SetStartSittingHandler(sittingHandler));
    EXPECT_EQ(sittingHandler->GetStartNumber(), 74200);
    EXPECT_EQ(cameraStart, 74200);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, kStartSittingIDWindow);
    EXPECT_EQ(asked[0].second.text.ToString(), "Please Enter Your Photographer ID:");
    EXPECT_EQ(titles[0], "Note: Maximum of 1 Digit(s).");
    EXPECT_EQ(asked[1].second.text.ToString(), "Please Enter The PC-Card ID:");
    EXPECT_EQ(titles[1], "Note: Maximum of 2 Digit(s).");
    // Two captures get the same name: making them unique is the camera side's business.
    CStr255_AC first, second;
    EXPECT_TRUE(sittingHandler->GetFileName(1, first));
    EXPECT_TRUE(sittingHandler->GetFileName(2, second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.ToString().find("Smith"), 0u);
    // Ending the sitting takes the handler away from the input handler, so sittingHandler must not
    // be used after this.
    handler.SetStartSitting(false);
    EXPECT_EQ(handler.GetStartSittingHandler(), nullptr);
}

TEST_F(StartSitting, AnIDWindowLeftWithoutOkayStopsTheSittingAndClearsTheList) {
    add(picture(folder("sitting"), "a.jpg"));
    InputHandlerSettings().copyIntoSittingFolder = true;
    InputHandlerSettings().numberingMode = 2;
    InputHandlerSettings().askCardID = true;
    getBaseNamePrefPtr()->namingMode = 0;
    // A default answer, so the window counts as left without okay. The start then fails and the
    // picture added above is gone from the list.
    answers = {tChoiceAnswer{}};
    EXPECT_FALSE(handler.SetStartSittingHandler(createStartSittingHandler()));
    EXPECT_EQ(handler.GetNumberOfFiles(), 0);
}

// When the custom folder cannot be made, the first step returns 0 and no file names are given out.
// A null handler is refused in the same way.
TEST_F(StartSitting, NoSittingFolderNoSitting) {
    folderMade = false;
    TStartSittingHandler plain;
    EXPECT_EQ(plain.ProcessFunction1(), 0);
    CStr255_AC name;
    EXPECT_FALSE(plain.GetFileName(1, name));
    EXPECT_FALSE(handler.SetStartSittingHandler(createStartSittingHandler()));
    EXPECT_FALSE(handler.SetStartSittingHandler(nullptr));
}

// The base name is complete once the handler is created, without any window. Its value depends on
// the clock, so only its form is checked: 14 characters, all digits.
TEST_F(StartSitting, NamingModeSixNamesByTheDateAndTime) {
    InputHandlerSettings().copyIntoSittingFolder = true;
    getBaseNamePrefPtr()->namingMode = 6;
    auto* sittingHandler = static_cast<TCustomServerCopyHandler*>(createStartSittingHandler());
    EXPECT_EQ(sittingHandler->GetBaseName(), FOUR_CHAR_CODE("ok  "));
    const std::string base = sittingHandler->GetBaseNameText().ToString();
    EXPECT_EQ(base.size(), 14u);
    for (char c : base)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << base;
    EXPECT_EQ(sittingHandler->GetStartNumber(), 1);
    EXPECT_TRUE(asked.empty());
    // This handler was never given to the input handler, so the test has to delete it itself.
    deleteStartSittingHandler(sittingHandler);
}

// Three pictures are in the folder, so the window is preset with number 4 and a text starting with
// "Jones". What is typed there wins over the preset: 40 and "Typed".
TEST_F(StartSitting, TheBaseNameWindowContinuesAfterThePicturesOfTheSittingFolder) {
    const fs::path sitting = folder("Sitting 3");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        picture(sitting, name);
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(sitting, v, id);
    FSSpec ref{};
    ref.vRefNum = v;
    ref.parID = id;
    handler.SetStartSittingFSSpec(ref);
    InputHandlerSettings().copyIntoSittingFolder = true;
    InputHandlerSettings().numberingMode = 1;
    getBaseNamePrefPtr()->namingMode = 0;
    filetest::setPascal(getBaseNamePrefPtr()->baseText, "Jones", 31);
    tChoiceAnswer typed;
    // The base-name window closes with "ok" padded to four characters, unlike the ID windows,
    // which use "okay".
    typed.dismisser = FOUR_CHAR_CODE("ok  ");
    typed.number1 = 40;
    typed.text = CStr255_AC("Typed");
    answers = {typed};
    auto* sittingHandler = static_cast<TCustomServerCopyHandler*>(createStartSittingHandler());
    EXPECT_TRUE(handler.SetStartSittingHandler(sittingHandler));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, kBaseNameWindow);
    EXPECT_EQ(asked[0].second.number1, 4);
    EXPECT_EQ(asked[0].second.text.ToString().find("Jones"), 0u);
    EXPECT_EQ(sittingHandler->GetStartNumber(), 40);
    EXPECT_EQ(sittingHandler->GetBaseNameText().ToString(), "Typed");
}

// A slot is on only if it holds its own number, 5501 plus its index. Slots 0, 2 and 4 do and run
// as backups 1, 3 and 5; slot 3 would need 5504 and is skipped like the empty slot 1.
TEST_F(StartSitting, TheEndOfTheStartRunsTheEnabledBackupsInOrder) {
    InputHandlerSettings().backupEntries[0] = 5501;
    InputHandlerSettings().backupEntries[1] = 0;
    InputHandlerSettings().backupEntries[2] = 5503;
    InputHandlerSettings().backupEntries[3] = 5501; // not its own number: off
    InputHandlerSettings().backupEntries[4] = 5505;
    InputHandlerSettings().backupEnto = true;
    TCustomServerCopyHandler sittingHandler;
    EXPECT_EQ(sittingHandler.ProcessFunction2(), 1);
    EXPECT_EQ(backups, (std::vector<std::pair<SInt16, bool>>{{1, false}, {3, false}, {5, false}}));
}

// A digit count outside 1 to 3 falls back to 1, also from above: 4 becomes 1, not 3. The typed
// number is then cut to that many last digits, so 42 with one digit gives 2.
TEST_F(StartSitting, TheIDWindowHoldsItsDigitsBetweenOneAndThree) {
    struct Case {
        SInt16 digits;
        SInt16 enforced;
        SInt32 typed;
        SInt16 id;
    };
    const Case cases[] = {{0, 1, 7, 7}, {4, 1, 42, 2}, {2, 2, 42, 42}, {3, 3, 999, 999}, {-1, 1, 5, 5}};
    for (const Case& c : cases) {
        answers = {okay(c.typed)};
        // digits goes in as the wish and comes back as the count in force, which the window's
        // title must show as well.
        SInt16 id = -1, digits = c.digits;
        EXPECT_EQ(GetStartSittingIDWindow(id, digits, CStr255_AC()), FOUR_CHAR_CODE("okay"));
        EXPECT_EQ(digits, c.enforced) << c.digits;
        EXPECT_EQ(id, c.id) << c.digits;
        EXPECT_EQ(asked.back().second.text.ToString(), "Please Enter Your ID Number");
        EXPECT_EQ(titles.back(), "Note: Maximum of " + std::to_string(c.enforced) + " Digit(s).");
    }
}

} // namespace
