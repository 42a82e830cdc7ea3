#include "platform/printing/PrintDialog.h"

namespace printing {

namespace {

// Without a display nobody can answer a dialog: the print goes on as set up.
class HeadlessPrintDialog final : public PrintDialogPresenter {
public:
    bool run(const std::string&, PrintSettings&) override { return true; }
};

std::shared_ptr<PrintDialogPresenter>& installed() {
    static std::shared_ptr<PrintDialogPresenter> presenter = std::make_shared<HeadlessPrintDialog>();
    return presenter;
}

} // namespace

std::shared_ptr<PrintDialogPresenter> SetPrintDialogPresenter(std::shared_ptr<PrintDialogPresenter> presenter) {
    std::shared_ptr<PrintDialogPresenter> previous = installed();
    installed() = presenter ? std::move(presenter) : std::make_shared<HeadlessPrintDialog>();
    return previous;
}

bool PosePrintDialog(const std::string& documentName, PrintSettings& settings) {
    // A copy, so that a presenter replaced while its dialog runs lives to its end.
    const std::shared_ptr<PrintDialogPresenter> presenter = installed();
    return presenter->run(documentName, settings);
}

} // namespace printing
