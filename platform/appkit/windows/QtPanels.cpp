// A panel asked for on another thread is posted to the QApplication's thread as a queued call. The call holds a
// guard whose end releases the waiting thread: after the panel has run, or when Qt drops the call unrun because
// the application ends, so a waiting printing thread is never left hanging.
#include "platform/appkit/windows/QtPanels.h"

#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <condition_variable>
#include <mutex>

namespace cocoa {

namespace {

// Shared by the waiting thread and the posted call through a shared_ptr, so whichever lets go last
// frees it. `finished` says that the call is gone and `ran` that its work was done; both are read
// and written under `lock`.
struct Handoff {
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    bool ran = false;
};

// Ends the wait when the posted call is destroyed, whether it ran or not.
struct HandoffGuard {
    explicit HandoffGuard(std::shared_ptr<Handoff> s) : state(std::move(s)) {}
    // A copy would release the waiting thread as soon as the first of the two ended, perhaps
    // before the work had run.
    HandoffGuard(const HandoffGuard&) = delete;
    HandoffGuard& operator=(const HandoffGuard&) = delete;
    ~HandoffGuard() {
        std::lock_guard lock(state->lock);
        // Set under the lock before the notification, so a caller that reaches its wait later
        // finds the flag already true and does not sleep.
        state->finished = true;
        state->ended.notify_all();
    }
    std::shared_ptr<Handoff> state;
};

// Runs `work` on the QApplication's thread and waits for it; false when it could not run there.
bool RunOnQtThreadAndWait(const std::function<void()>& work) {
    // The Qt thread must do the work directly: queued, the call could not start while this same
    // thread stood waiting for it.
    if (OnQtThread()) {
        work();
        return true;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return false;
    auto state = std::make_shared<Handoff>();
    {
        // This block has to close before the wait below. The local guard is one owner of the
        // release; if it lived on through the wait, `finished` would not be set and the caller
        // would wait on itself.
        auto guard = std::make_shared<HandoffGuard>(state);
        // `work` is captured by reference, which holds because the caller does not return before
        // the queued call has been destroyed. The captured guard ties the release to that
        // destruction.
        QMetaObject::invokeMethod(
            application,
            [guard, state, &work] {
                // The work runs without the lock, since a panel may stay open for long. `ran` is
                // set while the call still holds its guard, so the woken thread reads its final
                // value.
                work();
                std::lock_guard lock(state->lock);
                state->ran = true;
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(state->lock);
    // The predicate covers both a call that ended before the wait began and a spurious wakeup.
    state->ended.wait(lock, [&] { return state->finished; });
    return state->ran;
}

// Unlike RunOnQtThreadAndWait this does not wait for queued work, so `work` must own what it uses.
// On the Qt thread it has run by the time of return; with no application it is dropped.
void PostToQtThread(std::function<void()> work) {
    if (OnQtThread())
        work();
    else if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

// Work for Qt's windows asked for from any thread: done on the QApplication's thread, nothing without one.
void OnQtThreadLater(std::function<void()> work) {
    // A plain QCoreApplication is not enough here: the work passed in uses QApplication and its
    // widgets, and `qApp` below is taken as a QApplication.
    if (!HaveQtWidgets())
        return;
    if (OnQtThread())
        work();
    else
        QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

// The warning icon serves as the default, so a style other than the two named still gets an icon.
QStyle::StandardPixmap IconOf(NSAlertStyle style) {
    switch (style) {
    case NSCriticalAlertStyle:
        return QStyle::SP_MessageBoxCritical;
    case NSInformationalAlertStyle:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxWarning;
    }
}

} // namespace

// Builds the whole panel from the request: icon and texts in the top row, buttons in the lower
// one. Each button ends the dialog with its own answer as the result code, which the presenter
// reads from exec() or from the finished signal.
QtAlertPanel::QtAlertPanel(const NSAlertRequest& request, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NSAlert"));
    setWindowTitle(QString());
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(IconOf(request.style)).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* message = new QLabel(MacRomanToQt(request.messageText), this);
    message->setObjectName(QStringLiteral("messageText"));
    // Plain text keeps characters such as "<" as they are; a QLabel left to detect the format may
    // take such a message for markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumWidth(320);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    texts->addWidget(message);
    // An empty informative text gets no label at all, so no blank line takes up room under the
    // message.
    if (!request.informativeText.empty()) {
        auto* informative = new QLabel(MacRomanToQt(request.informativeText), this);
        informative->setObjectName(QStringLiteral("informativeText"));
        informative->setTextFormat(Qt::PlainText);
        informative->setWordWrap(true);
        texts->addWidget(informative);
    }
    top->addLayout(texts, 1);
    outer->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // A request without buttons gets a single "OK", so there is at least one button to end the
    // panel and index 0 exists.
    const std::vector<std::string> titles = request.buttons.empty() ? std::vector<std::string>{"OK"} : request.buttons;
    // Sized before the loop because the loop fills it from the back, each button at its own index
    // in the request.
    fButtons.resize(titles.size());
    // The condition tests `i` and then lowers it, so the body sees size-1 down to 0 without the
    // unsigned index wrapping inside it. Adding the last title first puts the first at the right:
    // "Save", "Cancel", "Don't Save" appear from left to right as "Don't Save", "Cancel", "Save".
    for (std::size_t i = titles.size(); i-- > 0;) {
        auto* button = new QPushButton(MacRomanToQt(titles[i]), this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
        // would then take Return away from the first button.
        button->setAutoDefault(false);
        if (i == 0)
            button->setDefault(true);
        // The title must be exactly "Cancel", compared before conversion. As the loop runs
        // backwards, the highest index is kept when two buttons bear that title.
        if (titles[i] == "Cancel" && fCancel < 0)
            fCancel = int(i);
        // The third button, index 2, answers NSAlertFirstButtonReturn + 2. The number is captured
        // by value because `i` has moved on by the time of a click.
        const int answer = int(NSAlertFirstButtonReturn) + int(i);
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        row->addWidget(button);
        fButtons[i] = button;
    }
    outer->addLayout(row);
}

QPushButton* QtAlertPanel::button(std::size_t index) const {
    return index < fButtons.size() ? fButtons[index] : nullptr;
}

// QDialog calls this for Escape and for the closing of the window. Without a "Cancel" button it
// does nothing, and as the base method is not called the panel stays open until a button is
// clicked.
void QtAlertPanel::reject() {
    if (fCancel >= 0)
        done(int(NSAlertFirstButtonReturn) + fCancel);
}

NSModalResponse QtAlertPanelPresenter::runModal(const NSAlertRequest& request) {
    // Set beforehand, so a panel that could not be shown, or whose posted call was dropped,
    // answers with the first button.
    NSModalResponse answer = NSAlertFirstButtonReturn;
    RunOnQtThreadAndWait([&] {
        QtAlertPanel panel(request, nullptr);
        panel.setWindowModality(Qt::ApplicationModal);
        const int result = panel.exec();
        // A dialog ended by something other than a button gives a result below the button range,
        // and the first-button answer stays.
        if (result >= NSAlertFirstButtonReturn)
            answer = result;
    });
    return answer;
}

void QtAlertPanelPresenter::beginSheet(const NSAlertRequest& request, const NSWindow* window,
                                       std::function<void(NSModalResponse)> done) {
    // The QPointer turns null if the window is destroyed before the posted work runs. `hadWindow`
    // then tells a window that has gone from a request made without one, which is shown
    // application-modal.
    QPointer<QWidget> parent(window != nullptr ? QtWidget(window->object()) : nullptr);
    const bool hadWindow = window != nullptr;
    // The request and the callback are captured by value, since this method may return long before
    // the sheet is shown.
    PostToQtThread([request, parent, hadWindow, done = std::move(done)] {
        if (hadWindow && !parent) {
            done(NSAlertFirstButtonReturn); // the window went away before the sheet could begin
            return;
        }
        auto* panel = new QtAlertPanel(request, parent.data());
        // open() returns at once, so no stack object can hold the panel; it frees itself when it
        // closes.
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        // The answer is brought into the button range as in runModal, and `done` is called once
        // the dialog has ended.
        QObject::connect(panel, &QDialog::finished, panel, [done](int result) {
            done(result >= NSAlertFirstButtonReturn ? NSModalResponse(result) : NSAlertFirstButtonReturn);
        });
        panel->open();
    });
}

std::optional<std::string> QtOpenPanelPresenter::runModal(const NSOpenPanelRequest& request) {
    std::optional<std::string> chosen;
    RunOnQtThreadAndWait([&] {
        // Made inside the handed-over work because a widget must be created on the QApplication's
        // thread.
        QFileDialog dialog(nullptr, MacRomanToQt(request.message), PathToQt(request.directory));
        dialog.setObjectName(QStringLiteral("NSOpenPanel"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Folder mode is taken only when files are ruled out; a request that allows both gets a
        // file mode, in which folders are there to be entered.
        if (request.canChooseDirectories && !request.canChooseFiles) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        } else {
            dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                               : QFileDialog::ExistingFile);
        }
        // An empty prompt or name label leaves Qt's own wording in place.
        if (!request.prompt.empty())
            dialog.setLabelText(QFileDialog::Accept, MacRomanToQt(request.prompt));
        if (!request.nameFieldLabel.empty())
            dialog.setLabelText(QFileDialog::FileName, MacRomanToQt(request.nameFieldLabel));
        if (request.promptForPath) {
            // Both references hold for as long as the dialog lives, as runModal waits for it. The
            // delegate is asked on the Qt thread. An empty answer keeps the label shown at that
            // moment, which may be one from an earlier path.
            auto follow = [&dialog, &request](const QString& path) {
                const std::string prompt = request.promptForPath(PathFromQt(path));
                if (!prompt.empty())
                    dialog.setLabelText(QFileDialog::Accept, MacRomanToQt(prompt));
            };
            QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, follow);
            QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, follow);
        }
        dialog.setWindowModality(Qt::ApplicationModal);
        // Cancel leaves `chosen` empty. When several files are selected, the first in Qt's list is
        // the answer.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = PathFromQt(dialog.selectedFiles().front());
    });
    return chosen;
}

namespace {

// Puts the delegate's check and the replace question in front of closing. Each early return in
// accept() leaves the dialog open for another name.
class SavePanelDialog final : public QFileDialog {
public:
    explicit SavePanelDialog(const NSSavePanelRequest& request)
        : QFileDialog(nullptr, MacRomanToQt(request.message), PathToQt(request.directory)), fRequest(request) {}

    // The path to save to, set only after every check has passed. It can differ from
    // selectedFiles(), as AcceptSavePanelName answers a path of its own.
    std::optional<std::string> chosen;

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        const QFileInfo typed(files.front());
        if (typed.isDir()) { // no name typed (Qt answers the folder shown) or the name of a folder
            QApplication::beep();
            return;
        }
        // Folder and name are passed apart: "/jobs/report" goes in as "/jobs" and "report". An
        // empty answer means that the name was refused.
        const std::optional<std::string> path =
            AcceptSavePanelName(fRequest, PathFromQt(typed.absolutePath()), PathFromQt(typed.fileName()));
        if (!path) {
            QApplication::beep();
            return;
        }
        // The folder test is repeated on the answered path, because it need not be the one that
        // was typed.
        const QFileInfo target(PathToQt(*path));
        if (target.isDir()) {
            QApplication::beep();
            return;
        }
        // The question concerns the final path, and its default button is Cancel, so a hasty
        // Return does not replace the file.
        if (target.exists() &&
            QMessageBox::question(this, windowTitle(),
                                  tr("\"%1\" already exists. Do you want to replace it?").arg(target.fileName()),
                                  QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
            return;
        chosen = *path;
        // QFileDialog::accept is bypassed: it would do its own checking and ask its own overwrite
        // question about the typed name rather than the final path.
        QDialog::accept();
    }

private:
    // Only a reference, so the request must outlive the dialog; runModal's caller holds it until
    // the dialog is gone.
    const NSSavePanelRequest& fRequest;
};

} // namespace

std::optional<std::string> QtSavePanelPresenter::runModal(const NSSavePanelRequest& request) {
    std::optional<std::string> chosen;
    RunOnQtThreadAndWait([&] {
        SavePanelDialog dialog(request);
        dialog.setObjectName(QStringLiteral("NSSavePanel"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.prompt.empty())
            dialog.setLabelText(QFileDialog::Accept, MacRomanToQt(request.prompt));
        if (!request.nameFieldStringValue.empty())
            dialog.selectFile(PathToQt(request.nameFieldStringValue));
        dialog.setWindowModality(Qt::ApplicationModal);
        // Reads `dialog.chosen` rather than selectedFiles(), so the caller gets the path that
        // passed the checks.
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.chosen;
    });
    return chosen;
}

bool QtApplicationPresenter::openURL(const std::string& url, std::string* error) {
    // Strict mode refuses a malformed address instead of repairing it. An empty string also gives
    // an invalid QUrl and ends here.
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) {
        if (error != nullptr)
            *error = "\"" + url + "\" is not a valid address";
        return false;
    }
    // True here means that the address was well formed and handed over; whether the desktop opens
    // it later is not reported back.
    if (!OnQtThread()) {
        OnQtThreadLater([address] { QDesktopServices::openUrl(address); });
        return true;
    }
    if (QDesktopServices::openUrl(address))
        return true;
    if (error != nullptr)
        *error = "the desktop could not open \"" + url + "\"";
    return false;
}

void QtApplicationPresenter::beep() {
    OnQtThreadLater([] { QApplication::beep(); });
}

void QtApplicationPresenter::setApplicationIconImage(const std::filesystem::path& image) {
    // Converted before the handover, so the queued work holds its own copy and not the caller's
    // reference.
    const QString path = PathToQt(image.string());
    OnQtThreadLater([path] {
        const QIcon icon(path);
        // A QIcon made from a file that cannot be read is still not null, so the test asks for
        // sizes or a real pixmap. When both are lacking the present icon stays.
        if (!icon.availableSizes().isEmpty() || !icon.pixmap(32, 32).isNull())
            QApplication::setWindowIcon(icon);
    });
}

void QtApplicationPresenter::requestUserAttention(NSRequestUserAttentionType type) {
    OnQtThreadLater([type] {
        // Qt marks a window until it is activated (0) or for that many milliseconds.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                QApplication::alert(window, type == NSCriticalRequest ? 0 : 1000);
    });
}

void QtApplicationPresenter::activateIgnoringOtherApps() {
    OnQtThreadLater([] {
        // A window that is already active is the one raised. Otherwise the first visible top-level
        // window found is taken, and with none visible nothing happens.
        QWidget* front = QApplication::activeWindow();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isWindow() && front == nullptr)
                front = window;
        if (front != nullptr) {
            front->raise();
            front->activateWindow();
        }
    });
}

void InstallQtPanelPresenters() {
    SetApplicationPresenter(std::make_shared<QtApplicationPresenter>());
    SetAlertPanelPresenter(std::make_shared<QtAlertPanelPresenter>());
    SetOpenPanelPresenter(std::make_shared<QtOpenPanelPresenter>());
    SetSavePanelPresenter(std::make_shared<QtSavePanelPresenter>());
}

// Undoes InstallQtPanelPresenters by clearing the same four presenters.
void RestoreHeadlessPanelPresenters() {
    SetApplicationPresenter(nullptr);
    SetAlertPanelPresenter(nullptr);
    SetOpenPanelPresenter(nullptr);
    SetSavePanelPresenter(nullptr);
}

} // namespace cocoa
