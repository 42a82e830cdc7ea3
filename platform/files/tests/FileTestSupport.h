// What the file layer's tests share: a temporary folder with its own folder-ID registry and a volume table that
// holds only the start-up volume, so nothing outside the folder is read or changed.
#pragma once

#include "Files.h"
#include "MountedVolumes.h"
#include "Endian.h"
#include "TextEncoding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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

inline void setName(FSSpec& spec, std::string_view name) {
    spec.name[0] = UInt8(name.size());
    std::memcpy(spec.name + 1, name.data(), name.size());
}

inline std::string nameOf(const FSSpec& spec) { return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]); }

inline std::string pascal(ConstStr255Param p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fRoot = fs::temp_directory_path() /
                ("nelv-files-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(fRoot);
        fs::create_directories(fRoot / "tree");
        fRoot = fs::canonical(fRoot);
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fRoot / "state");
        fVolumes = std::make_shared<files::StaticVolumeSource>(std::vector<files::MountedVolume>{startupVolume()});
        fPreviousSource = files::SetVolumeSource(fVolumes);
    }

    void TearDown() override {
        files::SetFaultHook(nullptr);
        files::SetVolumeSource(fPreviousSource);
        fRegistry.reset();
        std::error_code ec;
        // Locked files would keep their folder: unlock everything before removing.
        for (auto it = fs::recursive_directory_iterator(fRoot, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(fRoot, ec);
    }

    fs::path tree() const { return fRoot / "tree"; }

    // The folder reference of a folder (its volume and ID).
    void folderID(const fs::path& folder, SInt16* v, SInt32* id) {
        ASSERT_TRUE(files::FolderID(folder, v, id)) << folder;
    }

    FSSpec specIn(const fs::path& folder, std::string_view name) {
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id));
        FSSpec spec {};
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
