// The common base of the printer sheets: a window controller loaded from its description, begun as a sheet on the
// main window with a context (the printer's queue), kept alive while it is up and dismissed by its OK and Cancel
// buttons, whose tag is the sheet's return code. It also keeps what every printer sheet shows (window title,
// status text with its spinning indicator, firmware path) and runs a sheet's long printer operations on a thread of
// their own while the printer's queue is stopped, so the main window and the other printers go on meanwhile.
#pragma once

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/windows/NSProgressIndicator.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/appkit/windows/NSWindowController.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class PrinterQueue;

class PrintCenterDialogController : public cocoa::NSKeyValueObserving,
                                    public std::enable_shared_from_this<PrintCenterDialogController> {
public:
    // Loads <bundle Resources>/<nibName>.ui; throws cocoa::WindowDescriptionError.
    PrintCenterDialogController(const std::string& nibName, std::vector<cocoa::NSConnection> connections);
    ~PrintCenterDialogController() override;

    virtual void setContextData(void* data) { contextData = data; }
    void* getContextData() const { return contextData; }

    // Sets the context, holds the controller until the sheet ends and begins its window as a sheet on `window`;
    // `didEnd` hears the return code. False when the window already has a sheet.
    bool beginSheetModalForWindow(const cocoa::NSWindow* window, std::function<void(long returnCode)> didEnd,
                                  void* contextInfo);
    // The OK (tag 1) and Cancel buttons: OK runs doOKHit first; the sheet ends with the tag as its code.
    void dismisserHit(int tag);
    virtual void doOKHit() {}
    bool isSheetUp() const { return fHold != nullptr; }

    cocoa::NSWindowController& windowController() { return fWindowController; }
    cocoa::NSWindow window() const { return fWindowController.window(); }

    // What every printer sheet shows (also by key: "WindowTitleName", "StatusMessage", "UpdateFirmwarePath",
    // "UpdateFirmwarePathData").
    // Stores the name followed by " Utility Window" and titles the window with it.
    void setWindowTitleName(const std::string& name);
    // Sets the status text and redraws the window at once.
    void setStatusMessage(const std::string& text);
    // Also sets the path's UTF-16 characters (at most 5,000 of them) as "UpdateFirmwarePathData".
    void setUpdateFirmwarePath(const std::string& path);
    void startIndicatorWithMessage(const std::string& text);
    void stopIndicatorWithMessage(const std::string& text);
    const std::string& windowTitleName() const { return ibWindowTitleName; }
    const std::string& statusMessage() const { return ibStatusMessage; }
    const std::string& updateFirmwarePath() const { return ibUpdateFirmwarePath; }
    const std::vector<unsigned char>& updateFirmwarePathData() const { return ibUpdateFirmwarePathData; }

    // True while a long operation of the sheet runs on its thread.
    bool isOperationRunning() const { return fOperationRunning; }

protected:
    // A control of the loaded description; the load has checked that it is there and of its class.
    template <class Control> std::unique_ptr<Control> control(const char* name) {
        return std::make_unique<Control>(fWindowController.findObject(name, Control::Kind()));
    }
    void setText(const char* key, std::string& member, const std::string& text);
    void setNumber(const char* key, int& member, int value);
    // The key as an observable text property whose setter is setText; the member is Mac OS Roman, the property
    // UTF-8 as every property-list text (the bound controls show it).
    void exposeText(const char* key, std::string& member);
    // The indicator the status text belongs to (the description's outlet).
    void setStatusIndicator(std::unique_ptr<cocoa::NSProgressIndicator> indicator);
    cocoa::NSProgressIndicator* statusIndicator() const { return fStatusIndicator.get(); }

    // A printer operation may use the driver now: the queue holds no job and no long operation runs. Otherwise
    // beeps, says why and answers false.
    bool driverIsFree(PrinterQueue* queue);
    // A short use of the driver on the main thread, which never waits for it: while it lives it holds the driver's
    // lock and lends the driver the sheet's own stop request (the queue's is raised while the queue is stopped,
    // which is when the sheet is offered). Empty (after telling the operator) when the driver is not free; empty
    // and silent without a queue.
    class DriverUse {
    public:
        DriverUse(PrintCenterDialogController& sheet, PrinterQueue* queue);
        ~DriverUse();
        DriverUse(const DriverUse&) = delete;
        DriverUse& operator=(const DriverUse&) = delete;
        explicit operator bool() const { return fLock.owns_lock(); }

    private:
        PrinterQueue* fQueue = nullptr;
        std::unique_lock<std::mutex> fLock;
    };
    // Runs `work` on a thread of its own with the queue's printing thread stopped and the driver's lock held; the
    // indicator shows `progress` and the sheet's buttons and tabs are disabled meanwhile. Then, on the main thread,
    // the controls come back, the queue runs again if it ran before and `done` hears work's result. False (after
    // telling the operator) when the driver is not free; `done` is then not called.
    bool runLongOperation(PrinterQueue* queue, const std::string& progress, std::function<short()> work,
                          std::function<void(short)> done);
    // From the operation's thread: the status text shown next, on the main thread.
    void postStatusMessage(const std::string& text);

    void* contextData = nullptr;
    std::string ibWindowTitleName, ibStatusMessage, ibUpdateFirmwarePath;
    std::vector<unsigned char> ibUpdateFirmwarePathData;

private:
    void setControlsEnabled(bool enabled);

    cocoa::NSWindowController fWindowController;
    std::unique_ptr<cocoa::NSProgressIndicator> fStatusIndicator;
    std::optional<cocoa::NSWindow> fHost;
    std::shared_ptr<PrintCenterDialogController> fHold;
    bool fOperationRunning = false;
    std::atomic<bool> fOperationStop{false}; // the driver's stop request while an operation runs
    std::vector<cocoa::NSView> fDisabledControls;
};
