/*
 * Lets worker threads drive a small progress window. Each operation packs its window work into a
 * closure, which onMainThread runs at once on the main thread or hands to the main run loop. The
 * closures carry shared pointers to what they touch instead of `this`, so work still queued does
 * not depend on the controller object being alive. Loading and freeing the window make the caller
 * wait, showing and closing do not, and text updates leave the choice to the caller.
 */
#include "uploader/MaintenanceWindowController.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSWindowController.h"
#include "uploader/MessageLog.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <tuple>

namespace {

std::vector<cocoa::NSConnection> ProgressWindowConnections() {
    using namespace cocoa;
    return {Outlet<NSTextField>("ibUtilFunctionName"), Outlet<NSTextField>("ibUtilStatus"),
            Outlet<NSProgressIndicator>("ibUtilProgressBar")};
}

// Takes a copy to change. "yes" and "Yes" match, but " YES" does not, as blanks are not trimmed.
// The unsigned char parameter matters because toupper is undefined for negative char values.
bool isYes(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text == "YES";
}

} // namespace

// On the main thread the work runs inside the call even when `waitUntilDone` is false. Queuing it
// there and waiting would block the very thread that has to run it.
void myProgressWindowController::onMainThread(std::function<void()> work, bool waitUntilDone) {
    if (cocoa::IsMainThread())
        work();
    else
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(std::move(work), waitUntilDone);
}

// `load` refers to this function's locals, which is sound only because the call below waits for it
// to finish.
myProgressWindowController::myProgressWindowController(const std::string& descriptionName) {
    std::exception_ptr failure;
    bool loaded = false;
    auto load = [&] {
        try {
            auto controller = std::make_shared<cocoa::NSWindowController>(
                cocoa::NSWindowController::DescriptionPath(descriptionName), ProgressWindowConnections());
            fFunctionName = std::make_shared<cocoa::NSTextField>(
                controller->findObject("ibUtilFunctionName", cocoa::NSTextField::Kind(), true));
            fStatus = std::make_shared<cocoa::NSTextField>(
                controller->findObject("ibUtilStatus", cocoa::NSTextField::Kind(), true));
            fProgressBar = std::make_shared<cocoa::NSProgressIndicator>(
                controller->findObject("ibUtilProgressBar", cocoa::NSProgressIndicator::Kind()));
            fProgressBar->setIndeterminate(true);
            fProgressBar->setDisplayedWhenStopped(false);
            // Set only after every control was found, just before `loaded` marks success.
            fController = std::move(controller);
            loaded = true;
        } catch (...) {
            // The failure may happen on the main thread while the caller sits on another, so it is
            // carried over as an exception_ptr and rethrown below in the calling thread.
            failure = std::current_exception();
        }
    };
    if (cocoa::IsMainThread())
        load();
    else if (!cocoa::NSRunLoop::mainRunLoop().performOnMainThread(load, true))
        throw cocoa::WindowDescriptionError(descriptionName + ": the main run loop has ended");
    if (failure)
        std::rethrow_exception(failure);
    // Catches the case where the hand-over reported success and no exception was recorded, yet the
    // loading did not run to its end.
    if (!loaded)
        throw cocoa::WindowDescriptionError(descriptionName + ": not loaded");
}

// Moving the members into the closure keeps them from being released on the calling thread. They
// are shared pointers, so the closure can be copied, as std::function requires. The controls are
// released before the window's controller, and the destructor waits for this.
myProgressWindowController::~myProgressWindowController() {
    // The window and its controls are freed where Qt made them.
    auto parts = [controller = std::move(fController), line1 = std::move(fFunctionName), line2 = std::move(fStatus),
                  bar = std::move(fProgressBar)]() mutable {
        line1.reset();
        line2.reset();
        bar.reset();
        controller.reset();
    };
    onMainThread(std::move(parts), true);
}

// Captures its own share of the controller, so a queued call still has a window to act on if this
// object is destroyed first.
void myProgressWindowController::showWindow() {
    onMainThread([controller = fController] { controller->window().makeKeyAndOrderFront(); }, false);
}

void myProgressWindowController::close() {
    onMainThread([controller = fController] { controller->window().close(); }, false);
}

void myProgressWindowController::ibSetWindowTitle(const std::string& title) {
    onMainThread([controller = fController, title] { controller->window().setTitle(title); }, false);
}

void myProgressWindowController::ibUpdateProgressBar(const std::string& text) {
    onMainThread(
        [bar = fProgressBar, run = isYes(text)] {
            // The bar is unhidden before it starts and stopped before it is hidden, so it does not
            // animate while hidden.
            if (run) {
                bar->setHidden(false);
                bar->startAnimation();
            } else {
                bar->stopAnimation();
                bar->setHidden(true);
            }
        },
        false);
}

void myProgressWindowController::ibUpdateProgressBar(bool running) {
    // The explicit std::string is essential: a bare literal converts to bool in preference to
    // std::string, so this overload would call itself without end.
    ibUpdateProgressBar(std::string(running ? "YES" : "NO"));
}

// `field` is a bare pointer, so the closure holds the window and both text lines to keep whichever
// one it names alive until the update has run. A null field is logged and otherwise ignored.
void myProgressWindowController::ibUpdateNSTextField(cocoa::NSTextField* field, const std::string& text, bool doWait,
                                                     bool isError) {
    if (field == nullptr) {
        myNSLog("Inside myProgressWindowController => ibUpdateNSTextField:withString:doWait:isError:... NIL "
                "NSTextField....");
        return;
    }
    // The field is one of this window's, which lives until the main thread frees it with the window.
    onMainThread(
        [keep = std::make_tuple(fController, fFunctionName, fStatus), field, text, isError] {
            // The colour is set on every update, so an ordinary text after an error goes back to
            // black.
            field->setTextColor(isError ? cocoa::NSColor::redColor() : cocoa::NSColor::blackColor());
            field->setStringValue(text);
            // Draws at once, so a caller that waits returns with the new text already drawn.
            field->display();
        },
        doWait);
}

void myProgressWindowController::ibUpdateLine1TextField(const std::string& text, bool doWait) {
    ibUpdateNSTextField(fFunctionName.get(), text, doWait);
}

void myProgressWindowController::ibUpdateLine2TextField(const std::string& text, bool doWait) {
    ibUpdateNSTextField(fStatus.get(), text, doWait);
}

maintenanceWindowController::maintenanceWindowController() : myProgressWindowController("maintenanceWindow") {}

// Callers must be ready for null, which means either no display or a window that could not be
// made. The text and indicator are handed over before the window is shown, none of them waited
// for.
std::unique_ptr<maintenanceWindowController> MakeMaintenanceWindow(const std::string& line1) {
    if (!cocoa::WindowsAvailable())
        return nullptr;
    std::unique_ptr<maintenanceWindowController> window;
    try {
        window = std::make_unique<maintenanceWindowController>();
    } catch (const std::exception& e) {
        myNSLog(std::string("UNABLE to create _newMaintProgressWindow..... (") + e.what() + ")");
        return nullptr;
    }
    window->ibUpdateLine1TextField(line1, false);
    window->ibUpdateLine2TextField("", false);
    // Spelled as std::string for the same reason as in the bool overload: a bare literal would
    // select that overload.
    window->ibUpdateProgressBar(std::string("YES"));
    window->showWindow();
    return window;
}
