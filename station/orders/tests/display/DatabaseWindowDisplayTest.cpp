// The customer database window on a real X display (Xvfb) through the display presenter, worked with real input
// from xdotool: a school is chosen in the chooser window, a text file is opened and imported from the database
// panel, the tabs are browsed, a record is edited and saved, and a search typed in the find panel runs with Return.
// Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/DatabasePrefs.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/SchoolDatabase.h"
#include "station/orders/TImportFileWindow.h"
#include "station/orders/tests/SchoolDatabaseTree.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using displaytest::ClickAt;
const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class DatabaseWindowDisplayTest : public displaytest::FrameworkDisplayTest, protected SchoolDatabaseTree {
protected:
    DatabaseWindowDisplayTest() : FrameworkDisplayTest({StationResources()}) {}
    // The window's questions are the test's to answer where it asks them; none is expected otherwise.
    std::shared_ptr<AlertPresenter> MakeAlerts() override { return nullptr; }
    void RegisterClasses() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterCustomerDatabaseClasses();
    }

    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        makeSchoolTree("nelv-dbd");
        SetUpFramework();
        fPrefs = *getMyDatabasePrefs();
        setMyDatabasePrefsToFactoryDefaults(getMyDatabasePrefs());
        getMyDatabasePrefs()->useDatabase = 1;
        CustomerDatabaseCalls calls;
        calls.schoolDatabaseFolder = [this] { return folderRef(dbFolder()); };
        // The platform's file dialog is not this test's: the import file is the one the test wrote.
        calls.chooseFile = [this](FSSpec& file, OSType, const CStr255_AC&) {
            file = specIn(tree(), "students.txt");
            return OSErr(noErr);
        };
        fCalls = SetCustomerDatabaseCalls(std::move(calls));
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        if (TImportFileWindow* window = FindImportFileWindow()) {
            window->SetFreeOnClosing(true);
            window->Close();
        }
        TearDownFramework();
        *getMyDatabasePrefs() = fPrefs;
        SetCustomerDatabaseCalls(std::move(fCalls));
        removeTree();
    }

    QPoint OnScreen(const TView* view, const CLongRect_AC& area) const {
        const Point p =
            view->LocalToGlobal(CLongPoint_AC((area.left + area.right) / 2, (area.top + area.bottom) / 2)).ToPoint();
        return fPresenter->ToQt(p);
    }
    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return OnScreen(view, extent);
    }
    bool Click(TView* view) { return view != nullptr && kDriver.RunXdotool(ClickAt(CenterOnScreen(view))); }
    bool ClickTab(TImportFileWindow* window, SInt16 tab) {
        return kDriver.RunXdotool(ClickAt(OnScreen(window->GetTabView(), window->GetTabView()->GetTabRect(tab)))) &&
               kDriver.ServeUntil([&] { return window->GetTabView()->GetCurrentTab() == tab; });
    }
    bool TypeInto(TEditText* field, const std::string& text) {
        return field != nullptr && Click(field) && kDriver.ServeUntil([&] { return field->IsTarget(); }) &&
               kDriver.RunXdotool(displaytest::KeyArgs("ctrl+a")) &&
               kDriver.RunXdotool(displaytest::TypeArgs(text, 60)) &&
               kDriver.ServeUntil([&] { return field->GetText().ToString() == text; });
    }
    static TEditText* Field(TImportFileWindow* window, IDType panel, SInt16 n) {
        return dynamic_cast<TEditText*>(window->GetPanel(panel)->FindSubView(FieldID(n)));
    }
    static std::string Shown(TImportFileWindow* window, SInt16 n) {
        auto* field = dynamic_cast<TStaticText*>(window->GetPanel(kBrowsePanel)->FindSubView(FieldID(n)));
        return field != nullptr ? field->GetText().ToString() : "?";
    }
    bool Screenshot(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }

    tDatabasePrefs fPrefs{};
    CustomerDatabaseCalls fCalls;
};

TEST_F(DatabaseWindowDisplayTest, ASchoolIsChosenImportedBrowsedEditedAndSearched) {
    ScopedScriptedAlerts alerts; // the questions take their default answers (save, add)
    // One existing school, with an empty database file, and a text file of students to import into it.
    writeSchool("Lincoln High", "SEED\tSeed\r");
    filetest::writeFile(tree() / "students.txt",
                        "1001\tAdams\tAnn\tGrade 3\r1002\tBaker\tBen\tGrade 4\r1003\tCole\tCara\tGrade 5\r");

    TImportFileWindow* window = FindOrCreateImportFileWindow();
    ASSERT_NE(window, nullptr);
    window->Show(true, true);
    window->Select();
    ASSERT_TRUE(kDriver.ServeUntil([&] { return displaytest::ShownOnDisplay(fPresenter->GetWidget(*window)); }));
    EXPECT_EQ(window->GetTabView()->GetCurrentTab(), 5);
    EXPECT_TRUE(Screenshot("database-window-opened.png"));

    // Choose School: the chooser comes up over the window and its Open button is clicked once it shows.
    pid_t opener = -1;
    bool chooserShot = false;
    int shownFor = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        TWindow* chooser = FindWindowWithIdentifier(ID("chsc"));
        if (opener >= 0 || chooser == nullptr || !displaytest::ShownOnDisplay(fPresenter->GetWidget(*chooser)))
            return;
        if (++shownFor < 40) // drawn and presented before the picture is taken
            return;
        chooserShot = displaytest::SaveScreenshot(kOutput / "school-chooser.png");
        opener = displaytest::SpawnXdotool(ClickAt(CenterOnScreen(chooser->FindSubView(ID("opex")))));
    });
    timer.start();
    TView* databasePanel = window->GetPanel(kDatabasePanel);
    ASSERT_TRUE(Click(databasePanel->FindSubView(ID("stdb"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetDatabaseName().ToString() == "Lincoln High"; }));
    timer.stop();
    if (opener > 0)
        waitpid(opener, nullptr, 0);
    EXPECT_TRUE(chooserShot);
    ASSERT_NE(window->GetDataList(), nullptr);
    EXPECT_EQ(window->GetDataList()->GetSize(), 1);

    // Open the import file: its first record shows in the preview; Import merges it into the school's database.
    ASSERT_TRUE(ClickTab(window, 5));
    ASSERT_TRUE(Click(databasePanel->FindSubView(ID("open"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetImportList()->HasPreview(); }));
    EXPECT_EQ(window->GetImportList()->GetNumberOfRows(), 5) << "four fields and the one after the carriage return";
    EXPECT_TRUE(Screenshot("import-file-previewed.png"));
    ASSERT_TRUE(Click(databasePanel->FindSubView(ID("recf"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetImportList()->GetPreviewIndex() == 2; }));
    ASSERT_TRUE(Click(databasePanel->FindSubView(ID("load"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetDataList()->GetSize() == 4; }));
    EXPECT_EQ(window->GetTabView()->GetCurrentTab(), 1) << "the merge shows the first record";
    EXPECT_EQ(Shown(window, 2), "Adams");
    EXPECT_TRUE(Screenshot("imported-browse.png"));

    // Browse: Next, then the tabs one by one.
    ASSERT_TRUE(Click(window->GetPanel(kBrowsePanel)->FindSubView(ID("next"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return Shown(window, 2) == "Baker"; }));
    for (SInt16 tab : {2, 3, 5, 1}) {
        ASSERT_TRUE(ClickTab(window, tab)) << tab;
        EXPECT_TRUE(Screenshot(("tab-" + std::to_string(tab) + ".png").c_str()));
    }

    // Edit Baker's grade and save.
    ASSERT_TRUE(Click(window->GetPanel(kBrowsePanel)->FindSubView(ID("edit"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetCurrentPanelIDType() == kEditPanel; }));
    ASSERT_TRUE(TypeInto(Field(window, kEditPanel, 4), "Grade 9"));
    EXPECT_TRUE(Screenshot("record-edited.png"));
    ASSERT_TRUE(Click(window->GetPanel(kEditPanel)->FindSubView(ID("save"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetCurrentPanelIDType() == kBrowsePanel; }));
    EXPECT_EQ(Shown(window, 1), "1002");
    EXPECT_EQ(Shown(window, 4), "Grade 9");
    EXPECT_TRUE(window->IsChanged());

    // Search by the last name: Find, type, Return.
    ASSERT_TRUE(Click(window->GetPanel(kBrowsePanel)->FindSubView(ID("find"))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetCurrentPanelIDType() == kFindPanel; }));
    ASSERT_TRUE(TypeInto(Field(window, kFindPanel, 2), "col"));
    EXPECT_TRUE(Screenshot("search-typed.png"));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::KeyArgs("Return")));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return window->GetCurrentPanelIDType() == kBrowsePanel; }));
    EXPECT_EQ(Shown(window, 2), "Cole");
    EXPECT_TRUE(Screenshot("search-found.png"));
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{1068}) << "only the save asked";
}

} // namespace
