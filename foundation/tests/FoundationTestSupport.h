// What the foundation's tests share: the program's common resources (string lists and the message alert), a
// virtual clock, scripted input and scripted alerts, installed for one test and taken away after it, and what the
// alerts showed.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The item of string list `list` each alert shown, in order; 0 for an alert that showed none of them.
    std::vector<SInt16> shownItems(SInt16 list) {
        std::vector<SInt16> items;
        for (size_t i = 0; i < alerts->count(); ++i) {
            const std::string text = alertText(i);
            SInt16 found = 0;
            for (SInt16 item = 1; item <= CountIndStrings(list) && found == 0; ++item)
                if (!listText(list, item).empty() && listText(list, item) == text)
                    found = item;
            items.push_back(found);
        }
        return items;
    }

    ScopedVirtualClock clock;
    ScriptedInput input;
    ScopedScriptedAlerts alerts;
};
