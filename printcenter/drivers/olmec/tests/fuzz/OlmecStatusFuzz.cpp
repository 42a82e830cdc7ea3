// Fuzz target: the answers of the Olmec OP800 and of the Sony GR700, which speaks its protocol, each driver against
// a simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h for the input's layout).
#include "printcenter/drivers/olmec/OlmecUsbPrinter.h"
#include "printcenter/drivers/olmec/SonyGR700UsbPrinter.h"

#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

namespace {

using usbfuzz::RunJob;

const usbfuzz::Model kModels[] = {
    {nullptr, "SONY USB Printer", RunJob<OlmecUsbPrinter>},
    {nullptr, "ICI USB Printer", RunJob<SonyGR700UsbPrinter>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
