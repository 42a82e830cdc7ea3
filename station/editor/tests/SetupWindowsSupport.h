// What the tests of the canvas, package and overlay windows share: a station of their own in a temporary folder
// (its user defaults and its templates folder), folder references, Pascal texts and templates of one colour with
// their thumbnails.
#pragma once

#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/TempFolder.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace setupwindowstest {

// The station's way of naming a folder: its volume and its own ID in the parent field.
inline FSSpec FolderOf(const std::filesystem::path& folder) {
    FSSpec spec{};
    SInt32 id = 0;
    EXPECT_TRUE(files::FolderID(folder, &spec.vRefNum, &id)) << folder;
    spec.parID = id;
    return spec;
}

inline void SetPascal(unsigned char* field, const std::string& text) {
    field[0] = UInt8(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// A 6 x 4 inch template in the folder whose left two thirds are the colour, with its thumbnail.
inline void WriteColouredTemplate(const std::filesystem::path& folder, const std::string& name, RGBColor color) {
    CList_AC objects;
    TBackColorObject* back = TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(288), LayoutFixed(288)));
    back->fColor = color;
    objects.InsertLast(back);
    tLayoutPage layout;
    layout.pageWidth = 432;
    layout.pageHeight = 288;
    layout.widthInches = 6;
    layout.heightInches = 4;
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, layout, objects);
    DeleteLayoutObjectList(&objects);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetBuffer().size()));
    FSSpec spec = FolderOf(folder);
    SetPascal(spec.name, name);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    info.fdType = FOUR_CHAR_CODE("tmpl");
    info.fdCreator = FOUR_CHAR_CODE("HVKz");
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    TFile file(spec);
    file.SetFileType(FOUR_CHAR_CODE("tmpl"));
    file.SetFileCreator(FOUR_CHAR_CODE("HVKz"));
    file.SetUsesForks(true, true);
    file.SetPermissions(fsRdWrPerm);
    ASSERT_EQ(file.OpenFile(), noErr);
    createThumbnail4TemplateFile(&file);
}

// The user defaults of a domain of its own and the templates folder "Templates", both in the temporary folder,
// while it lives.
class OwnStation {
public:
    OwnStation(const std::filesystem::path& root, const std::string& domain) : fRoot(root) {
        std::filesystem::create_directories(root / "defaults");
        std::filesystem::create_directories(root / "Templates");
        cocoa::SetUserDefaultsFolder(root / "defaults");
        cocoa::SetApplicationDomain(domain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.templatesFolder = [this] { return FolderOf(fRoot / "Templates"); };
        readers.applicationFolder = [this] { return FolderOf(fRoot); };
        InstallStationFolderReaders(readers);
    }
    ~OwnStation() {
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }
    OwnStation(const OwnStation&) = delete;
    OwnStation& operator=(const OwnStation&) = delete;

private:
    std::filesystem::path fRoot;
};

} // namespace setupwindowstest
