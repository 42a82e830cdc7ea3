// The shell's folders and calls reach the foundation's file helpers through the readers installed here.
#include "cmake/TestPaths.h"
#include "station/app/FoundationReaders.h"

#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "station/app/ShellGlobals.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a folder reference from the volume and directory id; the name stays empty because the
// struct starts zeroed.
FSSpec folderRef(SInt16 vRefNum, SInt32 dirID) {
    FSSpec ref{};
    ref.vRefNum = vRefNum;
    ref.parID = dirID;
    return ref;
}

class ShellFoundationReaders : public FrameworkFixture {
protected:
    ShellFoundationReaders() : FrameworkFixture(std::filesystem::path(NELV_SOURCE_DIR) / "resources/common") {
        InstallShellFoundationReaders();
    }
    // The readers, the shell calls and the folder globals outlive a test, so they are cleared here
    // to keep these made-up ids out of later tests.
    ~ShellFoundationReaders() override {
        ResetStationFolderReaders();
        ResetShellCalls();
        appvRefNum = 0;
        appDirID = 0;
        gTemplateFSSpec = gTemplateFSSpec2 = gNodeFSSpec = FSSpec{};
    }
};

TEST_F(ShellFoundationReaders, TheFileHelpersReadTheFoldersTheShellFound) {
    appvRefNum = -1;
    appDirID = 20;
    gTemplateFSSpec = folderRef(-1, 30);
    gTemplateFSSpec2 = folderRef(-2, 31);
    gNodeFSSpec = folderRef(-3, 32);
    const FSSpec application = StationApplicationFolder();
    // The unary plus turns the field into a plain value, because EXPECT_EQ binds its arguments to
    // references and a packed field cannot be bound that way.
    EXPECT_EQ(+application.vRefNum, -1);
    EXPECT_EQ(+application.parID, 20);
    struct Case {
        FSSpec (*read)();
        SInt16 vRefNum;
        SInt32 dirID;
    };
    // The three folders have different volumes and ids, so a reader connected to the wrong global
    // would show up: the one-up templates, for example, must give -2 and 31.
    for (const Case& c : {Case{StationTemplatesFolder, -1, 30}, Case{StationOneUpTemplatesFolder, -2, 31},
                          Case{StationNodesFolder, -3, 32}}) {
        const FSSpec folder = c.read();
        EXPECT_EQ(+folder.vRefNum, c.vRefNum);
        EXPECT_EQ(+folder.parID, c.dirID);
    }
    // What the settings hold stays theirs.
    const RecordedEmptyHookReads reads;
    // The shell installs no reader for this one, so the call yields 0 and the empty slot is
    // recorded by name.
    EXPECT_EQ(StationSittingDirectoryVolume(), 0);
    EXPECT_EQ(reads.slots(), std::vector<std::string>{"StationFolderReaders.sittingDirectoryVolume"});
}

TEST_F(ShellFoundationReaders, LongFileOperationsServeEventsAndRedrawThroughTheApplication) {
    int runs = 0;
    fApp->PostCommand(new TCountingCommand(runs));
    // A redraw leaves the posted command waiting, so the count is still 0; the single serving pass
    // after it raises the count to 1.
    ShellRedrawAllWindows();
    EXPECT_EQ(runs, 0);
    ShellServeEventsOnce();
    EXPECT_EQ(runs, 1);
}

} // namespace
