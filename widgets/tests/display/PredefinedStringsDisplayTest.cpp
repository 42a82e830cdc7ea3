// The "Edit Text Strings" window on a real X display (Xvfb) through the display presenter, worked with real input
// from xdotool: text typed into a field, 'save' writing the strings file through a scripted save dialog, the field
// changed again, and 'load' bringing the saved texts back through a scripted open dialog. Screenshots of the screen
// go to the test's output folder for a person to look at. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "widgets/PredefinedStringWindows.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WidgetClasses.h"
#include "widgets/tests/display/WidgetDisplayTest.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });
using displaytest::ClickAt;

class PredefinedStringsDisplayTest : public WidgetDisplayTest {
protected:
    PredefinedStringsDisplayTest() : WidgetDisplayTest(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}

    void SetUp() override {
        WidgetDisplayTest::SetUp();
        if (IsSkipped())
            return;
        // The shell found no application folder in this test.
        StationFolderReaders folders;
        folders.applicationFolder = [] { return FSSpec{}; };
        InstallStationFolderReaders(folders);
    }
    void TearDown() override {
        if (gSkipReason.empty()) {
            ResetStationFolderReaders();
            ResetShellDialogs();
        }
        WidgetDisplayTest::TearDown();
    }

    // The window of that description, open and exposed on the display; null when it was not shown.
    TWindow* Shown(SInt16 id) {
        TWindow* window = gViewServer->NewTemplateWindow(id, nullptr);
        if (window == nullptr)
            return nullptr;
        window->Open();
        const bool shown = kDriver.ServeUntil([&] {
            QWidget* widget = fPresenter->GetWidget(*window);
            return displaytest::ShownOnDisplay(widget);
        });
        return shown ? window : nullptr;
    }
    QPoint CenterOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        const Point p = view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
        return fPresenter->ToQt(p);
    }
    bool Screenshot(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }
};

TEST_F(PredefinedStringsDisplayTest, SaveThenLoadThroughTheDialogs) {
    TempFolder folder;
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ASSERT_TRUE(files::FolderID(folder.path(), &vRefNum, &dirID));
    FSSpec file{};
    FSMakeFSSpec(vRefNum, dirID, CStr255_AC("Picture day strings"), &file);
    int saves = 0;
    int loads = 0;
    ShellDialogs dialogs;
    dialogs.saveFile = [&](FSSpec* spec, ConstStr255Param, OSType type, ConstStr255Param) {
        ++saves;
        EXPECT_EQ(type, kStringsFileType);
        *spec = file;
        return OSErr(noErr);
    };
    dialogs.chooseFile = [&](FSSpec* spec, OSType type, SInt16 prompt) {
        ++loads;
        EXPECT_EQ(type, kStringsFileType);
        EXPECT_EQ(prompt, 4);
        *spec = file;
        return OSErr(noErr);
    };
    InstallShellDialogs(dialogs);

    TWindow* window = Shown(1223);
    ASSERT_NE(window, nullptr) << "the window was not shown";
    auto* first = dynamic_cast<TEditText*>(window->FindSubView(PredefinedFieldID(1)));
    auto* last = dynamic_cast<TEditText*>(window->FindSubView(PredefinedFieldID(20)));
    ASSERT_TRUE(first != nullptr && last != nullptr);
    // The texts the window shows when the station opens it: the stored strings, the labels as captions.
    TPredefinedStringHandler handler;
    handler.SetSaveOnDelete(false);
    for (int k = 1; k <= kPredefinedStringCount; ++k) {
        CStr255_AC text;
        handler.GetString(k, text);
        dynamic_cast<TEditText*>(window->FindSubView(PredefinedFieldID(k)))->SetText(text, true);
        handler.GetLabel(k, text);
        text += ":";
        dynamic_cast<TStaticText*>(window->FindSubView(PredefinedCaptionID(k)))->SetText(text, true);
    }
    first->SetText(CStr255_AC(), true);
    last->SetText(CStr255_AC("Spring 2027"), true);

    // Typed text arrives in the field the click made the target.
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(first))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return first->IsTarget(); }));
    ASSERT_TRUE(kDriver.RunXdotool(displaytest::TypeArgs("Smith", 60)));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return first->GetText().ToString() == "Smith"; }))
        << "the field holds \"" << first->GetText().ToString() << "\"";
    EXPECT_TRUE(Screenshot("predefined-strings-typed.png"));

    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(window->FindSubView(ID("save"))))));
    ASSERT_TRUE(kDriver.ServeUntil([&] { return saves == 1 && fs::exists(folder.path() / "Picture day strings"); }))
        << "nothing was saved";
    EXPECT_EQ(fs::file_size(folder.path() / "Picture day strings"), 5120u);

    first->SetText(CStr255_AC("changed"), true);
    last->SetText(CStr255_AC("changed too"), true);
    EXPECT_TRUE(Screenshot("predefined-strings-changed.png"));
    ASSERT_TRUE(kDriver.RunXdotool(ClickAt(CenterOnScreen(window->FindSubView(ID("load"))))));
    EXPECT_TRUE(kDriver.ServeUntil([&] { return loads == 1 && first->GetText().ToString() == "Smith"; }))
        << "the field holds \"" << first->GetText().ToString() << "\"";
    EXPECT_EQ(last->GetText().ToString(), "Spring 2027");
    EXPECT_EQ(dynamic_cast<TEditText*>(window->FindSubView(PredefinedFieldID(7)))->GetText().ToString(), "String 7");
    EXPECT_TRUE(Screenshot("predefined-strings-loaded.png"));
    window->Close();
}

} // namespace
