// The start-up's check of the image libraries: each required format writes a picture and reads it back; a format
// that fails is named and the operator warned once; a format without a writer fails the round trip.
#include "processor/app/ImageLibraryCheck.h"
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using imaging::ImageFileFormat;

// The message alert is one of the programs' common resources.
class ImageLibraryCheck : public testing::Test {
protected:
    void SetUp() override { SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"}); }
    void TearDown() override { SetResourcesFolders({}); }
};

TEST_F(ImageLibraryCheck, EachRequiredLibraryWritesAndReadsBackAPictureAndNoWarningIsShown) {
    for (ImageFileFormat format : processor::RequiredImageFormats())
        EXPECT_TRUE(processor::RoundTripImage(format)) << int(format);
    // PICT files are written through pictures, not the encoders: the probe fails for it.
    EXPECT_FALSE(processor::RoundTripImage(ImageFileFormat::pict));
    ScopedScriptedAlerts alerts;
    processor::CheckIfQuickTimeInstalled();
    EXPECT_TRUE(alerts->requests().empty());
}

TEST_F(ImageLibraryCheck, AFailingLibraryIsNamedAndTheOperatorWarnedOnce) {
    const struct {
        std::vector<ImageFileFormat> failing;
        std::vector<std::string> named;
    } cases[] = {
        {{}, {}},
        {{ImageFileFormat::tiff}, {"TIFF"}},
        {{ImageFileFormat::jpeg, ImageFileFormat::png}, {"JPEG", "PNG"}},
        {{ImageFileFormat::jpeg, ImageFileFormat::tiff, ImageFileFormat::png}, {"JPEG", "TIFF", "PNG"}},
    };
    for (const auto& c : cases) {
        const processor::ImageRoundTrip roundTrip = [&](ImageFileFormat format) {
            for (ImageFileFormat failing : c.failing)
                if (failing == format)
                    return false;
            return true;
        };
        EXPECT_EQ(processor::UnusableImageFormats(roundTrip), c.named);
        ScopedScriptedAlerts alerts;
        processor::CheckIfQuickTimeInstalled(roundTrip);
        if (c.failing.empty()) {
            EXPECT_TRUE(alerts->requests().empty());
            continue;
        }
        ASSERT_EQ(alerts->requests().size(), 1u);
        const std::string message = alerts->requests()[0].message;
        EXPECT_EQ(message.find("Warning: QuickTime is NOT Installed"), 0u) << message;
        EXPECT_NE(message.find("NOT All Features Will Work Properly!"), std::string::npos) << message;
    }
}

} // namespace
