#include "platform/qt/QtAlertPresenter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap IconOf(AlertKind kind) {
    switch (kind) {
    case kStopAlert:
        return QStyle::SP_MessageBoxCritical;
    case kCautionAlert:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

QtAlertDialog::QtAlertDialog(const AlertRequest& request) : fCancelItem(request.cancelItem) {
    setModal(true);
    setWindowTitle(QString());
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    if (request.kind != kPlainAlert) {
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(IconOf(request.kind)).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
    }
    auto* message = new QLabel(QString::fromStdString(request.message), this);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setMinimumWidth(300);
    top->addWidget(message, 1);
    outer->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    std::vector<std::string> titles = request.buttons;
    if (titles.empty())
        titles.push_back("OK");
    fButtons.resize(titles.size());
    // Right to left from item 1, as the Mac lays out its alert buttons.
    for (size_t i = titles.size(); i-- > 0;) {
        auto* button = new QPushButton(QString::fromStdString(titles[i]), this);
        button->setAutoDefault(false);
        const SInt16 item = SInt16(i + 1);
        if (item == request.defaultItem)
            button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, item] { done(item); });
        row->addWidget(button);
        fButtons[i] = button;
    }
    outer->addLayout(row);
}

QPushButton* QtAlertDialog::GetButton(SInt16 item) const {
    return item >= 1 && size_t(item) <= fButtons.size() ? fButtons[size_t(item - 1)] : nullptr;
}

void QtAlertDialog::reject() {
    if (fCancelItem > 0)
        done(fCancelItem);
}

SInt16 QtAlertPresenter::present(const AlertRequest& request) {
    auto show = [&request] {
        QtAlertDialog dialog(request);
        // A termination signal (or whatever the program's check names) ends the alert as cancelled, so that the
        // program's loop can act on it: an alert never keeps the program from quitting.
        QTimer interruption;
        QObject::connect(&interruption, &QTimer::timeout, &dialog, [&dialog, &request] {
            if (AlertShouldEnd())
                dialog.done(request.cancelItem > 0 ? request.cancelItem : request.defaultItem);
        });
        interruption.start(100);
        const int answer = dialog.exec();
        return SInt16(answer > 0 ? answer : request.defaultItem);
    };
    if (QThread::currentThread() == qApp->thread())
        return show();
    // Qt's windows belong to the GUI thread: it shows the alert the next time the framework's loop lets Qt run.
    SInt16 answer = request.defaultItem;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
}
