// Which files the input handlers take in, and what the foundation's naming helpers read of them.
#include "station/input/CurrentSitting.h"
#include "station/input/FoundationReaders.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/ValidInputFiles.h"

#include "foundation/NamingSettings.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The table goes through one validity test. The ending after the last dot decides: "a.jpg.txt"
// fails and "x.tif.JPG" passes, while "jpg" without a dot and "a." with nothing after it are
// refused.
TEST(ValidInputFiles, PicturesAreKnownByTheirExtensionInAnyCase) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"a.jpg", true}, {"a.JPEG", true},  {"a.tif", true},      {"a.Tiff", true},    {"a.crw", true},
        {"a.CR2", true}, {"a.nef", true},   {"a.jpg.txt", false}, {"a.png", false},    {"jpg", false},
        {"a.", false},   {"a.jpgx", false}, {"", false},          {"x.tif.JPG", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bool(isValidFileForHere(CStr255_AC(c.name))), c.valid) << c.name;
}

TEST(InputFoundationReaders, TheNamingRulesReadTheCurrentSittingAndThePictureTest) {
    // The naming helpers reach the handler through these readers and the current-handler pointer,
    // so both must be set before the first Naming call.
    InstallInputFoundationReaders();
    TAllFilesHandler handler;
    setCurrentInputHandler(&handler);
    FSSpec sitting{};
    // The name is a Pascal string: byte 0 holds the length, 10, and the ten characters of "Sitting
    // 12" follow without a terminator.
    sitting.name[0] = 10;
    std::memcpy(sitting.name + 1, "Sitting 12", 10);
    handler.SetStartSittingFSSpec(sitting);
    EXPECT_EQ(NamingSittingFolderName().ToString(), "Sitting 12");
    EXPECT_TRUE(NamingIsPictureFile(CStr255_AC("IMG_1.NEF")));
    EXPECT_FALSE(NamingIsPictureFile(CStr255_AC("notes.txt")));
    // What the settings hold stays theirs.
    const RecordedEmptyHookReads reads;
    EXPECT_EQ(NamingLocationNumber(), 0);
    EXPECT_EQ(reads.slots(), std::vector<std::string>{"NamingSettingsReaders.locationNumber"});
    ResetNamingSettingsReaders();
    // The handler is a local of this test, so the global pointer must be cleared before it goes
    // out of scope.
    setCurrentInputHandler(nullptr);
}

} // namespace
