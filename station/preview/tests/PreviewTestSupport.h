// What the preview window's tests share: a folder of small sample pictures written by the test (a different
// colour scene each: sky, ground and a sun or a block), an input handler whose list holds them, the station's
// lower folders' answers the handler reads, and the preview window made from its description.
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/NamingSettings.h"
#include "foundation/OffscreenImages.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/CanvasCodec.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/tests/InputFileTree.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace previewtest {

namespace fs = std::filesystem;

// The main display and, when asked, monitors of 640 by 480 beside it.
class Displays : public WindowPresenter {
public:
    explicit Displays(int monitors) : fMonitors(monitors) {}
    std::vector<DisplayInfo> GetDisplays() override {
        std::vector<DisplayInfo> displays{{Rect{0, 0, 600, 1000}, true}};
        for (int i = 1; i <= fMonitors; ++i)
            displays.push_back({Rect{0, SInt16(1000 + (i - 1) * 640), 480, SInt16(1000 + i * 640)}, false});
        return displays;
    }

private:
    int fMonitors;
};

struct SampleScene {
    const char* name;
    UInt8 sky[3], ground[3], thing[3];
    bool portrait;
};
inline constexpr SampleScene kScenes[] = {
    {"beach.jpg", {90, 160, 230}, {230, 200, 120}, {255, 220, 40}, false},
    {"forest.jpg", {150, 200, 230}, {40, 120, 50}, {120, 70, 30}, true},
    {"sunset.jpg", {250, 120, 60}, {60, 30, 60}, {255, 240, 160}, false},
    {"snow.jpg", {180, 190, 210}, {245, 245, 250}, {200, 30, 40}, false},
};

// A scene of width × height: the sky over the upper part, the ground below, a round sun (landscape) or a block
// (portrait) in the sky.
inline GWorldPtr sceneImage(const SampleScene& scene, SInt16 width, SInt16 height) {
    return inputtest::makeOffscreen(width, height, [&](int x, int y, UInt8* p) {
        const bool sky = y < height * 3 / 5;
        const UInt8* c = sky ? scene.sky : scene.ground;
        const int cx = width * 2 / 3, cy = height / 4, r = std::min<int>(width, height) / 7;
        const bool thing = scene.portrait ? (std::abs(x - width / 3) < r && y > height / 3 && y < height * 4 / 5)
                                          : ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r);
        if (thing)
            c = scene.thing;
        // A light gradient, so that a scaled drawing shows as one.
        const int shade = (y * 40) / height;
        p[0] = 0xFF;
        p[1] = UInt8(std::max(0, c[0] - shade));
        p[2] = UInt8(std::max(0, c[1] - shade));
        p[3] = UInt8(std::max(0, c[2] - shade));
    });
}

class PreviewTree : protected filetest::TempFileTree {
protected:
    void makePreviewTree() {
        makeTree("nelv-preview");
        fs::create_directories(tree() / "app");
        fs::create_directories(tree() / "sitting");
        ShellCalls shell;
        shell.serveEventsOnce = [] {};
        shell.redrawAllWindows = [] {};
        InstallShellCalls(shell);
        StationFolderReaders folders;
        folders.applicationFolder = [this] { return folderRef(tree() / "app"); };
        folders.templatesFolder = [this] { return folderRef(tree() / "app"); };
        folders.oneUpTemplatesFolder = [this] { return folderRef(tree() / "app"); };
        folders.nodesFolder = [this] { return folderRef(tree() / "app"); };
        folders.oneUpTemplateFolderName = [] { return CStr255_AC("CK Templates"); };
        folders.sittingDirectoryVolume = [] { return SInt16(0); };
        folders.folderVolumes = [] { return std::vector<CStr255_AC>{}; };
        InstallStationFolderReaders(folders);
        NamingSettingsReaders naming;
        naming.baseName = [this] { return &fBaseName; };
        naming.locationNumber = [] { return SInt16(0); };
        naming.currentSittingFolderName = [] { return CStr255_AC("sitting"); };
        naming.isPictureFile = [](const CStr255_AC& name) { return name.View().ends_with(".jpg"); };
        InstallNamingSettingsReaders(naming);
        ImageFileReaders images;
        images.jpegQuality = [] { return SInt16(90); };
        images.applyEmbeddedProfile = [] { return SInt16(0); };
        InstallImageFileReaders(images);
        // A picture enlarged on the screen is resampled with the widgets' progress calls.
        InstallResizeProgressHooks();
        SetPreviewWindowOpenQuery([] { return FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier) != nullptr; });
        fSavedPrefs = *getMyPreviewPrefs();
        setCurrentInputHandler(&fHandler);
    }
    void removePreviewTree() {
        fHandler.ClearFileList();
        setCurrentInputHandler(nullptr);
        *getMyPreviewPrefs() = fSavedPrefs;
        SetPreviewWindowOpenQuery(nullptr);
        ResetImageFileReaders();
        ResetNamingSettingsReaders();
        ResetStationFolderReaders();
        ResetShellCalls();
        removeTree();
    }

    // The station's reference of a folder: its volume and its own directory ID.
    FSSpec folderRef(const fs::path& folder) {
        SInt16 v = 0;
        SInt32 id = 0;
        EXPECT_TRUE(files::FolderID(folder, &v, &id)) << folder;
        FSSpec spec{};
        spec.vRefNum = v;
        spec.parID = id;
        return spec;
    }

    // The sample pictures written as JPEG files into the sitting folder and added to the handler's list.
    void addSamplePictures(size_t count, SInt16 longSide = 480) {
        for (size_t i = 0; i < count && i < std::size(kScenes); ++i) {
            const SampleScene& scene = kScenes[i];
            const SInt16 shortSide = SInt16(longSide * 2 / 3);
            GWorldPtr image =
                scene.portrait ? sceneImage(scene, shortSide, longSide) : sceneImage(scene, longSide, shortSide);
            const FSSpec spec = specIn(tree() / "sitting", scene.name);
            ASSERT_EQ(writeGWorldToImageFile(image, spec, kImageKindJPEG, 72), noErr) << scene.name;
            myDisposeGWorld(image, false);
            ASSERT_TRUE(fHandler.AddFileToList(new TFile(spec))) << scene.name;
        }
        fHandler.SetCurrentFile(SInt16(1));
    }
    void markImages(std::initializer_list<SInt16> positions) {
        for (SInt16 n : positions)
            fHandler.GetFileList()->ImageAt(ArrayIndex_AC(n))->MarkImage(true);
    }

    // The preview window from its description, opened, in the settings' default mode.
    TPreviewImageWindow* makePreviewWindow(SInt16 defaultMode = kPreviewModeSingleImage) {
        getMyPreviewPrefs()->defaultPreviewMode = defaultMode;
        getMyPreviewPrefs()->cropMarkKind = 2;
        SetupGlobal4WindowSizes();
        auto* window = dynamic_cast<TPreviewImageWindow*>(gViewServer->NewTemplateWindow(kPreviewWindowView, nullptr));
        EXPECT_NE(window, nullptr);
        if (window != nullptr)
            window->Open();
        return window;
    }

    tBaseNameStruct fBaseName{};
    tPreviewPrefStruct fSavedPrefs{};
    TAllFilesHandler fHandler;
};

} // namespace previewtest
