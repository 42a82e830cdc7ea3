// Fuzz target: a customer settings file, loaded unasked at a sitting's start. Whatever the file holds, the operator
// password stays the station's own, both as stored and as the running program holds it; and the load never takes
// a key this station does not export.
#include "prefs/SettingsExport.h"

#include "platform/carbon/TextEncoding.h"
#include "prefs/PrefValueStore.h"
#include "prefs/SettingsFiles.h"
#include "prefs/tests/fuzz/PrefsFuzzWorld.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using namespace prefsfuzz;

const std::string& OwnHash() {
    static const std::string hash = HashOperatorPassword(reinterpret_cast<ConstStr255Param>("\x08own-pass"));
    return hash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path preferences = Root() / MacRomanToUTF8(kStationPreferencesFolderName);
    // Each input starts from a store holding nothing but the station's own password.
    std::error_code ec;
    fs::remove_all(Root() / "defaults", ec);
    fs::create_directories(Root() / "defaults");
    fs::create_directories(preferences);
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    WriteToMyUserDefaults(cocoa::PlistValue(OwnHash()), kOperatorPasswordKey, false);
    gPassword[0] = UInt8(OwnHash().size());
    std::memcpy(gPassword + 1, OwnHash().data(), OwnHash().size());

    const SInt16 choice = size > 0 && (data[0] & 1) ? 1 : 0;
    WriteBytes(CustomerSettingsFilePath(choice, false), data, size);
    LoadFromNewBorelsOrWynPreferencesFile(choice);

    const std::optional<cocoa::PlistValue> stored = ReadFromMyUserDefaults(kOperatorPasswordKey);
    if (!stored || !stored->isString() || stored->string() != OwnHash())
        std::abort();
    if (std::string(reinterpret_cast<const char*>(gPassword + 1), gPassword[0]) != OwnHash())
        std::abort();
    static const std::set<std::string> exported = [] {
        const std::vector<std::string> keys = SettingsExportKeys(SHRT_MAX);
        return std::set<std::string>(keys.begin(), keys.end());
    }();
    for (const std::string& key : LastSettingsImportReport().loaded)
        if (exported.count(key) == 0)
            std::abort();
    return 0;
}
