// Alerts from the program's resources, with ParamText's four texts put in, shown by the installed presenter.
//
// An alert resource, "ALRT/<id>.plist", is a dictionary:
//   message      string, or array of strings (the static texts, joined with new lines); UTF-8, with ^0 to ^3
//                where ParamText's texts go. Optional, empty by default.
//   buttons      array of strings: the button titles, item 1 first. Optional, one "OK" by default.
//   items        array of integers: each button's item number, where the caller's item numbers are not the
//                buttons' places (an alert whose item 5 confirms). Optional, 1, 2, … by default.
//   defaultItem  integer: the item that Return chooses, one of the buttons. Optional, 1 by default.
//   cancelItem   integer: the item that Escape chooses, 0 for none. Optional, 0 by default.
// Any other key, or a value of another type or out of range, makes the resource unusable: the alert is
// reported on standard error with its id and is not shown, as if it were missing. A missing alert is reported
// the same way.
//
// Alerts are raised from the print center's threads as well as the main thread, so the parameters, the
// presenter and the log file are guarded; the presenter itself is called outside the lock, since it blocks
// until answered.
#include "platform/carbon/Dialogs.h"

#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>

namespace {

constexpr ResType kAlertType = FOUR_CHAR_CODE("ALRT");

// Without a display: every line of the message goes to standard error and the log file as "<alert id>:
// <line>", and the default button is the answer.
class HeadlessAlertPresenter final : public AlertPresenter {
public:
    SInt16 present(const AlertRequest& request) override;
};

struct AlertState {
    std::mutex lock;
    std::array<std::string, 4> params; // Mac OS Roman
    std::shared_ptr<AlertPresenter> headless = std::make_shared<HeadlessAlertPresenter>();
    std::shared_ptr<AlertPresenter> presenter = headless;
    std::filesystem::path log;
};

// Made on first use, so that an alert raised while other files are still being set up finds it ready.
AlertState& State() {
    static AlertState state;
    return state;
}

// Splits on the Mac's return, a new line, or both.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

SInt16 HeadlessAlertPresenter::present(const AlertRequest& request) {
    std::string out;
    for (const std::string& line : Lines(request.message))
        out += std::to_string(request.alertID) + ": " + line + "\n";
    AlertState& state = State();
    std::lock_guard lock(state.lock);
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    if (!state.log.empty()) {
        std::ofstream log(state.log, std::ios::app | std::ios::binary);
        log << out;
    }
    return request.defaultItem;
}

// Puts ParamText's texts where the message has ^0 to ^3, in one pass: a text that itself holds "^1" stays as
// it is.
std::string Substitute(const std::string& message, const std::array<std::string, 4>& params) {
    std::string result;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '^' && i + 1 < message.size() && message[i + 1] >= '0' && message[i + 1] <= '3') {
            result += MacRomanToUTF8(params[std::size_t(message[i + 1] - '0')]);
            ++i;
        } else {
            result += message[i];
        }
    }
    return result;
}

void ReportBadAlert(SInt16 alertID, const std::string& problem) {
    std::fprintf(stderr, "ALRT %d: %s\n", int(alertID), problem.c_str());
}

// Reads the resource into the request's texts and items; false (reported) when it does not follow the format.
bool ReadAlert(SInt16 alertID, const cocoa::PlistValue& plist, AlertRequest& request, std::vector<SInt16>& items) {
    if (!plist.isDictionary()) {
        ReportBadAlert(alertID, "the resource is not a dictionary");
        return false;
    }
    request.buttons = {"OK"};
    for (const auto& [key, value] : plist.dictionary()) {
        if (key == "message") {
            if (value.isString()) {
                request.message = value.string();
            } else if (value.isArray()) {
                request.message.clear();
                for (const cocoa::PlistValue& text : value.array()) {
                    if (!text.isString()) {
                        ReportBadAlert(alertID, "\"message\" holds an item that is not a string");
                        return false;
                    }
                    if (&text != &value.array().front())
                        request.message += '\n';
                    request.message += text.string();
                }
            } else {
                ReportBadAlert(alertID, "\"message\" is neither a string nor an array of strings");
                return false;
            }
        } else if (key == "buttons") {
            if (!value.isArray() || value.array().empty()) {
                ReportBadAlert(alertID, "\"buttons\" is not an array of button titles");
                return false;
            }
            request.buttons.clear();
            for (const cocoa::PlistValue& title : value.array()) {
                if (!title.isString()) {
                    ReportBadAlert(alertID, "\"buttons\" holds an item that is not a string");
                    return false;
                }
                request.buttons.push_back(title.string());
            }
        } else if (key == "items") {
            if (!value.isArray()) {
                ReportBadAlert(alertID, "\"items\" is not an array of item numbers");
                return false;
            }
            items.clear();
            for (const cocoa::PlistValue& number : value.array()) {
                if (!number.isInteger() || number.integer() < 1 || number.integer() > 0x7FFF) {
                    ReportBadAlert(alertID, "\"items\" holds an item that is not an item number");
                    return false;
                }
                items.push_back(SInt16(number.integer()));
            }
        } else if (key == "defaultItem" || key == "cancelItem") {
            if (!value.isInteger()) {
                ReportBadAlert(alertID, "\"" + key + "\" is not an integer");
                return false;
            }
            SInt16& item = key == "defaultItem" ? request.defaultItem : request.cancelItem;
            item = SInt16(std::clamp<std::int64_t>(value.integer(), -1, 0x7FFF));
        } else {
            ReportBadAlert(alertID, "unknown key \"" + key + "\"");
            return false;
        }
    }
    const auto count = SInt16(std::min<std::size_t>(request.buttons.size(), 0x7FFF));
    // The buttons' item numbers, when the alert gives them, are what the default and cancel items name and what
    // the alert answers; the presenter counts the buttons from 1.
    if (!items.empty()) {
        if (items.size() != request.buttons.size()) {
            ReportBadAlert(alertID, "\"items\" does not give one item number for each button");
            return false;
        }
        const auto position = [&](SInt16 item) {
            const auto found = std::find(items.begin(), items.end(), item);
            return found != items.end() ? SInt16(found - items.begin() + 1) : SInt16(-1);
        };
        request.defaultItem = position(request.defaultItem);
        if (request.cancelItem != 0)
            request.cancelItem = position(request.cancelItem);
    }
    if (request.defaultItem < 1 || request.defaultItem > count) {
        ReportBadAlert(alertID, "\"defaultItem\" " + std::to_string(request.defaultItem) + " is not one of the " +
                                    std::to_string(count) + " buttons");
        return false;
    }
    if (request.cancelItem < 0 || request.cancelItem > count) {
        ReportBadAlert(alertID, "\"cancelItem\" " + std::to_string(request.cancelItem) + " is not one of the " +
                                    std::to_string(count) + " buttons");
        return false;
    }
    return true;
}

// The filter is the Mac's hook into the alert's event loop; the presenters run their own, so it is not
// called.
SInt16 RunAlert(SInt16 alertID, AlertKind kind) {
    std::optional<cocoa::PlistValue> plist = GetResourcePlist(kAlertType, alertID);
    AlertRequest request;
    request.alertID = alertID;
    request.kind = kind;
    std::vector<SInt16> items;
    if (!plist)
        ReportBadAlert(alertID, "the alert is not among the program's resources");
    if (!plist || !ReadAlert(alertID, *plist, request, items)) {
        SetResError(resNotFound);
        return -1;
    }
    std::shared_ptr<AlertPresenter> presenter;
    {
        AlertState& state = State();
        std::lock_guard lock(state.lock);
        request.message = Substitute(request.message, state.params);
        presenter = state.presenter;
    }
    SetResError(noErr);
    const SInt16 answer = presenter->present(request);
    return !items.empty() && answer >= 1 && size_t(answer) <= items.size() ? items[size_t(answer) - 1] : answer;
}

} // namespace

namespace {

std::mutex gInterruptionLock;
std::function<bool()> gAlertInterruption;

} // namespace

void SetAlertInterruption(std::function<bool()> shouldEnd) {
    std::lock_guard guard(gInterruptionLock);
    gAlertInterruption = std::move(shouldEnd);
}

bool AlertShouldEnd() {
    std::function<bool()> check;
    {
        std::lock_guard guard(gInterruptionLock);
        check = gAlertInterruption;
    }
    return check && check();
}

std::shared_ptr<AlertPresenter> SetAlertPresenter(std::shared_ptr<AlertPresenter> presenter) {
    AlertState& state = State();
    std::lock_guard lock(state.lock);
    std::shared_ptr<AlertPresenter> previous = std::move(state.presenter);
    state.presenter = presenter ? std::move(presenter) : state.headless;
    return previous;
}

std::shared_ptr<AlertPresenter> CurrentAlertPresenter() {
    AlertState& state = State();
    std::lock_guard lock(state.lock);
    return state.presenter;
}

void SetAlertLogFile(const std::filesystem::path& file) {
    AlertState& state = State();
    std::lock_guard lock(state.lock);
    state.log = file;
}

// A null text is taken as an empty one (the Mac wants empty texts, never nil).
void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3) {
    std::array<std::string, 4> params;
    ConstStr255Param given[4] = {p0, p1, p2, p3};
    for (std::size_t i = 0; i < 4; ++i)
        params[i] = given[i] ? PascalToString(given[i]) : std::string();
    AlertState& state = State();
    std::lock_guard lock(state.lock);
    state.params = std::move(params);
}

SInt16 Alert(SInt16 alertID, ModalFilterUPP) {
    return RunAlert(alertID, kPlainAlert);
}
SInt16 StopAlert(SInt16 alertID, ModalFilterUPP) {
    return RunAlert(alertID, kStopAlert);
}
SInt16 NoteAlert(SInt16 alertID, ModalFilterUPP) {
    return RunAlert(alertID, kNoteAlert);
}
SInt16 CautionAlert(SInt16 alertID, ModalFilterUPP) {
    return RunAlert(alertID, kCautionAlert);
}
