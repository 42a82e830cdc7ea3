// Fuzz target: a user-defaults file from outside. The domain reads as something (empty when damaged); a value set
// and synchronized must read back from the file written, so a damaged file never turns into one that loses it.
#include "platform/cocoa/NSUserDefaults.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "nelv-fuzz-defaults-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        cocoa::SetUserDefaultsFolder(pattern);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What an earlier input left: a damaged file is kept aside under a dated name, a hundred to a second at the
    // most, and a folder full of them (as no station ever gets) is no longer the world of one file from outside.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
        std::filesystem::remove(entry.path(), ec);
    const std::filesystem::path file = Folder() / "fuzz.plist";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        cocoa::NSUserDefaults defaults("fuzz");
        (void)defaults.objectForKey("key");
        (void)defaults.dictionaryRepresentation();
        defaults.setObject(cocoa::PlistValue(std::int64_t(size)), "fuzz size");
        if (!defaults.synchronize())
            std::abort();
    }
    cocoa::NSUserDefaults again("fuzz");
    std::optional<cocoa::PlistValue> back = again.objectForKey("fuzz size");
    if (!back || !back->isInteger() || back->integer() != std::int64_t(size))
        std::abort();
    return 0;
}
