// What the fuzz targets of the picture files share: a folder of their own, once per process, with the console
// quiet, and the file specification of a name in it.
#pragma once

#include "platform/appkit/NSLog.h"
#include "platform/files/Files.h"
#include "platform/testing/TempFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace inputfuzz {

namespace fs = std::filesystem;

inline const fs::path& Folder() {
    static TempFolder folder;
    static const fs::path path = [] {
        cocoa::SetConsoleSink([](const std::string&) {});
        return fs::canonical(folder.path());
    }();
    return path;
}

inline FSSpec SpecOf(const std::string& name) {
    SInt16 v = 0;
    SInt32 id = 0;
    if (!files::FolderID(Folder(), &v, &id))
        std::abort();
    Str255 pascal;
    pascal[0] = UInt8(name.size());
    std::memcpy(pascal + 1, name.data(), name.size());
    FSSpec spec{};
    FSMakeFSSpec(v, id, pascal, &spec);
    return spec;
}

inline void WriteBytes(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(Folder() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

} // namespace inputfuzz
