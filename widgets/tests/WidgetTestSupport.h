// What the widgets' tests share: the framework's test fixture over one resources folder made of the framework's
// resources, the widgets' shipping resources (progress descriptions, status texts, the general format) and the
// test fixtures, and a presenter with the displays a test asks for.
#pragma once

#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A presenter with the displays a test asks for.
class DisplaysPresenter : public WindowPresenter {
public:
    std::vector<DisplayInfo> GetDisplays() override { return fDisplays; }
    std::vector<DisplayInfo> fDisplays{{Rect{0, 0, 1080, 1920}, true}};
};

// The resources of the fixture, copied once into a folder of this test process's own (tests run in parallel),
// removed when the process ends.
inline std::filesystem::path WidgetTestResources() {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder{[] {
        const std::filesystem::path out =
            std::filesystem::path(testing::TempDir()) / ("widget-test-resources-" + std::to_string(::getpid()));
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        const auto options =
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy(std::filesystem::path(NELV_SOURCE_DIR) / "resources/common", out, options);
        std::filesystem::copy(NELV_TEST_DATA_DIR, out, options);
        return out;
    }()};
    return folder.path;
}

class WidgetTest : public FrameworkFixture {
protected:
    WidgetTest() : FrameworkFixture(WidgetTestResources()) {
        UsePresenter(fPresenter);
        RegisterWidgetClasses();
        InitUFields();
    }

    std::shared_ptr<DisplaysPresenter> fPresenter = std::make_shared<DisplaysPresenter>();
};
