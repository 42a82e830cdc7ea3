/*
 * Decodes the printer's 48-byte mode pages into records, encodes the records back into bytes, and
 * works out where a print is cut. Decoding keeps a raw copy of the page and then picks fields out
 * by fixed offset and bit mask. Encoding starts from zeroed bytes and places only those fields, so
 * a bit without a field goes out as 0. A job decodes a page, changes the record (for the print
 * page through PreparePrintPageForJob) and encodes it through CopyModeSelectParamToBuffer. Nothing
 * is shared between calls except the constant cut table.
 */
#include "printcenter/drivers/mitsubishi/CP8000DModePages.h"

#include "printcenter/drivers/DriverBytes.h"

#include <cstring>

using namespace cp8000d;

namespace {

// The 16-bit value at the offset, high byte first.
UInt16 At16(const UInt8* page, std::size_t offset) {
    return UInt16((page[offset] << 8) | page[offset + 1]);
}

void Put16(UInt8* page, std::size_t offset, UInt16 value) {
    SetUInt16(value, page + offset);
}

// The row is the number of cuts minus one: paper 4 with two cuts uses row 1, 763 and 1526. Rows
// beyond maxCuts are zeros and are not reached, because the count is lowered first.
struct CutTable {
    UInt8 paperCode;
    UInt8 maxCuts;
    float positions[3][3]; // by number of cuts
};
// Paper code 3 has no entry and therefore gets no cuts.
constexpr CutTable kCutTables[] = {
    {1, 2, {{896}, {593, 1186}, {}}},
    {2, 1, {{51}, {}, {}}},
    {4, 3, {{1145}, {763, 1526}, {572, 1144, 1716}}},
};

} // namespace

// The record is tested before the page, so two null pointers give -3.
short ExtractTransferDataCP(const UInt8* page, mitsuDataTransferCP* record) {
    if (record == nullptr)
        return -3;
    if (page == nullptr)
        return -1;
    *record = mitsuDataTransferCP{};
    std::memcpy(record->page, page, kPageSize);
    // The code and length are stored unchecked: a reply holding another page still decodes with
    // result 0. The encoder refuses such a record later with -2.
    record->pageCode = page[0];
    record->pageLength = page[1];
    // Flags keep their place in the byte (0x08 or 0, not 1 or 0), so the encoder can combine them
    // without shifting.
    record->byte3Bit08 = page[3] & 0x08;
    record->byte3Bit02 = page[3] & 0x02;
    record->byte4Bit10 = page[4] & 0x10;
    std::memcpy(record->bytes8to11, page + 8, 4);
    record->width = At16(page, 12);
    record->height = At16(page, 14);
    record->byte19 = page[19];
    record->paperWidth = At16(page, 32);
    record->paperHeight = At16(page, 34);
    record->value36 = UInt32(At16(page, 36)) << 16 | At16(page, 38);
    record->printing = page[47] & 0x08;
    return 0;
}

short ExtractPrintCP(const UInt8* page, mitsuPrintCP* record) {
    if (record == nullptr)
        return -3;
    if (page == nullptr)
        return -1;
    *record = mitsuPrintCP{};
    std::memcpy(record->page, page, kPageSize);
    record->pageCode = page[0];
    record->pageLength = page[1];
    record->byte4Bit80 = page[4] & 0x80;
    record->byte5Bits = page[5] & 0x22;
    record->byte6Bits = page[6] & 0xA8;
    record->byte7Bits = page[7] & 0x09;
    record->value18 = At16(page, 18);
    record->value20 = At16(page, 20);
    record->copies = page[26];
    for (std::size_t k = 0; k < 3; ++k) {
        record->cuts[k].flag = page[30 + 2 * k] & 0x80;
        // Flag and position share two bytes: 0x83 0x80 gives flag 0x80 and position 0x380, which
        // is 896.
        record->cuts[k].position = At16(page, 30 + 2 * k) & 0x0FFF;
    }
    record->value36 = At16(page, 36);
    record->byte44Flag = page[44] & 0x80;
    record->value42 = At16(page, 42) & 0x7FFF;
    record->byte42Flag = page[42] & 0x80;
    record->byte44Value = page[44] & 0x0F;
    record->byte47Bit01 = page[47] & 0x01;
    return 0;
}

short ExtractColorCoordinateCP(const UInt8* page, mistuColorCoordinateCP* record) {
    if (record == nullptr)
        return -3;
    if (page == nullptr)
        return -1;
    *record = mistuColorCoordinateCP{};
    std::memcpy(record->page, page, kPageSize);
    record->pageCode = page[0];
    record->pageLength = page[1];
    record->byte3Bits = page[3] & 0xA0;
    record->byte8 = page[8];
    record->byte10 = page[10];
    return 0;
}

short CopyMitsuDataTransferCPPtrToBuffer(mitsuDataTransferCP* record, UInt8* buffer) {
    if (record == nullptr || buffer == nullptr)
        return -1;
    if (record->pageCode != kDataTransferPage || record->pageLength != kPageLength)
        return -2;
    std::memset(buffer, 0, kPageSize);
    buffer[0] = kDataTransferPage;
    buffer[1] = kPageLength;
    buffer[3] = UInt8((record->byte3Bit08 & 0x08) | (record->byte3Bit02 & 0x02));
    buffer[4] = record->byte4Bit10 & 0x10;
    std::memcpy(buffer + 8, record->bytes8to11, 4);
    Put16(buffer, 12, record->width);
    Put16(buffer, 14, record->height);
    buffer[19] = record->byte19;
    Put16(buffer, 32, record->paperWidth);
    Put16(buffer, 34, record->paperHeight);
    SetUInt32(record->value36, buffer + 36);
    buffer[47] = record->printing & 0x08;
    // Only the first four raw bytes follow the encoding; the rest of the record's page stays as
    // decoded. This is why the record is not const.
    std::memcpy(record->page, buffer, 4);
    return 0;
}

short CopyMitsuPrintCPPtrToBuffer(mitsuPrintCP* record, UInt8* buffer) {
    if (record == nullptr || buffer == nullptr)
        return -1;
    if (record->pageCode != kPrintPage || record->pageLength != kPageLength)
        return -2;
    std::memset(buffer, 0, kPageSize);
    buffer[0] = kPrintPage;
    buffer[1] = kPageLength;
    buffer[4] = record->byte4Bit80 & 0x80;
    buffer[5] = record->byte5Bits & 0x22;
    buffer[6] = record->byte6Bits & 0xA8;
    buffer[7] = record->byte7Bits & 0x09;
    Put16(buffer, 18, record->value18);
    Put16(buffer, 20, record->value20);
    buffer[26] = record->copies;
    for (std::size_t k = 0; k < 3; ++k) {
        const UInt16 position = record->cuts[k].position;
        // The position's top bit is masked off because the flag takes its place: 896 with the flag
        // set becomes 0x83 0x80.
        buffer[30 + 2 * k] = UInt8(((position >> 8) & 0x7F) | (record->cuts[k].flag & 0x80));
        buffer[31 + 2 * k] = UInt8(position & 0xFF);
    }
    buffer[36] = UInt8(record->value36 & 0xFF);
    buffer[37] = 0;
    buffer[42] = UInt8(((record->value42 >> 8) & 0x7F) | (record->byte42Flag & 0x80));
    buffer[43] = UInt8(record->value42 & 0xFF);
    buffer[44] = UInt8((record->byte44Flag & 0x80) | (record->byte44Value & 0x0F));
    buffer[47] = record->byte47Bit01 & 0x01;
    std::memcpy(record->page, buffer, 4);
    return 0;
}

short CopyMistuColorCoordinateCPPtrToBuffer(mistuColorCoordinateCP* record, UInt8* buffer) {
    if (record == nullptr || buffer == nullptr)
        return -1;
    if (record->pageCode != kColorCoordinatePage || record->pageLength != kPageLength)
        return -2;
    std::memset(buffer, 0, kPageSize);
    buffer[0] = kColorCoordinatePage;
    buffer[1] = kPageLength;
    buffer[3] = record->byte3Bits & 0xA0;
    buffer[8] = record->byte8;
    buffer[10] = record->byte10;
    std::memcpy(record->page, buffer, 4);
    return 0;
}

// Results of the page encoders pass through unchanged. For an unknown page the buffer is left
// untouched.
short CopyModeSelectParamToBuffer(mitsuModeData* data, UInt8* buffer, UInt8 page) {
    if (data == nullptr || buffer == nullptr)
        return -1;
    switch (page) {
    case kDataTransferPage:
        return CopyMitsuDataTransferCPPtrToBuffer(&data->dataTransferCP, buffer);
    case kPrintPage:
        return CopyMitsuPrintCPPtrToBuffer(&data->printCP, buffer);
    case kColorCoordinatePage:
        return CopyMistuColorCoordinateCPPtrToBuffer(&data->colorCoordinateCP, buffer);
    default:
        return -5;
    }
}

void PreparePrintPageForJob(mitsuPrintCP& page, UInt8 copies, bool cutRequested, UInt8 paperCode) {
    page.value18 = 0;
    page.value20 = 0;
    page.copies = copies;
    // Cleared even when no cut is wanted, so that cuts read from the printer don't carry over into
    // this job.
    for (mitsuCut& cut : page.cuts)
        cut = mitsuCut{};
    if (!cutRequested)
        return;
    mitsuCutInfo info{paperCode, 1, {}};
    mitsu_AutoComputeEqualCutDimensions(info);
    // A paper without cuts has its count lowered to 0, so the loop does nothing and the job prints
    // uncut. Paper 1 gets a single cut at 896.
    for (std::size_t k = 0; k < info.numberOfCuts && k < 3; ++k) {
        page.cuts[k].flag = 0x80;
        page.cuts[k].position = UInt16(info.positions[k + 1]);
    }
}

bool mitsu_AutoComputeEqualCutDimensions(mitsuCutInfo& info) {
    const CutTable* table = nullptr;
    for (const CutTable& t : kCutTables)
        if (t.paperCode == info.paperCode)
            table = &t;
    for (float& position : info.positions)
        position = 0;
    const UInt8 allowed = table != nullptr ? table->maxCuts : 0;
    // Three cuts asked of paper 1 become two, at 593 and 1186. An unknown paper is lowered to 0,
    // which also keeps the loop below from using the null table.
    if (info.numberOfCuts > allowed)
        info.numberOfCuts = allowed;
    for (std::size_t k = 0; k < info.numberOfCuts; ++k)
        info.positions[k + 1] = table->positions[info.numberOfCuts - 1][k];
    return true;
}
