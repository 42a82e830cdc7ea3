// What the widgets' display tests share: the suite's QApplication on an Xvfb of its own, the display presenter, the
// alert presenter that fails a test on an alert nobody expects, the application object with the widgets' classes,
// and the folder the screenshots go to. Every test skips where Xvfb or xdotool is missing.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class WidgetDisplayTest : public testing::Test {
protected:
    // The resources the test reads before the common ones.
    explicit WidgetDisplayTest(std::filesystem::path resources) : fResources(std::move(resources)) {}

    static void SetUpTestSuite() { gSkipReason = displaytest::StartQtUnderXvfb("widgets_display_tests"); }
    static void TearDownTestSuite() { displaytest::StopQtUnderXvfb(); }

    void SetUp() override {
        if (!gSkipReason.empty())
            GTEST_SKIP() << gSkipReason;
        std::filesystem::create_directories(kOutput);
        SetResourcesFolders({fResources, std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(std::make_shared<displaytest::UnexpectedAlerts>());
        fApp = std::make_unique<TApplication>();
        RegisterWidgetClasses();
        RefreshDisplays();
    }
    void TearDown() override {
        if (!gSkipReason.empty())
            return;
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
    }

    static inline std::string gSkipReason;
    static inline const std::filesystem::path kOutput = NELV_TEST_OUTPUT_DIR;
    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;

private:
    std::filesystem::path fResources;
};
