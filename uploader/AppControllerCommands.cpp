// The commands other programs send the uploader, through the layer's command interface in the place of Apple
// events: synchronize now, pause, quit, and reading or setting a fixed handful of settings. The interface serves
// only programs of the same user; a command is carried out on the main thread, one at a time.
#include "uploader/AppController.h"

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/ipc/CommandInterface.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

using ipc::AEDescriptor;

constexpr const char* kAccepted = "ACCEPTED";
constexpr const char* kCommandSuccess = "COMMAND SUCCESS";
constexpr const char* kCommandFailed = "COMMAND FAILED";
// The program's name in the runtime folder's socket name.
constexpr const char* kCommandProgramName = "Nelv-FTPUploader";

enum class ValueKind { Text, YesNo, PositiveSeconds, PositiveDays };

struct SettableKey {
    const char* key;
    ValueKind kind;
};

constexpr SettableKey kSettableKeys[] = {
    {"userEnteredEventName", ValueKind::Text},
    {"userLoginName", ValueKind::Text},
    {"userLoginPassword", ValueKind::Text},
    {"prefShowPreviewWhenUploading", ValueKind::YesNo},
    {"prefDeleteEmptyFtpFolders", ValueKind::YesNo},
    {"prefAutoSynchronize", ValueKind::YesNo},
    {"prefUseEventName", ValueKind::YesNo},
    {"prefSecondsBetweenScans", ValueKind::PositiveSeconds},
    {"prefDoUseDeleteOldPhotos", ValueKind::YesNo},
    {"prefDaysOldBeforeDeleting", ValueKind::PositiveDays},
    {"prefAutoStartUploadAtStartup", ValueKind::YesNo},
};

constexpr const char* kReadableKeys[] = {"userEnteredEventName", "userLoginName", "prefSecondsBetweenScans"};

// What a line may show of a value: nothing under a key that names a password, whatever its letter case (a key
// that is refused is logged too).
std::string shown(const std::string& key, const std::string& value) {
    return namesAPassword(key) ? std::string("********") : value;
}

AEDescriptor text(const std::string& s) {
    return AEDescriptor::descriptorWithString(s);
}

// The defaults' text accessor: a text as it is, a number as its decimal text, anything else nothing.
std::optional<std::string> stringForKey(const std::string& key) {
    auto value = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(key);
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->string();
    if (value->isInteger())
        return std::to_string(value->integer());
    if (value->isReal()) {
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "%.15g", value->real());
        return std::string(formatted);
    }
    return std::nullopt;
}

} // namespace

// The command interface's decisions

UploaderCommand uploaderCommandFor(const std::string& eventClass, const std::string& eventID) {
    if (eventClass == "aevt" && eventID == "quit")
        return UploaderCommand::kQuit;
    if (eventClass == "aevt" && eventID == "rapp")
        return UploaderCommand::kReopen;
    if (eventClass != "nelv")
        return UploaderCommand::kUnsupported;
    if (eventID == "upnw")
        return UploaderCommand::kSynchronize;
    if (eventID == "paus")
        return UploaderCommand::kPause;
    if (eventID == "1234")
        return UploaderCommand::kSettings;
    return UploaderCommand::kUnsupported;
}

SettingToStore settingToStoreFor(const std::string& key, const std::string& value) {
    SettingToStore decision;
    // Keys are matched exactly: one in another letter case would be stored where no reader looks.
    const SettableKey* found = nullptr;
    for (const SettableKey& settable : kSettableKeys)
        if (key == settable.key)
            found = &settable;
    if (!found)
        return decision;
    decision.outcome = SettingToStore::Outcome::kInvalidValue;
    switch (found->kind) {
    case ValueKind::Text:
        decision.outcome = SettingToStore::Outcome::kStore;
        decision.value = value;
        break;
    case ValueKind::YesNo:
        if (isValidYesNoString(value)) {
            decision.outcome = SettingToStore::Outcome::kStore;
            decision.value = value;
        }
        break;
    case ValueKind::PositiveSeconds:
    case ValueKind::PositiveDays: {
        decision.numeric = true;
        const float number = static_cast<float>(std::strtod(value.c_str(), nullptr));
        if (found->kind == ValueKind::PositiveSeconds) {
            if (!(number > 0.0f))
                break;
            decision.value = static_cast<double>(number);
        } else {
            // Truncated toward zero; the whole days must be above 0.
            const double whole = number >= 2147483647.0f ? 2147483647.0 : double(number);
            const std::int32_t days = whole > 0 ? static_cast<std::int32_t>(whole) : 0;
            if (days <= 0)
                break;
            decision.value = static_cast<std::int64_t>(days);
        }
        decision.outcome = SettingToStore::Outcome::kStore;
        break;
    }
    }
    return decision;
}

bool isReadableSetting(const std::string& key) {
    return std::any_of(std::begin(kReadableKeys), std::end(kReadableKeys),
                       [&](const char* readable) { return key == readable; });
}

std::optional<std::string> settingReplyTextFor(const std::string& key, const std::optional<std::string>& stored,
                                               const std::optional<std::string>& commandValue) {
    std::optional<std::string> result = stored;
    if (key == kPrefSecondsBetweenScans) {
        if (result) {
            char formatted[64];
            std::snprintf(formatted, sizeof formatted, "%3.2f", double(std::strtof(result->c_str(), nullptr)));
            result = formatted;
        } else {
            result = commandValue;
        }
    }
    // An empty text (the factory value of the login and the event name) counts as no value.
    if (!result || result->empty())
        return std::nullopt;
    return result;
}

bool isValidYesNoString(const std::optional<std::string>& value) {
    return value && (equalsIgnoringCase(*value, "yes") || equalsIgnoringCase(*value, "no"));
}

bool namesAPassword(const std::string& key) {
    const std::string lower = lowercased(key);
    return lower.find("password") != std::string::npos || lower.find("passwd") != std::string::npos;
}

bool saveSettingToUserDefaults(const cocoa::PlistValue& value, const std::string& key) {
    if (key == kUserLoginPassword) {
        cocoa::NSLog("SETTING parameterValue for parameterName=[" + key + "]");
        Preferences::setCurUserLoginPassword(value.isString() ? value.string() : std::string());
    } else {
        cocoa::NSLog("SETTING parameterValue=[" +
                     shown(key, value.isString() ? value.string() : std::string("(number)")) + "] for parameterName=[" +
                     key + "]");
        cocoa::NSUserDefaults::standardUserDefaults().setObject(value, key);
        cocoa::NSUserDefaults::standardUserDefaults().synchronize();
    }
    cocoa::NSUserDefaultsController::sharedUserDefaultsController().noteValueChanged(key);
    return true;
}

// The controller's list is the preferences' own: one list of the keys the uploader keeps.
const std::vector<std::string>& AppController::initPrefKeyNameArray() {
    return ::initPrefKeyNameArray();
}

void AppController::setupForAppleEventsForThisApp() {
    std::weak_ptr<int> alive = fAlive;
    auto server = std::make_unique<ipc::CommandServer>(
        ipc::CommandSocketPath(kCommandProgramName),
        [this, alive](const ipc::AppleEvent& event) {
            // Commands are carried out on the main thread, as the events were.
            std::optional<AEDescriptor> reply;
            cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
                [&] {
                    if (alive.lock())
                        reply = handleTestAEHandler(event);
                },
                true);
            return reply;
        },
        [](const std::string& line) { MessageLog::LogMessage(line.c_str(), true); });
    std::string error;
    if (!server->start(&error)) {
        MessageLog::LogMessage("UNABLE setupForAppleEventsForThisApp\n");
        return;
    }
    MessageLog::LogMessage("setupForAppleEventsForThisApp\n");
    fCommandServer = std::move(server);
}

bool AppController::askRunningCopyToReopen() {
    const ipc::CommandResult result = ipc::SendCommand(ipc::CommandSocketPath(kCommandProgramName),
                                                       ipc::AppleEvent{"aevt", "rapp", std::nullopt}, 10.0);
    if (!result.delivered)
        return false;
    cocoa::NSLog("Nelv-FTPUploader runs already: its window was brought to the front; this copy ends");
    return true;
}

std::optional<AEDescriptor> AppController::handleTestAEHandler(const ipc::AppleEvent& event) {
    switch (uploaderCommandFor(event.eventClass, event.eventID)) {
    case UploaderCommand::kQuit: {
        cocoa::NSLog("\n\nReceived kAEQuitApplication...\n\n");
        // On a later pass of the main run loop: the quit ends the command interface, which must first have
        // answered this command.
        std::weak_ptr<int> alive = fAlive;
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
            [this, alive] {
                if (alive.lock())
                    ibClickedOnQuit();
            },
            false);
        return std::nullopt;
    }
    case UploaderCommand::kReopen:
        MessageLog::LogMessage("Another launch asked for the window: it comes to the front", true);
        bringMainWindowToFront();
        return text(kAccepted);
    case UploaderCommand::kSynchronize:
        ibClickedOnSynchronizeAgain();
        return text(kAccepted);
    case UploaderCommand::kPause:
        forceProcessToPause();
        return text(kAccepted);
    case UploaderCommand::kUnsupported:
        cocoa::NSLog("Unsupported event [" + event.eventClass + "/" + event.eventID + "]");
        return text(kCommandFailed);
    case UploaderCommand::kSettings:
        break;
    }

    // The settings command: a list of texts, the command word, the key name and the value.
    const std::optional<AEDescriptor>& line = event.directObject;
    auto word = line ? line->stringAtIndex(1) : std::nullopt;
    auto key = line ? line->stringAtIndex(2) : std::nullopt;
    auto value = line ? line->stringAtIndex(3) : std::nullopt;
    if (!word || !key)
        return text(kCommandFailed);
    // A value is logged only once it is taken (and then never a password's): a refused one may be a secret sent
    // under a name that is no setting ("pwd") or to the wrong setting.
    cocoa::NSLog("Got the Command Line = [" + *word + "] [" + *key + "]");
    auto refuse = [&](bool unsupported) {
        if (unsupported)
            cocoa::NSLog("Unsupported keyname=[" + *key + "]");
        cocoa::NSLog("INVALID parameterValue for parameterName=[" + *key + "]");
        return text(kCommandFailed);
    };

    if (equalsIgnoringCase(*word, "setValue")) {
        if (!value)
            return text(kCommandFailed);
        const SettingToStore decision = settingToStoreFor(*key, *value);
        switch (decision.outcome) {
        case SettingToStore::Outcome::kUnknownKey:
            return refuse(true);
        case SettingToStore::Outcome::kInvalidValue:
            return refuse(false);
        case SettingToStore::Outcome::kStore:
            break;
        }
        if (decision.numeric) {
            cocoa::NSLog("the UTF8String is: " + *value + "\n\n");
            cocoa::NSLog("theConverted NSNumber is: [" + *value + "]\n\n");
        }
        saveSettingToUserDefaults(decision.value, *key);
        return text(kCommandSuccess);
    }

    if (equalsIgnoringCase(*word, "getValue")) {
        if (!isReadableSetting(*key))
            return refuse(true);
        const std::optional<std::string> result = settingReplyTextFor(*key, stringForKey(*key), value);
        if (!result)
            return text(kCommandSuccess);
        cocoa::NSLog("Get Parameter value for keyName [" + *key + "] => [" + *result + "]");
        return AEDescriptor::listDescriptor(
            {text(kCommandSuccess), AEDescriptor::listDescriptor({text(*word), text(*key), text(*result)})});
    }

    // Only the two command words are known: anything else changes nothing and says so.
    cocoa::NSLog("Unsupported command word [" + *word + "]");
    return text(kCommandFailed);
}
