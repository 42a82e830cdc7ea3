// What the programs ask about the running system: its version, the processor family and whether the process runs
// translated. The answers are true to this machine, put in the terms of the Mac's queries that the programs
// test: the version numbers are the running kernel's, the version code is the Mac system level whose services
// this layer provides (every machine it runs on counts as a supported one), the processor family is the Mac's
// Gestalt code for the processor's family, and nothing here runs translated.
#pragma once

#include <optional>
#include <string>

namespace cocoa {

struct SystemVersionNumbers {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The running kernel's release numbers (uname), 0.0.0 when they cannot be read.
SystemVersionNumbers RunningSystemVersion();

// How the running system names itself, for a person to read (UTF-8): the distribution's NAME and VERSION_ID from
// os-release (/etc/os-release, else /usr/lib/os-release; "Debian GNU/Linux 12"), else its PRETTY_NAME or NAME, else
// the kernel's name and release ("Linux 6.18.44").
std::string RunningSystemName();
// The same from the text of an os-release file and the kernel's name and release. A value is at most 100 bytes
// and loses its quotes, backslash escapes and control characters.
std::string SystemNameFrom(const std::string& osRelease, const std::string& kernel);

// The Gestalt system version code ("four hexadecimal digits for major, minor and patch", 0x1049 for 10.4.9) of
// the Mac system whose services the layer provides: 10.4.11.
constexpr long kLayerSystemVersionCode = 0x104B;
long SystemVersionCode();

// Gestalt's processor family codes.
enum : long { gestalt68k = 1, gestaltPowerPC = 2, gestaltIntel = 10 };
// The family of the processor the program runs on natively (0 for one the Mac never knew, such as ARM).
long NativeArchitectureCode();

// The "sysctl.proc_native" query: 1 when the program runs natively, 0 under translation, -1 when the query
// fails. Nothing translates programs here.
int ProcessRunsNatively();

// The computer's serial number as its firmware gives it (the DMI product serial, trailing blanks cut), or none
// when it has none or it cannot be read (it is readable only by the administrator on many systems).
std::optional<std::string> PlatformSerialNumber();
// Whether the start-up volume answers a query of its file system (statfs of "/").
bool StartupVolumeAnswers();

// Replaces the answers (tests); a negative value restores the real one.
void SetSystemVersionCodeForTesting(long code);
void SetNativeArchitectureCodeForTesting(long code);

} // namespace cocoa
