/*
 * Shows Qt's colour dialog and converts between 16-bit and 8-bit colour components; present()
 * leads to showPicker, which has to run on the GUI thread.
 */
#include "platform/qt/QtColorPicker.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QString>
#include <QThread>

namespace {

std::optional<RGBColor> showPicker(const ColorPickerRequest& request) {
    QColorDialog dialog(
        QColor::fromRgb(request.initial.red >> 8, request.initial.green >> 8, request.initial.blue >> 8));
    dialog.setObjectName("colorPicker");
    dialog.setWindowTitle(QString::fromStdString(request.prompt));
    // Qt's own dialog on every platform, so that it is the same widget wherever it is driven.
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 128 becomes
    // 32896; the shift by 8 above turns them back into the same bytes.
    auto widen = [](int c) { return UInt16(c * 257); };
    return RGBColor{widen(chosen.red()), widen(chosen.green()), widen(chosen.blue())};
}

} // namespace

std::optional<RGBColor> QtColorPickerPresenter::present(const ColorPickerRequest& request) {
    // A blocking queued call from the GUI thread to itself would deadlock, so there the picker
    // runs directly.
    if (QThread::currentThread() == qApp->thread())
        return showPicker(request);
    std::optional<RGBColor> answer;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = showPicker(request); }, Qt::BlockingQueuedConnection);
    return answer;
}
