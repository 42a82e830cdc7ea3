// The system print dialog on a display: Qt's print dialog (it lists the CUPS printers and their options, as desktop
// users expect), opened on the printer, copies, paper, orientation, sides and colour mode of the settings and
// writing the operator's choice back as CUPS job options ("copies", "media", "orientation-requested", "sides",
// "print-color-mode"); other options of the settings are kept. Main thread only.
#pragma once

#include "platform/printing/PrintDialog.h"

namespace printing {

// The dialog's object name: "PrintDialog".
class QtPrintDialogPresenter final : public PrintDialogPresenter {
public:
    bool run(const std::string& documentName, PrintSettings& settings) override;
};

// Installs the Qt presenter when the program has a QApplication (a display session); answers whether it did.
bool InstallQtPrintDialogIfDisplay();

} // namespace printing
