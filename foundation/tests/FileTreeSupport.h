// What the file helpers' tests share: a temporary folder tree with its own folder-ID registry, a volume table
// holding only the start-up volume (tests add others), the foundation's scripted alerts and virtual clock, and
// the settings fields and shell globals reset for each test.
#pragma once

#include "FoundationTestSupport.h"

#include "Files.h"
#include "ImageFileNames.h"
#include "MountedVolumes.h"
#include "NeighbourServices.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace filetree {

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

inline std::string nameOf(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

inline void setPascal(StringPtr p, std::string_view text, size_t capacity = 255) {
    size_t n = std::min(text.size(), capacity);
    p[0] = UInt8(n);
    std::memcpy(p + 1, text.data(), n);
}

inline void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileTreeTest : public FoundationTest {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fRoot = fs::temp_directory_path() /
                ("nelv-tree-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(fRoot);
        fs::create_directories(fRoot / "tree");
        fRoot = fs::canonical(fRoot);
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fRoot / "state");
        fVolumes = std::make_shared<files::StaticVolumeSource>(std::vector<files::MountedVolume>{startupVolume()});
        fPreviousSource = files::SetVolumeSource(fVolumes);
        files::SetSpecialFolderPath(kTrashFolderType, fRoot / "Trash");
        resetSettings();
    }

    void TearDown() override {
        resetSettings();
        files::SetFaultHook(nullptr);
        files::SetSpecialFolderPath(kTrashFolderType, {});
        setFreeNameSearchLimits(0, 0);
        files::SetVolumeSource(fPreviousSource);
        fRegistry.reset();
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(fRoot, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(fRoot / "tree", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(fRoot, ec);
    }

    static void resetSettings() {
        *getMyStartSittingPrefs() = {};
        *getMySittingDirectoryPrefs() = {};
        *getMyNewOneUpPrefs() = {};
        *getMyInternetUploadPrefs() = {};
        *getMyPrintToFilePrefs() = {};
        *getMyPrintServerPrefs() = {};
        gTemplateFSSpec = gTemplateFSSpec2 = gNodeFSSpec = FSSpec {};
        appvRefNum = 0;
        appDirID = 0;
        setCurrentSittingFolderName(CStr255_AC());
        SetShellServices({});
    }

    fs::path tree() const { return fRoot / "tree"; }

    // A folder reference: the volume and the folder's own ID, with its name.
    FSSpec folderRef(const fs::path& folder) {
        // FSSpec is packed as stored: its fields are filled through locals, never through their addresses.
        FSSpec ref {};
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
        ref.vRefNum = v;
        ref.parID = id;
        setPascal(ref.name, files::DiskNameToMacName(folder.filename().string()), 63);
        return ref;
    }

    // A standard file specification of `name` in `folder` (which must exist).
    FSSpec specIn(const fs::path& folder, std::string_view name) {
        FSSpec spec {};
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
        spec.vRefNum = v;
        spec.parID = id;
        setPascal(spec.name, name, 63);
        return spec;
    }

    fs::path fRoot;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
    std::shared_ptr<files::StaticVolumeSource> fVolumes;
    std::shared_ptr<files::VolumeSource> fPreviousSource;
};

} // namespace filetree
