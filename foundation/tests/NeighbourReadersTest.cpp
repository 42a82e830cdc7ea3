// The seams through which the foundation reads its neighbours: each owner installs only what it holds, and a
// reader that nobody installed gives the answer its header names and is reported under its slot's name.
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"

#include <gtest/gtest.h>

namespace {

TEST(NeighbourReaders, BeforeStartUpEachReaderAnswersNothing) {
    // The recorder has to exist before the first read, since the list below must hold every one of
    // them.
    const RecordedEmptyHookReads reads;
    EXPECT_EQ(NamingBaseName().namingMode, 0);
    EXPECT_EQ(NamingBaseName().digitCount, 0);
    EXPECT_EQ(NamingLocationNumber(), 0);
    EXPECT_TRUE(NamingSittingFolderName().IsEmpty());
    EXPECT_FALSE(NamingIsPictureFile(CStr255_AC("a.jpg")));
    // The unary plus passes a plain value, because EXPECT_EQ would otherwise bind a reference to
    // the struct's field.
    EXPECT_EQ(+StationTemplatesFolder().parID, 0);
    EXPECT_TRUE(StationOneUpTemplateFolderName().IsEmpty());
    EXPECT_TRUE(StationFolderVolumes().empty());
    // One entry per read, in call order and with repeats kept: baseName was read twice above, so
    // it stands here twice.
    EXPECT_EQ(reads.slots(),
              (std::vector<std::string>{
                  "NamingSettingsReaders.baseName", "NamingSettingsReaders.baseName",
                  "NamingSettingsReaders.locationNumber", "NamingSettingsReaders.currentSittingFolderName",
                  "NamingSettingsReaders.isPictureFile", "StationFolderReaders.templatesFolder",
                  "StationFolderReaders.oneUpTemplateFolderName", "StationFolderReaders.folderVolumes"}));
}

TEST(NeighbourReaders, AnOwnerInstallingItsReadersLeavesTheOthersOwn) {
    NamingSettingsReaders settings;
    settings.locationNumber = [] { return SInt16(7); };
    InstallNamingSettingsReaders(settings);
    // This second set leaves locationNumber empty. Installing it must fill only
    // currentSittingFolderName, so the 7 from the first owner is still answered below. If an empty
    // slot overwrote a filled one, the result would depend on the order in which owners start up.
    NamingSettingsReaders input;
    input.currentSittingFolderName = [] { return CStr255_AC("Sitting 1"); };
    InstallNamingSettingsReaders(input);
    EXPECT_EQ(NamingLocationNumber(), 7);
    EXPECT_EQ(NamingSittingFolderName().ToString(), "Sitting 1");
    // The readers outlive a test unless they are reset. Afterwards the location number falls back
    // to 0 and the read is reported again.
    ResetNamingSettingsReaders();
    {
        const RecordedEmptyHookReads reads;
        EXPECT_EQ(NamingLocationNumber(), 0);
        EXPECT_EQ(reads.slots(), std::vector<std::string>{"NamingSettingsReaders.locationNumber"});
    }

    StationFolderReaders shell;
    shell.templatesFolder = [] {
        FSSpec folder{};
        folder.parID = 30;
        return folder;
    };
    InstallStationFolderReaders(shell);
    StationFolderReaders prefs;
    // Sets a different slot from the one above, so both answers must be available together after
    // the two installs.
    prefs.sittingDirectoryVolume = [] { return SInt16(-2); };
    InstallStationFolderReaders(prefs);
    EXPECT_EQ(+StationTemplatesFolder().parID, 30);
    EXPECT_EQ(StationSittingDirectoryVolume(), -2);
    ResetStationFolderReaders();

    int served = 0, redrawn = 0;
    ShellCalls serve;
    serve.serveEventsOnce = [&] { ++served; };
    InstallShellCalls(serve);
    ShellCalls redraw;
    redraw.redrawAllWindows = [&] { ++redrawn; };
    InstallShellCalls(redraw);
    ShellServeEventsOnce();
    ShellRedrawAllWindows();
    EXPECT_EQ(served, 1);
    EXPECT_EQ(redrawn, 1);
    // The installed calls hold references to served and redrawn, so they must be removed before
    // those locals go out of scope.
    ResetShellCalls();
}

} // namespace
