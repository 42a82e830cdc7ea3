// The Sony status block readers and the sense decoder.
#include "printcenter/drivers/sony/SonyStatus.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/DriverBytes.h"

namespace {

// The cast checks neither null nor length, so each caller here tests for null first, and the
// buffer must reach at least as far as the field it reads.
const sony::StatusBlock* Block(const UInt8* status) {
    return reinterpret_cast<const sony::StatusBlock*>(status);
}

} // namespace

bool upd_CheckIfUpdReady(const UInt8* status, short log, MessageOwner* owner) {
    if (status == nullptr)
        return false;
    const UInt8 errors = Block(status)->errors;
    // No row means no known error bit is set, and that alone makes the printer ready; whether it
    // is busy or its queue full is left to the other checks.
    const sony::ReadinessBit* row = sony::ReadinessOf(errors);
    if (row == nullptr)
        return true;
    if (log != 0) {
        SetErrorMessage(owner, FormatMessage("ERROR Found upd_CheckIfUpdReady => Error Number: %d And "
                                             "status[4]=[0x%02x]",
                                             row->errorNumber, unsigned(errors)));
        SetErrorMessage(owner, "==> " + std::string(row->text));
    }
    return false;
}

bool upd_CheckIfUpdIsPrinting(const UInt8* status, short log, MessageOwner* owner) {
    if (status == nullptr)
        return false;
    const bool printing = (Block(status)->state & 0x80) != 0;
    if (printing && log != 0)
        SetErrorMessage(owner, "Inside upd_CheckIfUpdIsPrinting; Printer is busy printing");
    return printing;
}

bool upd_CheckIfMemoryQueueFull(short printerType, const UInt8* status, short) {
    if (status == nullptr)
        return false;
    // The bit is read only for these types; any other type answers false even when it is set, so
    // its queue never looks full here.
    switch (printerType) {
    case 6:
    case 8:
    case 24:
    case 40:
    case 82:
        return (Block(status)->queue & 0x80) != 0;
    default:
        return false;
    }
}

bool upd_CheckIfMechaTrouble(const UInt8*, short) {
    return false;
}

bool upd_CheckRibbonType(const UInt8* status, short* type, short) {
    if (status == nullptr || type == nullptr)
        return false;
    // The type is stored even when the answer is false: bits of 3 write 3 and then return false,
    // so a caller must test the result before using it.
    const UInt8 bits = Block(status)->ribbon & 0x03;
    *type = bits <= 1 ? 1 : bits;
    return bits != 3;
}

bool upd_CheckMaxPrinterSize(const UInt8* status, short* width, short* height, short resolution, short printerType) {
    if (status == nullptr)
        return false;
    auto* bytes = const_cast<UInt8*>(status);
    // The cast to a signed short matters: a field of 0x8000 or more turns negative and is caught
    // by the test below instead of passing as a huge size.
    short w = short(GetUInt16(bytes + offsetof(sony::StatusBlock, printableWidth)));
    short h = short(GetUInt16(bytes + offsetof(sony::StatusBlock, printableHeight)));
    // The answer is still true although nothing is written, so callers should preset both outputs.
    // One null output also keeps the other from being filled.
    if (w <= 0 || h <= 0 || width == nullptr || height == nullptr)
        return true;
    if (printerType == 1 && resolution <= 150) {
        w = short(w / 2);
        h = short(h / 2);
    }
    *width = w;
    *height = h;
    return true;
}

bool upd_CheckStatusSenseSelectBits(const UInt8* status, short* selection) {
    if (status == nullptr)
        return false;
    const UInt8 bits = Block(status)->selection & 0x03;
    if (bits == 3) {
        // There is no owner parameter, so the message goes to the application's log. The caller's
        // selection keeps its old value.
        SetErrorMessage(
            nullptr, FormatMessage("upd_CheckStatusSenseSelectBits returned UNKNOWN flags = [0x%02x]", unsigned(bits)));
        return false;
    }
    if (selection != nullptr)
        *selection = bits;
    return true;
}

// Collects bits of two status bytes in one mask, which works because the bits taken from each do
// not overlap. 0x80 in the result means a full buffer, never the busy bit of the state byte: state
// 0x88 with queue 0x80 gives 0x88, a ribbon error plus a full buffer. A null block gives 0, the
// same as no errors.
int upd_CheckIfUSBUpdHasMoreErrors(const UInt8* status, MessageOwner* owner) {
    if (status == nullptr)
        return 0;
    const sony::StatusBlock* block = Block(status);
    int errors = 0;
    if (block->state & 0x08) {
        errors |= 0x08;
        SetErrorMessage(owner, "ErrorCode = Ribbon Error...");
    }
    if (block->state & 0x10) {
        errors |= 0x10;
        SetErrorMessage(owner, "Error/WarningCode = Head In Cooling Cycle...");
    }
    SetErrorMessage(owner, FormatMessage("Inside upd_CheckIfUSBUpdHasMoreErrors => Error Number: %02x And "
                                         "status[5]=[0x%02x]",
                                         unsigned(errors), unsigned(block->state)));
    if (block->queue & 0x02) {
        errors |= 0x02;
        SetErrorMessage(owner, "ErrorCode = Paper Load Error...");
    }
    if (block->queue & 0x80) {
        errors |= 0x80;
        SetErrorMessage(owner, "Error/WarningCode = Buffer is Full...");
    }
    // The error number is cumulative here and still holds the bits found in the state byte.
    SetErrorMessage(owner, FormatMessage("Inside upd_CheckIfUSBUpdHasMoreErrors => Error Number: %02x And "
                                         "status[6]=[0x%02x]",
                                         unsigned(errors), unsigned(block->queue)));
    return errors;
}

namespace sony {

const ReadinessBit* ReadinessOf(UInt8 errors) {
    // The first matching row wins when several bits are set, so the order of the table is the
    // priority. The result points into the table and is not the caller's to free.
    for (const ReadinessBit& row : kReadinessBits)
        if (errors & (1u << row.bit))
            return &row;
    return nullptr;
}

SenseVerdict DecodeSense(Transport transport, const UInt8* sense) {
    if (sense == nullptr)
        return {-1, {}};
    const auto* data = reinterpret_cast<const SenseData*>(sense);
    // Tested before the clean check, since an all-zero block would otherwise count as clean rather
    // than as the wrong kind.
    if (data->responseCode != kSenseResponseCode)
        return {-100, {}};
    // The qualifier plays no part in this test, while a non-zero information byte sends even a
    // zero key and code on to the table.
    if (data->senseKey == 0 && data->additionalCode == 0 && data->information == 0)
        return {0, {}};
    for (const SenseRow& row : kSenseRows) {
        if (row.key != data->senseKey || row.code != data->additionalCode || row.qualifier != data->qualifier)
            continue;
        const int code = transport == Transport::USB ? row.usb : row.scsi;
        // The row exists but has no code on this transport, so the search ends and the block is
        // reported as unknown.
        if (code == kNoSuchCode)
            break;
        // The special SCSI wording is used only where a row has one; USB gets the common text.
        const std::string_view text = transport == Transport::SCSI && !row.scsiText.empty() ? row.scsiText : row.text;
        return {code, std::string(text)};
    }
    return {kUnknownSense,
            FormatMessage("Unknown Sense Key Error:\rByte02: 0x%03x\rByte12: 0x%03x\rByte13: 0x%03x\r",
                          unsigned(data->senseKey), unsigned(data->additionalCode), unsigned(data->qualifier))};
}

int ReportSense(Transport transport, const UInt8* sense, MessageOwner* owner, const char* decoder) {
    const SenseVerdict verdict = DecodeSense(transport, sense);
    // The decoder name is used only for this verdict and must not be null, as it is appended to a
    // string. Codes 0 and -1 send nothing; an unknown sense is sent like any other error.
    if (verdict.code == -100)
        SetErrorMessage(owner, std::string("Should not be here ") + decoder);
    else if (verdict.code != 0 && verdict.code != -1)
        SetErrorMessage(owner, "Sense Error Detected!!\r" + verdict.text + "\r");
    return verdict.code;
}

std::string MediaSizeText(short code) {
    if (code < 1 || code >= short(kMediaSizeTexts.size()))
        return {};
    return std::string(kMediaSizeTexts[std::size_t(code)]);
}

} // namespace sony
