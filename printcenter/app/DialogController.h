// The common base of the printer sheets: a window controller loaded from its description, begun as a sheet on the
// main window with a context (the printer's queue), kept alive while it is up and dismissed by its OK and Cancel
// buttons, whose tag is the sheet's return code.
#pragma once

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSWindowController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

class DialogController : public cocoa::NSKeyValueObserving, public std::enable_shared_from_this<DialogController> {
public:
    // Loads <bundle Resources>/<nibName>.ui; throws cocoa::WindowDescriptionError.
    DialogController(const std::string& nibName, std::vector<cocoa::NSConnection> connections);
    ~DialogController() override;

    virtual void setContextData(void* data) { contextData = data; }
    void* getContextData() const { return contextData; }

    // Sets the context, holds the controller until the sheet ends and begins its window as a sheet on `window`;
    // `didEnd` hears the return code. False when the window already has a sheet.
    bool beginSheetModalForWindow(QWidget* window, std::function<void(long returnCode)> didEnd, void* contextInfo);
    // The OK (tag 1) and Cancel buttons: OK runs doOKHit first; the sheet ends with the tag as its code.
    void dismisserHit(int tag);
    virtual void doOKHit() {}
    bool isSheetUp() const { return fHold != nullptr; }

    cocoa::NSWindowController& windowController() { return fWindowController; }
    cocoa::NSWindow window() const { return fWindowController.window(); }

protected:
    void* contextData = nullptr;

private:
    cocoa::NSWindowController fWindowController;
    QPointer<QWidget> fHost;
    std::shared_ptr<DialogController> fHold;
};
