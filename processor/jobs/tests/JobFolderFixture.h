// A spool folder in a temporary folder for the tests of the job road: its print-jobs, unknown-jobs, finished-jobs
// and images folders made through the catalog and stored in the print-server record, and small job files dropped
// into the print-jobs folder as the station leaves them.
#pragma once

#include "foundation/FileLookup.h"
#include "platform/files/Files.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/jobs/TSortedFileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class JobFolderTest : public testing::Test {
protected:
    void SetUp() override {
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        std::filesystem::create_directories(fTemp.path() / "spool");
        SInt16 volume = 0;
        SInt32 spool = 0;
        ASSERT_TRUE(files::FolderID(fTemp.path() / "spool", &volume, &spool));
        tPrintServerPrefs& prefs = *getMyPrintServerPrefs();
        setMyPrintServerPrefToFactoryDefaults(&prefs);
        prefs.spoolVRefNum = volume;
        prefs.spoolDirID = spool;
        prefs.printJobsVRefNum = prefs.unknownJobsVRefNum = prefs.finishedJobsVRefNum = prefs.imagesVRefNum = volume;
        prefs.printJobsDirID = make("jobs", volume, spool);
        prefs.unknownJobsDirID = make("unknown", volume, spool);
        prefs.finishedJobsDirID = make("finished", volume, spool);
        prefs.imagesDirID = make("images", volume, spool);
        prefs.rescanJobFolder = 0;
        gJobFileList = new TSortedFileList;
        ForceJobFolderListing();
    }
    void TearDown() override {
        delete gJobFileList;
        gJobFileList = nullptr;
        setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
    }

    static SInt32 make(const char* name, SInt16 volume, SInt32 parent) {
        FSSpec folder{};
        createNewFolder(CStr255_AC(name), volume, parent, &folder);
        return folder.parID;
    }

    std::filesystem::path folder(const char* name) const { return fTemp.path() / "spool" / name; }
    std::filesystem::path allFiles() const { return folder("jobs") / kJobFolderName; }

    // A job file as the station leaves it, with its creation date (seconds since 1970) when given.
    void drop(const std::string& name, double created = 0, const std::filesystem::path& where = {}) {
        const std::filesystem::path file = (where.empty() ? folder("jobs") : where) / name;
        std::ofstream(file) << "job " << name;
        if (created != 0) {
            ASSERT_EQ(files::SetCreationDate(file, created), noErr) << name;
        }
    }

    // A modification time to pin a folder's at: a minute ahead of the clock, so that the file layer never trusts an
    // earlier listing of the folder during the test (it trusts only listings of folders unchanged for a while; a
    // time just behind the clock ages past that when a loaded machine holds the test up), with a fraction that a
    // double keeps.
    static double RecentTime() {
        const double now =
            double(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                       .count());
        return now + 60.5;
    }

    // The names of the visible files of a folder, sorted.
    static std::vector<std::string> names(const std::filesystem::path& where) {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(where, ec))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("._", 0) != 0)
                found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The queue's names, front first.
    static std::vector<std::string> queued() {
        std::vector<std::string> found;
        for (ArrayIndex_AC i = 1; i <= gJobFileList->GetSize(); ++i)
            found.push_back(gJobFileList->FileAt(i)->GetName().ToString());
        return found;
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;
};
