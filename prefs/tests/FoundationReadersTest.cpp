// The settings records reach the foundation's naming and folder helpers through the readers installed here.
#include "prefs/FoundationReaders.h"

#include "foundation/NamingSettings.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns the names into standard strings, so a whole list can be compared at once and printed when
// it differs.
std::vector<std::string> texts(const std::vector<CStr255_AC>& names) {
    std::vector<std::string> out;
    for (const CStr255_AC& name : names)
        out.push_back(name.ToString());
    return out;
}

// The records these readers read start empty, whatever tests of other fixtures left in them, and are left empty.
class PrefsFoundationReaders : public testing::Test {
protected:
    // Records are cleared before the readers go in, and the destructor removes the readers before
    // clearing again. The records are process-wide, so a value left behind would reach later
    // tests.
    PrefsFoundationReaders() {
        clearRecords();
        InstallPrefsFoundationReaders();
    }
    ~PrefsFoundationReaders() override {
        ResetNamingSettingsReaders();
        ResetStationFolderReaders();
        clearRecords();
    }
    static void clearRecords() {
        *getMyStartSittingPrefs() = {};
        *getMySittingDirectoryPrefs() = {};
        *getMyNewOneUpPrefs() = {};
        *getMyInternetUploadPrefs() = {};
        *getMyPrintToFilePrefs() = {};
        *getMyPrintServerPrefs() = {};
    }
};

TEST_F(PrefsFoundationReaders, TheNamingRulesReadTheStartSittingAndUploadSettings) {
    // The addresses are compared, not the contents: the naming code must see the settings record
    // itself. That is why the change to namingMode below is visible without installing the readers
    // again.
    EXPECT_EQ(&NamingBaseName(), getBaseNamePrefPtr());
    EXPECT_EQ(getBaseNamePrefPtr(), &getMyStartSittingPrefs()->copyImages.baseName);
    getBaseNamePrefPtr()->namingMode = 3;
    EXPECT_EQ(NamingBaseName().namingMode, 3);
    getMyInternetUploadPrefs()->locationID = 42;
    EXPECT_EQ(NamingLocationNumber(), 42);
    // The number is padded to four digits, so 42 becomes "0042", and the true argument puts the
    // "L" in front.
    EXPECT_EQ(getLocationIDString(true).ToString(), "L0042");
    EXPECT_EQ(getLocationIDString(false).ToString(), "0042");
    // What the input handlers hold stays theirs.
    const RecordedEmptyHookReads reads;
    EXPECT_EQ(NamingSittingFolderName().ToString(), "");
    EXPECT_FALSE(NamingIsPictureFile(CStr255_AC("a.jpg")));
    EXPECT_EQ(reads.slots(), (std::vector<std::string>{"NamingSettingsReaders.currentSittingFolderName",
                                                       "NamingSettingsReaders.isPictureFile"}));
}

TEST_F(PrefsFoundationReaders, TheFolderHelpersReadTheStoredFoldersSettings) {
    ctopStrcpy(getMyNewOneUpPrefs()->ckFolderName, "ONE UP");
    EXPECT_EQ(StationOneUpTemplateFolderName().ToString(), "ONE UP");
    // A damaged length byte is held to the 63 characters of the field.
    getMyNewOneUpPrefs()->ckFolderName[0] = 200;
    EXPECT_EQ(StationOneUpTemplateFolderName().Length(), 63);

    getMySittingDirectoryPrefs()->mainVRefNum = -5;
    EXPECT_EQ(StationSittingDirectoryVolume(), -5);

    // All the volume names are empty after clearing, and empty names are left out of the list.
    EXPECT_TRUE(StationFolderVolumes().empty());
    ctopStrcpy(getMyPrintServerPrefs()->spoolFolderSpec.volumeName, "Spool");
    ctopStrcpy(getMyStartSittingPrefs()->cardVolumeName, "Cards");
    ctopStrcpy(getMySittingDirectoryPrefs()->mainImagesFolder.volumeName, "Images");
    EXPECT_EQ(texts(StationFolderVolumes()), (std::vector<std::string>{"Spool", "Cards", "Images"}));
    // Filled in last, "Files" still comes second: the list follows a fixed order of records, not
    // the order in which they were set.
    ctopStrcpy(getMyPrintToFilePrefs()->folder.volumeName, "Files");
    EXPECT_EQ(texts(StationFolderVolumes()), (std::vector<std::string>{"Spool", "Files", "Cards", "Images"}));
    // What the shell holds stays its own.
    const RecordedEmptyHookReads reads;
    EXPECT_EQ(StationTemplatesFolder().vRefNum, 0);
    EXPECT_EQ(reads.slots(), std::vector<std::string>{"StationFolderReaders.templatesFolder"});
}

} // namespace
