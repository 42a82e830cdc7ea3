// Fuzz target: job files as the processor reads them into a page view. The reader answers one of its codes and
// never reads outside the bytes; a job it reads has at least one object on its page (and in its sub-job when it has
// one), and reading the same bytes again gives the same answer. Its seeds (seeds/JobReaderFuzz/) are jobs the
// station's writer made: a page of an image frame and a background colour, the same with the database blocks, and
// a keyed frame of a printer kind with a media record.
#include "processor/render/TSpoolerPrintView.h"

#include <cstdint>
#include <cstdlib>

namespace {

class SilentHost : public TJobPageHost {
public:
    void AddFilesToDelete(const FSSpec&) override {}
    void SetStatus(const std::string&) override {}
    void SetJobFileName(const std::string&) override {}
    void SetPrinterAndTemplate(SInt16, const std::string&, const std::string&) override {}
    void SetImage(GWorldPtr, const std::string&) override {}
    void PollEvent() override {}
    void PollEventOnTicks() override {}
    bool IsProcessingActive() const override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SilentHost host;
    processor::TSpoolerPrintView view(&host);
    const SInt16 result = view.ReadObjectsFromBytes(data, size);
    if (result != 0 && result != 100 && result != 101 && result != 109)
        std::abort();
    if (result == 0 && (view.PageObjects().empty() || (view.HasSubJob() && view.SubJobObjects().empty())))
        std::abort();
    processor::TSpoolerPrintView again(&host);
    if (again.ReadObjectsFromBytes(data, size) != result)
        std::abort();
    return 0;
}
