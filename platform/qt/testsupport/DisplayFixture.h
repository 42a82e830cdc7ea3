// The fixtures every display test stands on. DisplayTest (DisplayTestOn a fixture of the program's own): the suite's
// QApplication on an Xvfb of its own, each test skipped with the reason where the server did not start, and the
// folder its screenshots go to, with user defaults of the test's own where it asks. FrameworkDisplayTest adds what a
// framework program's windows need: the resources, the display presenter, an alert presenter, the application object
// and the view classes, put back in TearDown. A fixture's own SetUp calls the base's first and returns when
// IsSkipped(); its TearDown does its own undoing before the base's (a fixture whose world comes between calls
// SetUpFramework and TearDownFramework where it needs them).
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/qt/QtWindowPresenter.h"
#include "platform/qt/testsupport/DisplayTestDriver.h"
#include "platform/qt/testsupport/UnexpectedAlerts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace displaytest {

// `World` is the test fixture the display comes over (a program's own world of folders and settings), set up once
// the display is there and put back before it goes.
template <class World = testing::Test> class DisplayTestOn : public World {
protected:
    // What a fixture's own SetUp and TearDown call.
    using DisplayTest = DisplayTestOn;

    // Qt named after the test binary on the usual screen. A fixture that needs more (hooks installed before the
    // display session, Qt's application attributes, a wider screen with several displays) hides this with a
    // SetUpTestSuite of its own that calls StartSuite.
    static void SetUpTestSuite() { StartSuite(program_invocation_short_name); }
    static void TearDownTestSuite() { StopQtUnderXvfb(); }
    static void StartSuite(const char* program, const std::function<void()>& beforeApplication = {},
                           const std::string& screen = "1024x768x24") {
        gSkipReason = StartQtUnderXvfb(program, beforeApplication, screen);
    }
    // The suite could not start its display: the test skips (set by hand where a tool the suite needs is missing).
    static bool OnDisplay() { return gSkipReason.empty(); }

    // The user defaults of a domain of the test's own, kept in that folder, until DropOwnDefaults.
    static void UseOwnDefaults(const std::filesystem::path& folder, const std::string& domain) {
        cocoa::SetUserDefaultsFolder(folder);
        cocoa::SetApplicationDomain(domain);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
    }
    static void DropOwnDefaults() {
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }

    void SetUp() override {
        if (!OnDisplay())
            GTEST_SKIP() << gSkipReason;
        World::SetUp();
        std::filesystem::create_directories(kOutput);
    }
    void TearDown() override {
        if (OnDisplay())
            World::TearDown();
    }

    static inline std::string gSkipReason;
    static inline const std::filesystem::path kOutput = NELV_TEST_OUTPUT_DIR;
};

using DisplayTest = DisplayTestOn<>;

class FrameworkDisplayTest : public DisplayTest {
protected:
    // The resource folders read before the common ones (resources/common).
    explicit FrameworkDisplayTest(std::vector<std::filesystem::path> resources = {})
        : fResourceFolders(std::move(resources)) {}

    // What a fixture may change: the alert presenter (by default one that fails the test on an alert nobody
    // expects), the classes registered before the application is made, and the application object.
    virtual std::shared_ptr<AlertPresenter> MakeAlerts() { return std::make_shared<UnexpectedAlerts>(); }
    virtual void RegisterClasses() {}
    virtual std::unique_ptr<TApplication> MakeApplication() { return std::make_unique<TApplication>(); }

    void SetUp() override {
        DisplayTest::SetUp();
        if (!IsSkipped())
            SetUpFramework();
    }
    void TearDown() override {
        if (OnDisplay())
            TearDownFramework();
    }
    // For a fixture whose world must stand before the application is made (or go after it): its SetUp calls
    // DisplayTest::SetUp, returns when IsSkipped(), and calls this where the application is to be made.
    void SetUpFramework() {
        std::vector<std::filesystem::path> folders = fResourceFolders;
        folders.push_back(std::filesystem::path(NELV_SOURCE_DIR) / "resources/common");
        SetResourcesFolders(folders);
        fPresenter = std::make_shared<QtWindowPresenter>();
        SetWindowPresenter(fPresenter);
        SetAlertPresenter(MakeAlerts());
        RegisterClasses();
        fApp = MakeApplication();
        RefreshDisplays();
    }
    void TearDownFramework() {
        fApp.reset();
        SetAlertPresenter(nullptr);
        SetWindowPresenter(nullptr);
        fPresenter.reset();
        SetResourcesFolders({});
    }

    // The station's own resources, for the fixtures of its windows.
    static std::filesystem::path StationResources() {
        return std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X";
    }

    std::shared_ptr<QtWindowPresenter> fPresenter;
    std::unique_ptr<TApplication> fApp;
    // The resource folders read before the common ones (a fixture whose folders are its own members sets them in
    // its SetUp, before SetUpFramework).
    std::vector<std::filesystem::path> fResourceFolders;
};

} // namespace displaytest
