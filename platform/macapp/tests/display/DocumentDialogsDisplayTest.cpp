// The framework documents' File commands on a real X display (Xvfb) through Qt's file dialog, worked with real
// input from xdotool: Open lists the documents' folder and opens the file clicked there; Save As takes the name
// typed into the save dialog and writes the document there; Cancel in the save dialog writes nothing and leaves
// the document as it was. Screenshots go to the test's output folder for a person to look at. Skips where Xvfb or
// xdotool is missing.
#include "cmake/TestPaths.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TDocument.h"
#include "platform/navigation/qt/QtNavigation.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A document of one text line in its data fork.
class TLineDocument : public TDocument {
public:
    TLineDocument* Clone() const override { return new TLineDocument(*this); }
    void DoRead(TFile* file, bool) override {
        long length = 0;
        FailOSErr(file->GetDataLength(length));
        fLine.assign(size_t(length), '\0');
        FailOSErr(file->ReadData(fLine.data(), length));
    }
    void DoWrite(TFile* file, bool) override {
        FailOSErr(file->SetDataLength(0));
        long count = long(fLine.size());
        FailOSErr(file->WriteData(fLine.data(), count));
    }
    std::string fLine;
};

class TLineApplication : public TApplication {
public:
    TDocument* DoMakeDocument(CommandNumber, TFile*) override { return new TLineDocument; }
};

QFileDialog* VisibleNavDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget);
            dialog && dialog->objectName() == "NavDialog" && displaytest::ShownOnDisplay(dialog))
            return dialog;
    return nullptr;
}

QPushButton* DialogButton(QFileDialog* dialog, bool accept) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (box == nullptr)
        return nullptr;
    return accept ? qobject_cast<QPushButton*>(box->buttons().value(0)) : box->button(QDialogButtonBox::Cancel);
}

std::vector<std::string> ClickCentre(const QWidget* widget) {
    return displaytest::ClickAt(widget->mapToGlobal(widget->rect().center()));
}

// The row of `name` in the dialog's file list, in screen coordinates (empty while it is not listed).
QRect ListedRow(QFileDialog* dialog, const QString& name, QPoint* centre) {
    for (const char* viewName : {"treeView", "listView"})
        if (auto* view = dialog->findChild<QAbstractItemView*>(QLatin1String(viewName)); view && view->isVisible()) {
            QAbstractItemModel* model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, 0, root);
                if (model->data(index).toString() == name) {
                    const QRect rect = view->visualRect(index);
                    *centre = view->viewport()->mapToGlobal(rect.center());
                    return rect;
                }
            }
        }
    return {};
}

// Steps worked from inside the modal dialog's own loop: each waits for its condition, runs its action and starts
// xdotool with the arguments it makes, waiting for xdotool to end before the next. After a minute every dialog is
// rejected, so a dialog that never ends fails the test instead of hanging it.
class DialogSteps {
public:
    struct Step {
        std::function<bool()> when;
        std::function<void()> then;
        std::function<std::vector<std::string>()> input;
    };
    explicit DialogSteps(std::vector<Step> steps) : fSteps(std::move(steps)), fStart(std::chrono::steady_clock::now()) {
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Advance(); });
        fTimer.start(20);
    }
    ~DialogSteps() { Finish(); }
    // After the dialog's loop: the dialog may close on the last step's press (Return in the name field) with
    // xdotool still to let the key go, so xdotool is let end by itself, the events served meanwhile. Only one that
    // does not end in time is killed, and what it pressed let go, so the next dialog does not start with it held.
    // True when no xdotool was left or it ended by itself.
    bool Finish() {
        fTimer.stop();
        const displaytest::Driver driver([] { QApplication::processEvents(QEventLoop::AllEvents, 10); });
        const bool ended = driver.FinishXdotool(fXdotool, fArgs);
        fXdotool = -1;
        return ended;
    }
    bool failed = false;
    bool done() const { return fAt == fSteps.size() && fXdotool < 0; }

private:
    void Advance() {
        if (std::chrono::steady_clock::now() - fStart > 60s) {
            failed = true;
            fTimer.stop();
            ADD_FAILURE() << "the dialog waited a minute at step " << fAt;
            displaytest::SaveScreenshot(fs::path(NELV_TEST_OUTPUT_DIR) / "documents-timed-out.png");
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget))
                    dialog->reject();
            return;
        }
        if (fXdotool > 0) {
            int status = 0;
            if (waitpid(fXdotool, &status, WNOHANG) != fXdotool)
                return;
            fXdotool = -1;
            failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        if (fAt == fSteps.size() || (fSteps[fAt].when && !fSteps[fAt].when()))
            return;
        Step& step = fSteps[fAt++];
        if (step.then)
            step.then();
        if (step.input) {
            fArgs = step.input();
            if ((fXdotool = displaytest::SpawnXdotool(fArgs)) < 0)
                failed = true;
        }
    }

    std::vector<Step> fSteps;
    size_t fAt = 0;
    pid_t fXdotool = -1;
    std::vector<std::string> fArgs; // fXdotool's
    QTimer fTimer;
    std::chrono::steady_clock::time_point fStart;
};

class DocumentDialogsDisplay : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        // The dialogs open in the home folder: the test's own.
        if (const char* home = std::getenv("HOME"))
            fHome = home;
        setenv("HOME", fTemp.path().c_str(), 1);
        ASSERT_TRUE(nav::InstallQtNavigationPresenterIfDisplay());
        fApp = std::make_unique<TLineApplication>();
        fApp->SetDocumentTypes(FOUR_CHAR_CODE("NELV"), {});
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        fApp.reset();
        nav::SetNavigationPresenter(nullptr);
        if (fHome)
            setenv("HOME", fHome->c_str(), 1);
        else
            unsetenv("HOME");
    }
    std::string Contents(const char* name) const {
        std::ifstream in(fTemp.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder fTemp;
    std::optional<std::string> fHome;
    std::unique_ptr<TApplication> fApp;
};

TEST_F(DocumentDialogsDisplay, OpenThenSaveAsThenACancelledSaveACopy) {
    std::ofstream(fTemp.path() / "Order 7.txt", std::ios::binary) << "seven prints";

    // Open: the file clicked in the list, then the dialog's Open button.
    QPoint row;
    DialogSteps open({
        {[&] { return VisibleNavDialog() && !ListedRow(VisibleNavDialog(), "Order 7.txt", &row).isEmpty(); }, nullptr,
         [&] { return displaytest::ClickAt(row); }},
        {[&] {
             auto* edit = VisibleNavDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
             return edit && edit->text().contains("Order 7");
         },
         [] { EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "documents-open.png")); },
         [] { return ClickCentre(DialogButton(VisibleNavDialog(), true)); }},
    });
    fApp->DoMenuCommand(cOpen);
    EXPECT_TRUE(open.Finish()) << "xdotool did not end";
    EXPECT_FALSE(open.failed);
    ASSERT_EQ(fApp->GetDocuments().size(), 1u);
    auto* document = static_cast<TLineDocument*>(fApp->GetDocuments().front());
    EXPECT_EQ(document->fLine, "seven prints");
    EXPECT_EQ(document->GetTitle().ToString(), "Order 7.txt");

    // Save As: the proposed name replaced by one typed, then Return.
    document->fLine = "eight prints";
    document->Changed();
    QString proposed;
    auto nameEdit = [] { return VisibleNavDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); };
    DialogSteps saveAs({
        {[&] { return VisibleNavDialog() && nameEdit() && nameEdit()->isVisible(); },
         [&] { proposed = nameEdit()->text(); }, [&] { return ClickCentre(nameEdit()); }},
        {nullptr, nullptr, [] { return displaytest::KeyArgs("ctrl+a"); }},
        {nullptr, nullptr, [] { return displaytest::TypeArgs("Order 8.txt", 30); }},
        {[&] { return nameEdit()->text() == "Order 8.txt"; },
         [] { EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "documents-save-as.png")); },
         [] { return displaytest::KeyArgs("Return"); }},
    });
    document->DoMenuCommand(cSaveAs);
    EXPECT_TRUE(saveAs.Finish()) << "xdotool did not end";
    EXPECT_FALSE(saveAs.failed);
    EXPECT_EQ(proposed.toStdString(), "Order 7.txt") << "the document's name is proposed";
    EXPECT_EQ(Contents("Order 8.txt"), "eight prints");
    EXPECT_EQ(Contents("Order 7.txt"), "seven prints");
    EXPECT_EQ(document->GetTitle().ToString(), "Order 8.txt");
    EXPECT_FALSE(document->IsChanged());

    // Save a Copy, cancelled: nothing written, the document as it was.
    document->fLine = "nine prints";
    document->Changed();
    DialogSteps cancelled({
        {[&] { return VisibleNavDialog() && DialogButton(VisibleNavDialog(), false); },
         [] { EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / "documents-save-a-copy.png")); },
         [] { return ClickCentre(DialogButton(VisibleNavDialog(), false)); }},
    });
    document->DoMenuCommand(cSaveCopy);
    EXPECT_TRUE(cancelled.Finish()) << "xdotool did not end";
    EXPECT_FALSE(cancelled.failed);
    EXPECT_EQ(document->GetTitle().ToString(), "Order 8.txt");
    EXPECT_TRUE(document->IsChanged());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fTemp.path()))
        if (entry.path().filename().string().front() != '.')
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Order 7.txt", "Order 8.txt"}));
    EXPECT_EQ(Contents("Order 8.txt"), "eight prints");
}

} // namespace
