// Fuzz target: the Shinko USB printers' answers (status, media, job replies), each driver of the family against a
// simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h for the input's layout).
#include "printcenter/drivers/shinko/Shinko2145Printer.h"
#include "printcenter/drivers/shinko/ShinkoModelPrinters.h"

#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

namespace {

using usbfuzz::RunJob;

const usbfuzz::Model kModels[] = {
    {nullptr, "CHC-S1245", RunJob<Shinko1245Printer>},
    {nullptr, "CHC-S9045", RunJob<Shinko9045Printer>},
    {nullptr, "Photo Printer 6800", RunJob<Kodak6800PrinterNew>},
    {nullptr, "CHC-S2145    ", RunJob<Shinko2145Printer>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
