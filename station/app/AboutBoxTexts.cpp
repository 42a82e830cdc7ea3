#include "station/app/AboutBoxTexts.h"

#include "platform/cocoa/PlistValue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kProfileLines = 19;
constexpr const char kNoProfile[] = "NO INFO FOUND????";
// The profiler is given this long before it is stopped: the e-mail waits for it.
constexpr auto kProfilerTime = std::chrono::seconds(60);

// Replaces each "%@" in turn by the next value; placeholders beyond the values stay.
std::string fill(std::string format, std::initializer_list<std::string> values) {
    size_t at = 0;
    for (const std::string& value : values) {
        at = format.find("%@", at);
        if (at == std::string::npos)
            break;
        format.replace(at, 2, value);
        at += value.size();
    }
    return format;
}

// Every byte but the unreserved characters as %XX, so that no text of a form ends the part it stands in.
std::string escaped(const std::string& text, const char* alsoKept = "") {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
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

std::string firstLines(const std::string& text, int count) {
    size_t end = 0;
    for (int line = 0; line < count && end < text.size(); ++line) {
        const size_t next = text.find('\n', end);
        end = next == std::string::npos ? text.size() : next + 1;
    }
    return text.substr(0, end);
}

std::filesystem::path privateTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != 0 ? std::filesystem::path(tmp) : std::filesystem::path("/tmp");
}

} // namespace

std::optional<std::string> CopySerialNumber() {
    std::ifstream in("/sys/class/dmi/id/product_serial");
    std::string serial;
    if (!in || !std::getline(in, serial))
        return std::nullopt;
    while (!serial.empty() && std::isspace(static_cast<unsigned char>(serial.back())))
        serial.pop_back();
    if (serial.empty())
        return std::nullopt;
    return serial;
}

void getThisMachinesSerialNumber(std::string& serial) {
    struct statfs volume {};
    if (statfs("/", &volume) != 0)
        return;
    if (std::optional<std::string> found = CopySerialNumber())
        serial = *found;
}

int getSystemProfileInfoTask2(const std::filesystem::path& profiler, std::string& profile) {
    profile.clear();
    std::string name = (privateTempFolder() / "NelvSystemProfile.XXXXXX").string();
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemp makes a new file of its own (O_EXCL, mode 0600): a link placed beforehand is never followed.
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
        return errno;
    unlink(buffer.data()); // gone from the folder at once; the open file stays ours until it is closed
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string path = profiler.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(fd);
        return spawned;
    }
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + kProfilerTime;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string output;
    char chunk[4096];
    ssize_t got = 0;
    for (off_t at = 0; (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got)
        output.append(chunk, size_t(got));
    close(fd);
    profile = firstLines(output, kProfileLines);
    return 0;
}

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
    auto text = [form](const char* key) {
        const cocoa::PlistValue* value = form->find(key);
        return value != nullptr && value->isString() ? value->string() : std::string();
    };
    const std::string product = fill("\nProduct Name: %@\nVersion: %@", {facts.productName, facts.version});
    const std::string subject = fill(text("SubjectFormat"), {facts.serialNumber});
    std::string body = fill(text("BodyFormat"), {subject + product, text("Info")});
    if (facts.systemProfile)
        body += *facts.systemProfile;
    return "mailto:" + escaped(text("To"), "@") + "?subject=" + escaped(subject) + "&body=" + escaped(body);
}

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
