/*
 * Runs a printer's utility sheet: its life on the host window, the texts it shows through named
 * properties, and its exclusive use of the printer driver. Setters announce each change around the
 * assignment, so what is bound to a property can follow it. Driver work takes one of two paths,
 * both passing driverIsFree and taking the printer's operation lock: DriverUse claims the driver
 * for a scope on the caller's thread, while runLongOperation stops the queue, works on a new
 * thread and reports back on the main thread. During either one the queue borrows the sheet's own
 * stop request.
 */
#include "printcenter/app/PrintCenterDialogController.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/TextEncoding.h"
#include "printcenter/app/PrinterQueue.h"
#include "printcenter/drivers/AbstractPrinter.h"

#include <algorithm>
#include <utility>

PrintCenterDialogController::PrintCenterDialogController(const std::string& nibName,
                                                         std::vector<cocoa::NSConnection> connections)
    : fWindowController(cocoa::NSWindowController::DescriptionPath(nibName), std::move(connections)) {
    // Writes from the window go through the setters, so they get the same side effects as calls
    // from code; writing this title, for example, adds the suffix again.
    exposeProperty(
        "WindowTitleName", [this] { return std::optional<cocoa::PlistValue>(ibWindowTitleName); },
        [this](const cocoa::PlistValue& v) { setWindowTitleName(v.string()); });
    exposeProperty(
        "StatusMessage", [this] { return std::optional<cocoa::PlistValue>(ibStatusMessage); },
        [this](const cocoa::PlistValue& v) { setStatusMessage(v.string()); });
    exposeProperty(
        "UpdateFirmwarePath", [this] { return std::optional<cocoa::PlistValue>(ibUpdateFirmwarePath); },
        [this](const cocoa::PlistValue& v) { setUpdateFirmwarePath(v.string()); });
    // Exposed without a setter because the bytes are derived from the path in
    // setUpdateFirmwarePath.
    exposeProperty("UpdateFirmwarePathData", [this] {
        return std::optional<cocoa::PlistValue>(cocoa::PlistValue(cocoa::PlistData(ibUpdateFirmwarePathData)));
    });
}

PrintCenterDialogController::~PrintCenterDialogController() = default;

// The controller must be owned by a shared_ptr, since fHold takes a share of it to keep it alive
// while the sheet is up. That share is dropped at once if the sheet does not begin, and otherwise
// in dismisserHit. A null window returns false, but the context data has been stored by then.
bool PrintCenterDialogController::beginSheetModalForWindow(const cocoa::NSWindow* window,
                                                           std::function<void(long)> didEnd, void* contextInfo) {
    setContextData(contextInfo);
    if (window == nullptr)
        return false;
    fHost = *window;
    fHold = shared_from_this();
    const bool begun = fHost->beginSheet(this->window(), [didEnd = std::move(didEnd)](long code) {
        if (didEnd)
            didEnd(code);
    });
    if (!begun)
        fHold.reset();
    return begun;
}

// Tag 1 is the confirming one: doOKHit runs while the sheet is still up. Every tag is then passed
// on as the sheet's end code.
void PrintCenterDialogController::dismisserHit(int tag) {
    if (tag == 1)
        doOKHit();
    if (fHost)
        fHost->endSheet(window(), tag);
    window().close();
    // The button that asked is inside the window this controller owns: let go of the hold once its click is over.
    if (std::shared_ptr<PrintCenterDialogController> hold = std::move(fHold))
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread([hold] {}, false);
}

// What every sheet shows

void PrintCenterDialogController::setText(const char* key, std::string& member, const std::string& text) {
    willChangeValueForKey(key);
    member = text;
    didChangeValueForKey(key);
}

void PrintCenterDialogController::setNumber(const char* key, int& member, int value) {
    willChangeValueForKey(key);
    member = value;
    didChangeValueForKey(key);
}

// The member holds Mac Roman and the property speaks UTF-8, so both directions convert. The key
// pointer and the member reference are kept by the closures, so both must live as long as the
// property; a string literal and a field of this controller do.
void PrintCenterDialogController::exposeText(const char* key, std::string& member) {
    exposeProperty(
        key, [&member] { return std::optional<cocoa::PlistValue>(cocoa::PlistValue(MacRomanToUTF8(member))); },
        [this, key, &member](const cocoa::PlistValue& v) { setText(key, member, UTF8ToMacRoman(v.string())); });
}

// A name of "Lab" becomes "Lab Utility Window", both in the property and, converted to UTF-8, in
// the title bar.
void PrintCenterDialogController::setWindowTitleName(const std::string& name) {
    setText("WindowTitleName", ibWindowTitleName, name + " Utility Window");
    window().setTitle(MacRomanToUTF8(ibWindowTitleName));
}

// Drawing at once lets the text appear even if the main thread is then kept busy. Other threads go
// through postStatusMessage instead.
void PrintCenterDialogController::setStatusMessage(const std::string& text) {
    setText("StatusMessage", ibStatusMessage, text);
    window().display();
}

void PrintCenterDialogController::setUpdateFirmwarePath(const std::string& path) {
    setText("UpdateFirmwarePath", ibUpdateFirmwarePath, path);
    // UTF-16 characters in the byte order of the machine, at most 5,000 of them.
    const std::u16string characters = MacRomanToUTF16(path);
    // The limit counts UTF-16 units, not bytes: 6,000 units are cut to 5,000, which gives 10,000
    // bytes. No terminator is added, and an empty path leaves the data empty.
    const std::size_t count = std::min<std::size_t>(characters.size(), 5000);
    willChangeValueForKey("UpdateFirmwarePathData");
    ibUpdateFirmwarePathData.assign(reinterpret_cast<const unsigned char*>(characters.data()),
                                    reinterpret_cast<const unsigned char*>(characters.data() + count));
    didChangeValueForKey("UpdateFirmwarePathData");
}

void PrintCenterDialogController::setStatusIndicator(std::unique_ptr<cocoa::NSProgressIndicator> indicator) {
    fStatusIndicator = std::move(indicator);
}

// The indicator is optional; without one, starting and stopping only change the message.
void PrintCenterDialogController::startIndicatorWithMessage(const std::string& text) {
    if (fStatusIndicator)
        fStatusIndicator->startAnimation();
    setStatusMessage(text);
}

void PrintCenterDialogController::stopIndicatorWithMessage(const std::string& text) {
    if (fStatusIndicator)
        fStatusIndicator->stopAnimation();
    setStatusMessage(text);
}

// Long operations

bool PrintCenterDialogController::driverIsFree(PrinterQueue* queue) {
    // Stays true from the start of runLongOperation until its completion has run on the main
    // thread, so a second operation from this sheet is refused even after the work itself has
    // returned.
    if (fOperationRunning) {
        cocoa::NSBeep();
        cocoa::NSRunAlertPanel("The Printer Is Busy:", "Wait until the operation in progress has ended.", "OK", "", "");
        return false;
    }
    // The printing thread owns the driver while its queue holds a job; a diagnostic then would interleave with the
    // job's commands on the same pipe.
    if (queue != nullptr && queue->hasJobsRunning()) {
        cocoa::NSBeep();
        cocoa::NSRunAlertPanel("The Printer Is Busy:", "Wait until its job has ended, then try again.", "OK", "", "");
        return false;
    }
    return true;
}

// The claim has succeeded only if fQueue is set. A missing queue or printer fails without a
// message; a busy printer is reported to the operator.
PrintCenterDialogController::DriverUse::DriverUse(PrintCenterDialogController& sheet, PrinterQueue* queue) {
    if (queue == nullptr || queue->getMyPrinter() == nullptr || !sheet.driverIsFree(queue))
        return;
    // Tried rather than waited for, because a job may take the lock after the check above and
    // waiting would block the caller until it ended. On failure fQueue stays unset, so the
    // destructor does not withdraw a stop request that another user of the driver has lent.
    fLock = std::unique_lock<std::mutex>(queue->getMyPrinter()->GetOperationLock(), std::try_to_lock);
    if (!fLock.owns_lock()) {
        cocoa::NSBeep();
        cocoa::NSRunAlertPanel("The Printer Is Busy:", "Wait until its job has ended, then try again.", "OK", "", "");
        return;
    }
    fQueue = queue;
    fQueue->lendDriverStopRequest(&sheet.fOperationStop);
}

// The stop request is withdrawn in the body, before the member fLock is destroyed, so the driver
// is still locked when the queue lets go of the sheet's flag.
PrintCenterDialogController::DriverUse::~DriverUse() {
    if (fQueue != nullptr)
        fQueue->lendDriverStopRequest(nullptr);
}

void PrintCenterDialogController::setControlsEnabled(bool enabled) {
    if (!window().object())
        return;
    if (!enabled) {
        // Disabling and enabling must alternate: a second disable would empty this list and find
        // nothing enabled to record, so the later enable would restore nothing.
        fDisabledControls.clear();
        for (cocoa::NSView& control : window().buttonsAndTabs())
            if (control.isEnabled()) {
                control.setEnabled(false);
                fDisabledControls.push_back(control);
            }
        return;
    }
    // Only what this operation disabled: a control the sheet keeps disabled stays so.
    for (cocoa::NSView& control : fDisabledControls)
        control.setEnabled(true);
    fDisabledControls.clear();
}

// True means the operation was started, not that it succeeded. Work runs on a new thread and done
// later on the main thread with its result, or with -1 if the queue did not stop or work threw a
// standard exception. After false, done is never called.
bool PrintCenterDialogController::runLongOperation(PrinterQueue* queue, const std::string& progress,
                                                   std::function<short()> work, std::function<void(short)> done) {
    if (queue == nullptr || queue->getMyPrinter() == nullptr || !driverIsFree(queue))
        return false;
    // Held by the operation, so a printer pulled out meanwhile leaves its driver until the operation has ended.
    std::shared_ptr<PrinterQueue> held = queue->shared_from_this();
    // Read before the stop request below changes the answer. A queue that was already stopped or
    // halting is not started again afterwards.
    const bool restart = queue->isThreadRunning() && !queue->isThreadHalting();
    queue->stopPrinterThread();
    fOperationRunning = true;
    setControlsEnabled(false);
    startIndicatorWithMessage(progress);
    std::shared_ptr<PrintCenterDialogController> self = shared_from_this();
    cocoa::DetachNewThread([self, held, restart, work = std::move(work), done = std::move(done)] {
        // The printing thread ends at its next look at the stop request; it is gone before the driver is used, so
        // that it can be started again afterwards.
        cocoa::SleepForTimeIntervalUnless(AbstractPrinter::DeviceTimeOut() + 10.0,
                                          [&held] { return !held->isThreadRunning(); });
        short result = -1;
        if (held->isThreadRunning()) {
            // A printing thread that does not end is still using the driver: the operation is not run.
            cocoa::NSLog("The printer's queue did not stop; the sheet's operation was not run");
        } else {
            // Held until the stop request has been withdrawn below, so no other holder of the lock
            // sees the driver with this sheet's flag.
            std::lock_guard driver(held->getMyPrinter()->GetOperationLock());
            // The queue's stop request stays raised, so that nothing is dispatched to it; the driver's waits and
            // transfers look at the operation's own meanwhile.
            held->lendDriverStopRequest(&self->fOperationStop);
            try {
                result = work();
            } catch (const std::exception& error) {
                cocoa::NSLog(std::string("A printer operation of the sheet failed: ") + error.what());
            }
            held->lendDriverStopRequest(nullptr);
        }
        // The flag, the controls and the queue's restart are handled on the main thread, without
        // the worker waiting for it. The flag is cleared before done is called, so done may itself
        // start the next operation.
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
            [self, held, restart, result, done] {
                self->fOperationRunning = false;
                self->setControlsEnabled(true);
                // A thread that outlasted the wait may still be running here, and a second one
                // must not be started beside it.
                if (restart && !held->isThreadRunning())
                    held->startPrinterThread();
                if (done)
                    done(result);
            },
            false);
    });
    return true;
}

// Lets work report progress from its own thread. The call returns at once, and the captured share
// keeps the controller alive until the text has been set.
void PrintCenterDialogController::postStatusMessage(const std::string& text) {
    std::shared_ptr<PrintCenterDialogController> self = shared_from_this();
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread([self, text] { self->setStatusMessage(text); }, false);
}
