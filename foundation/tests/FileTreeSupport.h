// What the file helpers' tests share: a temporary folder tree with its own folder-ID registry, a volume table
// holding only the start-up volume (tests add others), the foundation's scripted alerts and virtual clock, and
// fakes of the neighbours' settings fields and folders, installed through the foundation's seams for each test.
#pragma once

#include "foundation/tests/FoundationTestSupport.h"

#include "foundation/ImageFileNames.h"
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "platform/testing/TempFileTree.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace filetree {

namespace fs = std::filesystem;

using filetest::nameOf;
using filetest::readFile;
using filetest::setPascal;
using filetest::startupVolume;
using filetest::writeFile;

// What the file helpers read of the settings, the shell and the input handlers, as a test sets it.
struct FakeNeighbours {
    tBaseNameStruct baseName{};
    SInt16 locationNumber = 0;
    CStr255_AC sittingFolderName;
    FSSpec applicationFolder{};
    FSSpec templatesFolder{};
    FSSpec oneUpTemplatesFolder{};
    FSSpec nodesFolder{};
    CStr255_AC oneUpTemplateFolderName;
    SInt16 sittingDirectoryVolume = 0;
    std::vector<CStr255_AC> folderVolumes;
};

class FileTreeTest : public FoundationTest, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-tree");
        files::SetSpecialFolderPath(kTrashFolderType, fRoot / "Trash");
        installFakes();
    }

    void TearDown() override {
        ResetNamingSettingsReaders();
        ResetStationFolderReaders();
        ResetShellCalls();
        files::SetSpecialFolderPath(kTrashFolderType, {});
        setFreeNameSearchLimits(0, 0);
        removeTree();
    }

    void installFakes() {
        NamingSettingsReaders naming;
        naming.baseName = [this] { return &neighbours.baseName; };
        naming.locationNumber = [this] { return neighbours.locationNumber; };
        naming.currentSittingFolderName = [this] { return neighbours.sittingFolderName; };
        // The station's pictures, as far as these tests need: the names ending in ".jpg".
        naming.isPictureFile = [](const CStr255_AC& name) { return name.View().ends_with(".jpg"); };
        InstallNamingSettingsReaders(naming);
        StationFolderReaders folders;
        folders.applicationFolder = [this] { return neighbours.applicationFolder; };
        folders.templatesFolder = [this] { return neighbours.templatesFolder; };
        folders.oneUpTemplatesFolder = [this] { return neighbours.oneUpTemplatesFolder; };
        folders.nodesFolder = [this] { return neighbours.nodesFolder; };
        folders.oneUpTemplateFolderName = [this] { return neighbours.oneUpTemplateFolderName; };
        folders.sittingDirectoryVolume = [this] { return neighbours.sittingDirectoryVolume; };
        folders.folderVolumes = [this] { return neighbours.folderVolumes; };
        InstallStationFolderReaders(folders);
        // The shell: no events to serve, no windows to redraw, no splash window; a test installs its own over these.
        ShellCalls shell;
        shell.serveEventsOnce = [] {};
        shell.redrawAllWindows = [] {};
        shell.splashStatus = [](TView*, ConstStr255Param) {};
        InstallShellCalls(shell);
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

    // The names in a folder, sorted.
    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    FakeNeighbours neighbours;
};

} // namespace filetree
