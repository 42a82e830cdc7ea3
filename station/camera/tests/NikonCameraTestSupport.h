// What the Nikon camera tests share: the folder tree and sitting of the Canon tests' fixture with the Nikon handler
// as the current input and camera handler, the simulated Nikon body (a D300 by default) under the camera-control
// modules, and the control windows' world (framework, the station's view descriptions, a user-defaults folder).
#pragma once

#include "platform/camerasdk/Maid.h"
#include "station/camera/TNikonCameraControlWindow.h"
#include "station/camera/TNikonCameraHandler.h"
#include "station/camera/tests/CanonCameraTestSupport.h"

namespace nikontest {

using namespace canontest;

class NikonHandler : public CanonControlWindow {
protected:
    void SetUp() override {
        CanonControlWindow::SetUp();
        // The Canon handler of the fixture gives way to the Nikon handler.
        handler->GetFileList()->RemoveDependent(&listener);
        setCurrentCameraHandler(nullptr);
        setCurrentInputHandler(nullptr);
        getMyInputPrefs()->inputType = 17;
        savedNikon = *getMyNikonCameraSettings();
        setMyNikonCameraSettingsToDefault();
        nikon = std::make_unique<TNikonCameraHandler>();
        setCurrentInputHandler(nikon.get());
        setCurrentCameraHandler(nikon.get());
        nikon->SetStartSitting(true);
        nikon->SetStartSittingFSSpec(handler->GetStartSittingFSSpec());
        nikon->SetStartSittingHandler(new SmithSitting(*nikon));
        nikon->GetFileList()->AddDependent(&listener);
        library = std::make_shared<SimulatedGPhotoLibrary>();
        body = MakeSimulatedNikon();
        library->plugIn(body);
        camerasdk::InstallMAIDLibrary(library);
    }
    void TearDown() override {
        nikon->GetFileList()->RemoveDependent(&listener);
        setCurrentCameraHandler(nullptr);
        setCurrentInputHandler(nullptr);
        nikon.reset();
        camerasdk::InstallMAIDLibrary(nullptr);
        *getMyNikonCameraSettings() = savedNikon;
        setCurrentInputHandler(handler.get());
        setCurrentCameraHandler(handler.get());
        handler->GetFileList()->AddDependent(&listener);
        CanonControlWindow::TearDown();
    }
    // Idle passes until the camera's events are read.
    void idle(int passes = 3) {
        for (int i = 0; i < passes; ++i)
            nikon->Check4NewFiles();
    }
    TNikonCameraControlWindow* makeNikonWindow() {
        return dynamic_cast<TNikonCameraControlWindow*>(
            gViewServer->NewTemplateWindow(kNikonCameraControlView, nullptr));
    }

    std::shared_ptr<SimulatedGPhotoLibrary> library;
    std::shared_ptr<SimulatedGPhotoCamera> body;
    std::unique_ptr<TNikonCameraHandler> nikon;
    tNikonCameraSettings savedNikon{};
};

} // namespace nikontest
