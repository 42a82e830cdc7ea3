// What the widgets' display tests share: the framework's display fixture over the test's own resources, with the
// widgets' classes. Every test skips where Xvfb or xdotool is missing.
#pragma once

#include "platform/qt/testsupport/DisplayFixture.h"
#include "widgets/WidgetClasses.h"

#include <filesystem>

class WidgetDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    // The resources the test reads before the common ones.
    explicit WidgetDisplayTest(std::filesystem::path resources) : FrameworkDisplayTest({std::move(resources)}) {}

    void RegisterClasses() override { RegisterWidgetClasses(); }
};
