// The station's cursors: the three of its resources loaded once and set by id, any other id ignored, the arrow
// kept; a resource the bundle lacks gives no cursor.
#include "station/app/StationCursors.h"
#include "cmake/TestPaths.h"

#include "platform/carbon/Resources.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The loaded cursors and the resources folders are globals, so they are cleared after each test.
// Otherwise the check for no cursor before loading, and the test with an empty folder, could find
// cursors left by an earlier test.
class StationCursors : public testing::Test {
protected:
    ~StationCursors() override {
        SetResourcesFolders({});
        gCursor500Handle = gCursor501Handle = gCursor2008Handle = nullptr;
    }
};

TEST_F(StationCursors, TheThreeCursorsAreLoadedAndSetByTheirIds) {
    SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X"});
    EXPECT_EQ(myGetCursor(500), nullptr) << "nothing before they are loaded";
    CreateCursorForThisApp();
    struct Case {
        SInt16 id;
        bool known;
    } cases[] = {{500, true}, {501, true}, {2008, true}, {0, false}, {502, false}, {2007, false}, {-500, false}};
    // The arrow is set again in each round, so a cursor left from the round before can't decide
    // the result: after 2008, id 0 must leave the arrow, not 2008.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        setToArrowCursor();
        CursHandle cursor = myGetCursor(c.id);
        ASSERT_EQ(cursor != nullptr, c.known);
        mySetCursor(c.id);
        if (c.known) {
            EXPECT_EQ((*cursor)->resourceID, c.id);
            EXPECT_FALSE(CurrentCursor().isTheme);
            EXPECT_EQ(CurrentCursor().resourceID, c.id);
        } else {
            EXPECT_TRUE(CurrentCursor().isTheme) << "an unknown id leaves the cursor as it was";
        }
    }
    // Loading again answers the same cursors.
    CursHandle first = myGetCursor(501);
    CreateCursorForThisApp();
    // The handle itself is compared, so a second load must neither replace nor reload a cursor
    // that a caller may still hold.
    EXPECT_EQ(myGetCursor(501), first);
    // A station cursor is set first, so that the arrow is a real change.
    mySetCursor(2008);
    setToArrowCursor();
    EXPECT_TRUE(gCurrentCursor.arrow);
    EXPECT_TRUE(CurrentCursor().isTheme);
    EXPECT_EQ(CurrentCursor().theme, kThemeArrowCursor);
}

TEST_F(StationCursors, ACursorTheResourcesLackIsNone) {
    TempFolder empty;
    SetResourcesFolders({empty.path()});
    CreateCursorForThisApp();
    for (SInt16 id : {500, 501, 2008}) {
        EXPECT_EQ(myGetCursor(id), nullptr) << id;
        setToArrowCursor();
        // Setting a cursor that failed to load must do nothing, as for an unknown id.
        mySetCursor(id);
        EXPECT_TRUE(CurrentCursor().isTheme) << id;
    }
}

} // namespace
