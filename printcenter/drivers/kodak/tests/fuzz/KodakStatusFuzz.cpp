// Fuzz target: the Kodak printers' answers (on USB the 8500, and the 8800 and 9810 of the page-command family; the
// SCSI printers), each driver against a simulated printer that answers with the fuzzer's bytes (see USBReplyFuzz.h
// and SCSIReplyFuzz.h for the input's layout).
#include "printcenter/drivers/kodak/Kodak8500Printer.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"
#include "printcenter/drivers/kodak/KodakScsiPrinter.h"

#include "printcenter/drivers/tests/fuzz/SCSIReplyFuzz.h"

namespace {

using usbfuzz::RunJob;
using usbfuzz::RunScsiJob;

const usbfuzz::Model kModels[] = {
    {nullptr, "USB PRNT", RunJob<Kodak8500Printer>},   {nullptr, "Kodak 9810", RunJob<Kodak8800Printer>},
    {nullptr, "Kodak 8800", RunJob<Kodak8800Printer>}, {"KODAK", "DS 8650", RunScsiJob<KodakScsiPrinter>},
    {"KODAK", "8660", RunScsiJob<KodakScsiPrinter>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
