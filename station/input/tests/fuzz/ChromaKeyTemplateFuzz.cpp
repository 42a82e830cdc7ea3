// Fuzz target: a chroma-key template file from outside (".ck" beside a template). Any file reads; what it gives the
// record, saved as a template file and read again over other bytes, is the same record bit for bit, and the file
// saved is the head and the record whole.
#include "station/picturefiles/PerImageRecords.h"

#include "station/input/tests/fuzz/InputFuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace inputfuzz;
    WriteBytes("template.ck", data, size);
    const FSSpec spec = SpecOf("template.ck");
    auto first = std::make_unique<tCKImageProperties>();
    std::memset(first.get(), 0, sizeof *first);
    if (!loadCKPropertiesFromTemplateFile(spec, first.get()))
        std::abort();
    const FSSpec saved = SpecOf("saved.ck");
    if (!saveCKPropertiesToTemplateFile(saved, first.get()))
        std::abort();
    std::error_code ec;
    if (fs::file_size(Folder() / "saved.ck", ec) != sizeof(tHeaderInfo) + sizeof(tCKImageProperties))
        std::abort();
    auto again = std::make_unique<tCKImageProperties>();
    std::memset(again.get(), 0xA5, sizeof *again);
    if (!loadCKPropertiesFromTemplateFile(saved, again.get()) ||
        std::memcmp(first.get(), again.get(), sizeof *first) != 0)
        std::abort();
    return 0;
}
