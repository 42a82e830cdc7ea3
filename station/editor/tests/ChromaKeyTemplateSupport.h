// What the chroma-key template browser's tests share: a station of their own whose templates folder and chroma-key
// templates folder lie in a temporary folder, and chroma-key templates written there as real layouts (a page of
// one colour) or as plain files of a given type.
#pragma once

#include "foundation/StationFolders.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TWindow.h"
#include "prefs/OneUpPrefs.h"
#include "station/editor/ChromaKeyTemplates.h"
#include "station/editor/tests/SetupWindowsSupport.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The names of a pane's templates, in its order.
inline std::vector<std::string> Names(TChromakeyFolderContentsView& pane) {
    std::vector<std::string> names;
    for (SInt16 row = 1; row <= pane.CountTemplates(); ++row)
        names.push_back(
            std::string(reinterpret_cast<const char*>(pane.TemplateAt(row).name + 1), pane.TemplateAt(row).name[0]));
    return names;
}

// The pop-up's item of that text chosen, as the operator's choice reports it to the window.
inline void ChooseItem(TWindow& window, IDType popupID, const std::string& text) {
    auto* popup = dynamic_cast<TPopup*>(window.FindSubView(popupID));
    ASSERT_NE(popup, nullptr);
    for (SInt16 item = 1; item <= popup->CountItems(); ++item) {
        CStr255_AC shown;
        popup->GetItemText(item, shown);
        if (shown.ToString() == text) {
            popup->SetCurrentItem(item, true);
            window.DoEvent(mPopupHit, popup, nullptr);
            return;
        }
    }
    ADD_FAILURE() << "no item " << text;
}

// A double click in the cell of the list.
inline void DoubleClick(TGridView& list, SInt16 column, SInt16 row) {
    CLongRect_AC cell;
    list.GetCellRect(GridCell(column, row), cell);
    CLongPoint_AC at(cell.left + 10, cell.top + 10);
    EventRecord record{};
    record.what = mouseDown;
    TToolboxEvent doubleClick(record, 2);
    list.DoMouseCommand(at, &doubleClick, CPoint_AC(2, 2));
}

} // namespace cktemplatetest
