// The settings over the platform's user defaults. An absent or zero integer gives its getter's default.
#include "printcenter/core/Preferences.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

std::optional<cocoa::PlistValue> Stored(const std::string& key) {
    return cocoa::NSUserDefaults::standardUserDefaults().objectForKey(key);
}

void Store(const std::string& key, cocoa::PlistValue value) {
    cocoa::NSUserDefaults& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    // The value is set before synchronize is called, as it is synchronize that saves it and gives
    // the error text.
    defaults.setObject(value, key);
    // A setting that could not be saved must not look saved: say which one, where and why.
    if (std::string error; !defaults.synchronize(&error))
        cocoa::NSLog("The setting \"" + key + "\" could not be saved: " + UTF8ToMacRoman(error));
}

} // namespace

// Turns whatever type is stored into a number, so a setting written by hand as text still works.
// Absent values and types not handled here give 0, which the getters below take as not set.
long Preferences::integerForKey(const std::string& key) {
    const std::optional<cocoa::PlistValue> value = Stored(key);
    if (!value)
        return 0;
    if (value->isInteger())
        return long(value->integer());
    // Infinity and NaN have no integer value, and converting them is undefined, so they count as
    // 0. Other reals lose their fraction: 2.9 gives 2.
    if (value->isReal())
        return std::isfinite(value->real()) ? long(value->real()) : 0;
    if (value->isBoolean())
        return value->boolean() ? 1 : 0;
    // Only leading digits count: "12 s" gives 12, "yes" gives 0.
    if (value->isString())
        return std::strtol(value->string().c_str(), nullptr, 10);
    return 0;
}

bool Preferences::boolForKey(const std::string& key) {
    const std::optional<cocoa::PlistValue> value = Stored(key);
    if (!value)
        return false;
    if (value->isBoolean())
        return value->boolean();
    if (value->isString()) {
        const std::string& s = value->string();
        // Only these four spellings or a leading number other than 0 are true; "Yes" is false.
        return s == "YES" || s == "yes" || s == "true" || s == "TRUE" || std::strtol(s.c_str(), nullptr, 10) != 0;
    }
    // Numbers go through integerForKey, so a stored 0.5 is cut to 0 and reads as false.
    return integerForKey(key) != 0;
}

std::optional<std::string> Preferences::stringForKey(const std::string& key) {
    const std::optional<cocoa::PlistValue> value = Stored(key);
    // No conversion here: a number stored under the key is treated as absent.
    if (!value || !value->isString())
        return std::nullopt;
    return value->string();
}

std::string Preferences::getSpoolFolder() {
    // An empty stored path counts as none, so the default folder beside the application is used.
    if (std::optional<std::string> folder = stringForKey("spool folder"); folder && !folder->empty())
        return *folder;
    return (cocoa::ApplicationFolder() / "Nelv-PrintCenter Folder").string();
}

short Preferences::getDeleteJobMode() {
    const long stored = integerForKey("deleteJobMode");
    // The mode is stored plus one, since a stored 0 could not be told from an absent setting. 1 is
    // kKeepJobs, 2 kDeleteOnPrint, 3 kDeleteOnExit, and nothing stored gives kDeleteOnPrint.
    return stored == 0 ? short(kDeleteOnPrint) : short(stored - 1);
}

short Preferences::getSpoolJobMode() {
    const long stored = integerForKey("spoolJobMode");
    return stored == 0 ? short(kOnePerPrinter) : short(stored - 1);
}

bool Preferences::supportDualBuffers() {
    // The sheet stores its tag plus one, so 1 means one buffer and 2 dual buffers. An absent
    // setting reads as 0 and so gives dual buffers.
    return integerForKey("dualBufferMode") != 1;
}

short Preferences::getDoLockThread1() {
    const long stored = integerForKey("lockThreadMode1");
    return stored == 0 ? short(kThreadLockUse) : short(stored - 1);
}

long Preferences::getEnableNSLog() {
    // Stored without the added one of the modes: off is both 0 and the default, so there is
    // nothing to tell apart.
    return integerForKey("enableNSLog");
}

bool Preferences::getDoNotUseDnpSettings() {
    return boolForKey("prefs_doNotUseDnpSettings");
}

double Preferences::getDeviceTimeOut() {
    const long seconds = integerForKey("deviceTimeOut");
    if (seconds <= 0)
        return 120.0;
    return double(seconds);
}

double Preferences::getIncompleteJobTimeOut() {
    const long seconds = integerForKey("incompleteJobTimeOut");
    return seconds > 0 ? double(seconds) : 60.0;
}

UInt64 Preferences::getMaxCompressedImageSize() {
    const long bytes = integerForKey("maxCompressedImageSize");
    // The sign is tested before the cast, because a negative number would become a huge unsigned
    // limit.
    return bytes > 0 ? UInt64(bytes) : kDefaultMaxCompressedImageSize;
}

Preferences::Preferences(PreferencesApplication* application) : fApplication(application) {}

// Fills the controls from the settings in force. It must run before the button actions, which
// store whatever their control holds: a new Controls object has tag 0 throughout, and storing that
// would replace the operator's choices.
void Preferences::openPreferences() {
    fControls.spoolFolder = getSpoolFolder();
    fControls.deleteJobTag = getDeleteJobMode();
    fControls.spoolJobTag = getSpoolJobMode();
    fControls.dualBufferTag = supportDualBuffers() ? 1 : 0;
    fControls.lockThreadTag = getDoLockThread1();
    fControls.enableNSLogState = getEnableNSLog() != 0 ? 1 : 0;
    fControls.sheetShown = true;
}

// Closing saves nothing and undoes nothing, whatever the tag, as each action has already stored
// its own setting.
void Preferences::closeButtonHit(int tag) {
    fControls.sheetShown = false;
    sheetDidEnd(tag);
}

void Preferences::sheetDidEnd(int returnCode) {
    cocoa::NSLog("Preferences::sheetDidEnd returnCode = " + std::to_string(returnCode));
}

void Preferences::deleteJobButtonHit() {
    // The counterpart of getDeleteJobMode: tag 0, keep jobs, is stored as 1 and read back as 0.
    // The offset must be changed in both places or in neither.
    Store("deleteJobMode", fControls.deleteJobTag + 1);
}

void Preferences::spoolJobButtonHit() {
    Store("spoolJobMode", fControls.spoolJobTag + 1);
}

void Preferences::dualBufferButtonHit() {
    Store("dualBufferMode", fControls.dualBufferTag + 1);
}

void Preferences::doLockThread1ButtonHit() {
    Store("lockThreadMode1", fControls.lockThreadTag + 1);
}

void Preferences::enableNSLogButtonHit() {
    Store("enableNSLog", fControls.enableNSLogState);
}

void Preferences::deleteAllJobsButtonHit() {
    // The mode passed is fixed and does not depend on the deleteJobMode setting, which stays as it
    // is.
    if (fApplication)
        fApplication->deleteItemsInJobsPrintedFolder(kDeleteOnExit);
}

std::string Preferences::promptForPath(const std::string& path) {
    std::filesystem::path p(path);
    // A path ending in a slash has no last component: "/Jobs/Today/" is first cut to
    // "/Jobs/Today", so the prompt names Today.
    if (!p.has_filename())
        p = p.parent_path();
    // The folder's name as it is on disk (UTF-8); the panel's prompt is Mac OS Roman.
    return UTF8ToMacRoman("Choose \"" + p.filename().string() + "\"");
}

void Preferences::setHit() {
    cocoa::NSOpenPanelRequest request;
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = false;
    request.message = "Please Choose the Nelv-Print Center Folder";
    request.prompt = "Choose";
    request.nameFieldLabel = "Select";
    request.directory = getSpoolFolder();
    request.promptForPath = promptForPath;
    const std::optional<std::string> chosen = cocoa::RunOpenPanel(request);
    // A cancelled panel gives no path; it is passed on as code 0 with an empty string, which
    // openPanelDidEnd ignores.
    openPanelDidEnd(chosen ? 1 : 0, chosen.value_or(std::string()));
}

void Preferences::openPanelDidEnd(int returnCode, const std::string& path) {
    if (returnCode != 1)
        return;
    fControls.spoolFolder = path;
    // Stored before the application is told, so that getSpoolFolder already gives the new folder
    // when spoolFolderChanged runs.
    Store("spool folder", path);
    if (fApplication)
        fApplication->spoolFolderChanged();
}
