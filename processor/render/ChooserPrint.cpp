/*
 * Prints a job's page on a system printer without a dialog and looks after the page's lifetime.
 * RestorePrintInfo should come before DoPrintCommand, which otherwise prints with the default
 * settings. The view owns the page and gives it up after one print, so another print needs a new
 * SetOffScreen.
 */
#include "processor/render/ChooserPrint.h"

#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"

namespace processor {

namespace {

constexpr long cPrintOneCopy = 177;
constexpr ResType kPrintSettingsType = FOUR_CHAR_CODE("PRNT");
constexpr SInt16 kPrintSettingsID = 128;

} // namespace

TChooserPrint::~TChooserPrint() {
    myDisposeGWorld(fOffscreen, false);
}

void TChooserPrint::SetOffScreen(GWorldPtr page, SInt16 dpi) {
    // Setting the same page again must not dispose it, or the view would keep a dangling pointer;
    // only the resolution changes then.
    if (fOffscreen != page)
        myDisposeGWorld(fOffscreen, false);
    fOffscreen = page;
    fDPI = dpi > 0 ? dpi : 72;
}

GWorldPtr TChooserPrint::Draw(const printing::PrinterPage& printerPage) {
    GWorldPtr printed = DrawOnPrinterPage(fOffscreen, fDPI, true, printerPage);
    // The view still owns its page after a failed draw.
    if (printed == nullptr)
        return nullptr;
    myDisposeGWorld(fOffscreen, false);
    // Cleared so that the destructor does not dispose the page a second time.
    fOffscreen = nullptr;
    return printed;
}

bool TNelvChooserPrintHandler::RestorePrintInfo(const FSSpec& jobFile) {
    // Opening a resource file makes it the current one, so the caller's is remembered and put
    // back.
    const SInt16 previous = CurResFile();
    const SInt16 refNum = FSpOpenResFile(&jobFile, fsRdPerm);
    if (refNum == -1)
        return false;
    bool restored = false;
    // Get1Resource looks in the current file only, so a 'PRNT' 128 of another open file is not
    // taken.
    if (Handle record = Get1Resource(kPrintSettingsType, kPrintSettingsID); record != nullptr) {
        printing::PrintSettings settings;
        // Decoded into a local, so a bad record leaves fSettings as it was, and before
        // CloseResFile, which frees the record's handle.
        if (printing::DecodePrintSettings(reinterpret_cast<const unsigned char*>(*record),
                                          size_t(GetHandleSize(record)), settings)) {
            fSettings = settings;
            restored = true;
        }
    }
    CloseResFile(refNum);
    if (previous != -1)
        UseResFile(previous);
    return restored;
}

bool TNelvChooserPrintHandler::DoPrintCommand(long command, std::string& why) {
    if (command != cPrintOneCopy || fView == nullptr || fView->GetOffScreen() == nullptr) {
        why = "nothing to print";
        return false;
    }
    // The view's page is drawn once: it is disposed after the print, as after the framework's Draw.
    const bool printed =
        PrintOnSystemPrinter(fSettings, fView->GetOffScreen(), fView->GetDPI(), true, fDocName, why) > 0;
    // Reached after a failed print too: a second command then answers "nothing to print".
    fView->SetOffScreen(nullptr, fView->GetDPI());
    return printed;
}

} // namespace processor
