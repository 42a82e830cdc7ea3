// A customer's e-mail entry over the picture: the customer e-mail file read into the table, and the entry window's
// road through its records, the confirmation, the question for another address and the summary after a cancel,
// with the station's refusal when it has no location id.
#include "station/orders/EmailEntry.h"

#include "cmake/TestPaths.h"
#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/FolderReferences.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefspanels/PreferenceAreas.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a length-prefixed field: byte 0 holds the count and the characters start at byte 1. The
// count decides where the text ends, so trailing spaces stay in the result and the comparisons can
// see them.
std::string text(const unsigned char* field) {
    return std::string(reinterpret_cast<const char*>(&field[1]), field[0]);
}

// The table is global and outlives a test, so records left behind would show up in the next one.
// With zeroed length bytes the fields read as empty strings.
void clearTable() {
    std::memset(getMyEmailAddresses(), 0, sizeof(tEmailRecord) * kEmailRecords);
}

// A customer e-mail file's first bytes: spaces, with the given fields of block i at their places.
struct Block {
    std::string lastName, firstName, address;
};
// Blocks start 100 bytes apart. Each replacement swaps as many bytes as it writes, so the length
// and later offsets do not move. An address may run past its own block: one at offset 65 has 50
// bytes before the next block's last name at 115. Ben's 49 characters, in block 2, fill bytes 265
// to 313, just short of 315.
std::string emailFile(const std::vector<Block>& blocks) {
    std::string bytes(kEmailBufferSize, ' ');
    for (size_t i = 0; i < blocks.size(); ++i) {
        bytes.replace(100 * i + 15, blocks[i].lastName.size(), blocks[i].lastName);
        bytes.replace(100 * i + 40, blocks[i].firstName.size(), blocks[i].firstName);
        bytes.replace(100 * i + 65, blocks[i].address.size(), blocks[i].address);
    }
    return bytes;
}

TEST(CustomerEmailFile, SixBlocksFillTheTableAndUnsetFieldsReadEmpty) {
    const std::string bytes = emailFile({
        {"Berg", "Anna", "anna@example.com"},
        {"", "", ""},
        {"Lindqvist-Hallström", "Ben", "ben.lindqvist@a-rather-long-mail-host.example.org"},
    });
    Buffer2EmailStruct(bytes.data(), bytes.size());
    const tEmailRecord* records = getMyEmailAddresses();
    struct Row {
        size_t record;
        std::string lastName, firstName, address;
    } rows[] = {
        // The last name keeps its trailing spaces; the other two lose them.
        {0, "Berg" + std::string(21, ' '), "Anna", "anna@example.com"},
        {1, std::string(25, ' '), "", ""},
        {2, "Lindqvist-Hallstr\xC3\xB6m" + std::string(5, ' '), "Ben",
         "ben.lindqvist@a-rather-long-mail-host.example.org"},
        {5, std::string(25, ' '), "", ""},
    };
    // Record 1 comes from a block with empty fields and record 5 from one beyond the three given,
    // so both must read as plain spaces: 25 kept in the last name, none in the other two fields.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        EXPECT_EQ(text(records[row.record].lastName), row.lastName.substr(0, 25));
        EXPECT_EQ(text(records[row.record].firstName), row.firstName);
        EXPECT_EQ(text(records[row.record].emailAddress), row.address);
        // The station's unused strings are filled with spaces but read as empty: a length byte of spaces would
        // claim 32 characters of a 31-character field.
        EXPECT_EQ(records[row.record].spare1[0], 0);
        EXPECT_EQ(records[row.record].spare2[0], 0);
        EXPECT_EQ(records[row.record].spare1[1], ' ');
    }
    // A file shorter than the blocks: what is missing reads as spaces.
    Buffer2EmailStruct(bytes.data(), 40);
    // The cut at 40 bytes falls on a field border: the last name takes bytes 15 to 39 and is
    // complete, while the first name would begin at byte 40 and so is missing entirely.
    EXPECT_EQ(text(records[0].lastName), "Berg" + std::string(21, ' '));
    EXPECT_EQ(text(records[0].firstName), "");
    EXPECT_EQ(text(records[0].emailAddress), "");
    clearTable();
}

TEST(CustomerEmailFile, TheAddressCheck) {
    struct Case {
        const char* address;
        bool valid;
    } cases[] = {
        {"a@b.c", false},
        {"a@b.cd", true},
        {"anna@example.com", true},
        {"anna@example.c0m1", false},
        {"anna.@example.com", false},
        {"anna@.example.com", false},
        {"anna@www.example.com", false},
        {"www.anna@example.com", true},
        {"anna+1@example.com", false},
        {"anna,b@example.com", false},
        {"anna:b@example.com", false},
        {"anna'b@example.com", false},
        {"anna.example.com", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidEmailAddress(CStr255_AC(c.address)), c.valid) << c.address;
    // The text sought comes first and the text searched second. The pair differs in case alone,
    // which shows that the search is case-sensitive.
    EXPECT_TRUE(FindPos2(CStr255_AC("@ex"), CStr255_AC("anna@example.com")));
    EXPECT_FALSE(FindPos2(CStr255_AC("@EX"), CStr255_AC("anna@example.com")));
}

// What the customer does in one posed window: the window expected, and its answer after acting in it.
struct Step {
    IDType window;
    // Runs while the window is still modal. Its return value is what the window is dismissed with,
    // so it decides the path EnterEmailAddress takes next.
    std::function<IDType(TWindow&)> act;
};

// Runs the real entry dialogue without an operator. A test first queues its steps with play(),
// then calls EnterEmailAddress, which blocks while the posted commands act in the windows and
// dismiss them. The upload preferences and the e-mail table are global, so they are set up before
// each test and put back or cleared after it.
class EmailEntryWindow : public FrameworkFixture {
protected:
    EmailEntryWindow() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterEmailEntryClasses();
        // The picture is drawn fitted into its view; the fitting's progress has no window here.
        SetResizeProgressHooks({[] {}, [] {}, [] {}, [] { return CStr255_AC(); }});
        // Has to come before the location id is changed, since TearDown writes this copy back.
        fSavedUpload = *getMyInternetUploadPrefs();
        // With a location id of 0, EnterEmailAddress answers "quit" and no entry takes place, so
        // the window tests need another value here.
        getMyInternetUploadPrefs()->locationID = 17;
        clearTable();
    }
    void TearDown() override {
        SetResizeProgressHooks({});
        *getMyInternetUploadPrefs() = fSavedUpload;
        clearTable();
    }

    // Plays the steps, one for each window posed, in order; each answers its window.
    void play(std::vector<Step> steps) {
        // The queue is shared because the posted commands still use it after play() has returned;
        // fRest keeps it for allPlayed() as well.
        auto rest = std::make_shared<std::deque<Step>>(steps.begin(), steps.end());
        // One deadline covers the whole script: postNext hands the same time point on, so a later
        // step does not get a fresh 20 seconds.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        postNext(rest, limit);
        fRest = rest;
    }
    // Handles one window per command. The function returns false as long as no window is modal,
    // and true once it has taken a step, acted and dismissed the window.
    void postNext(const std::shared_ptr<std::deque<Step>>& rest, std::chrono::steady_clock::time_point limit) {
        gApplication->PostCommand(new TWhileModal(
            [this, rest, limit] {
                TWindow* modal = gApplication->GetModalWindow();
                if (modal == nullptr || rest->empty())
                    return false;
                // Copied, because pop_front destroys the queue's own element while its act is
                // still to be called.
                const Step step = rest->front();
                rest->pop_front();
                // Recorded before the comparison, so an unexpected window also appears in the
                // posed list.
                posed.push_back(modal->GetIdentifier());
                EXPECT_EQ(modal->GetIdentifier(), step.window);
                const IDType answer = step.act(*modal);
                // The test body is still blocked inside EnterEmailAddress at this point, so the
                // command for the following window must be queued from here, before this window is
                // dismissed.
                if (!rest->empty())
                    postNext(rest, limit);
                modal->Dismiss(answer);
                return true;
            },
            limit));
    }
    // False if play() was not called. Otherwise an empty queue means that all the steps found a
    // window, so a dialogue that ends too early is noticed.
    bool allPlayed() const { return fRest && fRest->empty(); }

    // A failed ASSERT leaves this helper but not the test, which goes on with the field unchanged.
    static void type(TWindow& window, IDType field, const char* typed) {
        auto* edit = dynamic_cast<TEditText*>(window.FindSubView(field));
        ASSERT_NE(edit, nullptr);
        edit->SetText(CStr255_AC(typed), false);
    }
    // Hands the event straight to the window with the button as its source. Whether the button is
    // enabled is not looked at here; tests ask enabled() for that.
    static void click(TWindow& window, IDType button) {
        TView* source = window.FindSubView(button);
        ASSERT_NE(source, nullptr);
        window.DoEvent(1, source, nullptr);
    }
    // Gives an empty string when the view is missing or is not a static text.
    static CStr255_AC shown(TWindow& window, IDType id) {
        CStr255_AC value;
        if (auto* label = dynamic_cast<TStaticText*>(window.FindSubView(id)))
            label->GetText(value);
        return value;
    }
    // A missing view counts as not enabled, and a dimmed one does too.
    static bool enabled(TWindow& window, IDType id) {
        TView* view = window.FindSubView(id);
        return view != nullptr && view->IsViewEnabled() && !view->IsDimmed();
    }
    // The Rect lists top, left, bottom and right, so the picture is 80 wide and 60 high.
    GWorldPtr picture() {
        const Rect bounds{0, 0, 60, 80};
        return myNewGWorld(&bounds);
    }

    ScopedScriptedAlerts fAlerts;
    std::vector<IDType> posed;
    std::shared_ptr<std::deque<Step>> fRest;
    tInternetUploadPrefs fSavedUpload{};
};

constexpr IDType kEntry = FOUR_CHAR_CODE("emlw");
constexpr IDType kConfirm = FOUR_CHAR_CODE("emlc");
constexpr IDType kAnother = FOUR_CHAR_CODE("emla");
constexpr IDType kSummary = FOUR_CHAR_CODE("emls");
// Padded with two spaces, because these codes need exactly four characters.
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kCancel = FOUR_CHAR_CODE("cncl");

TEST_F(EmailEntryWindow, TwoConfirmedAddressesKeptThroughTheSummaryAfterACancel) {
    // Copied out while the windows are open, since the views cannot be asked once
    // EnterEmailAddress has returned. Capturing by reference works because that call runs within
    // this scope.
    std::string confirmedName, confirmedAddress, summary1, summary2, summary3;
    bool pictureShown = false;
    play({
        {kEntry,
         [&](TWindow& w) {
             auto* view = dynamic_cast<TOffscreenPicture*>(w.FindSubView(FOUR_CHAR_CODE("pict")));
             pictureShown = view != nullptr && view->GetOffscreen() != nullptr;
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("one ")).ToString(), "1");
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("text")).ToString(), "Please enter your e-mail address");
             EXPECT_FALSE(enabled(w, FOUR_CHAR_CODE("prvs")));
             type(w, FOUR_CHAR_CODE("name"), "Anna");
             type(w, FOUR_CHAR_CODE("last"), "Berg");
             type(w, FOUR_CHAR_CODE("emai"), "anna@example.com");
             return kOK;
         }},
        {kConfirm,
         [&](TWindow& w) {
             confirmedName = shown(w, FOUR_CHAR_CODE("frst")).ToString();
             confirmedAddress = shown(w, FOUR_CHAR_CODE("emai")).ToString();
             return kOK;
         }},
        // Another address follows: the entry shows the second record.
        {kAnother, [](TWindow&) { return FOUR_CHAR_CODE("anot"); }},
        {kEntry,
         [&](TWindow& w) {
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("one ")).ToString(), "2");
             EXPECT_TRUE(enabled(w, FOUR_CHAR_CODE("prvs")));
             type(w, FOUR_CHAR_CODE("name"), "Ben");
             type(w, FOUR_CHAR_CODE("emai"), "ben@mail.example.org");
             return kOK;
         }},
        {kConfirm, [](TWindow&) { return kOK; }},
        {kAnother, [](TWindow&) { return FOUR_CHAR_CODE("anot"); }},
        // At the third record the customer gives up; the summary shows the two before it.
        {kEntry, [](TWindow&) { return kCancel; }},
        {kSummary,
         [&](TWindow& w) {
             summary1 = shown(w, FOUR_CHAR_CODE("ema1")).ToString();
             summary2 = shown(w, FOUR_CHAR_CODE("ema2")).ToString();
             summary3 = shown(w, FOUR_CHAR_CODE("ema3")).ToString();
             return kOK;
         }},
    });
    // The third entry was cancelled, yet the result is kOK: with addresses already confirmed, the
    // summary's answer counts instead of the cancel.
    EXPECT_EQ(EnterEmailAddress(picture()), kOK);
    EXPECT_TRUE(allPlayed());
    EXPECT_TRUE(pictureShown);
    EXPECT_EQ(confirmedName, "Anna");
    EXPECT_EQ(confirmedAddress, "anna@example.com");
    EXPECT_EQ(summary1, "anna@example.com");
    EXPECT_EQ(summary2, "ben@mail.example.org");
    EXPECT_EQ(summary3, "");
    const tEmailRecord* records = getMyEmailAddresses();
    EXPECT_EQ(text(records[0].lastName), "Berg");
    EXPECT_EQ(text(records[1].firstName), "Ben");
    EXPECT_EQ(FindWindowWithIdentifier(kEntry), nullptr) << "closed and freed";
}

TEST_F(EmailEntryWindow, AnInvalidOrUnconfirmedAddressKeepsTheCustomerOnTheRecord) {
    play({
        {kEntry,
         [](TWindow& w) {
             type(w, FOUR_CHAR_CODE("emai"), "anna@example.com2");
             return kOK;
         }},
        // Refused with a message; the same record again, then a valid one the customer does not confirm.
        {kEntry,
         [](TWindow& w) {
             // Still record 1: the refusal neither moved on nor posed a confirmation.
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("one ")).ToString(), "1");
             type(w, FOUR_CHAR_CODE("emai"), "anna@example.com");
             return kOK;
         }},
        {kConfirm, [](TWindow&) { return FOUR_CHAR_CODE("no  "); }},
        // A cancel at the first record has no summary: the cancel's answer.
        {kEntry, [](TWindow&) { return kCancel; }},
    });
    EXPECT_EQ(EnterEmailAddress(picture()), kCancel);
    EXPECT_TRUE(allPlayed());
    // The one alert belongs to the address ending in "com2"; answering "no" to the confirmation
    // brings the entry back without a message.
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(posed, (std::vector<IDType>{kEntry, kEntry, kConfirm, kEntry}));
}

TEST_F(EmailEntryWindow, TheRecordButtonsStopAtTheFirstAndSixthRecordAndTheSixthEndsTheEntry) {
    play({
        {kEntry,
         [](TWindow& w) {
             // Next refuses an invalid address and stays; with valid ones it walks to the sixth record.
             click(w, FOUR_CHAR_CODE("next"));
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("one ")).ToString(), "1");
             // Five moves lead from record 1 to record 6. They all happen inside one modal window,
             // so the script needs a single entry step for them.
             for (int n = 1; n <= 5; ++n) {
                 type(w, FOUR_CHAR_CODE("emai"), ("guest" + std::to_string(n) + "@example.com").c_str());
                 click(w, FOUR_CHAR_CODE("next"));
             }
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("one ")).ToString(), "6");
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("text")).ToString(), "Enter a sixth e-mail address");
             EXPECT_FALSE(enabled(w, FOUR_CHAR_CODE("next")));
             EXPECT_TRUE(enabled(w, FOUR_CHAR_CODE("prvs")));
             // Back to the first: the fields show what was typed there.
             for (int n = 0; n < 5; ++n)
                 click(w, FOUR_CHAR_CODE("prvs"));
             // Going back does not check the address: the sixth was still empty when left, and the
             // alert count at the end allows for no second refusal.
             EXPECT_EQ(shown(w, FOUR_CHAR_CODE("one ")).ToString(), "1");
             auto* address = dynamic_cast<TEditText*>(w.FindSubView(FOUR_CHAR_CODE("emai")));
             EXPECT_EQ(address != nullptr ? address->GetText().ToString() : "", "guest1@example.com");
             EXPECT_FALSE(enabled(w, FOUR_CHAR_CODE("prvs")));
             EXPECT_TRUE(enabled(w, FOUR_CHAR_CODE("next")));
             click(w, FOUR_CHAR_CODE("clea"));
             // The fallback "x" makes a missing field fail the comparison, where an empty fallback
             // would pass.
             EXPECT_EQ(address != nullptr ? address->GetText().ToString() : "x", "");
             // Typed again because Next refuses the empty address that the clear button left.
             // Records 2 to 5 still hold valid ones, so the five clicks go through.
             type(w, FOUR_CHAR_CODE("emai"), "guest1@example.com");
             for (int n = 0; n < 5; ++n)
                 click(w, FOUR_CHAR_CODE("next"));
             type(w, FOUR_CHAR_CODE("emai"), "guest6@example.com");
             return kOK;
         }},
        // Confirmed at the sixth: finished without the question.
        {kConfirm, [](TWindow&) { return kOK; }},
    });
    EXPECT_EQ(EnterEmailAddress(picture()), kOK);
    EXPECT_TRUE(allPlayed());
    EXPECT_EQ(text(getMyEmailAddresses()[5].emailAddress), "guest6@example.com");
    EXPECT_EQ(fAlerts->count(), 1u) << "the one refusal of the empty address";
}

TEST_F(EmailEntryWindow, WithoutALocationIDNoEntryIsPossibleAndTheInternetSettingsMayOpen) {
    getMyInternetUploadPrefs()->locationID = 0;
    for (SInt16 answer : {SInt16(1), SInt16(2)}) {
        SCOPED_TRACE(answer);
        // Drops the alert of the previous pass, so the list compared below holds just this pass's
        // one.
        fAlerts->clear();
        fAlerts->answer(answer);
        // Set to a known value before each answer: answer 1 must leave it at 1, while answer 2
        // must change it to the item that belongs to constant 20.
        gLastSelectedPreference = 1;
        EXPECT_EQ(EnterEmailAddress(picture()), FOUR_CHAR_CODE("quit"));
        EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{kNoLocationIDAlert});
        EXPECT_EQ(gLastSelectedPreference, answer == 2 ? getItemNumberFromConstant(20) : SInt16(1));
    }
    EXPECT_TRUE(posed.empty());
}

} // namespace
