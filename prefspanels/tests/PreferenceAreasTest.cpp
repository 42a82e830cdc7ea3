// Where a panel stands in the list the preferences window shows.
#include "prefspanels/PreferenceAreas.h"

#include "cmake/TestPaths.h"
#include "platform/cocoa/PlistValue.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace prefstest;

class PreferenceAreas : public PrefsTest {};

TEST_F(PreferenceAreas, APanelIsFoundByItsNameInThePreferencesList) {
    // A list of 55 items: three panels near the top, one twice, one only past item 50.
    std::vector<std::string> items = {"Output Files", "ColorSync", "  Sony"};
    while (items.size() < 55)
        items.push_back("Filler " + std::to_string(items.size() + 1));
    items[9] = "ColorSync";
    items[51] = "Resizing";
    cocoa::PlistArray list;
    for (const std::string& item : items)
        list.emplace_back(item);
    fs::create_directories(tree() / "panels" / "STR#");
    ASSERT_TRUE(cocoa::PlistValue(list).writeToFile(tree() / "panels" / "STR#" / "4000.plist"));
    SetResourcesFolders(
        {tree() / "panels", fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/common"});
    const struct {
        SInt16 panel;
        SInt16 item;
    } cases[] = {
        {8, 1},  // "Output Files"
        {17, 2}, // "ColorSync": the first of its two items
        {11, 3}, // "  Sony", blanks and all
        {7, 0},  // "Resizing" lies past item 50
        {1, 0},  // "Input" is not listed
        {-1, 0}, {kPreferenceAreaCount, 0}, {SInt16(32767), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getItemNumberFromConstant(c.panel), c.item) << "panel " << c.panel;
}

} // namespace
