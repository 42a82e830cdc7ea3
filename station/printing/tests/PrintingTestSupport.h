// What the printing tests share: a temporary folder tree with a spool folder set as the print server's, the
// station's resources, scripted alerts and a virtual clock, all taken away after each test.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "platform/testing/VirtualClock.h"
#include "station/printing/PrintServerFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class PrintingTest : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-printing");
        SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        fSavedFolders = *getMyPrintServerPrefs();
        setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
        std::filesystem::create_directories(spool());
        useSpoolFolder(spool());
    }
    void TearDown() override {
        *getMyPrintServerPrefs() = fSavedFolders;
        SetResourcesFolders({});
        removeTree();
    }

    std::filesystem::path spool() const { return tree() / "Spool"; }
    void useSpoolFolder(const std::filesystem::path& folder) {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(folder, &v, &id);
        getMyPrintServerPrefs()->spoolVRefNum = v;
        getMyPrintServerPrefs()->spoolDirID = id;
    }
    // The messages the alerts showed, in order.
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& r : alerts->requests())
            shown.push_back(r.message);
        return shown;
    }

    ScopedScriptedAlerts alerts;
    ScopedVirtualClock clock;

private:
    tPrintServerPrefs fSavedFolders;
};
