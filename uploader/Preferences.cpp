// The settings readers. Values are read through the standard user defaults each time; a stored text "yes" or
// "no" (as the command interface stores them) reads as a boolean, as the defaults' boolean accessor does.
#include "uploader/Preferences.h"

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/secrets/Keychain.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

cocoa::NSUserDefaults& defaults() {
    return cocoa::NSUserDefaults::standardUserDefaults();
}

// A value of another kind counts as missing and is not converted, while an empty text is handed
// back as a value. Callers that need a non-empty text must test for it themselves.
std::optional<std::string> text(const char* key) {
    auto value = defaults().objectForKey(key);
    if (!value || !value->isString())
        return std::nullopt;
    return value->string();
}

// Keeps "missing" apart from "false", which booleanWrittenBack and copyOldPreferencesOnce both
// depend on.
std::optional<bool> optionalBoolean(const char* key) {
    auto value = defaults().objectForKey(key);
    if (!value)
        return std::nullopt;
    if (value->isBoolean())
        return value->boolean();
    if (value->isInteger() || value->isReal())
        return value->real() != 0;
    if (value->isString()) {
        std::string s = value->string();
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        // A text starting with a digit counts by its leading number: "1" and "12 days" are true,
        // "0" is false. The digit test comes first, so "-1", an empty text and a path such as
        // "/Volumes/Data" are false.
        return s == "yes" || s == "true" ||
               (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0])) && std::atoi(s.c_str()) != 0);
    }
    // A value of any other kind is present but false, so booleanWrittenBack leaves it in place.
    return false;
}

bool boolean(const char* key) {
    return optionalBoolean(key).value_or(false);
}

// Reading can change the settings: when the key has no value at all, false is stored, and later
// reads find it. A stored or registered value is never overwritten here.
bool booleanWrittenBack(const char* key) {
    auto value = optionalBoolean(key);
    if (!value) {
        defaults().setObject(false, key);
        return false;
    }
    return *value;
}

// A text is read by its leading number, so "2.5 sec" gives 2.5, and one that cannot be converted
// gives 0 rather than nothing. Booleans and other kinds count as missing. Callers for whom 0 is no
// sensible value must filter it out, as getPrefSecondsBetweenScans does.
std::optional<double> number(const char* key) {
    auto value = defaults().objectForKey(key);
    if (!value)
        return std::nullopt;
    if (value->isInteger() || value->isReal())
        return value->real();
    if (value->isString()) {
        try {
            return std::stod(value->string());
        } catch (...) {
            return 0.0;
        }
    }
    return std::nullopt;
}

// The secret store files the password under this name, so a changed login name makes later
// look-ups use another entry. Without a name the account is the empty text.
std::string loginAccount() {
    return text(kUserLoginName).value_or("");
}

// A plain password found among the settings is moved into the secret store and removed there.
void movePlainPasswordIntoStore() {
    // The stored settings are examined directly, because objectForKey would also find the empty
    // password that setupFactoryDefaults registers and there would seem to be something to move
    // each time.
    auto stored = defaults().persistentDomain();
    auto it = stored.find(kUserLoginPassword);
    if (it == stored.end())
        return;
    // An empty or non-text value is not filed, so it cannot replace a password already in the
    // store, but it is still removed from the settings below.
    if (it->second.isString() && !it->second.string().empty())
        cocoa::SetGenericPassword(kLoginPasswordService, loginAccount(), it->second.string());
    defaults().removeObjectForKey(kUserLoginPassword);
    defaults().synchronize();
}

} // namespace

std::optional<std::string> Preferences::getLocalSourceUploadFolder() {
    return text(kPrefLocalSourceUploadFolder);
}
std::optional<std::string> Preferences::getLocalMasterMirrorSiteFolder() {
    return text(kPrefLocalMasterMirrorSiteFolder);
}
std::optional<std::string> Preferences::getCurUserLoginName() {
    return text(kUserLoginName);
}
std::optional<std::string> Preferences::getCurUserLoginPassword() {
    // The move comes before the look-up, so a plain password that has turned up in the settings is
    // filed under the same account that the next line asks for.
    movePlainPasswordIntoStore();
    if (auto secret = cocoa::CopyGenericPassword(kLoginPasswordService, loginAccount()))
        return secret;
    // The factory value (an empty text) stands in while the store holds nothing.
    return text(kUserLoginPassword);
}
std::optional<std::string> Preferences::getQelFuseAction() {
    return text(kPrefQelFuseAction);
}
std::optional<std::string> Preferences::getPrefCheckHiResOrderFuseAction() {
    return text(kPrefCheckHiResOrderFuseAction);
}
std::optional<std::string> Preferences::getPrefUploadHiResOrderFuseAction() {
    return text(kPrefUploadHiResOrderFuseAction);
}
std::optional<std::string> Preferences::getPrefQelURL() {
    return text(kPrefQelURL);
}
std::optional<std::string> Preferences::getPrefMetaData() {
    return text(kPrefMetaData);
}
std::optional<std::string> Preferences::getPrefQelHiResAlternatePath1() {
    return text(kPrefQelHiResAlternatePath1);
}
std::optional<std::string> Preferences::getPrefTrustedCertificateFile() {
    return text(kPrefTrustedCertificateFile);
}

std::optional<std::string> Preferences::getLocalProblemUploadFolder() {
    auto mirror = getLocalMasterMirrorSiteFolder();
    if (!mirror)
        return std::nullopt;
    std::string folder = *mirror;
    // parent_path of "/Data/Mirror/" is "/Data/Mirror", which would put the problem folder inside
    // the mirror. With the slashes stripped the result is "/Data/Problem Folder", beside it. The
    // size test leaves a lone "/" whole.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return (std::filesystem::path(folder).parent_path() / "Problem Folder").string();
}

bool Preferences::getBoolean(const std::string& key) {
    return boolean(key.c_str());
}

bool Preferences::getPrefShowPreviewWhenUploading() {
    return boolean(kPrefShowPreviewWhenUploading);
}
bool Preferences::getPrefDoCheckOrders() {
    return boolean(kPrefDoCheckOrders);
}
bool Preferences::getPrefAllowRootVolumeSelections() {
    return boolean("prefAllowRootVolumeSelections");
}
bool Preferences::getPrefFormBaseIdFromFileName() {
    return boolean(kPrefFormBaseIdFromFileName);
}
bool Preferences::getPrefAllowPlainHttpLogin() {
    return boolean(kPrefAllowPlainHttpLogin);
}
bool Preferences::getPrefDeleteEmptyFtpFolders() {
    return booleanWrittenBack("prefDeleteEmptyFtpFolders");
}
bool Preferences::getDoAutoSynchronize() {
    return booleanWrittenBack("prefAutoSynchronize");
}
bool Preferences::getPrefUseDoDeleteOldPhotos() {
    return booleanWrittenBack(kPrefDoUseDeleteOldPhotos);
}
bool Preferences::getPrefShowWindowAtStartup() {
    return booleanWrittenBack("prefShowWindowAtStartup");
}
bool Preferences::getAutoStartUploadAtStartup() {
    return booleanWrittenBack("prefAutoStartUploadAtStartup");
}

std::optional<double> Preferences::getPrefSecondsBetweenScans() {
    auto value = number(kPrefSecondsBetweenScans);
    char line[80];
    std::snprintf(line, sizeof line, "getPrefSecondsBetweenScans returned [%3.3f]", value.value_or(0));
    cocoa::NSLog(line);
    if (value && *value <= 0)
        return std::nullopt;
    return value;
}

// Exactly 3600 is still accepted; 0, 3601 or a missing value gives 1 second.
double Preferences::getPrefSecondsUnchangedBeforeUpload() {
    auto value = number(kPrefSecondsUnchangedBeforeUpload);
    return value && *value > 0 && *value <= 3600 ? *value : 1.0;
}

// The whole number is for the log line only: 2.5 is logged as 02 and returned as 2.5. Zero and
// negative values are returned as they are, so the caller has to deal with them.
std::optional<double> Preferences::getPrefDaysOldBeforeDeleting() {
    auto value = number(kPrefDaysOldBeforeDeleting);
    char line[80];
    std::snprintf(line, sizeof line, "sPrefDaysOldBeforeDeleting returned [%02i]", int(value.value_or(0)));
    cocoa::NSLog(line);
    return value;
}

// Unlike the scan interval, a value of 0 or below is passed on to the caller.
std::optional<double> Preferences::getPrefMinutesForCheckOrders() {
    auto value = number(kPrefMinutesForCheckOrders);
    char line[80];
    std::snprintf(line, sizeof line, "getPrefMinutesForCheckOrders returned [%3.3f]", value.value_or(0));
    cocoa::NSLog(line);
    return value;
}

// A fraction is dropped, so 2.7 gives 2, and a missing value gives 0, which switches on neither of
// the two search paths below.
short Preferences::getPrefSearchPathMethodTag() {
    return static_cast<short>(static_cast<long long>(number(kPrefSearchPathMethodTag).value_or(0)));
}
// Tag 1 selects the original path alone, 2 the alternate path alone and 3 both; with any other tag
// both readers answer false.
bool Preferences::getPrefAlwaysSearchOriginalPath() {
    short tag = getPrefSearchPathMethodTag();
    return tag == 1 || tag == 3;
}
bool Preferences::getPrefDoUseQelHiResAlternatePath1() {
    short tag = getPrefSearchPathMethodTag();
    return tag == 2 || tag == 3;
}

// The value is stored as text whatever the key means; "yes" or "2.5" is turned into a boolean or a
// number only when optionalBoolean or number reads it.
void Preferences::setText(const std::string& key, const std::string& value) {
    defaults().setObject(value, key);
}

// The account is the login name stored at this moment, so when both change, the new name has to be
// stored first. The answer is that of the secret store.
bool Preferences::setCurUserLoginPassword(const std::string& password) {
    defaults().removeObjectForKey(kUserLoginPassword);
    return cocoa::SetGenericPassword(kLoginPasswordService, loginAccount(), password);
}

// Saving, loading and copying old settings all go through this list, so a key added here joins all
// three, and a setting not in it, such as prefQelURL, is left out of them. The spellings must
// match the constants in the header, since the password is recognised by comparing keys.
const std::vector<std::string>& initPrefKeyNameArray() {
    static const std::vector<std::string> keys = {"prefLocalMasterMirrorSiteFolder",
                                                  "prefLocalSourceUploadFolder",
                                                  "userLoginName",
                                                  "userLoginPassword",
                                                  "prefCreateEncapsulatingFolder",
                                                  "prefShowPreviewWhenUploading",
                                                  "prefDeleteEmptyFtpFolders",
                                                  "prefUseEventName",
                                                  "userEnteredEventName",
                                                  "prefAutoSynchronize",
                                                  "prefSecondsBetweenScans",
                                                  "prefDoUseDeleteOldPhotos",
                                                  "prefDaysOldBeforeDeleting",
                                                  "prefShowWindowAtStartup",
                                                  "prefAutoQuitAndRelaunchPerIteration",
                                                  "prefDeleteServerItemFirst",
                                                  "prefAutoStartUploadAtStartup",
                                                  "prefDoCopyOldFtpPref"};
    return keys;
}

bool setupFactoryDefaults(const std::filesystem::path& file) {
    cocoa::NSLog("setupFactoryDefaults");
    std::filesystem::path path = file.empty() ? cocoa::BundleResourcesFolder() / "FactoryDefault.plist" : file;
    cocoa::NSLog("userDefaultsValuesPath = [" + path.string() + "]");
    // A file that cannot be read as a dictionary leaves the registered defaults as they were.
    auto value = cocoa::PlistValue::fromFile(path);
    if (!value || !value->isDictionary()) {
        cocoa::NSLog("userDefaultsValuesDict == NIL!!!!");
        return false;
    }
    cocoa::PlistDictionary factory = value->dictionary();
    // The factory password is the empty text; whatever a file might hold there is not a default anybody may use.
    factory[kUserLoginPassword] = std::string();
    cocoa::NSLog("About to register factory default dictionary");
    // Registered values apply only where nothing is stored, so the operator's own settings keep
    // precedence. The password has to be blanked before this call.
    defaults().registerDefaults(factory);
    initPrefKeyNameArray();
    return true;
}

namespace {

// Stores one value of the settings list; the password goes into the secret store.
void storeListValue(const std::string& key, const cocoa::PlistValue& value) {
    // Returning for every value under this key, even one that is not text, keeps the password from
    // reaching setObject below.
    if (key == kUserLoginPassword) {
        if (value.isString())
            Preferences::setCurUserLoginPassword(value.string());
        return;
    }
    defaults().setObject(value, key);
    // The panel's controls are bound to the settings: a loaded or copied value shows at once.
    cocoa::NSUserDefaultsController::sharedUserDefaultsController().noteValueChanged(key);
}

} // namespace

std::filesystem::path oldPreferencesFile() {
    return cocoa::UserDefaultsFolder() / "com.nelv.ftp-uploader.plist";
}

// The copy runs only when the flag has a value and it reads as false; that may come from the
// factory defaults, which then have to be registered first. If the old file is absent or
// unreadable the flag stays false, so the next call tries again.
void copyOldPreferencesOnce(const std::filesystem::path& oldFile) {
    auto flag = optionalBoolean(kPrefDoCopyOldFtpPref);
    if (!flag) {
        cocoa::NSLog(std::string("This version does NOT have pref = [") + kPrefDoCopyOldFtpPref + "]");
        return;
    }
    if (*flag) {
        cocoa::NSLog("ALREADY Copied OLD Ftp Prefs...");
        return;
    }
    std::error_code ec;
    // With the error code passed in, a failing file system check answers false instead of
    // throwing, and is treated as no old file.
    if (!std::filesystem::exists(oldFile, ec)) {
        cocoa::NSLog("NO OLD ftp-uploader.plist to copy...");
        return;
    }
    cocoa::NSLog("Need to Copy OLD Ftp Prefs from: [" + oldFile.string() + "]");
    auto old = cocoa::PlistValue::fromFile(oldFile);
    if (!old || !old->isDictionary())
        return;
    // The login name first, so that a copied password is filed under the copied name.
    if (auto name = old->find(kUserLoginName))
        storeListValue(kUserLoginName, *name);
    // Keys the old file lacks keep their present value.
    for (const std::string& key : initPrefKeyNameArray())
        if (auto value = old->find(key))
            storeListValue(key, *value);
    // The flag is itself one of the listed keys, so the loop may have stored the old file's value
    // for it. Setting it afterwards makes sure that the copy is not repeated.
    defaults().setObject(true, kPrefDoCopyOldFtpPref);
    defaults().synchronize();
}

std::string settingsFileName(const std::string& chosenName) {
    const std::string suffix = ".plist";
    // The length test protects the subtraction, which would wrap around for a name shorter than
    // the suffix. The comparison heeds letter case: "studio" becomes "studio.plist", and
    // "studio.PLIST" becomes "studio.PLIST.plist".
    if (chosenName.size() >= suffix.size() &&
        chosenName.compare(chosenName.size() - suffix.size(), suffix.size(), suffix) == 0)
        return chosenName;
    return chosenName + suffix;
}

bool savePreferencesToFile(const std::filesystem::path& file) {
    cocoa::NSLog("Saving Pref to FileName = [" + file.string() + "]");
    // This view merges the registered defaults with the stored settings, so a listed key still at
    // its factory value is written to the file too.
    cocoa::PlistDictionary all = defaults().dictionaryRepresentation();
    cocoa::PlistDictionary saved;
    for (const std::string& key : initPrefKeyNameArray()) {
        if (key == kUserLoginPassword)
            continue;
        if (auto it = all.find(key); it != all.end())
            saved[key] = it->second;
    }
    return cocoa::PlistValue(saved).writeToFile(file);
}

bool loadPreferencesFromFile(const std::filesystem::path& file) {
    cocoa::NSLog("Loading Pref from FileName = [" + file.string() + "]");
    auto loaded = cocoa::PlistValue::fromFile(file);
    if (!loaded || !loaded->isDictionary())
        return false;
    // The name goes in ahead of the loop because storeListValue files a password under whatever
    // login name is current.
    if (auto name = loaded->find(kUserLoginName))
        storeListValue(kUserLoginName, *name);
    const auto& keys = initPrefKeyNameArray();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        char index[8];
        // Two digits keep the log lines aligned; the 18 keys run from 00 to 17.
        std::snprintf(index, sizeof index, "%02i", int(i));
        const cocoa::PlistValue* value = loaded->find(keys[i]);
        // A key absent from the file is logged and its current setting stays, so loading merges
        // into the settings rather than replacing them.
        if (!value) {
            cocoa::NSLog(std::string(index) + " => [" + keys[i] + "] = [NIL]");
            continue;
        }
        // For the password just the key is logged, so its value stays out of the log.
        if (keys[i] == kUserLoginPassword)
            cocoa::NSLog(std::string(index) + " => [" + keys[i] + "]");
        else
            cocoa::NSLog(std::string(index) + " => [" + keys[i] + "] = [" +
                         (value->isString() ? value->string() : cocoa::PlistValue(*value).toXML()) + "]");
        storeListValue(keys[i], *value);
    }
    defaults().synchronize();
    return true;
}
