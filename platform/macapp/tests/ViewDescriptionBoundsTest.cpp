// View descriptions come from bundles that may be damaged: numbers a view would overflow with are refused, naming
// the description and the value.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include <climits>

namespace {

using cocoa::PlistArray;
using cocoa::PlistDictionary;
using cocoa::PlistValue;

// Builds view descriptions with chosen frame numbers and has the view server make views from them,
// once directly and once as a subview. A description either yields a view, whose frame is read
// before the view is deleted, or throws a CException_AC whose text is searched for the
// description's number and the offending value. The numbers are passed as 64-bit integers so that
// values outside 32 bits reach the server unchanged.
PlistValue ViewWithFrame(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    return PlistValue(PlistDictionary{
        {"class", PlistValue("TView")},
        {"frame", PlistValue(PlistArray{PlistValue(left), PlistValue(top), PlistValue(width), PlistValue(height)})},
    });
}

class ViewDescriptionBoundsTest : public MacAppTest {};

} // namespace

TEST_F(ViewDescriptionBoundsTest, FramesBeyond32BitCoordinatesAreRefused) {
    struct Case {
        const char* what;
        PlistValue description;
        const char* value; // named in the failure; null when the description builds
    };
    // The limits are taken from both sides. 0x80000000 is 2147483648, one more than INT32_MAX, and
    // is refused; the last frame has its right edge at INT32_MIN + INT32_MAX = -1, which still
    // fits.
    const Case cases[] = {
        {"a left edge near the 64-bit limit", ViewWithFrame(INT64_MAX - 5, 0, 10, 10), "9223372036854775802"},
        {"a width near the 64-bit limit", ViewWithFrame(0, 0, INT64_MAX, 1), "9223372036854775807"},
        {"a top edge near the least 64-bit value", ViewWithFrame(0, INT64_MIN, 1, 1), "-9223372036854775808"},
        {"one past 32 bits", ViewWithFrame(0x80000000LL, 0, 1, 1), "2147483648"},
        {"the largest 32-bit frame", ViewWithFrame(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same frame on a subview is refused the same way.
        PlistValue parent(
            PlistDictionary{{"class", PlistValue("TView")}, {"subviews", PlistValue(PlistArray{c.description})}});
        for (const PlistValue* description : std::initializer_list<const PlistValue*>{&c.description, &parent}) {
            try {
                TView* view = gViewServer->CreateViewsFromDescription(*description, 777, nullptr, nullptr);
                CLongRect_AC frame;
                view->GetFrame(frame);
                delete view;
                // Reached when nothing was thrown, so a case that names a value fails here.
                EXPECT_EQ(c.value, nullptr) << "no failure";
            } catch (const CException_AC& failure) {
                // Must stop the test: a null value given to find below would be undefined
                // behaviour.
                ASSERT_NE(c.value, nullptr) << failure.GetDescription();
                EXPECT_EQ(failure.GetError(), kBadViewDescriptionErr);
                // 777 is the number handed to CreateViewsFromDescription above.
                EXPECT_NE(failure.GetDescription().find("777"), std::string::npos) << failure.GetDescription();
                EXPECT_NE(failure.GetDescription().find(c.value), std::string::npos) << failure.GetDescription();
            }
        }
    }
}
