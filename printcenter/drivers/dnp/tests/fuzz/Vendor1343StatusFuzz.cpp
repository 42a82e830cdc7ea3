// Fuzz target: the vendor 0x1343 printers' answers (the CP3800DW and the DNP DS40 and DS80), each driver against a
// simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h for the input's layout).
#include "printcenter/drivers/dnp/DNP_UsbPrinters.h"
#include "printcenter/drivers/dnp/Vendor1343UsbPrinter.h"

#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

namespace {

using usbfuzz::RunJob;

const usbfuzz::Model kModels[] = {
    {nullptr, "CP3800DW", RunJob<Vendor1343UsbPrinter>},
    {nullptr, "DNP DS40", RunJob<DNP_DS40_UsbPrinter>},
    {nullptr, "DNP DS80", RunJob<DNP_DS80_UsbPrinter>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
