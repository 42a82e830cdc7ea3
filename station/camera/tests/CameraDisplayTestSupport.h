// What the camera windows' display tests share: the display fixture over a test fixture of the camera tests (Qt
// under Xvfb for the suite, skipped with the reason where Xvfb or xdotool is missing), the display presenter, the
// output folder of the screenshots, a view's middle on the screen and a shot after the display settled.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TView.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace cameradisplay {

using namespace std::chrono_literals;

inline const std::filesystem::path kOutput = NELV_TEST_OUTPUT_DIR;
inline const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

template <class Fixture> class CameraDisplay : public displaytest::DisplayTestOn<Fixture> {
protected:
    using Base = displaytest::DisplayTestOn<Fixture>;

    void SetUp() override {
        Base::SetUp();
        if (this->IsSkipped())
            return;
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
    }
    void TearDown() override {
        if (!Base::OnDisplay())
            return;
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        Base::TearDown();
    }
    QPoint centreOnScreen(const TView* view) const {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return fPresenter->ToQt(
            view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
    }
    static bool shot(const char* name) {
        kDriver.ServeUntil([] { return false; }, 300ms);
        return displaytest::SaveScreenshot(kOutput / name);
    }

    std::shared_ptr<QtWindowPresenter> fPresenter;
};

} // namespace cameradisplay
