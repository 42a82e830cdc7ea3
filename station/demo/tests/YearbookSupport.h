// What the yearbook tests of the station's road share: a folder's file reference, the school database of the
// test's own loaded into the customer database window, and the operator's OK to the database confirmation.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TWindow.h"
#include "station/app/StationFolderTree.h"
#include "station/orders/SchoolDatabase.h"
#include "station/orders/TImportFileWindow.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace yearbooktest {

// An item of a folder (an empty name: the folder itself, by its own ID).
inline FSSpec SpecOf(const std::filesystem::path& folder, const std::string& name) {
    SInt16 v = 0;
    SInt32 id = 0;
    EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
    FSSpec spec{};
    spec.vRefNum = v;
    spec.parID = id;
    spec.name[0] = UInt8(name.size());
    std::memcpy(spec.name + 1, name.data(), name.size());
    return spec;
}

// The school "Lincoln" of these database lines in `databases`, made the school database folder and loaded into
// the customer database window (made when missing); the folder it replaced is kept for Restore.
class SchoolDatabase {
public:
    SchoolDatabase(const std::filesystem::path& databases, const std::string& lines) : fKept(gSchoolDbFolderFSSpec) {
        std::filesystem::create_directories(databases);
        std::ofstream(databases / "Lincoln", std::ios::binary) << lines;
        FSSpec school = SpecOf(databases, "Lincoln");
        FInfo info{};
        FSpGetFInfo(&school, &info);
        info.fdType = kDatabaseFileType;
        info.fdCreator = kDatabaseFileCreator;
        FSpSetFInfo(&school, &info);
        gSchoolDbFolderFSSpec = SpecOf(databases, "");
        fWindow = FindOrCreateImportFileWindow();
        if (fWindow != nullptr)
            fWindow->MyNewSpecify(CStr255_AC("Lincoln"));
    }
    ~SchoolDatabase() {
        if (fWindow != nullptr) {
            fWindow->SetFreeOnClosing(true);
            fWindow->Close();
        }
        gSchoolDbFolderFSSpec = fKept;
    }
    SchoolDatabase(const SchoolDatabase&) = delete;
    SchoolDatabase& operator=(const SchoolDatabase&) = delete;
    TImportFileWindow* Window() const { return fWindow; }

private:
    FSSpec fKept;
    TImportFileWindow* fWindow = nullptr;
};

// Dismisses the customer database's confirmation with OK once it is posed, counting each.
class TConfirmDatabase : public TCommand {
public:
    TConfirmDatabase(int* confirmed, int passes) : fConfirmed(confirmed), fPasses(passes) {}
    void DoIt() override {
        TWindow* window = FindWindowWithIdentifier(FOUR_CHAR_CODE("cfdb"));
        if (window != nullptr && window->IsModal()) {
            ++*fConfirmed;
            window->Dismiss(FOUR_CHAR_CODE("ok  "));
            return;
        }
        if (++fPasses < 100000)
            gApplication->PostCommand(new TConfirmDatabase(fConfirmed, fPasses));
    }

private:
    int* fConfirmed;
    int fPasses;
};

} // namespace yearbooktest
