// The system print dialog: the operator chooses the printer, the number of copies, the paper and the other options
// of a print, and the choice becomes the print settings record the program keeps. The dialog itself is shown by an
// installed presenter (on a display, Qt's print dialog); headless, the print goes on with the settings as they are
// (the stored printer, else the system's default one) without a dialog.
#pragma once

#include "platform/printing/SystemPrinter.h"

#include <memory>
#include <string>

namespace printing {

class PrintDialogPresenter {
public:
    virtual ~PrintDialogPresenter() = default;
    // Shows the dialog modally on the settings, titled by the document's name: true when the operator confirmed
    // it (the settings then hold the choice), false when cancelled (the settings as they were).
    virtual bool run(const std::string& documentName, PrintSettings& settings) = 0;
};

// Installs the presenter (null restores the headless one); returns the one it replaced.
std::shared_ptr<PrintDialogPresenter> SetPrintDialogPresenter(std::shared_ptr<PrintDialogPresenter> presenter);

// Poses the print dialog through the installed presenter.
bool PosePrintDialog(const std::string& documentName, PrintSettings& settings);

} // namespace printing
