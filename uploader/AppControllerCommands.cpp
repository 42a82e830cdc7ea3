// The commands other programs send the uploader, through the layer's command interface in the place of Apple
// events: synchronize now, pause, quit, and reading or setting a fixed handful of settings. The interface serves
// only programs of the same user; a command is carried out on the main thread, one at a time.
#include "uploader/AppController.h"

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/ipc/CommandInterface.h"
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

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return lower(a) == lower(b);
}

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

// What a line may show of a value: nothing of the password.
std::string shown(const std::string& key, const std::string& value) {
    return key == kUserLoginPassword ? std::string("********") : value;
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

bool isValidYesNoString(const std::optional<std::string>& value) {
    return value && (equalsIgnoringCase(*value, "yes") || equalsIgnoringCase(*value, "no"));
}

bool saveSettingToUserDefaults(const cocoa::PlistValue& value, const std::string& key) {
    if (key == kUserLoginPassword) {
        cocoa::NSLog("SETTING parameterValue for parameterName=[" + key + "]");
        Preferences::setCurUserLoginPassword(value.isString() ? value.string() : std::string());
    } else {
        cocoa::NSLog("SETTING parameterValue=[" + (value.isString() ? value.string() : std::string("(number)")) +
                     "] for parameterName=[" + key + "]");
        cocoa::NSUserDefaults::standardUserDefaults().setObject(value, key);
        cocoa::NSUserDefaults::standardUserDefaults().synchronize();
    }
    cocoa::NSUserDefaultsController::sharedUserDefaultsController().noteValueChanged(key);
    return true;
}

const std::vector<std::string>& AppController::initPrefKeyNameArray() {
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

std::optional<AEDescriptor> AppController::handleTestAEHandler(const ipc::AppleEvent& event) {
    if (event.eventClass == "aevt" && event.eventID == "quit") {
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
    if (event.eventClass != "nelv") {
        cocoa::NSLog("Unsupported event [" + event.eventClass + "/" + event.eventID + "]");
        return text(kCommandFailed);
    }
    if (event.eventID == "upnw") {
        ibClickedOnSynchronizeAgain();
        return text(kAccepted);
    }
    if (event.eventID == "paus") {
        forceProcessToPause();
        return text(kAccepted);
    }
    if (event.eventID != "1234") {
        cocoa::NSLog("Unsupported event [" + event.eventClass + "/" + event.eventID + "]");
        return text(kCommandFailed);
    }

    // The settings command: a list of texts, the command word, the key name and the value.
    const std::optional<AEDescriptor>& line = event.directObject;
    auto word = line ? line->stringAtIndex(1) : std::nullopt;
    auto key = line ? line->stringAtIndex(2) : std::nullopt;
    auto value = line ? line->stringAtIndex(3) : std::nullopt;
    if (!word || !key)
        return text(kCommandFailed);
    cocoa::NSLog("Got the Command Line = [" + *word + "] [" + *key + "] [" + shown(*key, value.value_or("")) + "]");
    auto refuse = [&](bool unsupported) {
        if (unsupported)
            cocoa::NSLog("Unsupported keyname=[" + *key + "] and keyValue=[" + shown(*key, value.value_or("")) + "]");
        cocoa::NSLog("INVALID parameterValue=[" + shown(*key, value.value_or("")) + "] for parameterName=[" + *key +
                     "]");
        return text(kCommandFailed);
    };

    if (equalsIgnoringCase(*word, "setValue")) {
        if (!value)
            return text(kCommandFailed);
        // Keys are matched exactly: one in another letter case would be stored where no reader looks.
        const SettableKey* found = nullptr;
        for (const SettableKey& settable : kSettableKeys)
            if (*key == settable.key)
                found = &settable;
        if (!found)
            return refuse(true);
        switch (found->kind) {
        case ValueKind::Text:
            saveSettingToUserDefaults(*value, *key);
            return text(kCommandSuccess);
        case ValueKind::YesNo:
            if (!isValidYesNoString(value))
                return refuse(false);
            saveSettingToUserDefaults(*value, *key);
            return text(kCommandSuccess);
        case ValueKind::PositiveSeconds:
        case ValueKind::PositiveDays: {
            cocoa::NSLog("the UTF8String is: " + *value + "\n\n");
            const float number = static_cast<float>(std::strtod(value->c_str(), nullptr));
            cocoa::PlistValue stored;
            if (found->kind == ValueKind::PositiveSeconds) {
                if (!(number > 0.0f))
                    return refuse(false);
                stored = static_cast<double>(number);
            } else {
                // Truncated toward zero; the whole days must be above 0.
                const double whole = number >= 2147483647.0f ? 2147483647.0 : double(number);
                const std::int32_t days = whole > 0 ? static_cast<std::int32_t>(whole) : 0;
                if (days <= 0)
                    return refuse(false);
                stored = static_cast<std::int64_t>(days);
            }
            cocoa::NSLog("theConverted NSNumber is: [" + *value + "]\n\n");
            saveSettingToUserDefaults(stored, *key);
            return text(kCommandSuccess);
        }
        }
        return refuse(true);
    }

    if (equalsIgnoringCase(*word, "getValue")) {
        const char* found = nullptr;
        for (const char* readable : kReadableKeys)
            if (*key == readable)
                found = readable;
        if (!found)
            return refuse(true);
        std::optional<std::string> result = stringForKey(found);
        if (std::string(found) == kPrefSecondsBetweenScans) {
            if (result) {
                char formatted[64];
                std::snprintf(formatted, sizeof formatted, "%3.2f", double(std::strtof(result->c_str(), nullptr)));
                result = formatted;
            } else {
                result = value;
            }
        }
        // An empty text (the factory value of the login and the event name) counts as no value.
        if (!result || result->empty())
            return text(kCommandSuccess);
        cocoa::NSLog("Get Parameter value for keyName [" + *key + "] => [" + *result + "]");
        return AEDescriptor::listDescriptor(
            {text(kCommandSuccess), AEDescriptor::listDescriptor({text(*word), text(*key), text(*result)})});
    }

    // Only the two command words are known: anything else changes nothing and says so.
    cocoa::NSLog("Unsupported command word [" + *word + "]");
    return text(kCommandFailed);
}
