// The station's file dialogs on a real X display (Xvfb) as Qt's file dialog, worked with real input from xdotool:
// a folder clicked in the folder chooser comes back as its own directory ID and, stored as the folder's alias, is
// found again after a rename; the node chooser's button closes it without a file; in the save-as dialog the pop-up
// changed to JPEG turns the proposed name's extension to ".JPG", and Cancel answers userCanceledErr without a file.
// Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/qt/testsupport/ModalScript.h"
#include "platform/testing/TempFolder.h"
#include "prefs/FolderReferences.h"
#include "prefs/OutputPrefs.h"
#include "station/app/FileDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Finds the navigation dialog among the application's top-level widgets by its object name. Being
// visible is not enough: the native window must also be exposed, since Qt can count a widget as
// visible before the X server shows it, and a click or screenshot would then come too early. Null
// means no such dialog yet. The first step of each script tests for that; the later steps use the
// result unchecked and so hold only while the dialog is still up.
QFileDialog* ShownDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == "NavDialog" && dialog->windowHandle() &&
            dialog->windowHandle()->isExposed())
            return dialog;
    return nullptr;
}

using displaytest::ClickAt;

// Only builds the xdotool arguments. The middle is worked out in global coordinates at the moment
// of the call, so the widget must already be laid out and in place.
std::vector<std::string> ClickOn(const QWidget* widget) {
    return ClickAt(widget->mapToGlobal(widget->rect().center()));
}

bool Screenshot(const char* name) {
    return displaytest::SaveScreenshot(fs::path(NELV_TEST_OUTPUT_DIR) / name);
}

using Script = displaytest::ModalScript;

class FileDialogsDisplay : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be asked
        // for again before anything is installed.
        if (IsSkipped())
            return;
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path());
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        UseOwnDefaults(fTemp.path() / "defaults", "com.nelv.tests.dialogs");
        // A fatal failure here keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(nav::InstallQtNavigationPresenterIfDisplay());
        fRoot = fTemp.path() / "Station";
        fs::create_directories(fRoot / "Main Images");
        fs::create_directories(fRoot / "Archive");
    }
    void TearDown() override {
        // TearDown is also called for a skipped test, where SetUp installed nothing that would
        // need undoing.
        if (!OnDisplay())
            return;
        nav::SetNavigationPresenter(nullptr);
        DropOwnDefaults();
        SetResourcesFolders({});
        // The save-as type is state shared by the whole process; the save-as test sets it to 2,
        // which must not carry over into the next test.
        setCurrentSaveAsType(1);
    }
    // Describes a folder by its own directory ID in parID with the name left empty, not by its
    // parent's ID and a name. The tests can therefore compare parID directly with the ID a dialog
    // returns.
    static FSSpec folderRef(const fs::path& folder) {
        FSSpec spec{};
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(folder, &vRefNum, &dirID));
        spec.vRefNum = vRefNum;
        spec.parID = dirID;
        return spec;
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    fs::path fRoot;
};

// The folder's row in the dialog's list.
QRect RowOf(QFileDialog* dialog, const QString& name, QAbstractItemView** viewOut) {
    QAbstractItemView* view = nullptr;
    // These are the object names inside Qt's own file dialog, so the search works only with that
    // dialog and not with a native one.
    for (const char* name : {"treeView", "listView"}) // the detail view or the list view, whichever is shown
        if (auto* candidate = dialog->findChild<QAbstractItemView*>(QLatin1String(name));
            candidate != nullptr && candidate->isVisible())
            view = candidate;
    // An empty rectangle stands for both no visible view and no such row. Here viewOut stays
    // untouched, so a caller must check isEmpty() before using the view.
    if (view == nullptr)
        return {};
    *viewOut = view;
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    // Only the rows directly under the root index are searched, which are the entries of the
    // folder on show. Qt fills this list in the background, so a row may be missing at first.
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (model->data(index).toString() == name)
            return view->visualRect(index);
    }
    return {};
}

// The accepting button may be Open, Save or Choose depending on the dialog's mode, so the first
// button of the box is taken instead of a fixed one. An empty box gives null through value(0).
QPushButton* AcceptButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box != nullptr ? qobject_cast<QPushButton*>(box->buttons().value(0)) : nullptr;
}

QPushButton* CancelButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box != nullptr ? box->button(QDialogButtonBox::Cancel) : nullptr;
}

// The chooser call blocks until its dialog closes, so the script that works the dialog has to
// exist before the call is made.
TEST_F(FileDialogsDisplay, AFolderClickedInTheChooserIsStoredAndFoundAgain) {
    const FSSpec start = folderRef(fRoot);
    const FSSpec mainImages = folderRef(fRoot / "Main Images");
    QAbstractItemView* view = nullptr;
    Script script(
        std::vector<Script::Step>{
            {[&] { return ShownDialog() != nullptr && !RowOf(ShownDialog(), "Main Images", &view).isEmpty(); },
             [&] {
                 // The row is looked up again for the click, as the list may have moved since the
                 // condition was met. Its rectangle is in viewport coordinates and is therefore
                 // mapped through the viewport, not the view.
                 const QRect row = RowOf(ShownDialog(), "Main Images", &view);
                 return ClickAt(view->viewport()->mapToGlobal(row.center()));
             },
             nullptr},
            {[&] {
                 // The name field shows the folder once the click has selected it. Accepting
                 // sooner could answer with the folder the dialog opened in.
                 auto* edit = ShownDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                 return edit != nullptr && edit->text().contains("Main Images");
             },
             nullptr, [] { EXPECT_TRUE(Screenshot("folder-chooser.png")); }},
            {nullptr, [] { return ClickOn(AcceptButton(ShownDialog())); }, nullptr},
        },
        fs::path(NELV_TEST_OUTPUT_DIR) / "script-timed-out.png");
    // Both variables go in as the folder to start from and come back as the folder chosen, so
    // copies are passed and `start` stays as it was.
    SInt16 vRefNum = start.vRefNum;
    SInt32 dirID = start.parID;
    const bool chosen = myNewChooseFolder(vRefNum, dirID, false, 10);
    EXPECT_FALSE(script.failed);
    ASSERT_TRUE(chosen);
    // The unary plus hands EXPECT_EQ a temporary value, because the macro's arguments are
    // otherwise bound by reference to the struct's own field.
    EXPECT_EQ(vRefNum, +mainImages.vRefNum);
    EXPECT_EQ(dirID, +mainImages.parID) << "the folder's own directory ID, not its parent's";

    // Stored as the main images folder's alias, it is found again after the operator renames it.
    FSSpec stored{};
    ASSERT_EQ(GetFolderFSSpec(vRefNum, dirID, &stored), noErr);
    SaveFSSpecAsAliasHandle(stored, kMainImagesFolderAliasID);
    // The rename comes after the alias is saved, so the old path no longer exists and a lookup by
    // the stored name alone would fail.
    fs::rename(fRoot / "Main Images", fRoot / "Main Images 2026");
    FSSpec found{};
    ASSERT_TRUE(validateIfAliasHandle(found, kMainImagesFolderAliasID));
    EXPECT_EQ(files::SpecPath(found), fRoot / "Main Images 2026");
}

TEST_F(FileDialogsDisplay, TheSaveAsPopUpChangesTheExtensionAndCancelSavesNothing) {
    FSSpec defaults = folderRef(fRoot / "Archive");
    setDefaultFolder(&defaults);
    // Type 2 opens the pop-up on TIFF. One Down moves it to item 3, JPEG, which is the value
    // expected in gSelectedItem at the end.
    setCurrentSaveAsType(2);
    QString nameAtStart, nameAfter;
    // The dialog exists only while MySaveFileAs runs, so its controls are looked up anew at each
    // use instead of being kept as pointers.
    auto edit = [] { return ShownDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); };
    auto combo = [] { return ShownDialog()->findChild<QComboBox*>(QStringLiteral("navCustomItem1")); };
    Script script(
        std::vector<Script::Step>{
            {[&] { return ShownDialog() != nullptr && combo() != nullptr && combo()->isVisible(); },
             [&] { return ClickOn(combo()); }, [&] { nameAtStart = edit()->text(); }},
            // The pop-up's list is open: one item down from TIFF is JPEG.
            {[&] { return QApplication::activePopupWidget() != nullptr; },
             [] {
                 // The delay of 80 milliseconds separates the two keys, so that the list can move
                 // its selection before Return takes it.
                 return std::vector<std::string>{"key", "--delay", "80", "Down", "Return"};
             },
             nullptr},
            {[&] { return edit()->text() != nameAtStart; }, nullptr,
             [&] {
                 nameAfter = edit()->text();
                 EXPECT_TRUE(Screenshot("save-as-popup.png"));
             }},
            {nullptr, [] { return ClickOn(CancelButton(ShownDialog())); }, nullptr},
        },
        fs::path(NELV_TEST_OUTPUT_DIR) / "script-timed-out.png");
    FSSpec file = defaults;
    const OSErr err = MySaveFileAs(&file, CStr255_AC("Portrait.TIF"), FOUR_CHAR_CODE("TIFF"));
    EXPECT_FALSE(script.failed);
    EXPECT_EQ(err, userCanceledErr);
    EXPECT_EQ(nameAtStart.toStdString(), "Untitled.TIF");
    EXPECT_EQ(nameAfter.toStdString(), "Untitled.JPG");
    // The pop-up's own choice outlives the cancel, while the stored save-as type does not follow
    // it.
    EXPECT_EQ(gSelectedItem, 3);
    EXPECT_EQ(getCurrentSaveAsType(), 2) << "a cancelled save changes no save-as type";
    EXPECT_TRUE(fs::is_empty(fRoot / "Archive"));
}

// The node chooser's own button (item list 801) closes the dialog: the caller gets no file.
TEST_F(FileDialogsDisplay, TheNodeChoosersButtonClosesTheDialog) {
    auto button = [] { return ShownDialog()->findChild<QPushButton*>(QStringLiteral("navCustomItem1")); };
    Script script(
        std::vector<Script::Step>{
            {[&] { return ShownDialog() != nullptr && button() != nullptr && button()->isVisible(); },
             [&] { return ClickOn(button()); }, [] { EXPECT_TRUE(Screenshot("node-chooser.png")); }},
        },
        fs::path(NELV_TEST_OUTPUT_DIR) / "script-timed-out.png");
    FSSpec file = folderRef(fRoot / "Archive");
    const FSSpec before = file;
    EXPECT_EQ(MyChooseNodeFile(&file, kAnyFileType, 3), kNavWrongDialogStateErr);
    // xdotool ends after the click that closed the dialog.
    const auto end = std::chrono::steady_clock::now() + 30s;
    // The modal call's event loop has ended, so events are served here for up to 30 seconds to let
    // the script notice that its last xdotool has finished.
    while (!script.finished() && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(script.failed);
    // The comparison covers the whole record, name bytes included, so a partly filled result would
    // show as well.
    EXPECT_EQ(std::memcmp(&file, &before, sizeof file), 0);
}

} // namespace
