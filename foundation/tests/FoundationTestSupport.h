// What the foundation's tests share: the program's common resources (string lists and the message alert), a
// virtual clock, scripted input and scripted alerts, installed for one test and taken away after it.
#pragma once

#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>

class FoundationTest : public ::testing::Test {
protected:
    FoundationTest() : input(clock) { SetResourcesFolder(std::string(NELV_SOURCE_DIR) + "/resources/common"); }

    // The text of the nth alert shown (UTF-8), with the alert's id checked.
    std::string alertText(size_t n, SInt16 expectedID = 1001) {
        auto shown = alerts->requests();
        if (n >= shown.size())
            return "<no alert " + std::to_string(n) + ">";
        EXPECT_EQ(shown[n].alertID, expectedID);
        return shown[n].message;
    }
    // The text of item `index` of string list `list`, as the alert would show it.
    static std::string listText(SInt16 list, SInt16 index) {
        Str255 text;
        GetIndString(text, list, index);
        return MacRomanToUTF8(PascalToString(text));
    }

    ScopedVirtualClock clock;
    ScriptedInput input;
    ScopedScriptedAlerts alerts;
};
