// What the customer database's tests share: a temporary tree with the school database folder in it, folder
// references of its folders, and database files of the station's own type and creator.
#pragma once

#include "platform/testing/TempFileTree.h"
#include "station/orders/SchoolDatabase.h"

#include <filesystem>
#include <string>

class SchoolDatabaseTree : protected filetest::TempFileTree {
protected:
    std::filesystem::path dbFolder() const { return tree() / "NELV DATABASE FOLDER"; }
    void makeSchoolTree(const std::string& prefix) {
        makeTree(prefix);
        std::filesystem::create_directories(dbFolder());
    }
    // The folder's reference: its volume and its own ID.
    FSSpec folderRef(const std::filesystem::path& folder) {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(folder, &v, &id);
        FSSpec spec{};
        spec.vRefNum = v;
        spec.parID = id;
        return spec;
    }
    // A school's database file with these bytes, typed as the station's.
    void writeSchool(const std::string& name, const std::string& bytes) {
        filetest::writeFile(dbFolder() / name, bytes);
        FSSpec spec = specIn(dbFolder(), name);
        FInfo info{};
        FSpGetFInfo(&spec, &info);
        info.fdType = kDatabaseFileType;
        info.fdCreator = kDatabaseFileCreator;
        FSpSetFInfo(&spec, &info);
    }
};
