// Fuzz target: the Kodak USB printers' answers (the 8500, and the 8800 and 9810 of the page-command family), each
// driver against a simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h for the input's
// layout).
#include "printcenter/drivers/kodak/Kodak8500Printer.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"

#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

namespace {

using usbfuzz::RunJob;

const usbfuzz::Model kModels[] = {
    {"USB PRNT", RunJob<Kodak8500Printer>},
    {"Kodak 9810", RunJob<Kodak8800Printer>},
    {"Kodak 8800", RunJob<Kodak8800Printer>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
