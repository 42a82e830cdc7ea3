// Runs the hot-folder handler headless: polls a hot folder and takes its pictures into a sitting folder, deleting
// each original after its copy, until the hot folder holds no picture. The tests stop it at random moments and
// start it again. Arguments: the hot folder, the sitting folder, the folder-ID registry file.
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "platform/files/Files.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TImageFileList.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool HoldsPictures(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().front() != '.')
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <hot folder> <sitting folder> <folder-ID registry>\n", argv[0]);
        return 2;
    }
    const fs::path hot = argv[1];
    const fs::path sitting = argv[2];
    files::SetFolderRegistryFile(argv[3]);
    ShellCalls shell;
    shell.serveEventsOnce = [] {};
    shell.redrawAllWindows = [] {};
    InstallShellCalls(shell);
    // The station's factory naming: the copies keep the names they arrived with.
    setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
    NamingSettingsReaders naming;
    naming.baseName = [] { return getBaseNamePrefPtr(); };
    naming.locationNumber = [] { return SInt16(0); };
    naming.currentSittingFolderName = [] { return CStr255_AC(); };
    InstallNamingSettingsReaders(naming);

    tInputHandlerSettings& settings = InputHandlerSettings();
    settings.copyIntoSittingFolder = true;
    settings.sourceIsHotFolder = true;
    settings.deleteAfterCopy = true;

    TDummyCameraHandler handler;
    setCurrentInputHandler(&handler);
    FSSpec hotSpec{};
    FSSpec sittingSpec{};
    SInt32 id = 0;
    if (!files::FolderID(hot, &hotSpec.vRefNum, &id))
        return 2;
    hotSpec.parID = id;
    if (!files::FolderID(sitting, &sittingSpec.vRefNum, &id))
        return 2;
    sittingSpec.parID = id;
    handler.SetHotFolderFSSpec(hotSpec);
    handler.SetStartSittingFSSpec(sittingSpec);

    // Bounded: a poll that takes nothing for this many rounds ends the run with a failure.
    int idle = 0;
    while (HoldsPictures(hot) && idle < 2000) {
        const SInt16 before = handler.GetNumberOfFiles();
        handler.Check4NewFiles();
        idle = handler.GetNumberOfFiles() == before ? idle + 1 : 0;
    }
    std::printf("%d\n", int(handler.GetNumberOfFiles()));
    handler.ClearFileList();
    setCurrentInputHandler(nullptr);
    return HoldsPictures(hot) ? 1 : 0;
}
