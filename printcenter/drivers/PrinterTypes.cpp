// The table from the station's printer kinds to the print center's type codes. Kinds 7 (Kodak DS 8657), 12 (Fuji
// Pictrography 3000) and 19 (Fuji NC600) map to the types of the drivers that print them (12, 20 and 22); left to
// fall through, the DS 8657 index would have sent its jobs to the Sony UP-D2600S (type 7) and the NC600 jobs would
// never have found a printer.
#include "printcenter/drivers/PrinterTypes.h"

#include "platform/appkit/NSLog.h"

#include <string>

namespace {

struct IndexToType {
    short index;
    short type;
};

constexpr IndexToType kPrinterTypes[] = {
    {1, 1},   {10, 1},  {2, 2},   {5, 10},  {6, 11},  {7, 12},  {9, 6},   {11, 51}, {12, 20},
    {13, 21}, {19, 22}, {20, 21}, {15, 62}, {16, 61}, {18, 8},  {21, 24}, {23, 30}, {24, 31},
    {29, 32}, {30, 70}, {31, 53}, {32, 65}, {36, 65}, {33, 33}, {34, 34}, {37, 76}, {38, 80},
    {39, 75}, {40, 63}, {41, 81}, {42, 82}, {43, 55}, {44, 56}, {45, 90}, {46, 91}, {47, 57},
};

} // namespace

short GetPrinterTypeFromPrinterIndex(short index) {
    for (const IndexToType& entry : kPrinterTypes)
        if (entry.index == index)
            return entry.type;
    cocoa::NSLog("GetPrinterTypeFromPrinterIndex => No printer type for printer index [" + std::to_string(index) +
                 "]; the index is used as the type");
    return index;
}
