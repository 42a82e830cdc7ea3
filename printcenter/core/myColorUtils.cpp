// RGB to CMY by tables.
#include "printcenter/core/myColorUtils.h"

#include "printcenter/core/MessageLog.h"

myColorUtils::myColorUtils() : fOwner(nullptr) {
    initializeRGBToCMYTable();
}

void myColorUtils::initializeRGBToCMYTable() {
    SetErrorMessage(nullptr, "myColorUtils::initializeRGBToCMYTable");
    // The tables start as plain complements: 0 becomes 255, 200 becomes 55. The counter is an int
    // because an unsigned char could never reach 256.
    for (auto& table : fTables)
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<unsigned char>(255 - i);
}

short myColorUtils::convertRGBPlanarToCMYPlanar(unsigned char* planes, unsigned long size, unsigned long planeLength,
                                                unsigned long planeCount) {
    SetErrorMessage(fOwner, "myColorUtils::convertRGBPlanarToCMYPlanar");
    // In 64 bits, so that a huge plane length cannot wrap the test.
    if (planes == nullptr || (unsigned long long)size < (unsigned long long)planeLength * planeCount ||
        (unsigned long long)size < (unsigned long long)planeLength * 3) {
        // Refused data stays unchanged. For example, 300 bytes with four planes of 100 need 400
        // and are refused.
        SetErrorMessage(fOwner, "myColorUtils::convertRGBPlanarToCMYPlanar => NOT enough Data to do conversion");
        return -1;
    }
    // Converts the first three planes in place, each through its own table. A fourth plane stays
    // as it is, since planeCount serves only the size test.
    for (unsigned long plane = 0; plane < 3; ++plane) {
        unsigned char* p = planes + plane * planeLength;
        for (unsigned long i = 0; i < planeLength; ++i)
            p[i] = fTables[plane][p[i]];
    }
    SetErrorMessage(fOwner, "myColorUtils::convertRGBPlanarToCMYPlanar => Done");
    return 0;
}
