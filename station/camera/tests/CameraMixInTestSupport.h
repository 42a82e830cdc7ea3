// What the tests of the camera mix-in's own roads share: a camera handler on a real input side (image list, sitting
// folder) whose camera gives a coloured preview, a folder tree with a hot folder and a sitting folder, the framework
// with the station's view descriptions, scripted alerts, a listener of the image list and the print counts heard.
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/NamingSettings.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/MDependable_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/InputPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "prefspanels/PreferenceWidgets.h"
#include "prefspanels/PrefsClasses.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TCameraInputHandler.h"
#include "station/input/TImageFileList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace mixintest {

namespace fs = std::filesystem;

// A camera whose preview is a coloured picture held by the current-image cache, as a camera's preview is.
class TPreviewCameraHandler : public TCameraInputHandler {
public:
    GWorldPtr GetPreviewImageFromCameraNew(FSSpec*) override {
        ++previewsAsked;
        if (!withPreview)
            return nullptr;
        GWorldPtr world = colouredPicture(320, 240);
        SetCurrentImageGWorldPtr(world, 1, 0, 0);
        return world;
    }
    void CleanupImageFromCameraBody() override { ++cleanups; }
    SInt32 GetIdleFrequency() const override { return 45; }
    bool NeedsToPrint() const { return fNeedToPrint; }
    void ResetNeedToPrint() { fNeedToPrint = false; }

    // Blue above, orange below, with a white band between: a picture one sees is shown whole.
    static GWorldPtr colouredPicture(SInt16 width, SInt16 height) {
        const Rect bounds{0, 0, height, width};
        GWorldPtr world = myNewGWorld(&bounds);
        if (world == nullptr)
            return nullptr;
        PixMapHandle pixMap = GetGWorldPixMap(world);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<UInt32*>(GetPixBaseAddr(pixMap) + std::ptrdiff_t(y) * GetPixRowBytes(pixMap));
            const bool band = y > height * 9 / 20 && y < height * 11 / 20;
            for (int x = 0; x < width; ++x)
                row[x] = band             ? ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF)
                         : y < height / 2 ? ARGBPixel(0xFF, 0x20, 0x50, UInt8(0x80 + x * 0x7F / width))
                                          : ARGBPixel(0xFF, 0xF0, UInt8(0x80 + x * 0x40 / width), 0x20);
        }
        return world;
    }

    bool withPreview = true;
    int previewsAsked = 0;
    int cleanups = 0;
};

class Listener : public MDependable_AC {
public:
    void DoUpdate(long change, MDependable_AC*, void*, CDependencySpace_AC*) override { heard.push_back(change); }
    std::vector<long> heard;
};

class CameraMixIn : public testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-camera-mixin");
        fs::create_directories(tree() / "hot");
        fs::create_directories(tree() / "Sitting 12");
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterPrefsClasses();

        savedInput = *getMyInputPrefs();
        savedStart = *getMyStartSittingPrefs();
        std::memcpy(&savedExternalUse, getMyExternalVideoPref(), sizeof savedExternalUse);
        getMyInputPrefs()->inputType = 2;
        getMyInputPrefs()->sourceKind = kCameraSourceKind;
        getMyInputPrefs()->schoolPhotography = 0;
        getMyInputPrefs()->confirmNewImages = 1;
        setExternalMonitors(false);
        *getBaseNamePrefPtr() = tBaseNameStruct{};
        getBaseNamePrefPtr()->namingMode = 4;
        getBaseNamePrefPtr()->digitCount = 4;
        getBaseNamePrefPtr()->padWithZeros = 1;
        NamingSettingsReaders naming;
        naming.baseName = [] { return getBaseNamePrefPtr(); };
        naming.locationNumber = [] { return SInt16(0); };
        InstallNamingSettingsReaders(naming);

        savedCalls = SetInputHandlerCalls({});
        InputHandlerCalls calls = savedCalls;
        calls.setIdleFrequency = [this](SInt32 ticks) { idle.push_back(ticks); };
        calls.addToPrintCount = [this](SInt32 quantity, SInt16 kind, SInt32 a, SInt32 b) {
            counts.push_back({quantity, kind, a, b});
        };
        calls.showOnExternalMonitors = [this](const CStr255_AC& name, GWorldPtr picture) {
            const Rect bounds = picture != nullptr ? myGetPortRect(picture) : Rect{};
            onMonitors.push_back({name.ToString(), bounds.right - bounds.left, bounds.bottom - bounds.top});
        };
        SetInputHandlerCalls(calls);

        handler = std::make_unique<TPreviewCameraHandler>();
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "Sitting 12", &v, &id);
        FSSpec sitting{};
        sitting.vRefNum = v;
        sitting.parID = id;
        handler->SetStartSitting(true);
        handler->SetStartSittingFSSpec(sitting);
        handler->GetFileList()->AddDependent(&listener);
    }
    void TearDown() override {
        handler->GetFileList()->RemoveDependent(&listener);
        handler.reset();
        DisposeCurrentImageGWorldPtr();
        SetInputHandlerCalls(savedCalls);
        ResetNamingSettingsReaders();
        *getMyInputPrefs() = savedInput;
        *getMyStartSittingPrefs() = savedStart;
        std::memcpy(getMyExternalVideoPref(), &savedExternalUse, sizeof savedExternalUse);
        fApp.reset();
        ClearMenuBar();
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        removeTree();
    }

    static void setExternalMonitors(bool on) {
        const SInt16 use = on ? 1 : 0;
        std::memcpy(getMyExternalVideoPref(), &use, sizeof use);
    }
    // The folder keeps its ID (the handler's sitting folder is known by it); what it holds goes.
    static void emptyFolder(const fs::path& folder) {
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
    }
    // The names of a folder's files on the disk.
    static std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        // The file layer's "._" companions of the Finder information are not files of their own.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.push_back(fs::relative(entry.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : alerts->requests())
            texts.push_back(request.message);
        return texts;
    }
    // The texts of the posed window's fields 'name', 'fold' and 'imag'.
    static std::array<std::string, 3> fieldsOf(TWindow* window) {
        std::array<std::string, 3> texts;
        const IDType ids[] = {ID("name"), ID("fold"), ID("imag")};
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(ids[i])))
                texts[i] = text->GetText().ToString();
        return texts;
    }

    ScopedScriptedAlerts alerts;
    std::unique_ptr<TApplication> fApp;
    std::unique_ptr<TPreviewCameraHandler> handler;
    Listener listener;
    std::vector<SInt32> idle;
    std::vector<std::array<SInt32, 4>> counts;
    // The pictures handed to the external monitors: file name, width and height.
    struct OnMonitors {
        std::string name;
        int width, height;
        bool operator==(const OnMonitors&) const = default;
    };
    std::vector<OnMonitors> onMonitors;
    InputHandlerCalls savedCalls;
    tInputPrefs savedInput{};
    tStartSittingPrefStruct savedStart{};
    SInt16 savedExternalUse = 0;
};

} // namespace mixintest
