// Fuzz target: the Mitsubishi USB printers' answers (the CP-9000 family, the 3020D and 3020DA, the CW-D70D), each
// driver against a simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h for the input's
// layout).
#include "printcenter/drivers/mitsubishi/MitsuCWD70DPrinter.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi3020DAPrinter.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi3020Printer.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi9000Printers.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi9800Printer.h"

#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

namespace {

using usbfuzz::RunJob;

const usbfuzz::Model kModels[] = {
    {"CP9000D", RunJob<Mitsubishi9000Printer>},         {"CP9500D", RunJob<Mitsubishi9500Printer>},
    {"CP9550D", RunJob<Mitsubishi9550Printer>},         {"CP9800D", RunJob<Mitsubishi9800Printer>},
    {"USB PRNT", RunJob<Mitsubishi3020Printer>},        {"USB PRNT", RunJob<Mitsubishi3020DAPrinter>},
    {"Mitsubishi CW-D70D", RunJob<MitsuCWD70DPrinter>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
