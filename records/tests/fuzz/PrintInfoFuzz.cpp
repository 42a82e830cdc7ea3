// Fuzz target: printer-data headers from outside. Every stored header reads, writes back byte for byte, and
// states the image bytes its page needs without overflow.
#include "records/PrintInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<UInt8> stored(kPrintInfoHeaderSize, 0);
    std::memcpy(stored.data(), data, std::min<std::size_t>(size, stored.size()));
    tPrintInfoStruct header;
    ReadPrintInfo(stored.data(), header);
    std::vector<UInt8> written(kPrintInfoHeaderSize, 0xA5);
    WritePrintInfo(header, written.data());
    if (written != stored)
        std::abort();
    (void)RequiredImageBytes(header);
    std::vector<UInt8> start(kPrinterDataImageOffset);
    WritePrinterDataFileStart(header, start.data());
    if (std::memcmp(start.data() + kPrinterDataHeaderOffset, stored.data(), kPrintInfoHeaderSize) != 0 ||
        start[kPrinterDataFillerOffset] != kPrinterDataFillerByte)
        std::abort();
    return 0;
}
