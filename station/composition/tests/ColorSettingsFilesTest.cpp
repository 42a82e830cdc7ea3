// The palette's colour-settings files: the stored bytes (little-endian slider values), a round trip through the
// current colour values, a failing write or rename that leaves the old file and no temporary file behind and tells
// the operator, and a short file that is refused; then the shift and zoom one frame hands to another, by table.
#include "station/composition/ColorSettingsFiles.h"

#include "cmake/TestPaths.h"
#include "foundation/Messages.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "station/picturefiles/PerImageRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace filetest;

// Checks how the current colour values travel to a settings file and back, and how a failed save
// or load leaves things. Each fixture test works in its own folder and sets myRedness and its
// neighbours directly; these outlive a test, so SetUp keeps the slider values and TearDown puts
// them back. Saving and loading the current settings use those shared values, while
// WriteColorSettingsFile and ReadColorSettingsFile take theirs as an argument. The last test needs
// neither files nor fixture and runs a table through TransferShiftAndZoom.
class ColorSettingsFilesTest : public ::testing::Test, protected TempFileTree {
protected:
    void SetUp() override {
        makeTree("colour-settings");
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/common"});
        saved = CurrentColorSliderValues();
    }
    void TearDown() override {
        SetCurrentColorSliderValues(saved);
        SetResourcesFolders({});
        removeTree();
    }
    // What the folder holds (a file's Finder information lives in a sidecar beside it).
    std::vector<std::string> filesInTree() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to let two listings be
        // compared directly.
        std::sort(names.begin(), names.end());
        return names;
    }
    ColorSliderValues saved{};
};

TEST_F(ColorSettingsFilesTest, StoresLittleEndianSliderValuesAndLoadsThemBack) {
    myRedness = 1.2;
    mySaturation = 1.0;
    myHue = -0.25;
    const FSSpec file = specIn(tree(), "warm");
    ASSERT_EQ(SaveCurrentColorSettings(file), noErr);

    const std::string bytes = readFile(tree() / "warm");
    // Sliders are stored as hundredths in two bytes each: 1.2 becomes 120 (0x78) at byte 0, 1.0
    // becomes 100 (0x64) at byte 6, and -0.25 becomes -25 (0xFFE7) at byte 14, low byte first.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(UInt8(bytes[0]), 0x78);
    EXPECT_EQ(UInt8(bytes[1]), 0x00);
    EXPECT_EQ(UInt8(bytes[6]), 0x64);
    EXPECT_EQ(UInt8(bytes[7]), 0x00);
    EXPECT_EQ(UInt8(bytes[14]), 0xE7); // -25
    EXPECT_EQ(UInt8(bytes[15]), 0xFF);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&file, &info), noErr);
    EXPECT_EQ(info.fdType, kColorSettingsFileType);
    EXPECT_EQ(info.fdCreator, kColorSettingsFileCreator);

    // Other values go in first, so the checks below pass only if the load really sets them.
    myRedness = 0.5;
    mySaturation = 0.5;
    myHue = 0.0;
    ASSERT_EQ(LoadCurrentColorSettings(file), noErr);
    EXPECT_DOUBLE_EQ(myRedness, 1.2);
    EXPECT_DOUBLE_EQ(mySaturation, 1.0);
    EXPECT_DOUBLE_EQ(myHue, -0.25);
}

TEST_F(ColorSettingsFilesTest, ReplacesAnOldFileOnlyWhenTheNewOneIsComplete) {
    const FSSpec file = specIn(tree(), "settings");
    ColorSliderValues first{};
    first.fill(7);
    ASSERT_EQ(WriteColorSettingsFile(file, first), noErr);
    const std::string before = readFile(tree() / "settings");
    // Taken after a successful write, so a sidecar is already in the list and any further name is
    // a leftover.
    const std::vector<std::string> stored = filesInTree();

    for (const files::Operation failing : {files::Operation::Write, files::Operation::Rename}) {
        SCOPED_TRACE(int(failing));
        // The new file's data fails, not its Finder information in the sidecar.
        files::SetFaultHook([failing](files::Operation operation, const fs::path& path) {
            return operation == failing && !path.filename().string().starts_with("._") ? OSErr(ioErr) : OSErr(noErr);
        });
        ScopedScriptedAlerts alerts;
        alerts->answer(1);
        EXPECT_NE(SaveCurrentColorSettings(file), noErr);
        // The hook stays installed until cleared, and the second write below has to succeed.
        files::SetFaultHook(nullptr);
        EXPECT_EQ(readFile(tree() / "settings"), before);
        EXPECT_EQ(filesInTree(), stored) << "no temporary file stays behind";
        EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kMessageAlertID});
    }

    ColorSliderValues second{};
    second.fill(-3);
    ASSERT_EQ(WriteColorSettingsFile(file, second), noErr);
    ColorSliderValues read{};
    ASSERT_EQ(ReadColorSettingsFile(file, read), noErr);
    EXPECT_EQ(read, second);
    EXPECT_EQ(filesInTree(), stored);
}

TEST_F(ColorSettingsFilesTest, RefusesAShortFileAndKeepsTheCurrentValues) {
    // Ten bytes are half a file. Taken as sliders, the first two would give 0x0101, or 2.57, so
    // even a partial load would show in myRedness.
    writeFile(tree() / "short", std::string(10, '\x01'));
    myRedness = 0.9;
    ScopedScriptedAlerts alerts;
    alerts->answer(1);
    EXPECT_EQ(LoadCurrentColorSettings(specIn(tree(), "short")), eofErr);
    EXPECT_DOUBLE_EQ(myRedness, 0.9);
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kMessageAlertID});
}

// The offset turns by the candidate's rotation minus the source's, and offset and zoom are
// multiplied by source scale over candidate scale.
TEST(TransferShiftAndZoomTest, TurnsAndScalesTheSourceOffsetAndZoom) {
    struct Case {
        double sourceRotation, candidateRotation, sourceScale, candidateScale;
        ShiftAndZoom expected;
    };
    // The offsets differ in size, so a swap or a wrong sign shows, and the odd zoom exposes
    // rounding.
    const ShiftAndZoom source{10, 4, 51};
    // A turn of 90 makes {10, 4} into {-4, 10}; at scale 1 to 2 that halves to {-2, 5}, and zoom
    // 25.5 drops to 25. Full circles fall away, so 450 to 0 acts as -90. A turn of 45 leaves the
    // offset alone, and 90.7 counts as 90.
    const Case cases[] = {
        {0, 0, 1.0, 1.0, {10, 4, 51}},     {0, 90, 1.0, 1.0, {-4, 10, 51}},    {0, 90, 1.0, 2.0, {-2, 5, 25}},
        {0, -270, 1.0, 1.0, {-4, 10, 51}}, {0, 270, 1.0, 1.0, {4, -10, 51}},   {450, 0, 1.0, 1.0, {4, -10, 51}},
        {0, 180, 1.0, 1.0, {-10, -4, 51}}, {90, -90, 1.0, 1.0, {-10, -4, 51}}, {0, 45, 1.0, 1.0, {10, 4, 51}},
        {0, 0, 2.0, 1.0, {20, 8, 102}},    {0, 90.7, 1.0, 1.0, {-4, 10, 51}},  {0, 0, 1.0, 3.0, {3, 1, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceRotation << " -> " << c.candidateRotation << ", scale "
                                        << c.sourceScale << " -> " << c.candidateScale);
        const ShiftAndZoom got =
            TransferShiftAndZoom(source, c.sourceRotation, c.candidateRotation, c.sourceScale, c.candidateScale);
        EXPECT_EQ(got.h, c.expected.h);
        EXPECT_EQ(got.v, c.expected.v);
        EXPECT_EQ(got.zoom, c.expected.zoom);
    }
}

} // namespace
