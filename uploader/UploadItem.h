// The keys of the upload item (`UploadItemInfo`) that travels with the upload notifications, its result keys,
// the notification names, and the one way an item is written into a log line (without its password).
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <optional>
#include <string>

inline constexpr const char* kLocalRootFolder = "localRootFolder";
inline constexpr const char* kLocalMirrorFolder = "localMirrorFolder";
inline constexpr const char* kItemEventName = "userEnteredEventName";
inline constexpr const char* kItemClientName = "userEnteredClientName";
inline constexpr const char* kLocalItem = "localItem";
inline constexpr const char* kEdUser = "edUser";
inline constexpr const char* kEdPasswd = "edPasswd";
inline constexpr const char* kEdFileName = "edFileName";
// The device and inode of the original the order check found (whole numbers): the upload opens only that file.
inline constexpr const char* kEdFileDevice = "edFileDevice";
inline constexpr const char* kEdFileInode = "edFileInode";
inline constexpr const char* kEdClientName = "edClientName";
inline constexpr const char* kEdEventName = "edEventName";
inline constexpr const char* kEdMetaData = "edMetaData";
inline constexpr const char* kEdCaptureTime = "edCaptureTime";
inline constexpr const char* kEdQelFuseAction = "edQelFuseAction";
inline constexpr const char* kEdSittingInfoDictionary = "edSittingInfoDictionary";
inline constexpr const char* kEdEmails = "edEmails";
inline constexpr const char* kEdOriginalPath = "edOriginalPath";
// An original asked for by an order
inline constexpr const char* kEdImageId = "edImageId";
inline constexpr const char* kEdOrderId = "edOrderId";
inline constexpr const char* kEdPictureId = "edPictureId";

inline constexpr const char* kHttpStatusCode = "httpStatusCode";
inline constexpr const char* kHttpError = "httpError";
inline constexpr const char* kHttpReturnData = "httpReturnData";
inline constexpr const char* kHttpOurCustomStatus = "httpOurCustomStatus";
inline constexpr const char* kHttpOurCustomMessage = "httpOurCustomMessage";

inline constexpr const char* kScanFolderNotification = "ScanFolderNotification";
inline constexpr const char* kPrepareUploadStartNotification = "PrepareUploadStartNotification";
inline constexpr const char* kUploadStartNotification = "UploadStartNotification";
inline constexpr const char* kUploadDoneNotification = "UploadDoneNotification";
inline constexpr const char* kUploadSuccessNotification = "UploadSuccessNotification";
inline constexpr const char* kUploadFailNotification = "UploadFailNotification";
inline constexpr const char* kCleanUpAfterUploadNotification = "CleanUpAfterUploadNotification";
inline constexpr const char* kCleanUpAfterCompleteLoop = "CleanUpAfterCompleteLoop";
inline constexpr const char* kRetriggerNotification = "RetriggerNotification";
inline constexpr const char* kWatcherStartedNotification = "WatcherStarted";
inline constexpr const char* kWatcherItemChangedNotification = "WatcherItemChanged";
inline constexpr const char* kUploadProcessPausedNotification = "UploadProcessPaused";

// A text entry of the item, or nothing.
std::optional<std::string> ItemText(const cocoa::PlistDictionary& item, const char* key);
// The item for a log line: every text entry but the password, which shows as "********".
std::string DescribeItem(const cocoa::PlistDictionary& item);
