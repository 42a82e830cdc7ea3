// Fuzz target: job files as the processor finds them in the print-jobs folder. The reader of their layout either
// reads a file whole (and then the same bytes with one more byte behind them are refused, since the trailer must end
// the file) or refuses it; it never reads outside the bytes. Its seeds (seeds/JobFileFuzz/) are jobs the writer
// made: a page of an image frame and a background colour, the same with the database blocks, a keyed frame of a
// printer kind with a media record, and a node whose file holds nodes nested three deep.
#include "records/JobFileFormat.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tJobFileSummary summary;
    const SInt16 result = ReadJobFileLayout(data, size, &summary);
    if (result != kJobFileRead && result != kJobFileNotAJob && result != kJobFileMalformed)
        std::abort();
    if (result != kJobFileRead)
        return 0;
    if (summary.objectTypes.size() < summary.pageObjects || summary.canvasName.size() > 255 ||
        (summary.hasSubJob && summary.subJobObjects == 0))
        std::abort();
    std::vector<std::uint8_t> longer(data, data + size);
    longer.push_back(0);
    if (ReadJobFileLayout(longer.data(), longer.size(), nullptr) != kJobFileMalformed)
        std::abort();
    return 0;
}
