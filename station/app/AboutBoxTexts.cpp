/*
 * Collects the serial number and the first lines of the profiler's output, and turns a form from a
 * property list into a mailto URL. ComposeEmailURL fetches no machine facts itself, so the serial
 * number and the profile must already be in EmailFacts. It fills the templates first and escapes
 * the finished parts last, which lets values hold any text. A profiler that yields nothing is
 * replaced by a fixed text, while an unusable form yields no URL. The functions keep no state
 * between calls.
 */
#include "station/app/AboutBoxTexts.h"

#include "platform/cocoa/PlistValue.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/posix/ProcessSpawn.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

constexpr int kProfileLines = 19;
constexpr const char kNoProfile[] = "NO INFO FOUND????";
// The profiler is given this long before it is stopped: the e-mail waits for it.
constexpr double kProfilerSeconds = 60;
// Only its first lines are sent; what it writes beyond this is not kept.
constexpr std::size_t kMaxProfileBytes = 1024 * 1024;

// Replaces each "%@" in turn by the next value; placeholders beyond the values stay.
std::string fill(std::string format, std::initializer_list<std::string> values) {
    size_t at = 0;
    for (const std::string& value : values) {
        at = format.find("%@", at);
        if (at == std::string::npos)
            break;
        format.replace(at, 2, value);
        // The search goes on behind the inserted value, so a "%@" inside a value is never filled:
        // "%@ %@" with the values "%@" and "b" gives "%@ b".
        at += value.size();
    }
    return format;
}

// Every byte but the unreserved characters as %XX, so that no text of a form ends the part it stands in.
std::string escaped(const std::string& text, const char* alsoKept = "") {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // strchr also finds the terminating zero of alsoKept, so without the test for 0 a zero
        // byte would pass as a kept character. The unsigned type keeps isalnum defined and the
        // index c >> 4 within 0 to 15.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (c != 0 && std::strchr(alsoKept, c))) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// `end` moves just past each newline, so the newlines stay in the result: two lines of "a\nb\nc"
// end at 2, then 4, giving "a\nb\n". A text with fewer lines comes back whole.
std::string firstLines(const std::string& text, int count) {
    size_t end = 0;
    for (int line = 0; line < count && end < text.size(); ++line) {
        const size_t next = text.find('\n', end);
        end = next == std::string::npos ? text.size() : next + 1;
    }
    return text.substr(0, end);
}

} // namespace

std::optional<std::string> CopySerialNumber() {
    return cocoa::PlatformSerialNumber();
}

void getThisMachinesSerialNumber(std::string& serial) {
    // The volume is asked first, so no serial number is looked up when it does not answer.
    if (!cocoa::StartupVolumeAnswers())
        return;
    if (std::optional<std::string> found = CopySerialNumber())
        serial = *found;
}

int getSystemProfileInfoTask2(const std::filesystem::path& profiler, std::string& profile) {
    profile.clear();
    posix::SpawnRequest request;
    request.program = profiler;
    request.discardErrorOutput = true;
    const posix::BoundedRunResult run = posix::RunBounded(request, kProfilerSeconds, kMaxProfileBytes);
    // Only a failure to start is an error. ENOENT fills in when the failure carries no code,
    // because 0 must mean that the profiler started; after a start, whatever output was collected
    // is used.
    if (!run.started)
        return run.failure.errorCode != 0 ? run.failure.errorCode : ENOENT;
    profile = firstLines(run.output, kProfileLines);
    return 0;
}

// The error number can be dropped here because the profile is cleared before each run: a profiler
// that failed to start and one that wrote nothing both leave it empty.
std::string SystemProfileForEmail(const std::filesystem::path& profiler) {
    std::string profile;
    getSystemProfileInfoTask2(profiler, profile);
    return profile.empty() ? std::string(kNoProfile) : profile;
}

bool IsSalesForm(const std::string& formName) {
    std::string folded = formName;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
    return folded == "forsales";
}

std::optional<std::string> ComposeEmailURL(const std::filesystem::path& formFile, const std::string& formName,
                                           const EmailFacts& facts) {
    const std::optional<cocoa::PlistValue> forms = cocoa::PlistValue::fromFile(formFile);
    if (!forms || !forms->isDictionary())
        return std::nullopt;
    const cocoa::PlistValue* form = forms->find(formName);
    if (form == nullptr || !form->isDictionary())
        return std::nullopt;
    // A missing entry, or one that is not a string, reads as empty text, so an incomplete form
    // still gives a URL with that part blank.
    auto text = [form](const char* key) {
        const cocoa::PlistValue* value = form->find(key);
        return value != nullptr && value->isString() ? value->string() : std::string();
    };
    const std::string product = fill("\nProduct Name: %@\nVersion: %@", {facts.productName, facts.version});
    const std::string subject = fill(text("SubjectFormat"), {facts.serialNumber});
    // The first placeholder takes the filled subject with the product lines below it, the second
    // the form's Info text. With the format "Serial %@" and the serial number 123, the body's
    // first value starts "Serial 123\nProduct Name: ".
    std::string body = fill(text("BodyFormat"), {subject + product, text("Info")});
    if (facts.systemProfile)
        body += *facts.systemProfile;
    // Escaping each part separately keeps the URL's own separators unique: an & in the subject
    // becomes %26 and cannot begin another field, and a newline in the body becomes %0A. Only the
    // address keeps its @.
    return "mailto:" + escaped(text("To"), "@") + "?subject=" + escaped(subject) + "&body=" + escaped(body);
}

// The result and the replacement must be read together. With a maximum of 4, "ABCDE" gives false
// and an empty replacement, "aB" gives false and "AB", and "AB" gives true. The length is counted
// in bytes.
bool IsPartialShortCodeValid(const std::string& partial, int maximumLength, std::string& newEditingString) {
    newEditingString.clear();
    if (int(partial.size()) > maximumLength)
        return false;
    std::string upper = partial;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper == partial)
        return true;
    newEditingString = upper;
    return false;
}

std::string stringByDeletingCharactersInSet(const std::string& text, const std::string& set) {
    std::string out;
    for (char c : text)
        if (set.find(c) == std::string::npos)
            out += c;
    return out;
}
