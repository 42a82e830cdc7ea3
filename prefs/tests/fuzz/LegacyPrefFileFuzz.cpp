// Fuzz target: a preference file of an earlier version, its resource fork as it comes off a Mac without its sidecar.
// A file the version check lets through is read whole over the factory settings; the records it leaves are written into
// a new file, that file is read and written again, and again: the third file's fork is the second's, byte for byte.
#include "prefs/LegacyPrefFile.h"

#include "prefs/FactoryDefaults.h"

#include "platform/files/AppleDouble.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/tests/fuzz/PrefsFuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace prefsfuzz;

int gRefused = 0;

// Reads the file through the preference document's object, as the station opens it; false when it was refused.
bool ReadWhole(const FSSpec& spec) {
    const SInt16 saved = CurResFile();
    const SInt16 file = OpenLegacyPrefFile(&spec);
    if (file == -1)
        return false;
    const int refused = gRefused;
    TNelv1000Preferences preferences;
    preferences.ReadFrom(nullptr);
    CloseResFile(file);
    UseResFile(saved);
    return gRefused == refused;
}

// Writes every record into a new file of that name and answers its resource fork. Every canvas list counts as
// changed, so both writes hold them all (the writer leaves out the lists not changed since they were written).
std::vector<UInt8> WriteWhole(const std::string& name) {
    std::memset(gCanvasChanged, 1, sizeof gCanvasChanged);
    const FSSpec spec = FileSpec(Root(), name);
    FSpDelete(&spec);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), 0);
    const SInt16 saved = CurResFile();
    const SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    if (file == -1)
        std::abort();
    WritePrefs();
    CloseResFile(file);
    const OSErr closed = ResError();
    UseResFile(saved);
    if (closed != noErr)
        std::abort();
    return files::ReadSidecar(Root() / name).resourceFork;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        Root();
        SetPrefFileRefusedHandler([] { ++gRefused; });
        return true;
    }();
    (void)once;
    // Each input meets the station as it starts: every record at its factory value, no password.
    setAllMyDefaults();
    gPassword[0] = 0;
    gPrefStruct.version = kCurrentPrefVersion;
    WriteBytes(Root() / "arrived", data, size);
    if (!ReadWhole(FileSpec(Root(), "arrived")))
        return 0;
    // The first write may still hold records the arrived file did not carry, at their factory values, which reading
    // validates (some factory values are not what validation leaves, as the settings keep them); from the station's
    // own file read once on, writing and reading changes nothing.
    WriteWhole("first");
    if (!ReadWhole(FileSpec(Root(), "first")))
        std::abort(); // the station's own file passes its own version check
    const std::vector<UInt8> second = WriteWhole("second");
    if (!ReadWhole(FileSpec(Root(), "second")))
        std::abort();
    const std::vector<UInt8> third = WriteWhole("third");
    if (second != third)
        std::abort();
    return 0;
}
