// Alerts and file panels: headless through the Carbon alert presenter (so scripted answers serve them) and with
// the sheet's answer on a later pass of the main run loop; on Qt (offscreen) modal from a worker thread while the
// main thread shows it, as a window-modal sheet, and the open and save panels on Qt's file dialog with their
// delegates.
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/appkit/windows/tests/QtTestSupport.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace cocoa;
namespace fs = std::filesystem;

// Buttons answer in the order they are added: "Close" is the first and "Update Firmware", when
// asked for, the second. The carriage return in the informative text lets the tests see where line
// breaks are converted.
NSAlert UtilityAlert(bool withFirmware) {
    NSAlert alert;
    alert.setAlertStyle(NSInformationalAlertStyle);
    alert.setMessageText("Utility for Kodak 6800");
    alert.setInformativeText("a driver\rsecond line");
    alert.addButtonWithTitle("Close");
    if (withFirmware)
        alert.addButtonWithTitle("Update Firmware");
    return alert;
}

TEST(HeadlessAlerts, GoThroughTheCarbonPresenter) {
    ScopedScriptedAlerts scripted;
    // Answers are button numbers counted from 1 and served in order: 2 goes to the first alert and
    // 1 to the second.
    scripted->answer({2, 1});
    EXPECT_EQ(UtilityAlert(true).runModal(), NSAlertSecondButtonReturn);
    EXPECT_EQ(UtilityAlert(false).runModal(), NSAlertFirstButtonReturn);
    ASSERT_EQ(scripted->count(), 2u);
    // The front request is the two-button alert, the first one run.
    const AlertRequest shown = scripted->requests().front();
    EXPECT_EQ(shown.alertID, kNSAlertPanelID);
    EXPECT_EQ(shown.kind, kNoteAlert);
    // Message and informative text are joined with a line feed, while the carriage return inside
    // the informative text reaches the presenter unchanged.
    EXPECT_EQ(shown.message, "Utility for Kodak 6800\na driver\rsecond line");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Close", "Update Firmware"}));

    // The panel function's answers, from the button chosen.
    struct Case {
        // An empty title means that the button is not shown at all.
        const char *alternate, *other;
        // The number of the button among those shown, counted from 1.
        SInt16 chosen;
        int expected;
    };
    // With no alternate button, "Later" is the second one shown, so the number 2 must give
    // NSAlertOtherReturn and not NSAlertAlternateReturn. The number 9 matches no button and falls
    // back to the default answer.
    for (const Case& c : {Case{"", "", 1, NSAlertDefaultReturn}, Case{"No", "", 2, NSAlertAlternateReturn},
                          Case{"No", "Later", 3, NSAlertOtherReturn}, Case{"", "Later", 2, NSAlertOtherReturn},
                          Case{"No", "", 9, NSAlertDefaultReturn}}) {
        scripted->answer(c.chosen);
        EXPECT_EQ(NSRunAlertPanel("Title", "Message", "Yes", c.alternate, c.other), c.expected)
            << c.alternate << "/" << c.other << " answered " << c.chosen;
    }
    // The last case had an empty third title, so only two buttons may appear in its request.
    const AlertRequest cancelled = scripted->requests().back();
    EXPECT_EQ(cancelled.buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST(HeadlessAlerts, PrintingThreadsWaitForTheirAnswers) {
    ScopedScriptedAlerts scripted;
    // All four answers are the same, so the result does not depend on the order in which the
    // threads reach the presenter.
    scripted->answer({2, 2, 2, 2});
    std::vector<std::thread> printing;
    // Atomic because the four threads may add to it at the same time.
    std::atomic<int> second{0};
    for (int i = 0; i < 4; ++i)
        printing.emplace_back([&] {
            if (UtilityAlert(true).runModal() == NSAlertSecondButtonReturn)
                ++second;
        });
    // Each thread must have its answer before the counts are read; the threads also use locals of
    // this test by reference.
    for (std::thread& t : printing)
        t.join();
    EXPECT_EQ(second, 4);
    EXPECT_EQ(scripted->count(), 4u);
}

TEST(HeadlessAlerts, SheetAnswersOnALaterPassOfTheMainLoop) {
    // Makes this thread the main one, so the pass run below on the main run loop happens here.
    SetMainThreadToCurrent();
    ScopedScriptedAlerts scripted;
    scripted->answer(2);
    NSModalResponse answer = 0;
    // The alert is a temporary that is gone at the end of this statement, while its answer comes
    // later; the callback must not rely on it. The callback writes to answer, which lives until
    // the end of the test.
    UtilityAlert(true).beginSheetModalForWindow(nullptr, [&](NSModalResponse code) { answer = code; });
    EXPECT_EQ(answer, 0) << "the sheet returns at once";
    // One pass is enough to deliver the answer that was left waiting.
    NSRunLoop::mainRunLoop().runOnePass(0);
    EXPECT_EQ(answer, NSAlertSecondButtonReturn);
}

TEST(HeadlessPanels, AnswerCancel) {
    // With the headless presenters there is nobody to choose a file, so both calls return an empty
    // result at once instead of waiting.
    EXPECT_FALSE(RunSavePanel(NSSavePanelRequest{}));
    EXPECT_FALSE(RunOpenPanel(NSOpenPanelRequest{}));
}

TEST(SavePanelNames, DelegateNamesThenChecks) {
    NSSavePanelRequest request;
    // Adds the ending only when it is absent, so "prefs" and "prefs.plist" lead to the same file.
    request.userEnteredFilename = [](const std::string& name) {
        return name.ends_with(".plist") ? name : name + ".plist";
    };
    // Receives the full path with the name already completed, which is why "prefs" passes below as
    // long as userEnteredFilename is set.
    request.isValidFilename = [](const std::string& path) { return path.ends_with(".plist"); };
    EXPECT_EQ(AcceptSavePanelName(request, "/tmp/x", "prefs"), "/tmp/x/prefs.plist");
    EXPECT_EQ(AcceptSavePanelName(request, "/tmp/x", "prefs.plist"), "/tmp/x/prefs.plist");
    // Without this callback the name is used as typed, so "prefs" reaches the check with no
    // ending.
    request.userEnteredFilename = nullptr;
    EXPECT_FALSE(AcceptSavePanelName(request, "/tmp/x", "prefs")) << "the check refuses";
    // This name has the ending the check wants, so the refusal comes from the path parts in it.
    EXPECT_FALSE(AcceptSavePanelName(request, "/tmp/x", "../up.plist")) << "a name, not a path";
    EXPECT_FALSE(AcceptSavePanelName(request, "/tmp/x", ""));
}

// Swaps in the Qt presenters for one test at a time and puts the headless ones back afterwards,
// because the headless tests in the same program count on them.
class QtPanelsTest : public testing::Test {
protected:
    QtPanelsTest() { InstallQtPanelPresenters(); }
    ~QtPanelsTest() override { RestoreHeadlessPanelPresenters(); }
};

TEST_F(QtPanelsTest, AlertFromAWorkerThreadWaitsForTheMainThread) {
    // Set by the worker before finished, so once finished reads true the answer is there as well.
    std::atomic<NSModalResponse> answer{0};
    std::atomic<bool> finished{false};
    // Copied out while the dialog exists, as it is compared only after the alert has ended.
    QString informative;
    // Registered before the worker starts, so the dialog cannot appear before there is something
    // to answer it.
    WhenDialogShown("NSAlert", [&](QDialog* dialog) {
        auto* panel = static_cast<QtAlertPanel*>(dialog);
        informative = dialog->findChild<QLabel*>("informativeText")->text();
        EXPECT_TRUE(panel->button(0)->isDefault());
        EXPECT_EQ(panel->button(1)->text(), QStringLiteral("Update Firmware"));
        // The index counts from 0, and an index past the last button gives null.
        EXPECT_EQ(panel->button(2), nullptr);
        panel->button(1)->click();
    });
    std::thread printing([&] {
        answer = UtilityAlert(true).runModal();
        finished = true;
    });
    // The worker waits inside runModal while this thread shows the dialog, so events have to be
    // processed here; joining first would leave both threads waiting for each other.
    const bool ended = ProcessEventsUntil([&] { return finished.load(); });
    // If the wait ran out, closing the windows is meant to release the worker so that join can
    // return.
    if (!ended)
        QApplication::closeAllWindows();
    printing.join();
    // Checked only after join: leaving the test with a thread still joinable would end the whole
    // program.
    ASSERT_TRUE(ended);
    EXPECT_EQ(answer, NSAlertSecondButtonReturn);
    EXPECT_EQ(informative, QStringLiteral("a driver\nsecond line"));
}

TEST_F(QtPanelsTest, AlertSheetIsModalToItsWindow) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    NSModalResponse answer = 0;
    NSAlert deleteJobs;
    deleteJobs.setMessageText("DELETE the Hilited Job(s)???");
    deleteJobs.addButtonWithTitle("OK - Delete");
    deleteJobs.addButtonWithTitle("Cancel");
    deleteJobs.addButtonWithTitle("Later");
    // Borrows the window above, which is declared first and so outlives this wrapper.
    const NSWindow host(ObjectRef(&window));
    deleteJobs.beginSheetModalForWindow(&host, [&](NSModalResponse code) { answer = code; });
    QDialog* sheet = nullptr;
    // The sheet is started without waiting, so the test processes events until it appears as a
    // child of the window.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        sheet = window.findChild<QDialog*>("NSAlert");
        return sheet != nullptr && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(answer, 0);
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(ProcessEventsUntil([&] { return answer != 0; }));
    // "Cancel" was added second of three, so the button is found by its title and not by being the
    // last.
    EXPECT_EQ(answer, NSAlertSecondButtonReturn) << "Escape answers the Cancel button";

    // Without a Cancel button Escape does nothing; the third button answers 1002.
    answer = 0;
    NSAlert three;
    three.addButtonWithTitle("One");
    three.addButtonWithTitle("Two");
    three.addButtonWithTitle("Three");
    three.beginSheetModalForWindow(&host, [&](NSModalResponse code) { answer = code; });
    auto* panel = static_cast<QtAlertPanel*>(nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        panel = static_cast<QtAlertPanel*>(window.findChild<QDialog*>("NSAlert"));
        return panel != nullptr && panel->isVisible();
    }));
    QTest::keyClick(panel, Qt::Key_Escape);
    // Gives a wrongly accepted Escape the chance to take effect before the panel is checked.
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    // Index 2 is the third button, as indexes count from 0 here.
    panel->button(2)->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, NSAlertThirdButtonReturn);
}

TEST_F(QtPanelsTest, OpenPanelChoosesAFolderAndFollowsThePrompt) {
    TempFolder root;
    fs::create_directories(root.path() / "Spool");
    NSOpenPanelRequest request;
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.message = "Please Choose the Nelv-Print Center Folder";
    request.prompt = "Choose";
    request.nameFieldLabel = "Select";
    request.directory = root.path().string();
    // Gives the accept button a new label whenever a folder is entered, built from the last part
    // of its path.
    request.promptForPath = [](const std::string& path) {
        return "Choose \"" + fs::path(path).filename().string() + "\"";
    };
    QString title, promptBefore, promptAfter;
    // Starts with a value the panel should not have, so finding Directory later shows that it was
    // read from the panel.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    WhenDialogShown("NSOpenPanel", [&](QDialog* dialog) {
        auto* panel = static_cast<QFileDialog*>(dialog);
        title = panel->windowTitle();
        mode = panel->fileMode();
        promptBefore = panel->labelText(QFileDialog::Accept);
        const QString spool = QString::fromStdString((root.path() / "Spool").string());
        // Only the signal is sent; the dialog itself does not move into the folder.
        Q_EMIT panel->directoryEntered(spool); // as the operator's double click into the folder does
        promptAfter = panel->labelText(QFileDialog::Accept);
        // The name typed in the panel's own field, relative to the folder shown (the root).
        panel->findChild<QLineEdit*>("fileNameEdit")->setText(QStringLiteral("Spool"));
        // QFileDialog's accept is protected, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(panel, "accept");
    });
    // Returns only after the handler above has accepted the panel, so the values it collected are
    // complete here.
    const std::optional<std::string> chosen = RunOpenPanel(request);
    EXPECT_EQ(title, QStringLiteral("Please Choose the Nelv-Print Center Folder"));
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(promptBefore, QStringLiteral("Choose"));
    EXPECT_EQ(promptAfter, QStringLiteral("Choose \"Spool\""));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(fs::path(*chosen).filename(), "Spool");

    WhenDialogShown("NSOpenPanel", [](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(RunOpenPanel(request)) << "Cancel";
}

TEST_F(QtPanelsTest, SavePanelAsksTheDelegate) {
    TempFolder root;
    NSSavePanelRequest request;
    request.title = "SavePanel";
    request.message = "Saving the Current Preferences to File...";
    request.directory = root.path().string();
    request.userEnteredFilename = [](const std::string& name) {
        return name.ends_with(".plist") ? name : name + ".plist";
    };
    WhenDialogShown("NSSavePanel", [](QDialog* dialog) {
        auto* panel = static_cast<QFileDialog*>(dialog);
        panel->findChild<QLineEdit*>("fileNameEdit")->setText(QStringLiteral("my settings"));
        QMetaObject::invokeMethod(panel, "accept");
    });
    // "my settings" has no ending, so the delegate completes it before the path is returned.
    EXPECT_EQ(RunSavePanel(request), (root.path() / "my settings.plist").string());

    // A name the check refuses keeps the panel open.
    request.userEnteredFilename = [](const std::string& name) { return name.empty() ? name : name + ".plst"; };
    // "no ending" becomes "no ending.plst", which this check turns down. An empty name is passed
    // on empty, so the second try below really tests a missing name.
    request.isValidFilename = [](const std::string& path) { return path.ends_with(".plist"); };
    bool stayedOpen = false;
    WhenDialogShown("NSSavePanel", [&](QDialog* dialog) {
        auto* panel = static_cast<QFileDialog*>(dialog);
        panel->findChild<QLineEdit*>("fileNameEdit")->setText(QStringLiteral("no ending"));
        QMetaObject::invokeMethod(panel, "accept");
        // Read straight after accept: a panel that had taken the name would already be hidden.
        stayedOpen = panel->isVisible();
        panel->findChild<QLineEdit*>("fileNameEdit")->clear(); // no name: refused too, not the folder's name
        QMetaObject::invokeMethod(panel, "accept");
        stayedOpen = stayedOpen && panel->isVisible();
        // Both names were refused, so the handler has to cancel for RunSavePanel to return.
        panel->reject();
    });
    EXPECT_FALSE(RunSavePanel(request));
    EXPECT_TRUE(stayedOpen);
}

} // namespace
