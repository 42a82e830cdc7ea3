/*
 * Carries one job's print settings through Qt's modal print dialog and back, with a single
 * QPrinter as the go-between. run() fills the printer with applySettings, lets the dialog edit
 * that same printer, and calls takeChoice only after an accepted exec(), so a cancel leaves the
 * caller's settings untouched. InstallQtPrintDialogIfDisplay registers the presenter and has to
 * run after the QApplication is created, because it looks at the existing application object.
 */
#include "platform/printing/qt/QtPrintDialog.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdlib>

namespace printing {

namespace {

// The settings' options put into the printer before the dialog opens.
void applySettings(const PrintSettings& settings, QPrinter& printer) {
    if (!settings.destination.empty())
        printer.setPrinterName(QString::fromStdString(settings.destination));
    // atoi gives 0 for text that is no number, so the floor of 1 turns both "copies=0" and
    // "copies=many" into one copy.
    if (const std::string copies = GetPrintOption(settings, "copies"); !copies.empty())
        printer.setCopyCount(std::max(1, std::atoi(copies.c_str())));
    if (const std::string media = GetPrintOption(settings, "media"); !media.empty()) {
        // Qt's page-size ids are tried in turn until one's key equals the option, ignoring case,
        // so "media=a4" selects A4. Custom is skipped, having no fixed size. Without a match the
        // printer keeps its own page size.
        const QString key = QString::fromStdString(media);
        for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
            const auto id = QPageSize::PageSizeId(i);
            if (id != QPageSize::Custom && QPageSize::key(id).compare(key, Qt::CaseInsensitive) == 0) {
                printer.setPageSize(QPageSize(id));
                break;
            }
        }
    }
    const std::string orientation = GetPrintOption(settings, "orientation-requested");
    if (orientation == "4" || orientation == "5")
        printer.setPageOrientation(QPageLayout::Landscape);
    const std::string sides = GetPrintOption(settings, "sides");
    if (sides == "two-sided-long-edge")
        printer.setDuplex(QPrinter::DuplexLongSide);
    else if (sides == "two-sided-short-edge")
        printer.setDuplex(QPrinter::DuplexShortSide);
    if (GetPrintOption(settings, "print-color-mode") == "monochrome")
        printer.setColorMode(QPrinter::GrayScale);
}

// The operator's choice as the settings' printer and options.
void takeChoice(const QPrinter& printer, PrintSettings& settings) {
    settings.destination = printer.printerName().toStdString();
    SetPrintOption(settings, "copies", std::to_string(std::max(1, printer.copyCount())));
    const QString media = printer.pageLayout().pageSize().key();
    SetPrintOption(settings, "media", media.toStdString());
    SetPrintOption(settings, "orientation-requested",
                   printer.pageLayout().orientation() == QPageLayout::Landscape ? "4" : "3");
    // Stands for each duplex mode other than the two tested below.
    const char* sides = "one-sided";
    if (printer.duplex() == QPrinter::DuplexLongSide)
        sides = "two-sided-long-edge";
    else if (printer.duplex() == QPrinter::DuplexShortSide)
        sides = "two-sided-short-edge";
    SetPrintOption(settings, "sides", sides);
    SetPrintOption(settings, "print-color-mode", printer.colorMode() == QPrinter::GrayScale ? "monochrome" : "color");
}

} // namespace

bool QtPrintDialogPresenter::run(const std::string& documentName, PrintSettings& settings) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(documentName));
    applySettings(settings, printer);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QString::fromStdString(documentName));
    // One page is printed: no page range to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    takeChoice(printer, settings);
    return true;
}

bool InstallQtPrintDialogIfDisplay() {
    // qobject_cast yields null both for no application at all and for a plain QCoreApplication,
    // which cannot show widgets.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    SetPrintDialogPresenter(std::make_shared<QtPrintDialogPresenter>());
    return true;
}

} // namespace printing
