// What the file helpers' tests share: a temporary folder tree with its own folder-ID registry, a volume table
// holding only the start-up volume (tests add others), the foundation's scripted alerts and virtual clock, and
// the settings fields and shell globals reset for each test.
#pragma once

#include "foundation/tests/FoundationTestSupport.h"

#include "foundation/ImageFileNames.h"
#include "foundation/NeighbourServices.h"
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "platform/testing/TempFileTree.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace filetree {

namespace fs = std::filesystem;

using filetest::nameOf;
using filetest::readFile;
using filetest::setPascal;
using filetest::startupVolume;
using filetest::writeFile;

class FileTreeTest : public FoundationTest, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-tree");
        files::SetSpecialFolderPath(kTrashFolderType, fRoot / "Trash");
        resetSettings();
    }

    void TearDown() override {
        resetSettings();
        files::SetSpecialFolderPath(kTrashFolderType, {});
        setFreeNameSearchLimits(0, 0);
        removeTree();
    }

    static void resetSettings() {
        *getMyStartSittingPrefs() = {};
        *getMySittingDirectoryPrefs() = {};
        *getMyNewOneUpPrefs() = {};
        *getMyInternetUploadPrefs() = {};
        *getMyPrintToFilePrefs() = {};
        *getMyPrintServerPrefs() = {};
        gTemplateFSSpec = gTemplateFSSpec2 = gNodeFSSpec = FSSpec{};
        appvRefNum = 0;
        appDirID = 0;
        setCurrentSittingFolderName(CStr255_AC());
        SetShellServices({});
    }

    // A folder reference: the volume and the folder's own ID, with its name.
    FSSpec folderRef(const fs::path& folder) {
        // FSSpec is packed as stored: its fields are filled through locals, never through their addresses.
        FSSpec ref{};
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
        ref.vRefNum = v;
        ref.parID = id;
        setPascal(ref.name, files::DiskNameToMacName(folder.filename().string()), 63);
        return ref;
    }
};

} // namespace filetree
