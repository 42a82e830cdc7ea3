// What the settings panels' tests share: a window to build a panel in from its view description over the
// station's resources (PanelWindowFixture), and on top of it a station world of their own in a temporary tree
// (PanelFixture: user defaults under a domain of the suite's, the application and templates folders, no preview
// window open, a folder chooser that records its prompts and answers with the folder queued in fNextFolder or a
// cancel, the classes registered and the records read).
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/FileLookup.h"
#include "foundation/StationFolders.h"
#include "foundation/StoredRecords.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/AllPreferences.h"
#include "prefs/FolderReferences.h"
#include "prefs/HeldFolderAliases.h"
#include "prefs/tests/PrefsTestSupport.h"
#include "prefspanels/PrefsClasses.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMasterDirectoryWindow.h"
#include "widgets/WidgetClasses.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace paneltest {

namespace fs = std::filesystem;

// A window to build a settings panel in from its view description, over the station's resources.
class PanelWindowFixture : public FrameworkFixture {
protected:
    // While the next modal window is posed (a dialog posed over it too): `act` on it, then its dismissal by
    // `answer`. Answers whether it came.
    static std::function<bool()> whenModalPosed(std::function<void(TWindow*)> act, IDType answer) {
        auto came = std::make_shared<bool>(false);
        gApplication->PostCommand(new TWhileModal(
            [act, answer, came] {
                TWindow* modal = gApplication->GetModalWindow();
                if (modal == nullptr)
                    return false;
                *came = true;
                act(modal);
                modal->Dismiss(answer);
                return true;
            },
            std::chrono::steady_clock::now() + std::chrono::seconds(20)));
        return [came] { return *came; };
    }
    PanelWindowFixture() : FrameworkFixture(fs::path(NELV_TEST_DATA_DIR)) {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }
    ~PanelWindowFixture() override { SetResourcesFolders({}); }
    // Once the suite's classes are registered.
    void openWindow() { fWindow = OpenWindow<TWindow>(9600); }
    // The panel and its window go first (closing a panel writes its views back), then the suite's own records are
    // put back (resetRecords), then what the fixture set up.
    void TearDown() override {
        closePanel();
        if (fWindow != nullptr)
            fWindow->Close();
        fWindow = nullptr;
        resetRecords();
    }
    // What the suite's tests changed in the records, put back for the tests that follow.
    virtual void resetRecords() {}

    // The panel shown before goes first, as when another row of the settings list is chosen.
    template <class Panel> Panel* openPanel(SInt16 view) {
        closePanel();
        auto* panel = dynamic_cast<Panel*>(
            gViewServer->DoCreateViews(nullptr, fWindow->FindSubView(ID("view")), view, CLongPoint_AC(1, 18)));
        EXPECT_NE(panel, nullptr);
        fPanel = panel;
        return panel;
    }
    // What the preferences window does when the panel goes.
    void closePanel() {
        if (fPanel == nullptr)
            return;
        fPanel->GetSuperView()->RemoveSubView(fPanel);
        delete fPanel;
        fPanel = nullptr;
    }
    // While the next modal window is posed: the action on it, then its dismissal by `dismisser`.
    void whenPosed(std::function<void(TWindow*)> action, IDType dismisser) {
        fClock->schedule(TickCount() + 5, [this, action, dismisser] {
            TWindow* window = fApp->GetFrontWindow();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->IsModal());
            action(window);
            window->Dismiss(dismisser);
        });
    }

    TWindow* fWindow = nullptr;
    TView* fPanel = nullptr;
};

// The panel window over a station world of the suite's own.
class PanelFixture : public PanelWindowFixture, protected filetest::TempFileTree {
protected:
    // `folders` are made in the tree besides "defaults" and "Templates"; `beforeReading` runs just before the
    // records are read, for a suite whose record must start from nothing.
    PanelFixture(const char* treeName, const char* domain, std::initializer_list<const char*> folders,
                 const std::function<void()>& beforeReading = {}) {
        makeTree(treeName);
        fs::create_directories(tree() / "defaults");
        fs::create_directories(tree() / "Templates");
        for (const char* f : folders)
            fs::create_directories(tree() / f);
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain(domain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        StationFolderReaders readers;
        readers.applicationFolder = [this] { return prefstest::FolderSpec(tree()); };
        readers.templatesFolder = [this] { return prefstest::FolderSpec(tree() / "Templates"); };
        InstallStationFolderReaders(readers);
        SetPreviewWindowOpenQuery([] { return false; });
        InstallFolderChooser([this](SInt16& volume, SInt32& directory, bool, SInt16 prompt) {
            fPrompts.push_back(prompt);
            if (!fNextFolder)
                return false;
            volume = fNextFolder->vRefNum;
            directory = fNextFolder->parID;
            return true;
        });
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
        if (beforeReading)
            beforeReading();
        ReadPreferences();
        openWindow();
    }
    ~PanelFixture() override {
        DropHeldFolderAliases();
        InstallFolderChooser({});
        SetPreviewWindowOpenQuery(nullptr);
        ResetStationFolderReaders();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        removeTree();
    }
    // The folder the stored alias names now, as its own ID.
    std::optional<SInt32> storedAliasFolder(SInt16 aliasID) {
        FSSpec spec{};
        if (!validateIfAliasHandle(spec, aliasID))
            return std::nullopt;
        return GetFolderDirID(spec);
    }
    // The folder a record names, as its own ID.
    static SInt32 folderOf(const tFolderFSSpec& f) {
        FSSpec spec{};
        spec.vRefNum = f.vRefNum;
        spec.parID = f.parID;
        std::memcpy(spec.name, f.name, sizeof spec.name);
        return GetFolderDirID(spec);
    }

    std::optional<FSSpec> fNextFolder;
    std::vector<SInt16> fPrompts;
};

} // namespace paneltest
