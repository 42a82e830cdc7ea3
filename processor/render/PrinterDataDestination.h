// Where the renderer hands a photo printer's finished page: the processed-jobs folder the printer-data file goes
// into, the application folder that holds the print center, and the print counts. The processor's start-up sets
// it from its settings; until then no folder is named and the hand-on answers "Could not write printer file!".
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <filesystem>
#include <functional>

namespace processor {

struct tPrinterDataDestination {
    FSSpec folder{}; // its own directory ID in the parent field; volume 0 while unset
    std::filesystem::path applicationFolder;
    std::function<void(SInt16 quantity, SInt16 countKind, SInt16 printerKind, SInt16 canvas)> addToPrintCount;
};

void SetPrinterDataDestination(tPrinterDataDestination destination);
const tPrinterDataDestination& GetPrinterDataDestination();

} // namespace processor
