// Fuzz target: the Sony printers' answers (status sense, media, job replies), each USB model's driver and the SCSI
// driver against a simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h and SCSIReplyFuzz.h
// for the input's layout).
#include "printcenter/drivers/sony/SonyScsiPrinter.h"
#include "printcenter/drivers/sony/SonyUSBModels.h"

#include "printcenter/drivers/tests/fuzz/SCSIReplyFuzz.h"

namespace {

using usbfuzz::RunJob;
using usbfuzz::RunScsiJob;

const usbfuzz::Model kModels[] = {
    {nullptr, "UP-D55", RunJob<SonyUSB_UPD55Printer>},     {nullptr, "UP-D75", RunJob<SonyUSB_UPD75Printer>},
    {nullptr, "UP-DR150", RunJob<SonyUSB_UPDR150Printer>}, {nullptr, "UP-DR200", RunJob<SonyUSB_UPDR200Printer>},
    {nullptr, "UP-CX1", RunJob<SonyUSB_UPCX1Printer>},     {nullptr, "UP-CR10L", RunJob<SonyUSB_UPCR10LPrinter>},
    {"SONY", "UP-DR100", RunScsiJob<SonyScsiPrinter>},     {"SONY", "UP-D8800", RunScsiJob<SonyScsiPrinter>},
    {"SONY", "UP-D7000", RunScsiJob<SonyScsiPrinter>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
