// Fuzz target: the Sony USB printers' answers (status sense, media, job replies), each model's driver against a
// simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h for the input's layout).
#include "printcenter/drivers/sony/SonyUSBModels.h"

#include "printcenter/drivers/tests/fuzz/USBReplyFuzz.h"

namespace {

using usbfuzz::RunJob;

const usbfuzz::Model kModels[] = {
    {"UP-D55", RunJob<SonyUSB_UPD55Printer>},     {"UP-D75", RunJob<SonyUSB_UPD75Printer>},
    {"UP-DR150", RunJob<SonyUSB_UPDR150Printer>}, {"UP-DR200", RunJob<SonyUSB_UPDR200Printer>},
    {"UP-CX1", RunJob<SonyUSB_UPCX1Printer>},     {"UP-CR10L", RunJob<SonyUSB_UPCR10LPrinter>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
