// Fuzz target: a school's delimited-text customer file, split into records as the importer splits it (each line
// ended by a carriage return, tab or comma between fields, one pair of quotes taken off a value) and as the small
// files' reader splits a whole buffer. No field of a record is longer than 255 characters, no line gives more than
// one record, the stored layout of every record is made without reading outside it, and the sort keeps every
// record. Its seeds (seeds/DatabaseImportFuzz/) are a school file with its header line, quotes and empty fields,
// and a UTF-8 one with LF-only lines.
#include "station/orders/DatabaseRecords.h"
#include "station/orders/TImporter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(const TDataList& list, std::size_t mostRecords) {
    if (std::size_t(list.GetSize()) > mostRecords)
        std::abort();
    for (long position = 1; position <= list.GetSize(); ++position) {
        const TRecordObject* record = list.At(position);
        if (record == nullptr)
            std::abort();
        for (SInt16 n = 1; n <= kRecordFields; ++n)
            if (record->View(n).size() > 255)
                std::abort();
        tRecordStruct layout{};
        record->GetAll(&layout);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (const UInt8 delimiter : {UInt8('\t'), UInt8(',')}) {
        TDataList list;
        lines = 0;
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\r', start);
            if (end == std::string_view::npos)
                end = text.size();
            TImporter::ReadFieldsFromRecord(text.substr(start, end - start), &list, delimiter);
            ++lines;
            start = end + 1;
        }
        Check(list, lines);
        const long before = list.GetSize();
        list.SortList();
        if (list.GetSize() != before)
            std::abort();
    }
    const std::unique_ptr<TDataList> small = TImporter::ReadFieldsFromArrayWithDelimiter(text, '\r', '\t');
    if (small)
        Check(*small, lines);
    return 0;
}
