// Fuzz target: the Mitsubishi printers' answers (on USB the CP-9000 family, the 3020D and 3020DA, the CW-D70D; the
// CP8000D on SCSI), each driver against a simulated printer that answers with the fuzzer's bytes (see
// USBReplyFuzz.h and SCSIReplyFuzz.h for the input's layout).
#include "printcenter/drivers/mitsubishi/CP8000DPrinter.h"
#include "printcenter/drivers/mitsubishi/MitsuCWD70DPrinter.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi3020DAPrinter.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi3020Printer.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi9000Printers.h"
#include "printcenter/drivers/mitsubishi/Mitsubishi9800Printer.h"

#include "printcenter/drivers/tests/fuzz/SCSIReplyFuzz.h"

namespace {

using usbfuzz::RunJob;
using usbfuzz::RunScsiJob;

const usbfuzz::Model kModels[] = {
    {nullptr, "CP9000D", RunJob<Mitsubishi9000Printer>},         {nullptr, "CP9500D", RunJob<Mitsubishi9500Printer>},
    {nullptr, "CP9550D", RunJob<Mitsubishi9550Printer>},         {nullptr, "CP9800D", RunJob<Mitsubishi9800Printer>},
    {nullptr, "USB PRNT", RunJob<Mitsubishi3020Printer>},        {nullptr, "USB PRNT", RunJob<Mitsubishi3020DAPrinter>},
    {nullptr, "Mitsubishi CW-D70D", RunJob<MitsuCWD70DPrinter>}, {"MITSUBIS", "CP8000D", RunScsiJob<MitsubishiPrinter>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
