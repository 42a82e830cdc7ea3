// Fuzz target: the Fuji SCSI printers' answers (sense data, mode pages, unit status), each model against a simulated
// SCSI target that answers with the fuzzer's bytes (see SCSIReplyFuzz.h for the input's layout).
#include "printcenter/drivers/fuji/FujiScsiPrinter2.h"

#include "printcenter/drivers/tests/fuzz/SCSIReplyFuzz.h"

namespace {

using usbfuzz::RunScsiJob;

const usbfuzz::Model kModels[] = {
    {"FUJIFILM", "PICTROGRAPHY3500", RunScsiJob<FujiScsiPrinter2>},
    {"FUJIFILM", "PICTROGRAPHY4000 EXTRA", RunScsiJob<FujiScsiPrinter2>},
    {"FUJIFILM", "PICTROGRAPHY3000", RunScsiJob<FujiScsiPrinter2>},
    {"FUJIFILM", "NC-600", RunScsiJob<FujiScsiPrinter2>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return usbfuzz::RunModel(kModels, data, size);
}
