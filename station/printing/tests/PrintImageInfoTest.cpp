// The print quantity in use and the flag setters of the print-image parameters.
#include "station/printing/PrintImageInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintImageInfo, TheQuantityIsKeptAndReadOnlyIntoAPlace) {
    // The parameters are the program's one global record: put back what this test changes, or the print tests that
    // run after it print seven copies.
    const auto kept = gCurrentPrintImageInfo;
    EXPECT_EQ(setPrintImageInfoDoPrintQuantity(7), 0);
    SInt16 quantity = 0;
    EXPECT_EQ(getPrintImageInfoDoPrintQuantity(&quantity), 0);
    EXPECT_EQ(quantity, 7);
    EXPECT_EQ(getPrintImageInfoDoPrintQuantity(nullptr), -1);
    EXPECT_EQ(gCurrentPrintImageInfo.doPrintQuantity, 7);

    const struct { SInt16 given, stored; } flags[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (auto f : flags) {
        setPrintImageInfoSetTrueFalse(&gCurrentPrintImageInfo.mirror, f.given);
        EXPECT_EQ(gCurrentPrintImageInfo.mirror, f.stored) << f.given;
    }
    EXPECT_EQ(getMyPrintSettings(), getMyPrintSettings());
    gCurrentPrintImageInfo = kept;
}

} // namespace
