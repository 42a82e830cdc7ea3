// The name a new sitting folder is proposed under: the composed custom name (text, date, location id joined by
// "_" only between parts), the date-only mode, and the customer-name text when custom naming is off.
#include "prefs/CustomFolderName.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CustomFolderName : public ::testing::Test {
protected:
    // The preference records outlive a test, so the fixture sets every value the names depend on
    // and the destructor puts them back.
    CustomFolderName() {
        // 5 March 2010 has different day and month numbers, so the expected "03-05-2010" shows
        // that the month comes first.
        fClock->setLocalDate(DateTimeRec{2010, 3, 5, 14, 30, 0, 6});
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
        // The old id has to be saved before the next line overwrites it; 42 then appears in names
        // as "L0042".
        fLocation = getMyInternetUploadPrefs()->locationID;
        getMyInternetUploadPrefs()->locationID = 42;
        tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
        setField(r.customerNameText, "Smith");
        setField(r.folderNameText, "Gym");
    }
    ~CustomFolderName() override {
        getMyInternetUploadPrefs()->locationID = fLocation;
        setMyStartSittingPrefToFactoryDefaults(getMyStartSittingPrefs());
    }
    // Writes a length byte and then the characters, with no terminator. The length is not checked
    // here, so callers must pass at most 31 characters.
    static void setField(Str31 field, const std::string& text) {
        field[0] = UInt8(text.size());
        text.copy(reinterpret_cast<char*>(field + 1), text.size());
    }
    // Sets all three switches at once, so no case inherits a part from the one before.
    static void useParts(bool text, bool date, bool location) {
        tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
        r.folderNameUseText = text ? 1 : 0;
        r.folderNameUseDate = date ? 1 : 0;
        r.folderNameUseLocation = location ? 1 : 0;
    }

    // As a member, the clock is in place before the constructor's body runs and lasts until the
    // destructor's body has finished.
    ScopedVirtualClock fClock;
    SInt16 fLocation = 0;
};

TEST_F(CustomFolderName, TheComposedNameJoinsOnlyThePartsInUse) {
    struct Case {
        bool text, date, location;
        const char* expected;
    };
    // Seven of the eight combinations are listed; text with date but no location is covered by
    // mode 1 in the last test.
    const Case cases[] = {
        {false, false, false, ""},
        {false, true, false, "03-05-2010"},
        {false, false, true, "L0042"},
        {true, false, false, "Gym"},
        {true, true, true, "Gym_03-05-2010_L0042"},
        {true, false, true, "Gym_L0042"},
        {false, true, true, "03-05-2010_L0042"},
    };
    // getMyNewCustomFolderName and FormDefaultSittingFolderName choose by mode, and mode 1 is the
    // one that gives the composed name.
    getMyStartSittingPrefs()->folderNameMode = 1;
    for (const Case& c : cases) {
        useParts(c.text, c.date, c.location);
        EXPECT_EQ(getCustomFolderName().ToString(), c.expected) << c.text << c.date << c.location;
        EXPECT_EQ(getMyNewCustomFolderName().ToString(), c.expected);
        EXPECT_EQ(FormDefaultSittingFolderName().ToString(), c.expected);
    }
}

TEST_F(CustomFolderName, TheComposedNameIsCutAt31Characters) {
    // The text alone fills the 31 characters, so the date and the location id that are switched on
    // must vanish completely, separators included.
    setField(getMyStartSittingPrefs()->folderNameText, std::string(31, 'x'));
    useParts(true, true, true);
    EXPECT_EQ(getCustomFolderName().ToString(), std::string(31, 'x'));
}

TEST_F(CustomFolderName, EachModeProposesItsName) {
    struct Case {
        SInt16 mode;
        const char* custom;
        const char* proposed;
    };
    // Mode 0 is the customer-name text either way; an unknown mode has no custom name, and neither is proposed.
    const Case cases[] = {
        {0, "Smith", "Smith"},
        {1, "Gym_03-05-2010", "Gym_03-05-2010"},
        {2, "20100305", "20100305"},
        {3, "", ""},
    };
    // The parts show only in mode 1, as "Gym_03-05-2010"; modes 0, 2 and 3 must give their names
    // regardless of these switches.
    useParts(true, true, false);
    for (const Case& c : cases) {
        getMyStartSittingPrefs()->folderNameMode = c.mode;
        EXPECT_EQ(getMyNewCustomFolderName().ToString(), c.custom) << c.mode;
        EXPECT_EQ(FormDefaultSittingFolderName().ToString(), c.proposed) << c.mode;
    }
}

} // namespace
