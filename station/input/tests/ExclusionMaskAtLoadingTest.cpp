// A picture that gets its first keying record as it is added: during a sitting it also takes the station's default
// exclusion mask; outside a sitting, and for a picture that already has its keying record, the picture's own
// exclusion mask is left alone.
#include "station/input/tests/InputHandlerTestSupport.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/picturefiles/PerImageRecords.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using inputtest::InputHandlerTree;

class ExclusionMaskAtLoading : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
        cocoa::NSUserDefaults::standardUserDefaults().setObject(cocoa::PlistValue(cocoa::PlistData(kDefaultMask)),
                                                                kExclusionMaskDefaultsKey);
        sitting = folder("sitting");
    }
    void TearDown() override {
        handler.SetStartSitting(false);
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kExclusionMaskDefaultsKey);
        InputHandlerTree::TearDown();
    }
    std::optional<std::vector<UInt8>> maskOf(const FSSpec& spec) {
        return readMaskResourceBytes(&spec, kExclusionMaskResourceID);
    }

    const std::vector<UInt8> kDefaultMask{'D', 'E', 'F', 'A', 'U', 'L', 'T'};
    fs::path sitting;
};

TEST_F(ExclusionMaskAtLoading, OnlyANewKeyingRecordDuringASittingTakesTheDefaultMask) {
    // Outside a sitting a new keying record comes without the mask.
    const FSSpec outside = picture(sitting, "outside.jpg");
    add(outside);
    tCKImageProperties record{};
    EXPECT_TRUE(loadCKPropertiesFromFile(outside, &record)) << "the keying record is written";
    EXPECT_FALSE(maskOf(outside).has_value());

    handler.SetStartSitting(true);
    const FSSpec fresh = picture(sitting, "fresh.jpg");
    add(fresh);
    EXPECT_EQ(maskOf(fresh), std::optional(kDefaultMask));

    // A picture that already has its keying record keeps what it has.
    const FSSpec keyed = picture(sitting, "keyed.jpg");
    record = tCKImageProperties{};
    ASSERT_TRUE(saveCKPropertiesToFile(keyed, &record));
    add(keyed);
    EXPECT_FALSE(maskOf(keyed).has_value());
}

} // namespace
