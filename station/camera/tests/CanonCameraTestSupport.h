// What the Canon camera tests share: a folder tree with the miscellaneous and sitting folders, the Canon handler
// installed as the current input and camera handler in a sitting whose pictures are named "Smith", the simulated
// camera plugged in, a listener of the image list's changes, scripted alerts, and the control window's world (the
// framework, the station's view descriptions and a user-defaults folder of its own).
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/ImageFileNames.h"
#include "foundation/NamingSettings.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/MDependable_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SimulatedCamera.h"
#include "platform/testing/SimulatedGPhotoCamera.h"
#include "platform/testing/TempFileTree.h"
#include "platform/testing/VirtualClock.h"
#include "prefs/InputPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
#include "station/camera/CameraInputHandlers.h"
#include "station/camera/CanonCameraSettings.h"
#include "station/camera/TMyCanonCameraControlWindow.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TStartSittingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace canontest {

namespace fs = std::filesystem;

// Runs Canon tests against a real handler that works in a temporary folder tree with a simulated
// camera. SetUp copies the global settings, installs the handler as the current one and plugs the
// camera in last; it makes no call to FindCamera, so a test does that itself. Results are then
// read from the changes heard, the print counts, the alerts and the folders. TearDown puts the
// global state back for the next test. The window fixture builds an application on top, and a
// derived fixture must run the base SetUp first and the base TearDown last.
class Listener : public MDependable_AC {
public:
    void DoUpdate(long change, MDependable_AC*, void*, CDependencySpace_AC*) override { heard.push_back(change); }
    std::vector<long> heard;
};

// Names every picture of the sitting "Smith" with the start number, as the sitting's own start handler does; the
// camera side makes the names free.
class SmithSitting : public TStartSittingHandler {
public:
    explicit SmithSitting(TCameraHandler& camera) : fCamera(camera) {}
    // The test's sitting folder is made already.
    SInt16 ProcessFunction1() override { return 1; }
    // The number passed in is ignored. The extension is asked of the camera handler at each call,
    // so the name follows the camera found at that moment.
    bool GetFileName(long, CStr255_AC& name) override {
        name = createName(CStr255_AC("Smith"), 1, fCamera.GetExtension(), true, 4);
        return true;
    }

private:
    TCameraHandler& fCamera;
};

// Byte i is seed + 7i modulo 256, so seed 10 gives 10, 17, 24. The same arguments give the same
// bytes again, which lets a test compare a copied picture with its source.
inline std::vector<unsigned char> pictureBytes(std::size_t size, unsigned char seed) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
    return bytes;
}

class CanonHandler : public testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-canon");
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        fs::create_directories(tree() / "misc");
        fs::create_directories(tree() / "sitting");
        FSSpec misc = specIn(tree(), "misc");
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "misc", &v, &id);
        // With the folder's own ID as parent, the spec points at files inside misc instead of at
        // misc within the tree.
        misc.parID = id;
        setCameraMiscellaneousFolder(misc);
        folderID(tree() / "sitting", &v, &id);
        // The name stays empty: volume and directory ID alone tell where the sitting's pictures
        // go.
        FSSpec sittingFolder{};
        sittingFolder.vRefNum = v;
        sittingFolder.parID = id;

        // These records are global, so they are copied by value before the first change below; a
        // later copy would hand this test's values on to the next one.
        savedInput = *getMyInputPrefs();
        savedStart = *getMyStartSittingPrefs();
        savedCanon = *getMyCanonCameraSettings();
        getMyInputPrefs()->inputType = 18;
        getMyInputPrefs()->schoolPhotography = 0;
        getMyStartSittingPrefs()->numberFromOne = 0;
        setMyCanonCameraSettingsToDefault();
        NamingSettingsReaders naming;
        naming.baseName = [] { return getBaseNamePrefPtr(); };
        naming.locationNumber = [] { return SInt16(0); };
        InstallNamingSettingsReaders(naming);

        handler = std::make_unique<TMyCanonCameraHandler>();
        setCurrentInputHandler(handler.get());
        setCurrentCameraHandler(handler.get());
        handler->SetStartSitting(true);
        handler->SetStartSittingFSSpec(sittingFolder);
        // The input handler owns its start handler.
        handler->SetStartSittingHandler(new SmithSitting(*handler));
        handler->GetFileList()->AddDependent(&listener);
        // An empty set is installed just to get the present calls back. The copy then replaces the
        // print count call alone and leaves the others as they were.
        savedCalls = SetInputHandlerCalls({});
        InputHandlerCalls calls = savedCalls;
        calls.addToPrintCount = [this](SInt32 quantity, SInt16 kind, SInt32 a, SInt32 b) {
            counts.push_back({quantity, kind, a, b});
        };
        SetInputHandlerCalls(calls);

        camera = std::make_shared<SimulatedCamera>("Canon EOS 5D");
        // Set before the camera is plugged in, so the camera already has this value when the
        // handler first meets it.
        camera->setProperty(kEdsPropID_SaveTo, kEdsSaveTo_Camera);
        backend.plugIn(camera);
    }
    void TearDown() override {
        handler->GetFileList()->RemoveDependent(&listener);
        SetInputHandlerCalls(savedCalls);
        handler->ExitToMain();
        // Both globals point at the handler without owning it, so they are cleared before it is
        // destroyed.
        setCurrentCameraHandler(nullptr);
        setCurrentInputHandler(nullptr);
        handler.reset();
        *getMyInputPrefs() = savedInput;
        *getMyStartSittingPrefs() = savedStart;
        *getMyCanonCameraSettings() = savedCanon;
        setCameraMiscellaneousFolder(FSSpec{});
        ResetNamingSettingsReaders();
        removeTree();
    }

    // A directory is read in no fixed order, so the names are sorted for comparison with a fixed
    // list. Names starting with "._", the AppleDouble companions of Mac files, are left out. A
    // missing folder throws.
    std::vector<std::string> namesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("._", 0) != 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path scratch() { return tree() / "misc" / kCanonScratchFolderName; }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& request : alerts->requests())
            texts.push_back(request.message);
        return texts;
    }
    // Matches any part of any alert recorded so far, so it doesn't tell which step of the test
    // raised it.
    bool shown(const std::string& text) {
        const std::vector<std::string> texts = messages();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }

    ScopedScriptedAlerts alerts;
    SimulatedCameraBackend backend;
    std::shared_ptr<SimulatedCamera> camera;
    std::unique_ptr<TMyCanonCameraHandler> handler;
    Listener listener;
    // What reached the print counts: quantity, kind and the two more values.
    std::vector<std::array<SInt32, 4>> counts;
    InputHandlerCalls savedCalls;
    tInputPrefs savedInput{};
    tStartSittingPrefStruct savedStart{};
    tCanonCameraSettings savedCanon{};
};

// The control window on the simulated camera, headless.
class CanonControlWindow : public CanonHandler {
protected:
    void SetUp() override {
        CanonHandler::SetUp();
        // Must follow the base SetUp, which sets the common folder alone and would undo this list.
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fs::create_directories(tree() / "defaults");
        cocoa::SetUserDefaultsFolder(fs::canonical(tree() / "defaults"));
        cocoa::SetApplicationDomain("com.nelv.tests.canoncontrol");
        // Drops a defaults object that may have been built for another folder or domain, so the
        // next use starts from the ones just set.
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterCameraClasses();
        camera->setProperty(kEdsPropID_WhiteBalance, 1, {0, 1, 8, 7});
        // The current value comes first, then the values offered. The choice 56 is third in this
        // list, so choosing it makes item 3 of the pop-up current.
        camera->setProperty(kEdsPropID_Av, 99, {40, 48, 56});
        camera->setProperty(kEdsPropID_Tv, 112, {104, 112, 120});
        camera->setProperty(kEdsPropID_ISOSpeed, 80, {72, 80, 88});
        camera->setProperty(kEdsPropID_ExposureCompensation, 0xFD, {0xF8, 0xFD, 0, 3, 8});
        // With this property gone, the image quality can be had from the legacy property only.
        camera->removeProperty(kEdsPropID_ImageQuality);
        camera->setProperty(kEdsPropID_ImageQualityLegacy, 0x00130F0F, {0x00130F0F, 0x00640F0F, 0x00640013});
    }
    void TearDown() override {
        fApp.reset();
        TPopup::DisposeLoadedMenus();
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        CanonHandler::TearDown();
    }
    // The cast gives null both for no window and for one of another class, so callers check before
    // use. The fixture does not keep the window; the caller ends it with close().
    TMyCanonCameraControlWindow* makeWindow() {
        return dynamic_cast<TMyCanonCameraControlWindow*>(
            gViewServer->NewTemplateWindow(kCanonCameraControlView, nullptr));
    }
    // Packs four characters into one code, the first in the highest byte: "aper" becomes
    // 0x61706572. The id needs at least four characters. The result is null if no such view exists
    // or it is not a pop-up.
    static TPopup* popup(TWindow* window, const char* id) {
        const IDType code =
            IDType(UInt8(id[0])) << 24 | IDType(UInt8(id[1])) << 16 | IDType(UInt8(id[2])) << 8 | IDType(UInt8(id[3]));
        return dynamic_cast<TPopup*>(window->FindSubView(code));
    }
    static std::vector<std::string> items(TPopup* p) {
        std::vector<std::string> texts;
        for (SInt16 i = 1; i <= p->CountItems(); ++i) {
            CStr255_AC text;
            p->GetItemText(i, text);
            texts.push_back(text.ToString());
        }
        return texts;
    }
    // With the flag set, closing also frees the window, so the pointer must not be used
    // afterwards.
    static void close(TWindow* window) {
        window->SetFreeOnClosing(true);
        window->Close();
    }

    std::unique_ptr<TApplication> fApp;
};

} // namespace canontest
