// What the programs ask about the running system: its version, the processor family and whether the process runs
// translated. The answers are true to this machine, put in the terms of the Mac's queries that the programs
// test: the version numbers are the running kernel's, the version code is the Mac system level whose services
// this layer provides (every machine it runs on counts as a supported one), the processor family is the Mac's
// Gestalt code for the processor's family, and nothing here runs translated.
#pragma once

namespace cocoa {

struct SystemVersionNumbers {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The running kernel's release numbers (uname), 0.0.0 when they cannot be read.
SystemVersionNumbers RunningSystemVersion();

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

// Replaces the answers (tests); a negative value restores the real one.
void SetSystemVersionCodeForTesting(long code);
void SetNativeArchitectureCodeForTesting(long code);

} // namespace cocoa
