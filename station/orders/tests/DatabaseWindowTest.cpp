// The customer database window on the framework's loop with a school database folder of the test's own: loading a
// school, the record panels' commands (adding, the whole-key tests of adding and saving, sorting, deleting,
// finding), merging with its duplicate questions, exporting and importing again, the old file kept when a save
// fails, choosing a school whose file cannot be read, synchronising info files, label templates, and the look-ups
// the layouts, the job writer and the sitting start make.
#include "station/orders/CustomerDatabase.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/SchoolDatabase.h"
#include "station/orders/StudentIdentification.h"
#include "station/orders/TImportFileWindow.h"

#include "platform/carbon/MacMemory.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/LegacyPrefFile.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/tests/SchoolDatabaseTree.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test runs against a folder tree, preferences and file dialogs that this fixture supplies,
// so nothing outside the tree is read or written for a school. The database code reaches its
// dialogs and folders through CustomerDatabaseCalls. SetUp swaps in lambdas that answer from
// fChosen and fSaveAs, and TearDown puts the former set back. Preferences, the alias handle and
// the calls are process-wide, which is why they are saved before and restored after each test.
class DatabaseWindow : public FrameworkFixture, protected SchoolDatabaseTree {
protected:
    DatabaseWindow() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}

    // The order matters: the tree exists before any call can name it, and the preferences and the
    // alias are saved before they are overwritten. The window classes are registered here because
    // the tests create their windows after SetUp.
    void SetUp() override {
        makeSchoolTree("nelv-dbw");
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterCustomerDatabaseClasses();
        // Copied before the factory defaults overwrite them, so that TearDown can give back the
        // values found at the start.
        fPrefs = *getMyDatabasePrefs();
        // The last database a test saved names a file of its own tree: each test starts with none.
        fAlias = std::exchange(gDatabaseAliasHandle, nullptr);
        setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs());
        // Set after the defaults, which would otherwise decide it. The test of the look-ups
        // without a database sets it back to 0 itself.
        getMyDatabasePrefs()->useDatabase = 1;
        CustomerDatabaseCalls calls;
        // The folder is worked out at each call rather than once here, so it is this test's own
        // database folder.
        calls.schoolDatabaseFolder = [this] { return folderRef(dbFolder()); };
        // Stands for the open dialog: each call takes the front path of fChosen and removes it,
        // and an empty queue answers like an operator who cancels. With fChosen = {import}, the
        // first call returns import and a second one userCanceledErr.
        calls.chooseFile = [this](FSSpec& file, OSType, const CStr255_AC&) {
            if (fChosen.empty())
                return OSErr(userCanceledErr);
            file = specIn(fChosen.front().parent_path(), fChosen.front().filename().string());
            fChosen.erase(fChosen.begin());
            return OSErr(noErr);
        };
        // Stands for the save dialog, which here is never cancelled. The file lands in the
        // database folder under fSaveAs, or under the name the caller proposed when fSaveAs is
        // empty.
        calls.saveFile = [this](FSSpec& file, const CStr255_AC& name, OSType, const CStr255_AC&) {
            file = specIn(dbFolder(), fSaveAs.empty() ? name.ToString() : fSaveAs);
            return OSErr(noErr);
        };
        // Info files belong to the root of the tree, not to the database folder, so the two kinds
        // of file don't mix when a test lists a folder.
        calls.chooseInfoFolder = [this](FSSpec& folder) {
            folder = folderRef(tree());
            return true;
        };
        // The setter hands back the set it replaces, and fCalls keeps that one for TearDown.
        fCalls = SetCustomerDatabaseCalls(std::move(calls));
    }
    // The window goes first, while the test's calls, preferences and folders still stand: hiding a
    // database window saves its records, and that save must find this tree. The tree is removed
    // last.
    void TearDown() override {
        if (TImportFileWindow* window = FindImportFileWindow()) {
            // Without this the closed window could live on, and the next test's Window() would
            // find it with the old records instead of creating a new one.
            window->SetFreeOnClosing(true);
            window->Close();
        }
        *getMyDatabasePrefs() = fPrefs;
        // A handle found here was made during the test and belongs to it, so it is disposed of
        // before the saved one takes its place. The saved handle was moved out in SetUp and is not
        // touched by this.
        if (gDatabaseAliasHandle != nullptr)
            DisposeHandle(gDatabaseAliasHandle);
        gDatabaseAliasHandle = fAlias;
        SetCustomerDatabaseCalls(std::move(fCalls));
        removeTree();
    }

    // A school's database file of these lines (each given as its fields, tab-separated).
    void School(const std::string& name, const std::vector<std::string>& lines) {
        // Every line, the last one too, ends in a carriage return: {"A1", "B1"} becomes
        // "A1\rB1\r", and an empty list gives an empty file.
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r";
        writeSchool(name, bytes);
    }
    // Finds the window or creates it, so repeated calls in one test work on the same window. A
    // null result is recorded as a failure but still returned, so a caller that goes on must check
    // it.
    TImportFileWindow* Window() {
        TImportFileWindow* window = FindOrCreateImportFileWindow();
        EXPECT_NE(window, nullptr);
        return window;
    }
    // The file has to be written before MyNewSpecify, which looks the school up by name. Whether
    // the load succeeded is not checked here. Calling it again in a test loads into the window
    // that is already there.
    TImportFileWindow* Loaded(const std::string& school, const std::vector<std::string>& lines) {
        School(school, lines);
        TImportFileWindow* window = Window();
        window->MyNewSpecify(CStr255_AC(std::string_view(school)));
        return window;
    }
    // Collects field 1 of each record in the list's present order, so the result shows the sorting
    // as well as the content. Records and fields both count from 1.
    static std::vector<std::string> Keys(const TDataList& list) {
        std::vector<std::string> keys;
        for (long i = 1; i <= list.GetSize(); ++i)
            keys.push_back(list.At(i)->Get(1).ToString());
        return keys;
    }
    // Writes into the panel that is current at the moment, so the test must switch to the add,
    // find or edit panel first. A missing field ends this helper only; the test itself runs on
    // with the failure recorded.
    static void Type(TImportFileWindow* window, SInt16 n, const std::string& text) {
        auto* field = dynamic_cast<TStaticText*>(window->GetCurrentPanel()->FindSubView(FieldID(n)));
        ASSERT_NE(field, nullptr);
        field->SetText(CStr255_AC(std::string_view(text)), false);
    }
    // Reads from the named panel whether or not it is the current one. A missing field gives "?",
    // which makes the comparison in the test fail instead of ending the run with a null pointer.
    static std::string Shown(TImportFileWindow* window, SInt16 n, IDType panel = kBrowsePanel) {
        auto* field = dynamic_cast<TStaticText*>(window->GetPanel(panel)->FindSubView(FieldID(n)));
        return field != nullptr ? field->GetText().ToString() : "?";
    }
    // The array reference takes literals of exactly four characters plus the terminator, so a
    // short identifier has to be padded, as in "num ". A missing view gives "?" as in Shown.
    static std::string Text(TImportFileWindow* window, IDType panel, const char (&id)[5]) {
        auto* text = dynamic_cast<TStaticText*>(window->GetPanel(panel)->FindSubView(ID(id)));
        return text != nullptr ? text->GetText().ToString() : "?";
    }
    // Runs the change when the clock reaches that many ticks from now.
    void at(UInt64 ticks, std::function<void()> change) {
        // The clock wants an absolute tick, so the delay is added to the present one.
        fClock.clock().schedule(fClock.clock().ticks() + ticks, std::move(change));
    }

    // Runs `act` on the window once it is posed, looking every 10 ticks: the operator answers a window once it is
    // up, whatever the code did before posing it.
    void whenPosed(IDType id, std::function<void(TWindow*)> act) {
        // Must be called before the code that poses the window, because that code doesn't return
        // until the window is dismissed. A window that is missing, hidden or not yet modal leads
        // to another look 10 ticks later. The modal test matters for the database window, which
        // exists long before it is posed. `id` and `act` are captured by value since this call has
        // returned by the time the change runs.
        at(10, [this, id, act] {
            TWindow* window = FindWindowWithIdentifier(id);
            if (window != nullptr && window->IsModal() && window->IsShown())
                act(window);
            else
                whenPosed(id, act);
        });
    }

    tDatabasePrefs fPrefs{};
    Handle fAlias = nullptr;
    CustomerDatabaseCalls fCalls;
    // Paths that the open dialog will give, in order; each one is used up by one call.
    std::vector<fs::path> fChosen;
    // The file name that the save dialog will give; empty means the proposed name.
    std::string fSaveAs;
};

TEST_F(DatabaseWindow, ANewWindowOpensOnTheDatabasePanelAndASchoolLoadsSortedByKey) {
    TImportFileWindow* window = Window();
    ASSERT_NE(window, nullptr);
    // Tab 5 is the database panel and tab 1 the browse panel. The same check after loading shows
    // that a successful load moves the window to browsing.
    EXPECT_EQ(window->GetTabView()->GetCurrentTab(), 5);
    EXPECT_EQ(window->GetDataList(), nullptr);
    EXPECT_EQ(Text(window, kBrowsePanel, "num "), "0");
    EXPECT_EQ(Text(window, kBrowsePanel, "totl"), "0");
    EXPECT_EQ(FindImportFileWindow(), window) << "found by its identifier";

    window->MyNewSpecify(CStr255_AC("missing"));
    EXPECT_EQ(window->GetDataList(), nullptr) << "a school without a file loads nothing";

    // This loads into the window that has just failed to find "missing", so it also shows that a
    // failed load leaves the window usable. The lines are given out of order on purpose.
    window = Loaded("Lincoln", {"TAYLOR\tTom", "ADAMS\tAnn", "SMITH\tSam"});
    ASSERT_NE(window->GetDataList(), nullptr);
    EXPECT_EQ(Keys(*window->GetDataList()), (std::vector<std::string>{"ADAMS", "SMITH", "TAYLOR"}));
    EXPECT_EQ(window->GetDatabaseName().ToString(), "Lincoln");
    EXPECT_EQ(Text(window, kDatabasePanel, "dbnm"), "Lincoln");
    EXPECT_EQ(window->GetTabView()->GetCurrentTab(), 1);
    EXPECT_EQ(Shown(window, 1), "ADAMS");
    EXPECT_EQ(Text(window, kBrowsePanel, "totl"), "3");
    // Three steps from ADAMS: the first reaches SMITH, the second TAYLOR, and the third has
    // nowhere to go and stays on TAYLOR.
    window->HandleWhichTab(kBrowsePanel, ID("next"));
    EXPECT_EQ(Shown(window, 2), "Sam");
    window->HandleWhichTab(kBrowsePanel, ID("next"));
    window->HandleWhichTab(kBrowsePanel, ID("next"));
    EXPECT_EQ(Shown(window, 1), "TAYLOR") << "the last one stays";
}

TEST_F(DatabaseWindow, AddingAndSavingCompareWholeKeys) {
    TImportFileWindow* window = Loaded("Lincoln", {"SMITH\tSam", "ADAMS\tAnn"});
    // A duplicate key, in any case, is refused with the key in brackets; SMI is another customer.
    window->HandleWhichTab(kBrowsePanel, ID("addr"));
    ASSERT_EQ(window->GetCurrentPanelIDType(), kAddPanel);
    Type(window, 1, "smith");
    Type(window, 2, "Other");
    // AddPanelData first asks whether to add, where 2 means yes, and then reports the duplicate,
    // which the 1 closes. The refusal is therefore the second request, at index 1.
    fAlerts->answer({2, 1});
    EXPECT_EQ(window->AddPanelData(), -1);
    EXPECT_EQ(window->GetDataList()->GetSize(), 2);
    ASSERT_EQ(fAlerts->count(), 2u);
    EXPECT_NE(fAlerts->requests()[1].message.find("[smith]"), std::string::npos) << fAlerts->requests()[1].message;
    EXPECT_EQ(window->GetCurrentPanelIDType(), kAddPanel) << "the operator stays in the panel";
    fAlerts->clear();
    // SMI is the beginning of SMITH, so a comparison of only the typed length would take it for a
    // duplicate.
    Type(window, 1, "SMI");
    // Only the question needs an answer this time, since a unique key brings no second alert.
    fAlerts->answer(2);
    EXPECT_EQ(window->AddPanelData(), noErr);
    EXPECT_EQ(Keys(*window->GetDataList()), (std::vector<std::string>{"ADAMS", "SMI", "SMITH"}));
    EXPECT_TRUE(window->IsChanged());
    EXPECT_EQ(window->GetCurrentPanelIDType(), kBrowsePanel);
    EXPECT_EQ(Shown(window, 1), "SMI");

    // Sorted by field 2, SMITH (Sam) lies before SMI (Other is later): an edit of SMI is saved all the same.
    window->HandleWhichTab(kBrowsePanel, LabelID(2));
    window->HandleWhichTab(kBrowsePanel, ID("edit"));
    ASSERT_EQ(window->GetCurrentPanelIDType(), kEditPanel);
    EXPECT_EQ(Shown(window, 1, kEditPanel), "SMI");
    Type(window, 2, "Simon");
    fAlerts->clear();
    fAlerts->answer(2);
    EXPECT_EQ(window->ReplacePanelData(), noErr);
    // The list is sorted by field 2 here and Simon may have moved the record, so its position is
    // looked up by the whole key in field 1 instead of being assumed.
    EXPECT_EQ(window->GetDataList()->At(window->GetDataList()->GetExactItemNo(CStr255_AC("SMI"), 1))->Get(2).ToString(),
              "Simon");
    // Renaming it to a key that exists is refused.
    window->HandleWhichTab(kBrowsePanel, ID("edit"));
    Type(window, 1, "Adams");
    fAlerts->clear();
    fAlerts->answer(2);
    EXPECT_EQ(window->ReplacePanelData(), -1);
    ASSERT_EQ(fAlerts->count(), 2u);
    EXPECT_NE(fAlerts->requests()[1].message.find("Record is not unique!"), std::string::npos);
    EXPECT_EQ(window->GetDataList()->GetSize(), 3);
}

TEST_F(DatabaseWindow, AnEditThatChangesNothingAsksNothingAndSortingKeepsTheCustomer) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1\tzed\tc", "B1\tyak\tb", "C1\txan\ta"});
    window->HandleWhichTab(kBrowsePanel, ID("next"));
    EXPECT_EQ(Shown(window, 1), "B1");
    window->HandleWhichTab(kBrowsePanel, LabelID(3));
    EXPECT_EQ(window->GetDataList()->GetSortField(), 3);
    // Field 3 reads a for C1, b for B1 and c for A1, which turns the key order round.
    EXPECT_EQ(Keys(*window->GetDataList()), (std::vector<std::string>{"C1", "B1", "A1"}));
    EXPECT_EQ(Shown(window, 1), "B1") << "the same customer stays shown";
    window->HandleWhichTab(kBrowsePanel, ID("edit"));
    // Nothing was typed since the edit panel was filled, so saving succeeds without a question and
    // the database isn't marked as changed. The sorting before it doesn't count as a change
    // either.
    EXPECT_EQ(window->ReplacePanelData(), noErr);
    EXPECT_EQ(fAlerts->count(), 0u);
    EXPECT_FALSE(window->IsChanged());
}

TEST_F(DatabaseWindow, FindingTakesTheFirstNonEmptyFieldAndReturnRunsIt) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1\tAdams", "B1\tBaker", "C1\tCole"});
    window->HandleWhichTab(kBrowsePanel, ID("find"));
    ASSERT_EQ(window->GetCurrentPanelIDType(), kFindPanel);
    // Field 1 is left empty, so field 2 is the first one with text and decides the search. "ba"
    // reaches Baker, so the beginning of the value is enough and case doesn't matter.
    Type(window, 2, "ba");
    // A key press made by hand: the character code goes into the message. Return does in the find
    // panel what its find button does.
    EventRecord record{};
    record.what = keyDown;
    record.message = chReturn;
    TToolboxEvent key(record);
    window->DoKeyEvent(&key);
    EXPECT_EQ(window->GetCurrentPanelIDType(), kBrowsePanel);
    EXPECT_EQ(Shown(window, 1), "B1");
    // Escape in the add panel goes back to browsing.
    window->HandleWhichTab(kBrowsePanel, ID("addr"));
    // The same record serves for the second key press, with only the character changed; a new
    // event is built from it.
    record.message = chEscape;
    TToolboxEvent escape(record);
    window->DoKeyEvent(&escape);
    EXPECT_EQ(window->GetCurrentPanelIDType(), kBrowsePanel);
}

TEST_F(DatabaseWindow, DeletingShowsTheRecordAfterTheNext) {
    // Four records are needed to tell the next one from the one after it.
    TImportFileWindow* window = Loaded("Lincoln", {"A1", "B1", "C1", "D1"});
    window->HandleWhichTab(kBrowsePanel, ID("next"));
    fAlerts->answer(1);
    window->HandleWhichTab(kBrowsePanel, ID("delr"));
    EXPECT_EQ(window->GetDataList()->GetSize(), 4) << "any answer but 4 keeps it";
    // After B1 leaves position 2 the list is A1, C1, D1. C1 has moved up into position 2, and the
    // window then shows position 3, which is D1.
    fAlerts->answer(4);
    window->HandleWhichTab(kBrowsePanel, ID("delr"));
    EXPECT_EQ(Keys(*window->GetDataList()), (std::vector<std::string>{"A1", "C1", "D1"}));
    EXPECT_EQ(Shown(window, 1), "D1");
}

TEST_F(DatabaseWindow, ExportThenImportGivesTheSameRecordsAndAFailedSaveKeepsTheOldFile) {
    TImportFileWindow* window = Loaded("Lincoln", {"B2\tx\ty", "A1\tp\tq\tr"});
    // The argument false means no save dialog: the records go to the school's own file. Line B2
    // was given first, but the file follows the sorted list and starts with A1.
    window->ExportData(false);
    const std::string written = filetest::readFile(dbFolder() / "Lincoln");
    std::string expected;
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{"A1", "p", "q", "r"}, std::vector<std::string>{"B2", "x", "y"}}) {
        // A record is written with all 40 fields, and the missing ones are empty. For B2 the three
        // values are followed by 37 tabs and the carriage return; for A1 the four values are
        // followed by 36.
        for (size_t n = 0; n < 40; ++n)
            expected += (n < line.size() ? line[n] : "") + std::string(n < 39 ? "\t" : "\r");
    }
    EXPECT_EQ(written, expected) << "39 delimiters and a carriage return a line";
    ASSERT_NE(gDatabaseAliasHandle, nullptr) << "a save without the dialog keeps the alias";

    // Imported again: the same records, field by field.
    filetest::writeFile(dbFolder() / "Again", written);
    // An importer of its own, apart from the window's, finds the file by name in the school
    // database folder. The returned list belongs to the test.
    TImporter importer;
    ASSERT_TRUE(importer.SpecifyImportFile(CStr255_AC("Again")));
    std::unique_ptr<TDataList> again = importer.ReadImportFile();
    // This has to stop the test on a mismatch, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(again->GetSize(), window->GetDataList()->GetSize());
    for (long i = 1; i <= again->GetSize(); ++i)
        for (SInt16 n = 1; n <= kRecordFields; ++n)
            EXPECT_EQ(again->At(i)->Get(n), window->GetDataList()->At(i)->Get(n)) << i << " " << n;

    // A write that fails half way leaves the school's file as it was, and no temporary file.
    fAlerts->clear();
    // The extra record makes the list differ from the file. Without it a rewritten file could
    // equal the old one, and the comparison below would prove nothing.
    window->GetDataList()->Insert(std::make_unique<TRecordObject>());
    // Only write operations fail, with the error for a full disk. Creating, opening and deleting
    // still work, so the save gets as far as its temporary file and has to clean it up.
    files::SetFaultHook([](files::Operation operation, const fs::path&) {
        return operation == files::Operation::Write ? OSErr(dskFulErr) : OSErr(noErr);
    });
    window->ExportData(false);
    // The hook stays in force until it is replaced, so it is taken away before anything else
    // writes, including the saving done when the window closes.
    files::SetFaultHook(nullptr);
    EXPECT_EQ(filetest::readFile(dbFolder() / "Lincoln"), written);
    EXPECT_EQ(fAlerts->count(), 1u) << "the failure is reported";
    for (const auto& entry : fs::directory_iterator(dbFolder()))
        EXPECT_EQ(entry.path().filename().string().find("TempFile"), std::string::npos) << entry.path();
}

TEST_F(DatabaseWindow, ChoosingASchoolWhoseFileCannotBeReadKeepsTheOldNameAndFile) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1\ta", "B1\tb"});
    writeSchool("Broken", ""); // an empty file is refused
    const std::string lincoln = filetest::readFile(dbFolder() / "Lincoln");
    // The chooser lists Broken first: it is opened.
    whenPosed(ID("chsc"), [](TWindow* chooser) {
        auto* popup = dynamic_cast<TPopup*>(chooser->FindSubView(ID("exis")));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->CountItems(), 2);
        popup->SetCurrentItem(1, false);
        chooser->Dismiss(ID("opex"));
    });
    window->HandleWhichTab(kDatabasePanel, ID("stdb"));
    EXPECT_EQ(window->GetDatabaseName().ToString(), "Lincoln");
    EXPECT_EQ(window->GetDataList()->GetSize(), 2);
    // The window must have been shown for hiding to mean anything. If the failed choice had left
    // the name Broken behind, this save would put Lincoln's records into that file.
    window->Show(true, false);
    window->Show(false, false); // hiding saves under the name it has
    EXPECT_EQ(filetest::readFile(dbFolder() / "Broken"), "") << "nothing was written under the new name";
    EXPECT_NE(filetest::readFile(dbFolder() / "Lincoln").find("A1"), std::string::npos);
    (void)lincoln;
}

TEST_F(DatabaseWindow, MergingAsksOncePerDuplicateUntilSkipAllAndStopKeepsWhatWasMerged) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1\told", "B1\told", "C1\told", "D1\told"});
    const fs::path import = tree() / "import.txt";
    filetest::writeFile(import, "A1\tnew\rB1\tnew\rC1\tnew\rD1\tnew\rE1\tnew\r");
    // One path for one press of 'open'; the second half of the test has to queue it again.
    fChosen = {import};
    window->HandleWhichTab(kDatabasePanel, ID("open"));
    ASSERT_TRUE(window->GetImporter().HasOpenFile());
    fAlerts->clear();
    // The answers mean replace, skip and skip all. A1 takes 2 and is replaced, B1 takes 1 and
    // stays, and C1 takes 4, after which D1 is skipped without a question. E1 is no duplicate and
    // is added without asking.
    fAlerts->answer({2, 1, 4});
    window->HandleWhichTab(kDatabasePanel, ID("merg"));
    EXPECT_EQ(fAlerts->alertIDs(), (std::vector<SInt16>{1066, 1066, 1066})) << "no question after skip all";
    const TDataList& list = *window->GetDataList();
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"A1", "B1", "C1", "D1", "E1"}));
    EXPECT_EQ(list.At(1)->Get(2).ToString(), "new") << "replaced";
    EXPECT_EQ(list.At(2)->Get(2).ToString(), "old") << "skipped";
    EXPECT_EQ(list.At(4)->Get(2).ToString(), "old") << "skipped without asking";
    EXPECT_FALSE(window->GetImporter().HasOpenFile()) << "the import file is closed";

    // Stopped at the third duplicate: the new record before it (in key order) stays merged, the one after is not
    // taken.
    filetest::writeFile(import, "A0\tnew\rA1\tx\rB1\tx\rC1\tx\rZ9\tnew\r");
    fChosen = {import};
    window->HandleWhichTab(kDatabasePanel, ID("open"));
    fAlerts->clear();
    fAlerts->answer({1, 1, 3});
    window->HandleWhichTab(kDatabasePanel, ID("merg"));
    EXPECT_EQ(fAlerts->count(), 3u);
    EXPECT_EQ(Keys(*window->GetDataList()), (std::vector<std::string>{"A0", "A1", "B1", "C1", "D1", "E1"}));
    // The file is read without hiding the window or exporting first, so what it holds was written
    // by the merge itself.
    EXPECT_NE(filetest::readFile(dbFolder() / "Lincoln").find("A0"), std::string::npos) << "a merge saves at once";
}

TEST_F(DatabaseWindow, SynchronisingWritesOnlyTheInfoFilesThatExist) {
    std::vector<std::string> lines;
    // Gives the keys S100 to S199, each with its own number in field 2, so that a record written
    // to the wrong info file would show.
    for (int n = 0; n < 100; ++n)
        lines.push_back("S" + std::to_string(100 + n) + "\tfirst" + std::to_string(n) + "\tlast");
    TImportFileWindow* window = Loaded("Lincoln", lines);
    const FSSpec folder = folderRef(tree());
    // Every tenth customer gets an info file, S100, S110 and so on to S190, which makes ten files
    // for a hundred records.
    for (int n = 0; n < 100; n += 10) {
        FSSpec file{};
        ASSERT_EQ(makeCustomerInfoFileSpec(folder.vRefNum, folder.parID,
                                           CStr255_AC(std::string_view("S" + std::to_string(100 + n))), file),
                  noErr);
        tCustOrder record{};
        ASSERT_EQ(readCustomerInfo(file, &record), noErr); // creates it
    }
    fAlerts->clear();
    window->HandleWhichTab(kBrowsePanel, ID("sync"));
    EXPECT_EQ(fAlerts->alertIDs(), std::vector<SInt16>{1073});
    int infoFiles = 0;
    // Names that begin with "._" are left out, since macOS may put such companions beside a file
    // on some volumes and they carry the same extension. Each match adds 1 to the count.
    for (const auto& entry : fs::directory_iterator(tree()))
        infoFiles += entry.path().extension() == ".info" && entry.path().filename().string().rfind("._", 0) != 0;
    EXPECT_EQ(infoFiles, 10) << "none was created";
    FSSpec file{};
    makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, CStr255_AC("S130"), file);
    tCustOrder record{};
    // The variant that doesn't create is used so that the check can't produce the file it is
    // looking for.
    ASSERT_EQ(readCustomerInfoDoNotCreate(file, &record), noErr);
    EXPECT_EQ(record.hasDatabaseFields, 1);
    // The array counts from 0, so index 1 is field 2. S130 came from n = 30, hence "first30".
    EXPECT_EQ(CStr255_AC(ConstStr255Param(record.databaseFields[1])).ToString(), "first30");
    EXPECT_EQ(CStr255_AC(ConstStr255Param(record.databaseName)).ToString(), "Lincoln");
}

// A synchronisation that cannot write one of the info files leaves every info file as it was, and says so.
TEST_F(DatabaseWindow, ASynchronisationThatFailsLeavesEveryInfoFileAsItWas) {
    TImportFileWindow* window = Loaded("Lincoln", {"S100\tAnn", "S110\tBob", "S120\tCid", "S130\tDan"});
    const FSSpec folder = folderRef(tree());
    // Holds the bytes of each info file as created, keyed by customer, for both comparisons below.
    std::map<std::string, std::string> before;
    for (const char* key : {"S100", "S110", "S120", "S130"}) {
        FSSpec file{};
        ASSERT_EQ(makeCustomerInfoFileSpec(folder.vRefNum, folder.parID, CStr255_AC(key), file), noErr);
        tCustOrder record{};
        ASSERT_EQ(readCustomerInfo(file, &record), noErr); // creates it
        before[key] = filetest::readFile(tree() / (std::string(key) + ".info"));
    }
    fAlerts->clear();
    // Only the third of four customers fails. S100 and S110 come before it in key order, so
    // writing them straight away would leave them changed when S120 fails.
    files::SetFaultHook([](files::Operation operation, const fs::path& path) {
        return operation == files::Operation::Write && path.filename() == "S120.info" ? OSErr(dskFulErr) : OSErr(noErr);
    });
    window->HandleWhichTab(kBrowsePanel, ID("sync"));
    files::SetFaultHook(nullptr);
    for (const auto& [key, bytes] : before)
        EXPECT_EQ(filetest::readFile(tree() / (key + ".info")), bytes) << key;
    ASSERT_EQ(fAlerts->count(), 2u) << "the question, then the failure";
    EXPECT_NE(fAlerts->requests().back().message.find("none was changed"), std::string::npos);

    // Without the fault all four are written.
    fAlerts->clear();
    window->HandleWhichTab(kBrowsePanel, ID("sync"));
    // The same files and the same records as before, so the fault alone made the difference. Each
    // file must now differ from its first state.
    for (const auto& [key, bytes] : before)
        EXPECT_NE(filetest::readFile(tree() / (key + ".info")), bytes) << key;
}

TEST_F(DatabaseWindow, LabelTemplatesAreSavedAndLoaded) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1"});
    auto* label = dynamic_cast<TStaticText*>(window->GetPanel(kBrowsePanel)->FindSubView(LabelID(3)));
    ASSERT_NE(label, nullptr);
    // Only the browse panel's label is typed; the check at the end finds the text in all four
    // panels.
    label->SetText(CStr255_AC("Grade"), false);
    fSaveAs = "Labels of Lincoln";
    window->HandleWhichTab(kDatabasePanel, ID("svlb"));
    const std::string bytes = filetest::readFile(dbFolder() / "Labels of Lincoln");
    // The file is 20 labels of 256 bytes each. Label 3 starts at 2 x 256 = 512 with its length
    // byte 5, followed by the five letters, which is why six bytes are compared.
    ASSERT_EQ(bytes.size(), 5120u);
    EXPECT_EQ(bytes.substr(512, 6), "\x05Grade");
    // Changed after saving, so that "Grade" can only come back from the file.
    label->SetText(CStr255_AC("changed"), false);
    fChosen = {dbFolder() / "Labels of Lincoln"};
    window->HandleWhichTab(kDatabasePanel, ID("ldlb"));
    for (IDType panel : {kBrowsePanel, kFindPanel, kAddPanel, kEditPanel}) {
        auto* text = dynamic_cast<TStaticText*>(window->GetPanel(panel)->FindSubView(LabelID(3)));
        EXPECT_EQ(text->GetText().ToString(), "Grade");
    }
    EXPECT_EQ(window->GetLabelList()->GetLabel(3).ToString(), "Grade");
    EXPECT_EQ(filetest::readFile(dbFolder() / "Label Template File"), bytes) << "kept as the folder's template";
}

TEST_F(DatabaseWindow, TheLookUpsFindACustomerOnlyByTheWholeKey) {
    // The returned window isn't needed: the look-ups take no window and find the loaded database
    // themselves.
    Loaded("Lincoln", {"ADAMS\tAnn", "SMITH\tSam", "TAYLOR\tTom"});
    tRecordStruct record{};
    // The key is the part of the file name before the underscore: "smith_0001.jpg" gives smith,
    // which matches SMITH in any case. In this structure the index counts from 0, so fields[1] is
    // field 2.
    EXPECT_TRUE(findStringAndReturnRecordNew(&record, CStr255_AC("smith_0001.jpg")));
    EXPECT_EQ(CStr255_AC(ConstStr255Param(record.fields[1])).ToString(), "Sam");
    // A record with a mark in it, a length byte of 1 and the letter x. If the failed look-up wrote
    // anything into the structure, the mark would be lost.
    tRecordStruct untouched{};
    untouched.fields[0][0] = 1;
    untouched.fields[0][1] = 'x';
    record = untouched;
    EXPECT_FALSE(findStringAndReturnRecordNew(&record, CStr255_AC("SMYTHE_0001.jpg")))
        << "TAYLOR is not SMYTHE's record";
    EXPECT_EQ(record.fields[0][1], 'x');
    // Record numbers start at 1, so 0 names none.
    EXPECT_FALSE(FindStringAndReturnRecord(&record, 0));

    // The layout field: with exact matching off the first key not below the name counts; with it on nothing
    // counts, the text stays and the answer is 0, so the caller falls back to the info file.
    CStr255_AC out("previous");
    // SMYTHE sorts after SMITH and before TAYLOR, so the first key not below it is TAYLOR and
    // field 2 gives Tom.
    getMyDatabasePrefs()->exactMatch = 0;
    EXPECT_TRUE(findInDatabaseAndReturnString(CStr255_AC("SMYTHE_0001.jpg"), 2, out));
    EXPECT_EQ(out.ToString(), "Tom");
    getMyDatabasePrefs()->exactMatch = 1;
    // Put back because the look-up before has written Tom into it; the next check is about text
    // that must stay.
    out = "previous";
    EXPECT_FALSE(findInDatabaseAndReturnString(CStr255_AC("SMYTHE_0001.jpg"), 2, out));
    EXPECT_EQ(out.ToString(), "previous");
    EXPECT_TRUE(findInDatabaseAndReturnString(CStr255_AC("Smith.jpg"), 2, out));
    EXPECT_EQ(out.ToString(), "Sam");
    // This look-up fills the shared myDbTempStruct, whose slots count from 1, unlike the structure
    // used above. A miss empties it, so a caller can't take the last customer's fields for the new
    // one.
    EXPECT_TRUE(findStringAndCopyToDatabaseStructure(CStr255_AC("adams_2.jpg")));
    EXPECT_EQ(CStr255_AC(ConstStr255Param(myDbTempStruct.fields[2])).ToString(), "Ann") << "slot n holds field n";
    EXPECT_FALSE(findStringAndCopyToDatabaseStructure(CStr255_AC("nobody.jpg")));
    EXPECT_EQ(myDbTempStruct.fields[1][0], 0) << "cleared";
}

TEST_F(DatabaseWindow, TheSittingStartFindsTheStudentOrAsks) {
    TImportFileWindow* window = Loaded("Lincoln", {"ADAMS\tAnn", "SMITH\tSam", "TAYLOR\tTom"});
    // A key in lower case is the student without asking; OK copies the record into the predefined strings.
    CStr255_AC key("smith");
    CStr255_AC name;
    // The answer is scheduled first, as the call below poses the window and returns only when it
    // is dismissed.
    whenPosed(kImportFileWindowID, [](TWindow* w) { w->Dismiss(ID("ok  ")); });
    EXPECT_EQ(FindStringAndOpenDbWindow(key, name), 0);
    // The key is changed by the call: "smith" went in and the record's own spelling came out. The
    // name receives the database's name, and field 2 ends up in predefined string 2.
    EXPECT_EQ(key.ToString(), "SMITH");
    EXPECT_EQ(name.ToString(), "Lincoln");
    EXPECT_EQ(getPredefinedString(2).ToString(), "Sam");
    EXPECT_FALSE(window->IsShown());

    // A key beyond every record asks; 'brws' shows the last record.
    key = "ZZZ";
    std::string shown;
    whenPosed(ID("nfnd"), [&](TWindow* ask) {
        // The question is dismissed before the second answer is scheduled, since the database
        // window is posed only after the question has gone. The outer variables are captured by
        // reference and outlive both steps, because the call below waits for them.
        ask->Dismiss(ID("brws"));
        whenPosed(kImportFileWindowID, [&](TWindow* w) {
            shown = Shown(FindImportFileWindow(), 1);
            w->Dismiss(ID("canc"));
        });
    });
    EXPECT_EQ(FindStringAndOpenDbWindow(key, name), -99) << "cancelled";
    EXPECT_EQ(shown, "TAYLOR");
    // The key may have been rewritten by the call before, so it is set again. Here 'rtrn' gives
    // -100, which tells going back at the question from cancelling in the window, -99.
    key = "ZZZ";
    whenPosed(ID("nfnd"), [](TWindow* ask) { ask->Dismiss(ID("rtrn")); });
    EXPECT_EQ(FindStringAndOpenDbWindow(key, name), -100);

    // 'adnw' prepares the add panel with the key.
    bool prepared = false;
    // The panel is examined while the window is up, because the state may be gone once it is
    // dismissed. The new customer's key is already in field 1, and the browse tab is disabled.
    whenPosed(ID("nfnd"), [&](TWindow* ask) {
        ask->Dismiss(ID("adnw"));
        whenPosed(kImportFileWindowID, [&](TWindow* w) {
            TImportFileWindow* db = FindImportFileWindow();
            prepared = db->GetCurrentPanelIDType() == kAddPanel && Shown(db, 1, kAddPanel) == "ZZZ" &&
                       !db->GetTabView()->IsTabEnabled(1);
            w->Dismiss(ID("canc"));
        });
    });
    EXPECT_EQ(FindStringAndOpenDbWindow(key, name), -99);
    EXPECT_TRUE(prepared);
}

TEST_F(DatabaseWindow, WithoutTheDatabaseTheLookUpsAnswerAsNotLoaded) {
    // No window has been made in this test, so there is no list to search; the sitting start
    // answers -1 at once and poses nothing.
    CStr255_AC key("x");
    CStr255_AC name;
    EXPECT_EQ(FindStringAndOpenDbWindow(key, name), -1);
    CStr255_AC out;
    EXPECT_FALSE(findInDatabaseAndReturnString(CStr255_AC("x.jpg"), 1, out));
    // With the database switched off the confirmation agrees without an alert, so a sitting can go
    // on without one.
    getMyDatabasePrefs()->useDatabase = 0;
    EXPECT_TRUE(confirmDatabaseWindow());
    EXPECT_EQ(fAlerts->count(), 0u);
    fAlerts->answer(2);
    TestImportFileWindow();
    EXPECT_EQ(FindImportFileWindow(), nullptr) << "alert 1079 answered with anything but 1 does nothing";
}

} // namespace

namespace {

TEST_F(DatabaseWindow, ThePreviewWindowsFindAndEditPoseTheirPanels) {
    TImportFileWindow* window = Loaded("Lincoln", {"ADAMS\tAnn", "SMITH\tSam", "TAYLOR\tTom"});
    // Finding: only the find tab is enabled, OK reads "Display"; the found record goes into the predefined strings.
    bool findOnly = false;
    // Posing for a search enables one tab and renames the OK button, and both are read here while
    // the window is up. Type works because the find panel is current; the search must come before
    // OK, which takes the customer found.
    whenPosed(kImportFileWindowID, [&](TWindow* w) {
        auto* db = dynamic_cast<TImportFileWindow*>(w);
        auto* ok = dynamic_cast<TButton*>(w->FindSubView(ID("ok  ")));
        CStr255_AC title;
        ok->GetTitle(title);
        findOnly = db->GetCurrentPanelIDType() == kFindPanel && !db->GetTabView()->IsTabEnabled(1) &&
                   title.ToString() == "Display";
        Type(db, 2, "Tom");
        db->HandleWhichTab(kFindPanel, ID("find"));
        w->Dismiss(ID("ok  "));
    });
    EXPECT_TRUE(window->PoseToFindCustomer());
    EXPECT_TRUE(findOnly);
    // Predefined string 1 is field 1 of the found record. The search went by field 2, so the whole
    // record was taken over and not just the text typed.
    EXPECT_EQ(getPredefinedString(1).ToString(), "TAYLOR");
    EXPECT_TRUE(window->GetTabView()->IsTabEnabled(1)) << "the tabs come back";
    EXPECT_FALSE(window->IsShown());

    // Editing the current student: the edit panel with the student's record.
    std::string edited;
    whenPosed(kImportFileWindowID, [&](TWindow* w) {
        edited = Shown(dynamic_cast<TImportFileWindow*>(w), 2, kEditPanel);
        w->Dismiss(ID("ok  "));
    });
    // The student is found by key in any case. Field 2 is read from the edit panel inside the
    // answer, before OK closes the window.
    window->PoseToEditCustomer(CStr255_AC("smith"));
    EXPECT_EQ(edited, "Sam");
}

TEST_F(DatabaseWindow, AnImportOf25FieldsPreviewsTwentySixRows) {
    TImportFileWindow* window = Window();
    // Builds a line of 25 fields, K1 and then f2 to f25. That is more than the 20 labels but fewer
    // than the 40 fields of a record.
    std::string line = "K1";
    for (int f = 2; f <= 25; ++f)
        line += "\tf" + std::to_string(f);
    const fs::path import = tree() / "wide.txt";
    filetest::writeFile(import, line + "\r" + line + "\r");
    fChosen = {import};
    // Only the name is set; no school is loaded, so the preview depends on the import file alone.
    window->SetDatabaseName(CStr255_AC("Lincoln"));
    window->HandleWhichTab(kDatabasePanel, ID("open"));
    TImportListView* preview = window->GetImportList();
    ASSERT_TRUE(preview->HasPreview());
    // One row more than the 25 fields. Row 26 exists but has no field behind it, so its text must
    // come back empty.
    EXPECT_EQ(preview->GetNumberOfRows(), 26);
    CStr255_AC text;
    preview->GetText(GridCell(1, 26), text);
    EXPECT_TRUE(text.IsEmpty());
    TLabelListView* labels = window->GetLabelList();
    EXPECT_EQ(labels->GetNumberOfRows(), 26);
    labels->GetText(GridCell(1, 21), text);
    EXPECT_TRUE(text.IsEmpty()) << "no check mark beyond the twentieth";
    EXPECT_TRUE(labels->GetLabel(26).IsEmpty());
    // Row 20 is the last one that carries a mark. 0xC3 is the square root sign in Mac OS Roman,
    // which serves as the check mark.
    labels->GetText(GridCell(1, 20), text);
    EXPECT_EQ(text.ToString(), "\xC3");
    EXPECT_EQ((labels->GetImportOrder())[22], 0);
    window->HandleWhichTab(kDatabasePanel, ID("recf"));
    EXPECT_EQ(preview->GetNumberOfRows(), 26) << "whichever record is shown";
}

TEST_F(DatabaseWindow, AKeyThatIsNoFileNameNamesNoInfoFile) {
    // Keys from an imported file never reach another folder: "../x" and "a/b" name no info file in the folder.
    fs::create_directories(tree() / "sitting");
    // Seen from the sitting folder, "../x" would lead exactly to this file. Its content shows
    // afterwards whether the synchronisation went there.
    filetest::writeFile(tree() / "x.info", "outside");
    TImportFileWindow* window = Loaded("Lincoln", {"../x\tEvil", "a/b\tSlash"});
    fs::path sitting = tree() / "sitting";
    // Setting an empty set is the way to get the present one back. One call is changed in that
    // copy, the rest is kept, and the copy is installed again before the database code needs it.
    // TearDown later restores the set from before the test.
    CustomerDatabaseCalls calls = SetCustomerDatabaseCalls({});
    calls.chooseInfoFolder = [&](FSSpec& folder) {
        folder = folderRef(sitting);
        return true;
    };
    SetCustomerDatabaseCalls(calls);
    window->HandleWhichTab(kBrowsePanel, ID("sync"));
    EXPECT_EQ(filetest::readFile(tree() / "x.info"), "outside");
    EXPECT_TRUE(fs::is_empty(sitting));
}

} // namespace

namespace {

// An input handler whose current folder is the test's sitting folder.
class TSittingHandler : public TNELVFileHandler {
public:
    void GetCurrentFolderFSSpec(FSSpec& spec) override { spec = fFolder; }
    FSSpec fFolder{};
};

TEST_F(DatabaseWindow, ASittingFolderLoadsItsLinkedDatabaseOrOneOfItsNameAndTheConfirmationSaysWhich) {
    const fs::path sitting = tree() / "sitting";
    fs::create_directories(sitting);
    TSittingHandler handler;
    handler.fFolder = folderRef(sitting);
    // The handler is a local object, so the former one must be current again before the test
    // returns; TearDown runs after the local is gone.
    TNELVFileHandler* previous = setCurrentInputHandler(&handler);
    // The alias names a file that was moved away; a file of its name lies in the school database folder.
    FSSpec linked = specIn(tree(), "Lincoln");
    CustomerDatabaseCalls calls = SetCustomerDatabaseCalls({});
    calls.resolveAliasFile = [&](const FSSpec&) { return linked; };
    SetCustomerDatabaseCalls(calls);
    writeSchool("Lincoln", "A1\ta\rB1\tb\r");
    TImportFileWindow* window = Window();
    window->OpenDatabaseForThisSittingFolder();
    EXPECT_EQ(window->GetDataList(), nullptr) << "no alias file: nothing happens";

    // What the file holds doesn't matter, because resolveAliasFile ignores its argument and
    // returns `linked`. Only its being there counts.
    filetest::writeFile(sitting / "Database File Alias", "alias");
    // The linked place is empty, so the database is found by its name in the school database
    // folder, and the answer for that is 2.
    EXPECT_EQ(OpenDatabaseForThisSittingFolder(window), 2);
    EXPECT_EQ(window->GetDatabaseName().ToString(), "Lincoln");

    // The confirmation shows the database's name, and loads it; a link to nothing says so.
    std::string shown;
    whenPosed(ID("cfdb"), [&](TWindow* w) {
        shown = dynamic_cast<TStaticText*>(w->FindSubView(ID("dbnm")))->GetText().ToString();
        w->Dismiss(ID("ok  "));
    });
    FSSpec inFolder = specIn(dbFolder(), "Lincoln");
    linked = inFolder;
    EXPECT_TRUE(confirmDatabaseWindow());
    EXPECT_EQ(shown, "Lincoln");
    // A name that exists neither at the linked place nor in the database folder, so looking for it
    // by name fails as well.
    linked = specIn(tree(), "Nowhere");
    whenPosed(ID("cfdb"), [&](TWindow* w) {
        shown = dynamic_cast<TStaticText*>(w->FindSubView(ID("dbnm")))->GetText().ToString();
        w->Dismiss(ID("canc"));
    });
    EXPECT_FALSE(confirmDatabaseWindow());
    EXPECT_EQ(shown, "Could not find database");

    // A link whose file is gone from both places is reported.
    fAlerts->clear();
    window->SetDatabaseName(CStr255_AC("Other"));
    // Unlike the call made before the alias file was written, which did nothing, this one has a
    // link to follow and must report that it leads nowhere.
    window->OpenDatabaseForThisSittingFolder();
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_NE(fAlerts->requests()[0].message.find("Original Database File could not be found!"), std::string::npos);
    setCurrentInputHandler(previous);
}

} // namespace

namespace {

TEST_F(DatabaseWindow, ANewSchoolStartsEmptyAndAnExportWithTheDialogKeepsNoAlias) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1\ta"});
    whenPosed(ID("chsc"), [](TWindow* chooser) {
        // The slash is part of the school's name. In a Mac file name it is stored as a colon at
        // the file system level, so the file is "New:School" and no folder "New" comes into being.
        dynamic_cast<TStaticText*>(chooser->FindSubView(ID("name")))->SetText(CStr255_AC("New/School"), false);
        chooser->Dismiss(ID("crnw"));
    });
    fAlerts->answer(1); // alert 1076: an empty database
    window->HandleWhichTab(kDatabasePanel, ID("stdb"));
    EXPECT_EQ(window->GetDatabaseName().ToString(), "New/School");
    ASSERT_NE(window->GetDataList(), nullptr);
    EXPECT_EQ(window->GetDataList()->GetSize(), 0);
    // Hiding saves the empty list, which produces a file without a single line. It must go to the
    // new school's file and leave Lincoln's alone.
    window->Show(true, false);
    window->Show(false, false);
    EXPECT_TRUE(fs::exists(dbFolder() / "New:School")) << "one file in the database folder";
    EXPECT_EQ(filetest::readFile(dbFolder() / "New:School"), "");
    EXPECT_NE(filetest::readFile(dbFolder() / "Lincoln").find("A1"), std::string::npos) << "the old school kept";

    // Exporting with the dialog writes the chosen file and leaves the stored alias alone.
    window->MyNewSpecify(CStr255_AC("Lincoln"));
    // The saves so far may have stored an alias. It is cleared so that a handle found after the
    // export could only come from the export.
    if (gDatabaseAliasHandle != nullptr) {
        DisposeHandle(gDatabaseAliasHandle);
        gDatabaseAliasHandle = nullptr;
    }
    fSaveAs = "Exported";
    window->HandleWhichTab(kDatabasePanel, ID("xprt"));
    // Three bytes are enough to show that the first record was written to the chosen file.
    EXPECT_EQ(filetest::readFile(dbFolder() / "Exported").substr(0, 3), "A1\t");
    EXPECT_EQ(gDatabaseAliasHandle, nullptr);
}

} // namespace

namespace {

TEST_F(DatabaseWindow, AMergeWhoseSaveFailsLeavesTheDatabaseAndItsFileAsTheyWere) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1\told", "B1\told"});
    const std::string saved = filetest::readFile(dbFolder() / "Lincoln");
    const fs::path import = tree() / "import.txt";
    // One duplicate and one new record, so that the failed save has both a replacement and an
    // addition to undo.
    filetest::writeFile(import, "A1\tnew\rC1\tnew\r");
    fChosen = {import};
    window->HandleWhichTab(kDatabasePanel, ID("open"));
    fAlerts->clear();
    fAlerts->answer(2); // replace A1
    // Only writes to files whose names start with "TempFile" fail, so the import file and
    // everything else keep working and the failure falls on the save after the merge.
    files::SetFaultHook([](files::Operation operation, const fs::path& path) {
        return operation == files::Operation::Write && path.filename().string().rfind("TempFile", 0) == 0
                   ? OSErr(dskFulErr)
                   : OSErr(noErr);
    });
    window->HandleWhichTab(kDatabasePanel, ID("merg"));
    files::SetFaultHook(nullptr);
    EXPECT_EQ(filetest::readFile(dbFolder() / "Lincoln"), saved);
    ASSERT_NE(window->GetDataList(), nullptr);
    // C1 is absent and A1 still reads "old" although its replacement was agreed to. Memory and
    // file therefore stay in step, and a later save can't bring in half of the merge.
    EXPECT_EQ(Keys(*window->GetDataList()), (std::vector<std::string>{"A1", "B1"}));
    EXPECT_EQ(window->GetDataList()->At(1)->Get(2).ToString(), "old");
    ASSERT_FALSE(fAlerts->requests().empty());
    EXPECT_NE(fAlerts->requests().back().message.find("could not be saved"), std::string::npos);
}

} // namespace

namespace {

// The school's name, the customer records and a customer's name asked for keep Mac OS Roman only: letters typed
// beyond it are stored as '^' and named to the operator, once each; a record without such letters says nothing.
TEST_F(DatabaseWindow, ASchoolNameAndARecordTypedBeyondMacOSRomanSayWhichLettersTheyCannotKeep) {
    TImportFileWindow* window = Loaded("Lincoln", {"A1\ta"});
    // Checks the index first, so a missing alert shows up as a readable text in the failure
    // message instead of an access beyond the list.
    const auto said = [this](size_t request) {
        return fAlerts->count() > request ? fAlerts->requests()[request].message : std::string("<no message>");
    };
    whenPosed(ID("chsc"), [](TWindow* chooser) {
        dynamic_cast<TStaticText*>(chooser->FindSubView(ID("name")))->SetUnicodeText("\u0141\u00F3d\u017A", false);
        chooser->Dismiss(ID("crnw"));
    });
    fAlerts->answer({1, 1}); // the letters not kept, then alert 1076: an empty database
    window->HandleWhichTab(kDatabasePanel, ID("stdb"));
    // The middle letter exists in Mac OS Roman as 0x97 and is kept; the first and the last become
    // '^'. The literal is split because d is a hexadecimal digit and would otherwise be read as
    // part of the escape.
    EXPECT_EQ(window->GetDatabaseName().ToString(), "^\x97"
                                                    "d^");
    EXPECT_NE(said(0).find("school's name keeps only letters of the Mac character set: U+0141, U+017A"),
              std::string::npos)
        << said(0);

    struct Case {
        const char* key;
        const char* second;
        const char* named; // null: nothing said
    };
    // In the first case U+0141 occurs in both fields but is named once, and the letters follow the
    // order of the fields. The second has accented letters that Mac OS Roman contains, so nothing
    // is named.
    const Case cases[] = {
        {"\u0141\u00F3d\u017A", "\u5199\u771F \u0141", "U+0141, U+017A, U+5199, U+771F cannot be kept"},
        {"Zo\u00EB", "M\u00FCller", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fAlerts->clear();
        window->HandleWhichTab(kBrowsePanel, ID("addr"));
        ASSERT_EQ(window->GetCurrentPanelIDType(), kAddPanel);
        // The text goes in as Unicode rather than through Type, whose CStr255_AC argument would
        // have no room for letters beyond the Mac set.
        for (auto [n, text] : {std::pair<SInt16, const char*>{1, c.key}, {2, c.second}})
            dynamic_cast<TStaticText*>(window->GetCurrentPanel()->FindSubView(FieldID(n)))->SetUnicodeText(text, false);
        fAlerts->answer(2);
        // Letters that can't be kept don't stop the addition: the record is stored and the answer
        // is noErr in both cases.
        EXPECT_EQ(window->AddPanelData(), noErr);
        // The add question, then the letters not kept.
        EXPECT_EQ(fAlerts->count(), c.named != nullptr ? 2u : 1u);
        if (c.named != nullptr) {
            EXPECT_NE(
                said(1).find(std::string("customer record keeps only letters of the Mac character set: ") + c.named),
                std::string::npos)
                << said(1);
        }
    }

    fAlerts->clear();
    // The same letters typed as a customer's name: the dialog accepts them, returns the name with
    // '^' in their places, and the only alert is the one naming them, at index 0.
    whenPosed(ID("stid"), [](TWindow* asked) {
        dynamic_cast<TStaticText*>(asked->FindSubView(ID("barc")))->SetUnicodeText("\u0141\u00F3d\u017A", false);
        asked->Dismiss(ID("ok  "));
    });
    CStr255_AC name;
    EXPECT_TRUE(askStudentName(name));
    EXPECT_EQ(name.ToString(), "^\x97"
                               "d^");
    EXPECT_NE(said(0).find("customer name keeps only letters of the Mac character set: U+0141, U+017A"),
              std::string::npos)
        << said(0);
}

} // namespace
