// System queries from uname and os-release.
#include "platform/cocoa/SystemInfo.h"

#include <sys/statfs.h>
#include <sys/utsname.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace cocoa {

namespace {

// Any negative value means no override, so both start at -1. Zero counts as a real answer, which
// lets a test force the unknown processor family. Being atomic, they can be set on one thread
// while another queries.
std::atomic<long> gVersionOverride{-1};
std::atomic<long> gArchitectureOverride{-1};

constexpr std::size_t kMaxOsReleaseBytes = 64 * 1024;
constexpr std::size_t kMaxValueBytes = 100;

// A value of an os-release line (KEY=value, KEY="value" or KEY='value') as plain text.
std::string PlainValue(const std::string& raw) {
    std::string text = raw;
    // The size check keeps a lone quote from matching itself as both ends. Only a matching pair is
    // removed, so "abc' keeps both marks.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    std::string out;
    // The limit counts bytes kept in the result, so dropped backslashes and control characters
    // don't use it up.
    for (std::size_t i = 0; i < text.size() && out.size() < kMaxValueBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' && i + 1 < text.size())
            continue; // the escaped character follows
        // The unsigned copy matters here: as a signed char, UTF-8 bytes from 0x80 up would be
        // negative and be dropped as control characters.
        if (c < 0x20 || c == 0x7F)
            continue;
        out.push_back(char(c));
    }
    return out;
}

std::string ReadOsRelease() {
    // The first file that opens is used, even if it is empty; the second is tried only when the
    // first can't be opened.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        std::string text(kMaxOsReleaseBytes, '\0');
        in.read(text.data(), std::streamsize(text.size()));
        // A file shorter than the buffer leaves the stream in a failed state, yet gcount still
        // tells how much arrived. Longer files are cut at the buffer's size.
        text.resize(std::size_t(in.gcount()));
        return text;
    }
    return {};
}

} // namespace

std::string SystemNameFrom(const std::string& osRelease, const std::string& kernel) {
    std::map<std::string, std::string> values;
    std::istringstream lines(osRelease);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos)
            continue;
        // Splitting at the first equals sign leaves later ones in the value. A repeated key takes
        // its last value.
        values[line.substr(0, equals)] = PlainValue(line.substr(equals + 1));
    }
    // The short form first: a window's line has room for "Debian GNU/Linux 12", not always for its pretty name.
    if (!values["NAME"].empty() && !values["VERSION_ID"].empty())
        return values["NAME"] + " " + values["VERSION_ID"];
    // Looking up a missing key with [] adds an empty string, so absent and empty values fall
    // through alike.
    if (!values["PRETTY_NAME"].empty())
        return values["PRETTY_NAME"];
    if (!values["NAME"].empty())
        return values["NAME"];
    return kernel;
}

std::string RunningSystemName() {
    std::string kernel;
    struct utsname name {};
    if (::uname(&name) == 0)
        kernel = std::string(name.sysname) + " " + name.release;
    return SystemNameFrom(ReadOsRelease(), kernel);
}

SystemVersionNumbers RunningSystemVersion() {
    SystemVersionNumbers numbers;
    struct utsname name {};
    // Parsing stops at the first mismatch and leaves the remaining fields zero: "6.1-rc1" gives
    // 6.1.0.
    if (::uname(&name) == 0)
        std::sscanf(name.release, "%d.%d.%d", &numbers.major, &numbers.minor, &numbers.patch);
    return numbers;
}

long SystemVersionCode() {
    const long code = gVersionOverride;
    return code >= 0 ? code : kLayerSystemVersionCode;
}

long NativeArchitectureCode() {
    if (const long code = gArchitectureOverride; code >= 0)
        return code;
    struct utsname name {};
    if (::uname(&name) != 0)
        return 0;
    const char* machine = name.machine;
    // Skipping the second character accepts i386 through i686 alike.
    if (std::strcmp(machine, "x86_64") == 0 || (machine[0] == 'i' && std::strcmp(machine + 2, "86") == 0))
        return gestaltIntel;
    // The prefix also takes in names such as ppc64 and ppc64le.
    if (std::strncmp(machine, "ppc", 3) == 0)
        return gestaltPowerPC;
    if (std::strcmp(machine, "m68k") == 0)
        return gestalt68k;
    return 0;
}

int ProcessRunsNatively() {
    return 1;
}

void SetSystemVersionCodeForTesting(long code) {
    gVersionOverride = code;
}
void SetNativeArchitectureCodeForTesting(long code) {
    gArchitectureOverride = code;
}

std::optional<std::string> PlatformSerialNumber() {
    std::ifstream in("/sys/class/dmi/id/product_serial");
    std::string serial;
    if (!in || !std::getline(in, serial))
        return std::nullopt;
    while (!serial.empty() && std::isspace(static_cast<unsigned char>(serial.back())))
        serial.pop_back();
    // A serial made up only of blanks is empty by now and counts as none.
    if (serial.empty())
        return std::nullopt;
    return serial;
}

bool StartupVolumeAnswers() {
    struct statfs volume {};
    return ::statfs("/", &volume) == 0;
}

} // namespace cocoa
