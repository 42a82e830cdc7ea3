// The uploader's settings: one value per key in the user defaults of its own domain, read afresh at every use,
// with the factory defaults of the bundle registered below them. The login password is a secret: it lives in the
// user's secret store, never among the settings, in a settings file or in a log line.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Setting keys
inline constexpr const char* kPrefLocalSourceUploadFolder = "prefLocalSourceUploadFolder";
inline constexpr const char* kPrefLocalMasterMirrorSiteFolder = "prefLocalMasterMirrorSiteFolder";
inline constexpr const char* kPrefQelHiResAlternatePath1 = "prefQelHiResAlternatePath1";
inline constexpr const char* kUserLoginName = "userLoginName";
inline constexpr const char* kUserLoginPassword = "userLoginPassword";
inline constexpr const char* kUserEnteredEventName = "userEnteredEventName";
inline constexpr const char* kPrefSecondsBetweenScans = "prefSecondsBetweenScans";
inline constexpr const char* kPrefDaysOldBeforeDeleting = "prefDaysOldBeforeDeleting";
inline constexpr const char* kPrefDoCopyOldFtpPref = "prefDoCopyOldFtpPref";
inline constexpr const char* kPrefQelFuseAction = "prefQelFuseAction";
inline constexpr const char* kPrefQelURL = "prefQelURL";
inline constexpr const char* kPrefMetaData = "prefMetaData";
inline constexpr const char* kPrefSearchPathMethodTag = "prefSearchPathMethodTag";
inline constexpr const char* kPrefFormBaseIdFromFileName = "prefFormBaseIdFromFileName";
inline constexpr const char* kPrefShowPreviewWhenUploading = "prefShowPreviewWhenUploading";
inline constexpr const char* kPrefDoUseDeleteOldPhotos = "prefDoUseDeleteOldPhotos";
inline constexpr const char* kPrefAllowPlainHttpLogin = "prefAllowPlainHttpLogin";
inline constexpr const char* kPrefTrustedCertificateFile = "prefTrustedCertificateFile";
inline constexpr const char* kPrefSecondsUnchangedBeforeUpload = "prefSecondsUnchangedBeforeUpload";
inline constexpr const char* kPrefDoCheckOrders = "prefDoCheckOrders";
inline constexpr const char* kPrefMinutesForCheckOrders = "prefMinutesForCheckOrders";
inline constexpr const char* kPrefCheckHiResOrderFuseAction = "prefCheckHiResOrderFuseAction";
inline constexpr const char* kPrefUploadHiResOrderFuseAction = "prefUploadHiResOrderFuseAction";

// The secret store's service of the uploader's login.
inline constexpr const char* kLoginPasswordService = "com.nelv.ftpuploader.login";

class Preferences {
public:
    // Text readers: the stored text, or nothing.
    static std::optional<std::string> getLocalSourceUploadFolder();
    static std::optional<std::string> getLocalMasterMirrorSiteFolder();
    static std::optional<std::string> getCurUserLoginName();
    static std::optional<std::string> getCurUserLoginPassword();
    static std::optional<std::string> getQelFuseAction();
    static std::optional<std::string> getPrefCheckHiResOrderFuseAction();
    static std::optional<std::string> getPrefUploadHiResOrderFuseAction();
    static std::optional<std::string> getPrefQelURL();
    static std::optional<std::string> getPrefMetaData();
    static std::optional<std::string> getPrefQelHiResAlternatePath1();
    static std::optional<std::string> getLocalProblemUploadFolder();
    // A certificate-authority file trusted for the service's HTTPS in addition to none (empty: the system's).
    static std::optional<std::string> getPrefTrustedCertificateFile();

    // Any setting read as a boolean: a "yes" text in any letter case is true, a folder path false.
    static bool getBoolean(const std::string& key);
    // Booleans without write-back
    static bool getPrefShowPreviewWhenUploading();
    static bool getPrefDoCheckOrders();
    static bool getPrefAllowRootVolumeSelections();
    static bool getPrefFormBaseIdFromFileName();
    // Whether the login may travel over plain http (off unless the operator set it).
    static bool getPrefAllowPlainHttpLogin();
    // Booleans that store false when missing
    static bool getPrefDeleteEmptyFtpFolders();
    static bool getDoAutoSynchronize();
    static bool getPrefUseDoDeleteOldPhotos();
    static bool getPrefShowWindowAtStartup();
    static bool getAutoStartUploadAtStartup();
    // Fixed answers
    static bool getUseEventName() { return true; }
    static bool getPrefDoEncapsulate() { return false; }

    // Numbers: the stored value, or nothing (the caller applies its default). A number of seconds of 0 or below
    // is treated as missing, so a stored 0 gives the timer's default rather than a busy loop.
    static std::optional<double> getPrefSecondsBetweenScans();
    static std::optional<double> getPrefDaysOldBeforeDeleting();
    static std::optional<double> getPrefMinutesForCheckOrders();
    // How long a picture must look the same (size and modification time) before it is uploaded: 1 second when
    // missing, not a number above 0, or above an hour.
    static double getPrefSecondsUnchangedBeforeUpload();
    static short getPrefSearchPathMethodTag();
    static bool getPrefAlwaysSearchOriginalPath();
    static bool getPrefDoUseQelHiResAlternatePath1();

    // Writing
    static void setText(const std::string& key, const std::string& value);
    // The password goes into the secret store under the current login name; any plain value is removed.
    static bool setCurUserLoginPassword(const std::string& password);
};

// The 18 keys of the settings list, in their order.
const std::vector<std::string>& initPrefKeyNameArray();

// Registers the factory defaults of the bundle's "FactoryDefault.plist" (or the given file); false, logged, when
// there is none.
bool setupFactoryDefaults(const std::filesystem::path& file = {});

// The earlier versions' settings, copied once (when prefDoCopyOldFtpPref is false) from the given file.
void copyOldPreferencesOnce(const std::filesystem::path& oldFile);
std::filesystem::path oldPreferencesFile();

// The settings file: ".plist" appended to a name without it; saving writes every key of the list that has a value
// except the password; loading takes only keys of the list (the password into the secret store).
std::string settingsFileName(const std::string& chosenName);
bool savePreferencesToFile(const std::filesystem::path& file);
bool loadPreferencesFromFile(const std::filesystem::path& file);
