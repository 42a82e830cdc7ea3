// What the widgets' tests share: the framework's test fixture over the widgets' fixture resources, searched before
// the shipping ones in resources/common (progress descriptions, status texts, the general format), and a presenter
// with the displays a test asks for.
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/HighQualityResize.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A presenter with the displays a test asks for.
class DisplaysPresenter : public WindowPresenter {
public:
    std::vector<DisplayInfo> GetDisplays() override { return fDisplays; }
    std::vector<DisplayInfo> fDisplays{{Rect{0, 0, 1080, 1920}, true}};
};

class WidgetTest : public FrameworkFixture {
protected:
    WidgetTest() : FrameworkFixture(NELV_TEST_DATA_DIR) {
        UsePresenter(fPresenter);
        RegisterWidgetClasses();
        InitUFields();
        InstallResizeProgressHooks(); // the widgets' own answer to the resize, as the start-up installs it
    }
    ~WidgetTest() override { SetResizeProgressHooks({}); }

    std::shared_ptr<DisplaysPresenter> fPresenter = std::make_shared<DisplaysPresenter>();
};

// A user-defaults domain of the test's own in a fresh temporary folder, for as long as the object lives.
class ScopedTestDefaults {
public:
    explicit ScopedTestDefaults(const std::string& name)
        : fFolder(std::filesystem::temp_directory_path() / ("nelv-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(fFolder);
        std::filesystem::create_directories(fFolder);
        cocoa::SetUserDefaultsFolder(fFolder);
        cocoa::SetApplicationDomain("com.nelv.tests." + name);
        cocoa::NSUserDefaults::resetStandardUserDefaults();
    }
    ~ScopedTestDefaults() {
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        std::filesystem::remove_all(fFolder);
    }
    ScopedTestDefaults(const ScopedTestDefaults&) = delete;
    ScopedTestDefaults& operator=(const ScopedTestDefaults&) = delete;
    const std::filesystem::path& folder() const { return fFolder; }

private:
    std::filesystem::path fFolder;
};
