// What the tests of the input handlers share: a temporary folder tree with pictures in it, a current input
// handler that takes them, a listener that records the image list's change messages, and scripted windows.
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/MDependable_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/ScriptedAlerts.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/tests/InputFileTree.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace inputtest {

// One change message as a dependent heard it.
struct HeardChange {
    long code;
    const void* object;
    bool operator==(const HeardChange& other) const { return code == other.code && object == other.object; }
};

inline std::ostream& operator<<(std::ostream& out, const HeardChange& change) {
    return out << "{" << change.code << ", " << change.object << "}";
}

class RecordingListener : public MDependable_AC {
public:
    void DoUpdate(long change, MDependable_AC*, void* object, CDependencySpace_AC*) override {
        heard.push_back({change, object});
    }
    std::vector<long> codes() const {
        std::vector<long> result;
        for (const HeardChange& change : heard)
            result.push_back(change.code);
        return result;
    }
    std::vector<HeardChange> heard;
};

// Answers the modal windows from a queue and records which windows were asked, with their presets.
struct ScriptedWindows {
    std::deque<tChoiceAnswer> answers;
    std::vector<std::pair<SInt16, tChoiceAnswer>> asked;
    std::vector<std::string> titles;

    void install() {
        InputHandlerCalls calls;
        calls.poseWindow = [this](SInt16 view, const tChoiceAnswer& preset, const CStr255_AC& title) {
            asked.emplace_back(view, preset);
            titles.push_back(title.ToString());
            if (answers.empty())
                return tChoiceAnswer{};
            tChoiceAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
        SetInputHandlerCalls(std::move(calls));
    }
};

inline tChoiceAnswer okAnswer(OSType selection) {
    tChoiceAnswer answer;
    answer.dismisser = FOUR_CHAR_CODE("ok  ");
    answer.selection = selection;
    return answer;
}

// The order-file rule the handlers ask for (InputCustomerCalls.studentOrderFile): the order part's own where the
// test binary links it (a fixture passes findStudentOrderFile), else a stand-in for it, since this folder's tests
// cannot link the order part: the picture's name followed by ".info", else ".i", beside it.
using OrderFileRule = bool (*)(const FSSpec& picture, FSSpec& orderFile);
inline bool standInOrderFileRule(const FSSpec& picture, FSSpec& orderFile) {
    const std::string name(reinterpret_cast<const char*>(picture.name + 1), picture.name[0]);
    for (const char* suffix : {".info", ".i"}) {
        FSSpec candidate{};
        FInfo info{};
        if (FSMakeFSSpec(picture.vRefNum, picture.parID, CStr255_AC((name + suffix).c_str()), &candidate) == noErr &&
            FSpGetFInfo(&candidate, &info) == noErr) {
            orderFile = candidate;
            return true;
        }
    }
    return false;
}

class InputHandlerTree : public InputFileTree {
protected:
    explicit InputHandlerTree(OrderFileRule orderFileRule = standInOrderFileRule) : fOrderFileRule(orderFileRule) {}
    void SetUp() override {
        InputFileTree::SetUp();
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/common",
                             fs::path(NELV_SOURCE_DIR) / "station/input/tests/resources"});
        InputHandlerSettings() = tInputHandlerSettings{};
        SetInputHandlerCalls(InputHandlerCalls{});
        setInputKeepImageProperties(0);
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 0;
        getMyNewOneUpPrefs()->newColorAdjust = 1;
        setCurrentInputHandler(&handler);
        list()->AddDependent(&listener);
        // What the station's start-up installs below the input handlers: the shell's event calls, the
        // application folder (the tree) and the start-sitting base name.
        ShellCalls shell;
        shell.serveEventsOnce = [] {};
        shell.redrawAllWindows = [] {};
        InstallShellCalls(shell);
        StationFolderReaders folders;
        folders.applicationFolder = [this] {
            FSSpec ref = specIn(tree(), "app");
            SInt16 v = 0;
            SInt32 id = 0;
            fs::create_directories(tree() / "app");
            files::FolderID(tree() / "app", &v, &id);
            ref.vRefNum = v;
            ref.parID = id;
            return ref;
        };
        InstallStationFolderReaders(folders);
        NamingSettingsReaders naming;
        naming.baseName = [] { return getBaseNamePrefPtr(); };
        naming.locationNumber = [] { return SInt16(0); };
        InstallNamingSettingsReaders(naming);
        InputCustomerCalls customers;
        customers.studentOrderFile = fOrderFileRule;
        InstallInputCustomerCalls(customers);
    }
    void TearDown() override {
        list()->RemoveDependent(&listener);
        handler.ClearFileList();
        setCurrentInputHandler(nullptr);
        ResetShellCalls();
        ResetStationFolderReaders();
        ResetNamingSettingsReaders();
        ResetInputCustomerCalls();
        SetInputHandlerCalls(InputHandlerCalls{});
        InputHandlerSettings() = tInputHandlerSettings{};
        setInputKeepImageProperties(0);
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        InputFileTree::TearDown();
    }

    TImageFileList* list() { return handler.GetFileList(); }

    // A folder of the tree (made when missing) and its volume and ID.
    fs::path folder(const std::string& name) {
        fs::create_directories(tree() / name);
        return tree() / name;
    }
    void folderRef(const fs::path& path, SInt16& vRefNum, SInt32& dirID) { folderID(path, &vRefNum, &dirID); }

    // A picture file in `where`, and its FSSpec.
    FSSpec picture(const fs::path& where, const std::string& name, std::string_view data = "JPEG") {
        filetest::writeFile(where / name, data);
        return specIn(where, name);
    }

    // Adds the file through the handler and answers its image.
    TImageFileObject* add(const FSSpec& spec) {
        EXPECT_TRUE(handler.AddFileToList(new TFile(spec))) << filetest::nameOf(spec);
        return list()->ImageAt(list()->GetSize());
    }

    std::vector<std::string> listNames() {
        std::vector<std::string> names;
        for (void* entry : *list())
            names.push_back(static_cast<TImageFileObject*>(entry)->GetFileName().ToString());
        return names;
    }

    std::vector<std::string> namesIn(const fs::path& where) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TAllFilesHandler handler;
    RecordingListener listener;
    ScopedScriptedAlerts alerts;
    OrderFileRule fOrderFileRule;
};

} // namespace inputtest
