// The settings observations of the application controller: what the path fields and the order-check box show
// follows the settings as the panel, the folder choosers or the tab refresh change them. Also the panel's saving of
// the settings to a file and loading from one.
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSTextField.h"
#include "platform/appkit/windows/NSView.h"
#include "platform/posix/XdgFolders.h"
#include "uploader/AppController.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/Preferences.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kValuesPrefix = "values.";
// The order matters: observeSettings pairs these entries by index with its text fields, and the
// first two share the source path field. Moving or adding an entry here needs the same change
// there.
constexpr const char* kObservedColouredKeyPaths[] = {
    "values.prefLocalSourceUploadFolder", "values.prefIsValidLocalSourceUploadFolder",
    "values.prefIsValidLocalMasterMirrorSiteFolder", "values.prefIsValidQelHiResAlternatePath1"};
constexpr const char* kDoCheckOrdersKeyPath = "values.prefDoCheckOrders";

cocoa::NSUserDefaultsController& sharedController() {
    return cocoa::NSUserDefaultsController::sharedUserDefaultsController();
}

// Window work from whichever thread changed the setting: at once on the main thread, else handed to it.
void onMainThread(std::function<void()> work) {
    // On the main thread the work is done before this returns. From any other thread it is queued
    // without waiting, so the work must hold its values by copy and must not refer to the caller's
    // locals.
    if (cocoa::IsMainThread())
        work();
    else
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(std::move(work), false);
}

// An unset or empty path counts as missing without asking the file manager.
bool existsAt(const std::optional<std::string>& path) {
    return path && !path->empty() && cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(*path, true);
}

} // namespace

// Only the direct children are searched, upper and lower case are treated alike, and the first
// match wins. A child titled "NSBox1" is found by "nsbox1", but one nested a level deeper is not.
std::optional<cocoa::NSView> findSubView(const cocoa::NSView* view, const std::string& title) {
    if (view == nullptr)
        return std::nullopt;
    for (const cocoa::NSView& subview : view->subviews())
        if (lowercased(subview.title()) == lowercased(title))
            return subview;
    return std::nullopt;
}

// The given view itself is not changed, only what is inside it. A child that is no control is
// treated as a container and walked in turn; a control is switched and not searched further.
void viewSetEnabled(const cocoa::NSView* view, bool enabled) {
    if (view == nullptr)
        return;
    for (cocoa::NSView subview : view->subviews()) {
        if (!subview.isControl()) {
            viewSetEnabled(&subview, enabled);
            continue;
        }
        // These controls are passed over in both directions, so they keep whatever state they had
        // whether the group is turned on or off.
        if (subview.tag() == -99 || lowercased(subview.imageName()) == "downloadreveal")
            continue;
        subview.setEnabled(enabled);
        if (subview.tag() == -100) {
            // Controls tagged -100 also change their text colour, black when enabled and mid grey
            // when not. The view is captured by copy, because the loop variable is gone by the
            // time queued work runs.
            const cocoa::NSColor grey{0.5, 0.5, 0.5, 1};
            onMainThread([subview, enabled, grey]() mutable {
                subview.setTextColor(enabled ? cocoa::NSColor::blackColor() : grey);
            });
        }
    }
}

// The views are kept for tabViewWillSelectTabViewItem, and the observers are held in
// fSettingsObservers. A second call would add another set beside the first, so each change would
// then be handled twice.
void AppController::observeSettings(const SettingsObservationViews& views) {
    fObservedViews = views;
    const std::pair<const char*, bool> observed[] = {{kObservedColouredKeyPaths[0], true},
                                                     {kObservedColouredKeyPaths[1], true},
                                                     {kObservedColouredKeyPaths[2], true},
                                                     {kObservedColouredKeyPaths[3], true},
                                                     {kDoCheckOrdersKeyPath, false}};
    // Only four fields are listed for five observations. The last one has its flag false, so index
    // 4 is never read here: it gets the order settings view and no field, while index 3 gets
    // alternatePath1 and no view.
    cocoa::NSTextField* fieldFor[] = {views.sourcePath, views.sourcePath, views.mirrorPath, views.alternatePath1};
    for (std::size_t i = 0; i < std::size(observed); ++i) {
        cocoa::NSTextField* field = observed[i].second ? fieldFor[i] : nullptr;
        cocoa::NSView* view = observed[i].second ? nullptr : views.pref3View;
        fSettingsObservers.push_back(sharedController().addObserver(
            observed[i].first, [this, field, view](const std::string& keyPath, const cocoa::NSKeyValueChange&) {
                observeValueForKeyPath(keyPath, field, view);
            }));
    }
}

void AppController::observeValueForKeyPath(const std::string& keyPath, cocoa::NSTextField* fieldContext,
                                           cocoa::NSView* viewContext) {
    cocoa::NSLog("observeValueForKeyPath: [" + keyPath + "]" + (fieldContext ? " (a text field)" : "") +
                 (viewContext ? " (a view)" : ""));
    // Observers are registered even for views that were not supplied, so both contexts can be null
    // here, and there is then nothing to update.
    if (keyPath.empty() || (fieldContext == nullptr && viewContext == nullptr))
        return;
    const std::string path = lowercased(keyPath);
    for (const char* coloured : kObservedColouredKeyPaths) {
        if (path != lowercased(coloured))
            continue;
        if (fieldContext == nullptr) {
            cocoa::NSLog("observeValueForKeyPath: the context of [" + keyPath + "] is not a text field");
            return;
        }
        // The settings are read by their bare key, so everything up to the last dot is cut:
        // "values.prefIsValidQelHiResAlternatePath1" becomes "prefIsValidQelHiResAlternatePath1".
        const std::string key = keyPath.substr(keyPath.rfind('.') + 1);
        const bool valid = Preferences::getBoolean(key);
        // The queued work may run after the controller is gone. The lock then fails and the bare
        // field pointer is left untouched.
        std::weak_ptr<int> alive = fAlive;
        onMainThread([alive, fieldContext, valid] {
            if (alive.lock())
                fieldContext->setTextColor(valid ? cocoa::NSColor::blackColor() : cocoa::NSColor::redColor());
        });
        return;
    }
    if (path == lowercased(kDoCheckOrdersKeyPath)) {
        if (viewContext == nullptr) {
            cocoa::NSLog("observeValueForKeyPath: the context of [" + keyPath + "] is not a view");
            return;
        }
        // The setting is read now, on the thread that reported the change, and only the resulting
        // bool travels to the main thread.
        const bool on = Preferences::getPrefDoCheckOrders();
        std::weak_ptr<int> alive = fAlive;
        onMainThread([alive, viewContext, on] {
            if (!alive.lock())
                return;
            // Just the contents of this box follow the setting; the other children of the view
            // keep their state. Since this already runs on the main thread, the colour changes in
            // viewSetEnabled take effect at once.
            if (auto box = findSubView(viewContext, "nsbox1"))
                viewSetEnabled(&*box, on);
            else
                cocoa::NSLog("observeValueForKeyPath: no \"nsbox1\" in the order settings view");
        });
        return;
    }
    cocoa::NSLog("observeValueForKeyPath: nothing to do for [" + keyPath + "]");
}

// The paths are tested again when their tab is chosen, since a folder may have vanished meanwhile.
// Nothing is coloured here: the flags are written through the shared controller, whose observers
// set the colours. If the mirror folder was deleted, its flag becomes false and its path is shown
// in red.
void AppController::tabViewWillSelectTabViewItem(long identifier) {
    auto setFlag = [](const char* key, bool value) {
        sharedController().setValueForKey(value, kValuesPrefix + std::string(key));
    };
    if (identifier == 2) {
        if (fObservedViews.sourcePath)
            setFlag("prefIsValidLocalSourceUploadFolder", existsAt(Preferences::getLocalSourceUploadFolder()));
        if (fObservedViews.mirrorPath)
            setFlag("prefIsValidLocalMasterMirrorSiteFolder", existsAt(Preferences::getLocalMasterMirrorSiteFolder()));
    } else if (identifier == 3) {
        if (fObservedViews.alternatePath1)
            setFlag("prefIsValidQelHiResAlternatePath1", existsAt(Preferences::getPrefQelHiResAlternatePath1()));
    }
}

// Saving and loading the settings

namespace {

// Where the settings panels start: the operator's Desktop.
std::string settingsFilesFolder() {
    const std::filesystem::path desktop = posix::DesktopFolder();
    // Without a Desktop the result stays empty; adding the slash regardless would give "/", the
    // root of the file system.
    return desktop.empty() ? std::string() : desktop.string() + "/";
}

} // namespace

void AppController::ibSavePrefToFile() {
    cocoa::NSSavePanelRequest request;
    request.title = "SavePanel";
    request.message = "Saving the Current Preferences to File...";
    request.directory = settingsFilesFolder();
    // An empty name is passed on as it is, so settingsFileName does not make a file name out of
    // nothing.
    request.userEnteredFilename = [](const std::string& name) { return name.empty() ? name : settingsFileName(name); };
    request.isValidFilename = [](const std::string& path) {
        // A path is accepted exactly when settingsFileName would leave it unchanged, so the same
        // rule both completes the typed name and judges the final path.
        if (settingsFileName(path) == path)
            return true;
        cocoa::NSLog("isValidFilename is missing .plist extension???");
        cocoa::NSLog("isValidFilename NOT Valid to = [" + path + "]");
        return false;
    };
    savePrefToFilePanelDidEnd(cocoa::RunSavePanel(request));
}

// No value means the operator cancelled, and nothing is written. A failed write is only logged,
// with no alert.
void AppController::savePrefToFilePanelDidEnd(const std::optional<std::string>& chosen) {
    if (!chosen) {
        cocoa::NSLog("savePanelDidEnd:returnCode:contextInfo returned NSCancelButton");
        return;
    }
    if (!savePreferencesToFile(*chosen))
        cocoa::NSLog("The settings could not be written to [" + *chosen + "]");
}

void AppController::ibLoadPrefFromFile() {
    cocoa::NSOpenPanelRequest request;
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.allowsMultipleSelection = false;
    request.message = "Please Choose A Preference File...";
    request.prompt = "Select";
    request.directory = settingsFilesFolder();
    openPanelForLoadPrefDidEnd(cocoa::RunOpenPanel(request));
}

// As with saving, a cancelled panel changes nothing, and a file that cannot be loaded is reported
// in the log alone.
void AppController::openPanelForLoadPrefDidEnd(const std::optional<std::string>& chosen) {
    if (!chosen) {
        cocoa::NSLog("openPanelForLoadPrefDidEnd:returnCode:contextInfo returned NSCancelButton");
        return;
    }
    if (!loadPreferencesFromFile(*chosen))
        cocoa::NSLog("No settings were loaded: [" + *chosen + "] is no settings file");
}
