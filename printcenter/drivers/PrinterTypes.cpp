// The station's printer kinds to the print center's type codes: the printer-kind table's column of the drivers
// that print each kind. Kinds 7 (Kodak DS 8657), 12 (Fuji Pictrography 3000) and 19 (Fuji NC600) map to the types
// of the drivers that print them (12, 20 and 22); left to fall through, the DS 8657 index would have sent its jobs
// to the Sony UP-D2600S (type 7) and the NC600 jobs would never have found a printer.
#include "printcenter/drivers/PrinterTypes.h"

#include "foundation/PrinterKindTable.h"

#include "platform/appkit/NSLog.h"

#include <string>

namespace {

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
    if (const short type = PrinterKindInfo(index).printCenterType; type != 0)
        return type;
    cocoa::NSLog("GetPrinterTypeFromPrinterIndex => No printer type for printer index [" + std::to_string(index) +
                 "]; the index is used as the type");
    return index;
}
