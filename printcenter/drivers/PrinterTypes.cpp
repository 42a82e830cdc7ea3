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

struct TypeName {
    short type;
    const char* models;
};

// The models each driver matches for its type code.
constexpr TypeName kPrinterTypeNames[] = {
    {1, "Sony UP-D8800 / UP-D70A"},
    {2, "Sony UP-D5500"},
    {3, "Sony UP-D7000"},
    {6, "Sony UP-DR150"},
    {7, "Sony UP-D2600S"},
    {8, "Sony UP-D50"},
    {10, "Kodak XLS 8600"},
    {11, "Kodak DS 8650 / 8660 / 8670"},
    {12, "Kodak DS 8657"},
    {20, "Fuji Pictrography 3000"},
    {21, "Fuji Pictrography 4000 / 3500"},
    {22, "Fuji NC-600 / NC-660"},
    {24, "Sony UP-DR100"},
    {30, "Mitsubishi CP8000D"},
    {31, "Kodak Photo Printer 6800 / 6850"},
    {32, "Kodak 8500"},
    {33, "Kodak Photo Printer 8800 / 9810"},
    {34, "Sony UP-D75"},
    {40, "Sony UP-D55"},
    {51, "Mitsubishi CP9500D / CP9000D"},
    {53, "Mitsubishi CP9550D"},
    {55, "Mitsubishi CP9800D"},
    {56, "Mitsubishi CP3800DW"},
    {57, "Mitsubishi CW-D70D"},
    {61, "Shinko CHC-S9045"},
    {62, "Shinko CHC-S1245"},
    {63, "Shinko CHC-S2145"},
    {65, "Mitsubishi 3020 / 3020DAU"},
    {70, "Noritsu QSS (network)"},
    {75, "Sony UP-CR10L"},
    {76, "Sony UP-CX1"},
    {80, "Olmec OP800"},
    {81, "Sony GR700"},
    {82, "Sony UP-DR200"},
    {90, "DNP DS40"},
    {91, "DNP DS80"},
};

} // namespace

std::string PrinterTypeName(short type) {
    for (const TypeName& entry : kPrinterTypeNames)
        if (entry.type == type)
            return entry.models;
    return "unknown printer";
}

short GetPrinterTypeFromPrinterIndex(short index) {
    for (const IndexToType& entry : kPrinterTypes)
        if (entry.index == index)
            return entry.type;
    cocoa::NSLog("GetPrinterTypeFromPrinterIndex => No printer type for printer index [" + std::to_string(index) +
                 "]; the index is used as the type");
    return index;
}
