// What the tests of the file layer and of the foundation's file helpers share: a temporary folder tree with its
// own folder-ID registry and a volume table holding only the start-up volume, so nothing outside the folder is
// read or changed; and small helpers for files and names.
#pragma once

#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace filetest {

namespace fs = std::filesystem;

inline files::MountedVolume startupVolume() {
    files::MountedVolume v;
    v.mountPoint = "/";
    v.name = "Macintosh HD";
    v.device = "/dev/sda1";
    v.wholeDisk = "/dev/sda";
    v.fileSystem = "ext4";
    return v;
}

inline void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void setPascal(StringPtr p, std::string_view text, size_t capacity = 255) {
    size_t n = std::min(text.size(), capacity);
    p[0] = UInt8(n);
    std::memcpy(p + 1, text.data(), n);
}

inline void setName(FSSpec& spec, std::string_view name) {
    setPascal(spec.name, name, 63);
}

inline std::string nameOf(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

inline std::string pascal(ConstStr255Param p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The tree itself; a test fixture makes it in SetUp and removes it in TearDown.
class TempFileTree {
protected:
    void makeTree(const std::string& prefix) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fRoot = fs::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(fRoot);
        fs::create_directories(fRoot / "tree");
        fRoot = fs::canonical(fRoot);
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fRoot / "state");
        fVolumes = std::make_shared<files::StaticVolumeSource>(std::vector<files::MountedVolume>{startupVolume()});
        fPreviousSource = files::SetVolumeSource(fVolumes);
    }

    void removeTree() {
        files::SetFaultHook(nullptr);
        files::SetVolumeSource(fPreviousSource);
        fRegistry.reset();
        std::error_code ec;
        // Locked files would keep their folder: unlock everything before removing.
        for (auto it = fs::recursive_directory_iterator(fRoot, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(fRoot / "tree", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(fRoot, ec);
    }

    fs::path tree() const { return fRoot / "tree"; }

    // The folder reference of a folder (its volume and ID).
    void folderID(const fs::path& folder, SInt16* v, SInt32* id) {
        ASSERT_TRUE(files::FolderID(folder, v, id)) << folder;
    }

    // A standard file specification of `name` in `folder` (which must exist).
    FSSpec specIn(const fs::path& folder, std::string_view name) {
        // FSSpec is packed as stored: its fields are filled through locals, never through their addresses.
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
        FSSpec spec{};
        spec.vRefNum = v;
        spec.parID = id;
        setName(spec, name);
        return spec;
    }

    fs::path fRoot;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    std::shared_ptr<files::StaticVolumeSource> fVolumes;
    std::shared_ptr<files::VolumeSource> fPreviousSource;
};

} // namespace filetest
