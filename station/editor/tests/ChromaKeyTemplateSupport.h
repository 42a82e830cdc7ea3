// What the chroma-key template browser's tests share: a station of their own whose templates folder and chroma-key
// templates folder lie in a temporary folder, and chroma-key templates written there as real layouts (a page of
// one colour) or as plain files of a given type.
#pragma once

#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/OneUpPrefs.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace cktemplatetest {

namespace fs = std::filesystem;

// The user defaults of a domain of its own, the templates folder "Templates" and the chroma-key templates folder
// "CK Templates" in the root, while it lives; the default category is "Default ChromaKey Folder".
class OwnTemplateFolders {
public:
    OwnTemplateFolders(const fs::path& root, const std::string& domain) : fRoot(root) {
        fs::create_directories(root / "defaults");
        fs::create_directories(root / "Templates");
        fs::create_directories(root / "CK Templates" / kDefaultChromaKeyFolderName);
        cocoa::SetUserDefaultsFolder(root / "defaults");
        cocoa::SetApplicationDomain(domain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.templatesFolder = [this] { return setupwindowstest::FolderOf(fRoot / "Templates"); };
        readers.oneUpTemplatesFolder = [this] { return setupwindowstest::FolderOf(fRoot / "CK Templates"); };
        readers.applicationFolder = [this] { return setupwindowstest::FolderOf(fRoot); };
        InstallStationFolderReaders(readers);
        setMyNewOneUpPrefToFactoryDefaults(getMyNewOneUpPrefs());
    }
    ~OwnTemplateFolders() {
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }
    OwnTemplateFolders(const OwnTemplateFolders&) = delete;
    OwnTemplateFolders& operator=(const OwnTemplateFolders&) = delete;

    fs::path Templates() const { return fRoot / "Templates"; }
    fs::path Category(const std::string& name) const { return fRoot / "CK Templates" / name; }

private:
    fs::path fRoot;
};

inline FSSpec SpecIn(const fs::path& folder, const std::string& name) {
    FSSpec spec = setupwindowstest::FolderOf(folder);
    FSSpec file{};
    EXPECT_EQ(FSMakeFSSpec(spec.vRefNum, spec.parID, CStr255_AC(name.c_str()).Ptr(), &file), noErr) << name;
    return file;
}

inline void SetType(const fs::path& folder, const std::string& name, OSType type) {
    FSSpec file = SpecIn(folder, name);
    FInfo info{};
    EXPECT_EQ(FSpGetFInfo(&file, &info), noErr);
    info.fdType = type;
    info.fdCreator = FOUR_CHAR_CODE("HVKz");
    EXPECT_EQ(FSpSetFInfo(&file, &info), noErr);
}

// A file of that type holding some text (no layout).
inline void WriteTyped(const fs::path& folder, const std::string& name, OSType type) {
    fs::create_directories(folder);
    std::ofstream(folder / name) << "not a layout";
    SetType(folder, name, type);
}

// A chroma-key template of 5 by 4 inches whose whole page is the colour.
inline void WriteTemplate(const fs::path& folder, const std::string& name, RGBColor colour,
                          OSType type = FOUR_CHAR_CODE("tmp2")) {
    fs::create_directories(folder);
    const SInt32 width = 360, height = 288;
    CList_AC objects;
    TBackColorObject* back = TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(width), LayoutFixed(height)));
    back->fColor = colour;
    objects.InsertLast(back);
    tLayoutPage layout;
    layout.pageWidth = width;
    layout.pageHeight = height;
    layout.widthInches = Float32(width) / 72;
    layout.heightInches = Float32(height) / 72;
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, layout, objects);
    DeleteLayoutObjectList(&objects);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.GetBuffer().data()), std::streamsize(stream.GetBuffer().size()));
    SetType(folder, name, type);
}

} // namespace cktemplatetest
