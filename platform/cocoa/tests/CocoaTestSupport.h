// Helpers of the cocoa tests: a temporary folder per test, reading a file whole, and property lists printed
// as XML in failure messages.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nelv-cocoa-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            fPath = made;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(fPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return fPath; }

    // The names directly in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(fPath))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::filesystem::path fPath;
};

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace cocoa {
inline void PrintTo(const PlistValue& value, std::ostream* out) {
    *out << value.toXML();
}
} // namespace cocoa
