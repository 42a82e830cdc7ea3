// What the widgets' tests share: the framework's test fixture over the widgets' fixture resources, searched before
// the shipping ones in resources/common (progress descriptions, status texts, the general format), and a presenter
// with the displays a test asks for.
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
    }

    std::shared_ptr<DisplaysPresenter> fPresenter = std::make_shared<DisplaysPresenter>();
};
