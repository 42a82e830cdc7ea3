/*
 * Puts a DialogSession on screen with Qt widgets and hands the operator's answer back to it. run
 * sends the save-changes kind to a message box and the other kinds to a file dialog, whose
 * constructor takes its mode, labels, filter and custom controls from the session. The session
 * holds the state: widgets are filled from it, edits and clicks go into it, and the file dialog
 * closes as answered once choose or save has taken the answer. A dialog closed in another way is
 * reported as cancelled, unless the event procedure ended it.
 */
#include "platform/navigation/qt/QtNavigation.h"

#include "platform/appkit/windows/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <filesystem>

namespace nav {

namespace {

namespace fs = std::filesystem;
using cocoa::PathFromQt;
using cocoa::PathToQt;

// Navigation Services' texts and names are Mac OS Roman; paths are UTF-8.
QString ToQt(std::string_view macRoman) {
    return cocoa::MacRomanToQt(macRoman);
}

std::string FromQt(const QString& text) {
    return cocoa::MacRomanFromQt(text);
}

// Shows what the dialog's type list and filter procedure let through.
class SessionFilter final : public QSortFilterProxyModel {
public:
    SessionFilter(DialogSession& session, QObject* parent) : QSortFilterProxyModel(parent), fSession(session) {}

protected:
    // Plain folders stay listed so the operator can walk through them; one whose name starts with
    // a dot needs the session's consent. A folder ending in .app, in upper or lower case, is
    // judged like a file: "Viewer.app" goes to shows, "Sub" is accepted without asking.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        // Without a file system model as source there is no path to judge, so the row passes.
        if (model == nullptr)
            return true;
        const QModelIndex index = model->index(row, 0, parent);
        const QString path = model->filePath(index);
        if (model->isDir(index) && !QFileInfo(path).fileName().endsWith(QLatin1String(".app"), Qt::CaseInsensitive))
            return !QFileInfo(path).fileName().startsWith(QLatin1Char('.')) || fSession.shows(PathFromQt(path));
        return fSession.shows(PathFromQt(path));
    }

private:
    // Held by reference: the session has to outlive the dialog that owns this filter.
    DialogSession& fSession;
};

class NavFileDialog final : public QFileDialog {
public:
    explicit NavFileDialog(DialogSession& session) : QFileDialog(nullptr), fSession(session) {
        const NavDialogCreationOptions& options = session.options();
        setObjectName(QStringLiteral("NavDialog"));
        // Comes first because the code below needs Qt's own widgets: the proxy model, the grid
        // layout and the fileNameEdit child are not there to use in a native dialog.
        setOption(QFileDialog::DontUseNativeDialog);
        // An empty window title falls back to the client's name.
        setWindowTitle(ToQt(options.windowTitle.empty() ? options.clientName : options.windowTitle));
        setDirectory(PathToQt(session.location().string()));
        if (!session.selectedItem().empty())
            selectFile(PathToQt(session.selectedItem().string()));
        switch (session.kind()) {
        case DialogKind::PutFile:
            setAcceptMode(QFileDialog::AcceptSave);
            setFileMode(QFileDialog::AnyFile);
            setOption(QFileDialog::DontConfirmOverwrite); // asked in accept, as the Nav dialog asks
            break;
        case DialogKind::ChooseFolder:
            setFileMode(QFileDialog::Directory);
            setOption(QFileDialog::ShowDirsOnly);
            break;
        // Unlike ChooseFolder this leaves ShowDirsOnly off, so files are listed beside the folders
        // and either can be picked.
        case DialogKind::ChooseObject:
            setFileMode(QFileDialog::Directory);
            break;
        default:
            setFileMode(session.allowsMultipleSelection() ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            break;
        }
        if (!options.actionButtonLabel.empty())
            setLabelText(QFileDialog::Accept, ToQt(options.actionButtonLabel));
        if (!options.cancelButtonLabel.empty())
            setLabelText(QFileDialog::Reject, ToQt(options.cancelButtonLabel));
        setProxyModel(new SessionFilter(session, this));
        addCustomArea();
        // Found by the object name Qt gives the field inside its dialog. The result can be null,
        // so later uses test for it.
        fNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (fNameEdit != nullptr && session.kind() == DialogKind::PutFile) {
            showSaveName();
            // textEdited fires for the operator's typing but not for setText, so showSaveName can
            // write the field without sending the name back to the session.
            QObject::connect(fNameEdit, &QLineEdit::textEdited, this,
                             [this](const QString& text) { fSession.setSaveFileName(FromQt(text)); });
        }
    }

    // Set just before the dialog closes with an answer the session took. run reads it after exec
    // to tell an answer from a dismissal.
    bool answered = false;

    // Replaces Qt's own acceptance: the session decides whether the answer stands, and a refusal
    // beeps and leaves the dialog open. The closing calls go to QDialog::accept, since
    // QFileDialog::accept would apply Qt's own checks to the selection again.
    void accept() override {
        const QStringList files = selectedFiles();
        if (fSession.kind() == DialogKind::PutFile) {
            // A put dialog is answered from the name field and the current directory, not from the
            // selected files.
            acceptName();
            return;
        }
        if (files.isEmpty()) {
            QApplication::beep();
            return;
        }
        std::vector<fs::path> items;
        for (const QString& file : files)
            items.emplace_back(PathFromQt(file));
        // For the folder and object kinds a directory is itself a valid answer, so the step that
        // opens it is limited to these two kinds.
        const bool fileKind = fSession.kind() == DialogKind::ChooseFile || fSession.kind() == DialogKind::GetFile;
        // A folder (not a package that may be chosen) opens in the file kinds, as the Mac's dialog opens it.
        if (fileKind && items.size() == 1 && fs::is_directory(items.front()) &&
            !(fSession.choosesPackages() && items.front().extension() == ".app")) {
            setDirectory(files.front());
            return;
        }
        if (!fSession.choose(items)) {
            QApplication::beep();
            return;
        }
        answered = true;
        QDialog::accept();
    }

private:
    // Checks run from cheap to final: the form of the name, then a folder of that name, then the
    // replace question, then the session's save. Each early return leaves the dialog open with
    // answered still false.
    void acceptName() {
        const std::string name = FromQt(fNameEdit != nullptr ? fNameEdit->text() : QString());
        const fs::path folder = PathFromQt(directory().absolutePath());
        if (!IsAcceptableSaveName(name)) {
            QApplication::beep();
            return;
        }
        // The disk form of the name serves the lookups here; save below gets the name as typed, in
        // Mac OS Roman.
        const QString target = PathToQt((folder / files::MacNameToDiskName(name)).string());
        if (QFileInfo(target).isDir()) { // the name of a folder here opens it, as the Mac's dialog does
            setDirectory(target);
            fNameEdit->clear();
            return;
        }
        // The question appears when the caller has not switched it off and a regular file is in
        // the way. Cancel is the default button, so a hasty Return does not replace the file.
        if ((fSession.options().optionFlags & kNavDontConfirmReplacement) == 0 && QFileInfo(target).isFile() &&
            QMessageBox::question(
                this, windowTitle(),
                tr("\"%1\" already exists. Do you want to replace it?").arg(QFileInfo(target).fileName()),
                QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
            return;
        if (!fSession.save(folder, name)) {
            QApplication::beep();
            return;
        }
        answered = true;
        QDialog::accept();
    }

    // Adds one row under Qt's own widgets: message, stretch, then the controls in list order. With
    // neither message nor items the dialog keeps its plain layout.
    void addCustomArea() {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const std::vector<NavCustomItem>& items = fSession.customItems();
        const std::string& message = fSession.options().message;
        if (grid == nullptr || (items.empty() && message.empty()))
            return;
        auto* area = new QWidget(this);
        area->setObjectName(QStringLiteral("navCustomArea"));
        auto* row = new QHBoxLayout(area);
        row->setContentsMargins(0, 0, 0, 0);
        if (!message.empty()) {
            auto* label = new QLabel(ToQt(message), area);
            label->setObjectName(QStringLiteral("navMessage"));
            label->setTextFormat(Qt::PlainText);
            row->addWidget(label);
        }
        row->addStretch(1);
        const Rect wanted = fSession.customArea();
        // The negotiated rectangle sets the least height, so top 0 and bottom 40 give 40; an
        // inverted one gives 0 instead of a negative height.
        area->setMinimumHeight(std::max(0, wanted.bottom - wanted.top));
        for (size_t i = 0; i < items.size(); ++i) {
            // Item numbers count from 1, as the event procedure and the object names do: index 0
            // becomes item 1, "navCustomItem1".
            const SInt16 number = SInt16(i + 1);
            const QString name = QStringLiteral("navCustomItem%1").arg(number);
            switch (items[i].kind) {
            case NavCustomItem::Kind::PopUp: {
                auto* combo = new QComboBox(area);
                combo->setObjectName(name);
                for (const std::string& text : items[i].menuItems)
                    combo->addItem(ToQt(text));
                // Menu values count from 1 and Qt's indexes from 0: value 3 selects index 2, and a
                // click on index 2 reports 3.
                combo->setCurrentIndex(items[i].value - 1);
                // activated fires for a choice by the operator, not for setCurrentIndex, so
                // refreshing the pop-ups in clicked does not call clicked again.
                QObject::connect(combo, &QComboBox::activated, this,
                                 [this, number](int index) { clicked(number, index + 1); });
                fCombos.push_back({number, combo});
                if (!items[i].title.empty())
                    row->addWidget(new QLabel(ToQt(items[i].title), area));
                row->addWidget(combo);
                break;
            }
            case NavCustomItem::Kind::Button: {
                auto* button = new QPushButton(ToQt(items[i].title), area);
                button->setObjectName(name);
                // A push button in a dialog is auto-default unless told otherwise; Return in the
                // name field could then press this one instead of confirming.
                button->setAutoDefault(false);
                QObject::connect(button, &QPushButton::clicked, this, [this, number] { clicked(number, 0); });
                row->addWidget(button);
                break;
            }
            case NavCustomItem::Kind::Text: {
                auto* label = new QLabel(ToQt(items[i].title), area);
                label->setObjectName(name);
                row->addWidget(label);
                break;
            }
            }
        }
        // rowCount is the index just past the last row, so the area lands below what Qt laid out
        // and spans its full width.
        grid->addWidget(area, grid->rowCount(), 0, 1, grid->columnCount());
    }

    // The event procedure hears the mouse-down with the name field as the operator left it; what it changed
    // (the name, its selection, the pop-ups) is shown again, and a procedure that ended the dialog closes it.
    void clicked(SInt16 item, SInt32 value) {
        if (fNameEdit != nullptr && fSession.kind() == DialogKind::PutFile)
            fSession.setSaveFileName(FromQt(fNameEdit->text()));
        fSession.clickCustomItem(item, value);
        // Rejecting leaves answered false; run then sees the session as terminated and does not
        // also cancel it.
        if (fSession.terminated()) {
            QDialog::reject();
            return;
        }
        // The stored item number finds its entry again: item 1 reads customItems()[0]. This relies
        // on the list keeping its order and length while the dialog is up.
        for (const auto& [number, combo] : fCombos)
            combo->setCurrentIndex(fSession.customItems()[size_t(number - 1)].value - 1);
        if (fSession.kind() == DialogKind::PutFile)
            showSaveName();
    }

    // setText drops the old selection, so the range is applied after it. A range of 0 to 4 selects
    // four characters from the start; an empty range selects nothing.
    void showSaveName() {
        if (fNameEdit == nullptr)
            return;
        const std::string& name = fSession.saveFileName();
        fNameEdit->setText(ToQt(name));
        const ControlEditTextSelectionRec range = fSession.saveFileNameSelection();
        // The selection counts Mac OS Roman characters, one Qt character each.
        if (range.selEnd > range.selStart)
            fNameEdit->setSelection(range.selStart, range.selEnd - range.selStart);
        fNameEdit->setFocus();
    }

    DialogSession& fSession;
    QLineEdit* fNameEdit = nullptr;
    std::vector<std::pair<SInt16, QComboBox*>> fCombos;
};

// Runs the box to its end and gives the session one answer, whichever way the box was closed.
void AskSaveChanges(DialogSession& session) {
    const NavDialogCreationOptions& options = session.options();
    QMessageBox box;
    box.setObjectName(QStringLiteral("NavAskSaveChanges"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(ToQt(options.clientName));
    const QString document = ToQt(options.saveFileName);
    box.setText(session.askSaveChangesAction() == kNavSaveChangesQuittingApplication
                    ? QObject::tr("Do you want to save the changes you made in the document \"%1\" before quitting?")
                          .arg(document)
                    : QObject::tr("Do you want to save the changes you made in the document \"%1\"?").arg(document));
    box.setInformativeText(QObject::tr("Your changes will be lost if you don't save them."));
    QPushButton* save = box.addButton(QObject::tr("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box.addButton(QObject::tr("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape and the window's close box count as this button, so dismissing the box never discards
    // the changes.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        session.answerSaveChanges(kNavAskSaveChangesSave);
    else if (box.clickedButton() == dontSave)
        session.answerSaveChanges(kNavAskSaveChangesDontSave);
    else
        session.answerSaveChanges(kNavAskSaveChangesCancel);
}

} // namespace

// Blocks until the dialog is over. On return the session has been answered, cancelled or
// terminated.
void QtNavigationPresenter::run(DialogSession& session) {
    if (session.kind() == DialogKind::AskSaveChanges) {
        AskSaveChanges(session);
        return;
    }
    NavFileDialog dialog(session);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
    if (!dialog.answered && !session.terminated())
        session.cancel();
}

// Widgets cannot be made without a QApplication, so in that case the current presenter stays in
// place and the result is false.
bool InstallQtNavigationPresenterIfDisplay() {
    if (!cocoa::HaveQtWidgets())
        return false;
    SetNavigationPresenter(std::make_shared<QtNavigationPresenter>());
    return true;
}

} // namespace nav
