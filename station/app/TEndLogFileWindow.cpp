/*
 * Ties a small window to a log file through the title bar's proxy, and turns button presses and
 * title clicks into the path menu or a posted close command.
 */
#include "station/app/TEndLogFileWindow.h"

#include "platform/macapp/MacWindows.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TToolboxEvent.h"
#include "station/app/ProcessLookup.h"

MA_DEFINE_CLASS(TEndLogFileWindow)

namespace {

// The path menu's own first item: the log file itself, which opens nothing.
constexpr SInt32 kLogFileItem = (SInt32(kWindowPathMenuID) << 16) | 1;

} // namespace

void TEndLogFileWindow::SetLogFile(TFile* logFile) {
    fLogFile = logFile;
    if (logFile == nullptr) {
        RemoveProxy();
        return;
    }
    FSSpec spec{};
    logFile->GetFileSpec(spec);
    SetProxyFile(spec);
}

// The close is posted, not done at once, so the window still exists while its own DoEvent is
// running.
void TEndLogFileWindow::PostClose() {
    if (gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
}

void TEndLogFileWindow::DoEvent(EventNumber, TEventHandler* source, TEvent*) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == FOUR_CHAR_CODE("done")) {
        PostClose();
    } else if (id == FOUR_CHAR_CODE("reve")) {
        SInt32 result = 0;
        WindowPathSelect(GetMacWindow(), nullptr, &result);
        PostClose();
    }
}

// False leaves the click to the caller. A cancelled menu still counts as handled.
bool TEndLogFileWindow::HandlePathSelect(TToolboxEvent* event) {
    if (event == nullptr || !IsWindowPathSelectClick(GetMacWindow(), &event->GetEventRecord()))
        return false;
    SInt32 result = 0;
    const OSStatus status = WindowPathSelect(GetMacWindow(), nullptr, &result);
    if (status != noErr && status != userCanceledErr)
        return false;
    // The high word holds the menu ID and the low word the item: item 1 is the log itself, item 2
    // its folder.
    if (result > 0 && result != kLogFileItem)
        MyBringFinderToFront();
    return true;
}
