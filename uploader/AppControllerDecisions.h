// The application controller's decisions as plain functions of what they look at: what the scan takes and how it
// names the item, how a failed upload's reply is handled, which command a client sent and what a settings command
// stores or answers, and which folders the watcher can watch. The controller's role files gather the inputs and act
// on the answers, so each rule can be tested from a table without a server, a window or a folder tree.
#pragma once

#include "platform/cocoa/PlistValue.h"
#include "uploader/PictureWriteCheck.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Texts and paths

std::string lowercased(std::string text);
bool equalsIgnoringCase(const std::string& a, const std::string& b);
// The text without the given blanks at either end.
std::string trimBlanks(const std::string& text, const char* blanks);
// The item below the root, with one "/" between them.
std::string joinPath(const std::string& root, const std::string& item);
// A leading "~" stands for the home folder (left as it is when there is none).
std::string expandTilde(const std::string& path);
bool isExistingFolder(const std::string& path);

// Starting a round

// Whether the event name the operator entered lets a round start: not empty and not the placeholder text of the
// option's check box.
bool isUsableEventName(const std::string& eventName);

// The scan

// Whether an entry of the walk is looked at: a named, not hidden file.
bool isScanCandidateName(const std::string& fileName);
// Whether a file with upload metadata may be uploaded: a valid picture when the base id comes from the file name,
// else any file in a folder below the root (a file directly in the root is not).
bool mayBeUploaded(const std::string& relativePath, bool baseIdFromFileName, bool isValidImage);
// Whether a fuse action belongs to a customer edition, ignoring letter case (one that does names the client after
// the file and sends the picture's email addresses), and whether a login is a customer's (the scan relaxes its
// metadata checks for one).
bool isEditionFuseAction(const std::string& fuseAction);
bool isCustomerLogin(const std::string& login);
// The client name of the item found at `relativePath`: the file name up to its first "_" (else its first blank,
// else its stem) when the base id comes from the file name; the file's stem when the edition names the client
// after the file; else the name of the folder holding it.
std::string clientNameFor(const std::string& relativePath, bool baseIdFromFileName, bool clientFromFileStem);
// The description sent with the picture: the setting when there is one, else the edition's text of the fuse action
// (its letter case as stored), else nothing.
std::string uploadDescriptionFor(const std::optional<std::string>& setting, const std::string& fuseAction);
// The picture's email addresses as sent: the first four texts of the metadata's list joined by ","; nothing when the
// value is no list or holds no text.
std::optional<std::string> uploadEmailsFrom(const cocoa::PlistValue& addresses);

// A picture still being written

// Whether a picture is written to its end: for a JPEG (by its extension) `bytes` is the whole file, whose markers
// are walked from its start over every segment (the APP segments skipped whole, so the end marker of a thumbnail
// inside an EXIF block does not count) and through its scans to the main image's end marker; for any other kind the
// last bytes, a PNG's closing with its IEND chunk. A file of another kind passes.
bool isJPEGName(const std::string& fileName);
bool reachesJPEGEnd(const std::string& bytes);
bool hasPictureEndMarker(const std::string& fileName, const std::string& bytes);
// What the scan does with a file that may be uploaded: take it when it looked the same (size and modification
// time) at least `unchangedSeconds` ago and its end marker is there; give up on it (to the problem uploads folder)
// once it has been waited for `giveUpSeconds`; else wait for a later round. `endMarkerPresent` is asked only when
// the looks agree. `remembered` becomes what to remember for the next round (kept for a file taken, so that a failed
// upload is taken again at once).
WrittenFileCheck writtenFileCheckFor(std::optional<WaitedFile>& remembered, const FileLook& now, double nowSeconds,
                                     double unchangedSeconds, double giveUpSeconds,
                                     const std::function<bool()>& endMarkerPresent);

// A failed upload

// The reply's status word, as the failure handling tells it.
enum class UploadReplyStatus { kNone, kError, kWarning, kOK, kOther };
struct UploadFailureHandling {
    UploadReplyStatus status = UploadReplyStatus::kNone;
    // An HTTP status other than 200, shown as an error.
    std::optional<std::int64_t> refusedStatusCode;
    // The pause after a refused status, or after an accepted one without a message or with "No Email Addresses
    // Sent".
    bool waitAfterReply = false;
    // The picture goes to the problem uploads folder (a warning, or one of the pauses above). A transport error
    // (also one after an accepted status line: a reply cut short, or one that is not the service's) never moves it:
    // it is tried again.
    bool moveToProblems = false;
    // An error status ends the round: no clean-up and no next round at once; the round is tried again on the
    // re-scan timer, and the watcher starts one for a new picture.
    bool stopRound = false;
};
// What the failure handling does with the HTTP controller's result (its status word, message and HTTP status).
UploadFailureHandling uploadFailureHandlingFor(const cocoa::PlistDictionary& result);

// The command interface

// The reopen event ('aevt'/'rapp') is what a second launch sends the copy that runs: its window comes forward.
enum class UploaderCommand { kQuit, kReopen, kSynchronize, kPause, kSettings, kUnsupported };
UploaderCommand uploaderCommandFor(const std::string& eventClass, const std::string& eventID);
// What a "setValue" command stores: the key must be one of the settable ones, matched exactly; a yes-no setting
// takes "yes" or "no" in any letter case, the seconds between scans a number above 0 (stored as a real), the days
// before deleting a whole number of days above 0 (truncated toward zero); a text is stored as it is.
struct SettingToStore {
    enum class Outcome { kUnknownKey, kInvalidValue, kStore } outcome = Outcome::kUnknownKey;
    bool numeric = false; // a number setting, whose conversion the log tells
    cocoa::PlistValue value;
};
SettingToStore settingToStoreFor(const std::string& key, const std::string& value);
// Whether "getValue" may read the key (matched exactly), and the text it answers for it from the stored text: the
// seconds between scans with two decimals (the command's own value when none is stored); nothing for an empty text.
bool isReadableSetting(const std::string& key);
// Whether a key names a password ("password" or "passwd" in any letter case): its value is never shown in a log.
bool namesAPassword(const std::string& key);
std::optional<std::string> settingReplyTextFor(const std::string& key, const std::optional<std::string>& stored,
                                               const std::optional<std::string>& commandValue);

// The watcher

// Whether the watcher can watch a folder: its path fits the watcher's 500-byte buffer in the Mac OS Roman encoding
// and converts there and back unchanged.
bool fitsTheFolderWatcher(const std::string& path);
