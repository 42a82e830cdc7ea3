// The menu model: the metacharacters of AppendMenu and InsertMenuItem, literal texts, item states, the menu
// list and menus read from the resources.
#include "platform/carbon/Menus.h"
#include "cmake/TestPaths.h"

#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/PlistValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Builds menus from text and from resource files and compares the items that result, field by
// field, with the expected ones. Text given to AppendMenu and InsertMenuItem is parsed for
// metacharacters, while SetMenuItemText and the resources take it literally. The fixture points
// the resource lookup at the test folder and makes a fresh menu for each test. Further menus
// belong to the test that makes or loads them and are disposed of there. The calls count items
// from 1, with 0 for the menu itself, but the items vector counts from 0.
const std::filesystem::path kResources = std::string(NELV_TEST_DATA_DIR) + "/Resources";

// Lets a test pass ordinary text where a call takes a Pascal string. As a temporary it lives until
// the end of the full expression, so the pointer holds for that call only.
struct Pascal {
    explicit Pascal(std::string_view text) { StringToPascal(text, fText); }
    operator ConstStr255Param() const { return fText; }
    Str255 fText;
};

// An item as the tests write it: text, then what differs from a plain enabled item.
struct Item {
    // The tables below name these fields in designated initialisers, which must follow the order
    // of declaration.
    std::string text;
    bool enabled = true;
    unsigned char mark = 0;
    unsigned char cmdKey = 0;
    unsigned char style = 0;
    unsigned char icon = 0;
    bool separator = false;
};

// Has to stay in the same namespace as Item, through which EXPECT_EQ finds it.
bool operator==(const MenuItemInfo& a, const Item& b) {
    return a.text == b.text && a.enabled == b.enabled && a.mark == b.mark && a.cmdKey == b.cmdKey &&
           a.style == b.style && a.icon == b.icon && a.separator == b.separator;
}

// The buffer is not set beforehand, so this relies on GetMenuItemText writing an empty string for
// a missing item or a null menu.
std::string ItemText(MenuHandle menu, SInt16 item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    return PascalToString(text);
}

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetResourcesFolder(kResources);
        fMenu = NewMenu(200, Pascal("Test"));
    }
    void TearDown() override {
        // The menu list is emptied before the menu is freed, so it never holds a menu that is
        // gone.
        ClearMenuBar();
        DisposeMenu(fMenu);
        // The folder outlives the fixture, so it is reset for the tests that follow.
        SetResourcesFolder({});
    }

    MenuHandle fMenu = nullptr;
};

} // namespace

// Failure messages show items field by field (found through the item's namespace, the global one).
static void PrintTo(const MenuItemInfo& item, std::ostream* out) {
    *out << "{\"" << item.text << "\" enabled " << item.enabled << " mark " << int(item.mark) << " cmd "
         << int(item.cmdKey) << " style " << int(item.style) << " icon " << int(item.icon) << " separator "
         << item.separator << "}";
}

// A semicolon or return starts a new item. An opening parenthesis disables the item and stands
// alone, while ! / < and ^ each take the next character with them: the mark, the command key, a
// style letter or the icon digit. A dash makes a divider only at the start of the text, and the
// text is kept.
TEST_F(MenusTest, AppendMenuReadsTheMetacharacters) {
    struct Case {
        std::string data; // Mac OS Roman
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"Open", {{"Open"}}},
        {"Open\xC9/O", {{.text = "Open\xC9", .cmdKey = 'O'}}},
        {"Cut/X;Copy/C;Paste/V",
         {{.text = "Cut", .cmdKey = 'X'}, {.text = "Copy", .cmdKey = 'C'}, {.text = "Paste", .cmdKey = 'V'}}},
        {"One\rTwo", {{"One"}, {"Two"}}},
        {"-", {{.text = "-", .separator = true}}},
        {"(-", {{.text = "-", .enabled = false, .separator = true}}},
        {"-- End --", {{.text = "-- End --", .separator = true}}},
        {"A-B", {{"A-B"}}},
        {"(Disabled", {{.text = "Disabled", .enabled = false}}},
        {"Checked!\x12", {{.text = "Checked", .mark = checkMark}}},
        {"Bold<B<I", {{.text = "Bold", .style = 0x03}}},
        {"Plain<X", {{"Plain"}}},
        {"Icon^1", {{.text = "Icon", .icon = 1}}},
        {"Everything(!\x12<U/E^2",
         {{.text = "Everything", .enabled = false, .mark = checkMark, .cmdKey = 'E', .style = 0x04, .icon = 2}}},
        // A metacharacter in the middle of the text is taken out as well.
        {"Save (As)", {{.text = "Save As)", .enabled = false}}},
        // A metacharacter that ends the text has nothing to apply.
        {"Trailing/", {{"Trailing"}}},
        {"Save;", {{"Save"}, {""}}},
        {"", {{""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        MenuHandle menu = NewMenu(1, Pascal("M"));
        AppendMenu(menu, Pascal(c.data));
        // The loop below indexes both vectors, so a difference in size has to end the test here.
        ASSERT_EQ(menu->items.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(menu->items[i], c.items[i]) << "item " << i + 1;
        DisposeMenu(menu);
    }
}

TEST_F(MenusTest, AppendAddsAtTheEnd) {
    AppendMenu(fMenu, Pascal("One"));
    AppendMenu(fMenu, Pascal("Two;Three"));
    EXPECT_EQ(CountMenuItems(fMenu), 3);
    EXPECT_EQ(ItemText(fMenu, 1), "One");
    EXPECT_EQ(ItemText(fMenu, 3), "Three");
}

TEST_F(MenusTest, InsertMenuItemPlacesAndReverses) {
    AppendMenu(fMenu, Pascal("A;B"));
    // The number is the item to insert after. 0 or less means the front and a number past the end
    // means the end, so "Middle" after item 2 of Top, A, B lands between A and B.
    InsertMenuItem(fMenu, Pascal("Top"), 0);
    InsertMenuItem(fMenu, Pascal("Middle"), 2);
    InsertMenuItem(fMenu, Pascal("End"), 99);
    InsertMenuItem(fMenu, Pascal("Before"), -5);
    // Several items go in in the reverse of their order in the text.
    InsertMenuItem(fMenu, Pascal("X;Y;Z"), 1);
    std::vector<std::string> texts;
    for (SInt16 i = 1; i <= CountMenuItems(fMenu); ++i)
        texts.push_back(ItemText(fMenu, i));
    // X, Y and Z were each inserted after item 1, "Before", so each one pushed the earlier ones
    // down and Z ended up first.
    EXPECT_EQ(texts, (std::vector<std::string>{"Before", "Z", "Y", "X", "Top", "A", "Middle", "B", "End"}));
    EXPECT_FALSE(fMenu->items[1].separator);
    // The inserted text is parsed just as in AppendMenu.
    InsertMenuItem(fMenu, Pascal("(-"), 0);
    EXPECT_TRUE(fMenu->items[0].separator);
}

TEST_F(MenusTest, SetMenuItemTextIsLiteral) {
    AppendMenu(fMenu, Pascal("== Item Not Defined ==;-"));
    // Starts with a dash and holds the other metacharacters. Parsed, it would disable, mark and
    // split the item; here only the text changes, and the item does not even become a divider.
    SetMenuItemText(fMenu, 1, Pascal("-(a;b)/X!^<B"));
    EXPECT_EQ(CountMenuItems(fMenu), 2);
    EXPECT_EQ(fMenu->items[0], (Item{"-(a;b)/X!^<B"}));
    // A divider keeps being one whatever its new text.
    SetMenuItemText(fMenu, 2, Pascal("Text"));
    EXPECT_TRUE(fMenu->items[1].separator);
    // Texts keep all 255 characters; items that do not exist change nothing.
    SetMenuItemText(fMenu, 1, Pascal(std::string(255, 'w')));
    EXPECT_EQ(ItemText(fMenu, 1), std::string(255, 'w'));
    // The menu has two items, so 3 and 0 both lie outside it.
    SetMenuItemText(fMenu, 3, Pascal("none"));
    SetMenuItemText(fMenu, 0, Pascal("none"));
    EXPECT_EQ(ItemText(fMenu, 3), "");
    EXPECT_EQ(ItemText(fMenu, 0), "");
    EXPECT_EQ(ItemText(nullptr, 1), "");
}

TEST_F(MenusTest, DeleteAndCount) {
    AppendMenu(fMenu, Pascal("A;B;C"));
    DeleteMenuItem(fMenu, 2);
    EXPECT_EQ(CountMenuItems(fMenu), 2);
    EXPECT_EQ(ItemText(fMenu, 2), "C");
    // After the first deletion the items are 1 and 2; deleting 0 or 3 is ignored.
    DeleteMenuItem(fMenu, 0);
    DeleteMenuItem(fMenu, 3);
    EXPECT_EQ(CountMenuItems(fMenu), 2);
    EXPECT_EQ(CountMenuItems(nullptr), 0);
    // The remaining items move up after each deletion, so item 1 is the one to delete until none
    // is left.
    while (CountMenuItems(fMenu) > 0)
        DeleteMenuItem(fMenu, 1);
    EXPECT_EQ(CountMenuItems(fMenu), 0);
}

TEST_F(MenusTest, EnableStatesWithItemZeroForTheMenu) {
    AppendMenu(fMenu, Pascal("A;(B"));
    EXPECT_TRUE(IsMenuItemEnabled(fMenu, 1));
    EXPECT_FALSE(IsMenuItemEnabled(fMenu, 2));
    EnableMenuItem(fMenu, 2);
    DisableMenuItem(fMenu, 1);
    EXPECT_FALSE(IsMenuItemEnabled(fMenu, 1));
    EXPECT_TRUE(IsMenuItemEnabled(fMenu, 2));

    // Item 0 stands for the menu. Its state is kept apart from those of the items, so a caller
    // that wants to know whether an item can be chosen has to ask for both.
    DisableMenuItem(fMenu, 0);
    EXPECT_FALSE(IsMenuItemEnabled(fMenu, 0));
    EXPECT_TRUE(IsMenuItemEnabled(fMenu, 2)); // the item keeps its own state
    EnableMenuItem(fMenu, 0);
    EXPECT_TRUE(IsMenuItemEnabled(fMenu, 0));
    // A missing item or a null menu counts as disabled.
    EXPECT_FALSE(IsMenuItemEnabled(fMenu, 3));
    EXPECT_FALSE(IsMenuItemEnabled(nullptr, 0));
}

TEST_F(MenusTest, MarksAndCommandKeys) {
    AppendMenu(fMenu, Pascal("A;B"));
    CheckMenuItem(fMenu, 1, true);
    // Starts at a value that is no expected mark, so each check shows that GetItemMark wrote one.
    SInt16 mark = -1;
    GetItemMark(fMenu, 1, &mark);
    EXPECT_EQ(mark, checkMark);
    CheckMenuItem(fMenu, 1, false);
    GetItemMark(fMenu, 1, &mark);
    EXPECT_EQ(mark, noMark);
    SetItemMark(fMenu, 2, '*');
    GetItemMark(fMenu, 2, &mark);
    EXPECT_EQ(mark, '*');
    GetItemMark(fMenu, 3, &mark);
    // For a missing item noMark is written over the '*' from the call before.
    EXPECT_EQ(mark, noMark);
    SetItemCmd(fMenu, 2, 'K');
    EXPECT_EQ(fMenu->items[1].cmdKey, 'K');
    // A key of 0 takes the command key away.
    SetItemCmd(fMenu, 2, 0);
    EXPECT_EQ(fMenu->items[1].cmdKey, 0);
}

TEST_F(MenusTest, MenuList) {
    MenuHandle apple = NewMenu(128, Pascal("\x14"));
    MenuHandle file = NewMenu(129, Pascal("File"));
    MenuHandle edit = NewMenu(130, Pascal("Edit"));
    MenuHandle sub = NewMenu(300, Pascal("Recent"));
    InsertMenu(file, 0);
    InsertMenu(apple, 129); // before File
    InsertMenu(edit, 999);  // no such menu: at the end
    // A submenu is inserted with hierMenu in place of a menu ID. It is still found by its own ID,
    // and ClearMenuBar removes it too.
    InsertMenu(sub, hierMenu);
    InsertMenu(file, 0); // already there: stays
    EXPECT_EQ(GetMenuHandle(128), apple);
    EXPECT_EQ(GetMenuHandle(129), file);
    EXPECT_EQ(GetMenuHandle(300), sub);
    EXPECT_EQ(GetMenuHandle(131), nullptr);

    DeleteMenu(129);
    EXPECT_EQ(GetMenuHandle(129), nullptr);
    EXPECT_EQ(file->title, "File"); // taken out, not freed
    InsertMenu(file, 130);
    EXPECT_EQ(GetMenuHandle(129), file);

    // Disposing of a menu takes it out of the list.
    DisposeMenu(edit);
    // DisposeMenu has to do this itself, or the list would go on pointing at freed memory.
    EXPECT_EQ(GetMenuHandle(130), nullptr);

    // Takes the menus out without freeing them, so the three that remain are disposed of below;
    // edit is already gone.
    ClearMenuBar();
    EXPECT_EQ(GetMenuHandle(128), nullptr);
    EXPECT_EQ(GetMenuHandle(300), nullptr);
    DisposeMenu(apple);
    DisposeMenu(file);
    DisposeMenu(sub);
}

TEST_F(MenusTest, GetMenuFromTheResources) {
    MenuHandle menu = GetMenu(128);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(menu->menuID, 128);
    EXPECT_EQ(menu->title, "File");
    EXPECT_TRUE(menu->enabled);
    // The fourth text keeps its parentheses and slash: nothing in a resource text is parsed, and
    // state, mark, key and style come from fields of their own.
    const std::vector<Item> expected = {
        {.text = "New", .cmdKey = 'N'},
        {.text = "Open\xC9", .cmdKey = 'O'},
        {.text = "-", .enabled = false, .separator = true},
        {.text = "(literal) /X", .enabled = false, .mark = 0xC3, .cmdKey = 'L', .style = 1},
        {"Save"},
        {"Save As\xC9"},
        {.text = "Quit", .cmdKey = 'Q'},
    };
    ASSERT_EQ(menu->items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(menu->items[i], expected[i]) << "item " << i + 1;

    // Each call makes a menu of its own.
    MenuHandle again = GetMenu(128);
    // The caller owns each result and must dispose of each.
    EXPECT_NE(again, menu);
    DisposeMenu(again);
    DisposeMenu(menu);

    MenuHandle window = GetMenu(129);
    ASSERT_NE(window, nullptr);
    // A disabled menu without items is valid, not a failed load.
    EXPECT_FALSE(window->enabled);
    EXPECT_EQ(CountMenuItems(window), 0);
    DisposeMenu(window);

    // A missing resource gives null, and ResError tells why.
    EXPECT_EQ(GetMenu(999), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(MenusTest, UnusableMenuResourceIsMissing) {
    using cocoa::PlistArray;
    using cocoa::PlistDictionary;
    using cocoa::PlistValue;
    // Each case has one fault: no dictionary, title absent or not a text, an unknown key, an item
    // that is no dictionary or has no text, a mark that is no number, and a style of 256, one more
    // than a byte holds. One bad item makes the whole menu unusable, not just that item.
    const PlistValue cases[] = {
        PlistValue("not a dictionary"),
        PlistValue(PlistDictionary{}), // no title
        PlistValue(PlistDictionary{{"title", PlistValue(1)}}),
        PlistValue(PlistDictionary{{"title", PlistValue("T")}, {"colour", PlistValue("red")}}),
        PlistValue(PlistDictionary{{"title", PlistValue("T")}, {"items", PlistValue(PlistArray{PlistValue(1)})}}),
        PlistValue(PlistDictionary{{"title", PlistValue("T")},
                                   {"items", PlistValue(PlistArray{PlistValue(PlistDictionary{})})}}),
        PlistValue(PlistDictionary{{"title", PlistValue("T")},
                                   {"items", PlistValue(PlistArray{PlistValue(PlistDictionary{
                                                 {"text", PlistValue("x")}, {"mark", PlistValue("two")}})})}}),
        PlistValue(PlistDictionary{{"title", PlistValue("T")},
                                   {"items", PlistValue(PlistArray{PlistValue(PlistDictionary{
                                                 {"text", PlistValue("x")}, {"style", PlistValue(256)}})})}}),
    };
    // mkdtemp replaces the six X in place with a unique ending, so it needs a string it can write
    // to.
    std::string pattern = (std::filesystem::temp_directory_path() / "nelv-menus-XXXXXX").string();
    const std::filesystem::path folder = ::mkdtemp(pattern.data());
    // Resources lie in a folder named after their type, one file for each ID.
    std::filesystem::create_directories(folder / "MENU");
    SInt16 id = 1;
    // IDs start at 1, so an ID is the place of its case in the list. Each stream is a temporary
    // that closes at the end of its statement, so the files are complete before GetMenu reads
    // them. Afterwards id is one past the last.
    for (const PlistValue& resource : cases)
        std::ofstream(folder / "MENU" / (std::to_string(id++) + ".plist")) << resource.toXML();
    SetResourcesFolder(folder);
    ::testing::internal::CaptureStderr();
    for (SInt16 i = 1; i < id; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetMenu(i), nullptr);
        EXPECT_EQ(ResError(), resNotFound);
    }
    std::string errors = ::testing::internal::GetCapturedStderr();
    // The message names the type and ID of the bad resource; 4 is the case with the unknown key.
    EXPECT_NE(errors.find("MENU 4:"), std::string::npos) << errors;
    std::filesystem::remove_all(folder);
}
