/*
 * Keeps one in-memory settings record per Mitsubishi printer model and moves it between factory
 * values, validation and a user-defaults stream. Records are found by model index or by printer
 * kind, and a value without a match lands on the 9000/9500 record. The stream object holds no
 * settings of its own: it turns the kind into a model index and works directly on the shared
 * record. Writing and reading walk the same offsets in the same order, so a change to one needs
 * the same change in the other.
 */
#include "prefs/MitsubishiPrinterPrefs.h"

#include "platform/macapp/CException_AC.h"
#include "prefs/SettingsRecordLayout.h"

#include <array>
#include <cstring>

namespace {

const SInt16 k9000Model = PrinterKindInfo(kMitsubishi9000Kind).mitsubishiModel;

// Model 1 sits at element 0 and model 8 at element 7; all bytes are zero until a factory run or a
// read fills them.
std::array<tMitsubishiSettings, kMitsubishiModelCount> gMitsubishi{};

struct FactoryRow {
    SInt16 copies, density, sharpness, printMode, lamination, gamma, printOption1;
};
// Each row follows the member order of FactoryRow: model 4 gives density 2, sharpness 5,
// lamination 2 and printOption1 0. An index outside 1 to 8 gets zero for everything, copies
// included.
FactoryRow factoryRow(SInt16 index) {
    switch (index) {
    case 1:
    case 6:
    case 8:
        return {1, 2, 5, 1, 2, 0, 1};
    case 4:
        return {1, 2, 5, 1, 2, 0, 0};
    case 5:
        return {1, 1, 2, 1, 0, 0, 0};
    case 2:
    case 3:
        return {1, 1, 1, 0, 2, 2, 0};
    case 7:
        return {1, 0, 1, 1, 0, 0, 0};
    default:
        return {0, 0, 0, 0, 0, 0, 0};
    }
}

// The parts of the stream form, each over the record's bytes from its own offset.
const RecordLayout& wordsLayout() { // bytes 0-13
    static const RecordLayout l = RecordLayout(14).Int16().Int16().Int16().Int16().Int16().Int16().Int16();
    return l;
}
// One word at offset 0: callers move the byte pointer instead, so the same layout serves every
// single word of the record.
const RecordLayout& word16Layout() {
    static const RecordLayout l = RecordLayout(2).Int16();
    return l;
}
const RecordLayout& printerDataLayout() {
    static const RecordLayout l = RecordLayout(10108).Bytes(10108);
    return l;
}

UInt8* bytesOf(tMitsubishiSettings* record) {
    return reinterpret_cast<UInt8*>(record);
}
const UInt8* bytesOf(const tMitsubishiSettings* record) {
    return reinterpret_cast<const UInt8*>(record);
}

// The words after the colour adjustments, in stream order: 180, 182, 184, then the gamma at 56.
constexpr size_t kTailWords[] = {180, 182, 184, 56};

} // namespace

tPrinterType MitsubishiKindOfModel(SInt16 index) {
    return (index >= 1 && index <= kMitsubishiModelCount) ? MitsubishiKindOfModelIndex(index) : tPrinterType(0);
}

SInt16 MitsubishiModelOfKind(tPrinterType kind) {
    const SInt16 model = PrinterKindInfo(kind).mitsubishiModel;
    return model != 0 ? model : k9000Model;
}

tMitsubishiSettings* getMyMitsubishiPrinterPrefs(SInt16 index) {
    if (index < 1 || index > kMitsubishiModelCount)
        index = k9000Model;
    return &gMitsubishi[size_t(index - 1)];
}

bool setMyMitsubishiPrinterPrefToFactoryDefaults(tMitsubishiSettings* record, SInt16 index) {
    if (record == nullptr)
        return false;
    // Clearing first leaves the fields with no factory value, such as printOption0 and the printer
    // data, at zero instead of at their old contents.
    std::memset(record, 0, sizeof *record);
    const FactoryRow row = factoryRow(index);
    record->copies = row.copies;
    record->density = row.density;
    record->sharpness = row.sharpness;
    record->coefficient = 0;
    record->offset = 0;
    record->printMode = row.printMode;
    record->lamination = row.lamination;
    record->gamma = row.gamma;
    record->printOption1 = row.printOption1;
    record->mirror = 0;
    return true;
}

void initializeMitsubishiSettingsToFactory() {
    for (SInt16 index : {5, 4, 3, 1, 6, 7, 8})
        setMyMitsubishiPrinterPrefToFactoryDefaults(getMyMitsubishiPrinterPrefs(index), index);
}

// Raises only values of 0 or less; there is no upper limit. Factory records are changed by it too:
// model 5 starts with lamination 0 and printOption1 0, which become 2 and 1.
bool validateMyMitsubishiPrinterPrefs(tMitsubishiSettings* record) {
    if (record == nullptr)
        return true;
    if (record->copies <= 0)
        record->copies = 1;
    if (record->printOption1 <= 0)
        record->printOption1 = 1;
    if (record->printOption0 <= 0)
        record->printOption0 = 1;
    if (record->lamination <= 0)
        record->lamination = 2;
    return true;
}

void TMitsubishiPrinterPrefObj::WriteDataTo(CStream_AC& stream, tPrinterType kind) const {
    const tMitsubishiSettings* record = getMyMitsubishiPrinterPrefs(MitsubishiModelOfKind(kind));
    const UInt8* bytes = bytesOf(record);
    WriteRecordFields(stream, bytes, wordsLayout());
    // Nine numbers, at 16, 20 and so on to 48. Bytes 14 and 15 belong to no part of the stream and
    // are not stored. A value of -5 survives the trip, while 40000 is written as 0x9C40 and comes
    // back as -25536.
    for (size_t at = 16; at < 52; at += 4) {
        SInt32 number;
        std::memcpy(&number, bytes + at, sizeof number);
        stream.WriteInteger(SInt16(UInt16(UInt32(number) & 0xFFFF))); // the low 16 bits only
    }
    WriteRecordFields(stream, bytes + 52, word16Layout());
    WriteRecordFields(stream, bytes + 54, word16Layout());
    WriteToUpdColorAdjustInfo(stream, record->colorAdjust);
    for (size_t at : kTailWords)
        WriteRecordFields(stream, bytes + at, word16Layout());
    WriteRecordFields(stream, record->printerData, printerDataLayout());
}

// Fills the shared record in place, so after a short stream it holds new values up to the break
// and earlier ones beyond it. Only CException_AC is absorbed here, and validation is not run.
void TMitsubishiPrinterPrefObj::ReadDataFrom(CStream_AC& stream, tPrinterType kind) {
    tMitsubishiSettings* record = getMyMitsubishiPrinterPrefs(MitsubishiModelOfKind(kind));
    UInt8* bytes = bytesOf(record);
    // A value cut short keeps what it read; the fields after it keep their values.
    try {
        ReadRecordFields(stream, bytes, wordsLayout());
        for (size_t at = 16; at < 52; at += 4) {
            const SInt32 number = stream.ReadInteger(); // sign-extended
            std::memcpy(bytes + at, &number, sizeof number);
        }
        ReadRecordFields(stream, bytes + 52, word16Layout());
        ReadRecordFields(stream, bytes + 54, word16Layout());
        ReadFromUpdColorAdjustInfo(stream, record->colorAdjust);
        for (size_t at : kTailWords)
            ReadRecordFields(stream, bytes + at, word16Layout());
        ReadRecordFields(stream, record->printerData, printerDataLayout());
    } catch (const CException_AC&) {
    }
}
