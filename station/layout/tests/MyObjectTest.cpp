// The plain rectangle layout object.
#include "station/layout/TMyObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that New gives an object its bounds, type myob and resolution 72, that Clone repeats
// bounds and type, and that a default-constructed object has the bounds of a default rectangle.
TEST(MyObject, ANewObjectIsARectangleOfTypeMyob) {
    std::unique_ptr<TMyObject> object(TMyObject::New(CLongRect_AC(1, 2, 30, 40)));
    EXPECT_EQ(object->fType, FOUR_CHAR_CODE("myob"));
    EXPECT_EQ(object->fBounds, CLongRect_AC(1, 2, 30, 40));
    EXPECT_EQ(object->fResolution, 72);
    std::unique_ptr<TMyObject> copy(object->Clone());
    EXPECT_EQ(copy->fBounds, object->fBounds);
    EXPECT_EQ(copy->fType, object->fType);
    EXPECT_EQ(TMyObject().fBounds, CLongRect_AC());
}

} // namespace
