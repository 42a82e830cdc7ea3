// The Pictrography driver's commands, mode pages, sense decoding and readiness check.
#include "printcenter/drivers/fuji/FujiScsiPrinter2.h"

#include "foundation/PrinterKindTable.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/SCSIDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// Commands share one SCSIDevice: each fills its command block or data buffer, runs the exchange,
// then has CheckForScsiErrors turn the results left in the device into one short code, so that
// check must come before the next command. Mode pages pass through two images: ReadFujiModeSense
// stores the printer's bytes in fSensePages, SetupModeSelectParameter copies them to fModeData and
// replaces chosen bytes, and SendModePage sends the result back. The readiness check combines both
// paths, the vendor status first and then the header page. For the commands 0 is success and 1 is
// a unit attention that ClearUnitAttention can clear.
struct SenseKeyRow {
    const char* text;
    short result;
};
// The position in the table is the sense key, so the order of the rows matters; sixteen rows cover
// the whole 4-bit range and no index check is needed. A null text marks key 0, which is no error.
// The result 1 for UNIT ATTENTION is the value ClearUnitAttention repeats on.
constexpr SenseKeyRow kSenseKeys[16] = {
    {nullptr, 0},
    {"Sense Key: RECOVERED ERROR", 512},
    {"Sense Key: NOT READY", 513},
    {"Sense Key: MEDIUM ERROR", 514},
    {"Sense Key: HARDWARE ERROR", -100},
    {"Sense Key: ILLEGAL REQUEST", 515},
    {"Sense Key: UNIT ATTENTION", 1},
    {"Sense Key: DATA PROTECT", 516},
    {"Sense Key: BLANK CHECK", 517},
    {"Sense Key: VENDOR UNIQUE", 518},
    {"Sense Key: COPY ABORTED", 519},
    {"Sense Key: COMMAND ABORTED", 520},
    {"Sense Key: EQUAL", 521},
    {"Sense Key: VOLUME OVERFLOW", 522},
    {"Sense Key: MISCOMPARE", 523},
    {"Sense Key: RESERVED", 524},
};

// Indexed by the unit status byte. The table ends at 10, so a caller has to check the range before
// it looks up a name.
const char* const kUnitStatus[11] = {
    "Initializing", "Warming Up", "READY",       "Printing", "PreHeating", "Reserved 5",
    "Reserved 6",   "Door Open",  "Jam/Warning", "ERROR",    "Testing",
};

// Stores the low 16 bits with the high byte first, the order of SCSI fields: 1199 becomes 0x04
// 0xAF. A negative value goes out in two's complement, -1 as 0xFF 0xFF.
void Put16(unsigned char* p, long value) {
    p[0] = static_cast<unsigned char>((value >> 8) & 0xFF);
    p[1] = static_cast<unsigned char>(value & 0xFF);
}

// The counterpart of Put16: 0x07 0x34 gives 1844. From 0x8000 upwards the result is negative,
// which does not disturb the readiness check because that compares with zero.
short Get16(const unsigned char* p) {
    return static_cast<short>((p[0] << 8) | p[1]);
}

} // namespace

short initializePictrographySettingToFactory(myFujiColorAdjustInfo* info) {
    if (info == nullptr)
        return 0;
    // Clearing comes first because the tag and the slots are written into the cleared record;
    // useSettings and printerKind thus stay 0 and the record does not apply yet.
    std::memset(info, 0, sizeof *info);
    // ColorRecordApplies compares with this same tag, so the two places must change together.
    info->recordTag = 0x1002;
    const myValueRec values[12] = {{100, 50, 150}, {100, 50, 150}, {100, 50, 150}, {256, 0, 512},
                                   {256, 0, 512},  {256, 0, 512},  {0, -70, 70},   {0, -100, 50},
                                   {1, 0, 4},      {0, 0, 2},      {1, 1, 50},     {0, 0, 0}};
    // Copies exactly twelve records, so slots must hold at least that many. Slots 6 and 7 are the
    // ones that later reach page 0x23.
    std::copy(std::begin(values), std::end(values), info->slots);
    return 1;
}

FujiScsiPrinter2::FujiScsiPrinter2(std::string name, SCSIDevice* device) : SCSIPrinter(std::move(name), device) {
    Init();
}

short FujiScsiPrinter2::Init() {
    Log("FujiScsiPrinter2::Init");
    fResolutionCode = 1;
    fGradationDefault = 4;
    SysBeep(1);
    SysBeep(1);
    initializePictrographySettingToFactory(&fFujiColorAdjustInfo);
    // With useSettings at 0 ColorRecordApplies is false, so the gradation page keeps the printer's
    // own bytes 15 and 16 until a job's record is put here.
    fFujiColorAdjustInfo.useSettings = 0;
    fFujiColorAdjustInfo.printerKind = 0;
    return 1;
}

void FujiScsiPrinter2::Log(const std::string& text) {
    SetErrorMessage(fOwner, text);
}

// Matching and information

short FujiScsiPrinter2::MatchPrinterDevice() {
    // PICTROGRAPHY4500 has no row: such a printer keeps type 0 and takes no jobs.
    static constexpr ModelRow kModels[] = {{"PICTROGRAPHY3000", 20, 20},
                                           {"PICTROGRAPHY4000", 21, 21},
                                           {"NC-600", 22, 22},
                                           {"NC-660", 22, 22},
                                           {"PICTROGRAPHY3500", 21, 23}};
    // The longer name "PICTROGRAPHY4000 EXTRA" still matches its row by prefix. The 3500 and the
    // 4000 share type 21 and differ in fModelCode, 23 against 21, which is what the page code
    // branches on.
    return MatchModelByPrefix(kModels);
}

std::string FujiScsiPrinter2::GetPrinterInfo() {
    return InquiryInfoText();
}

short FujiScsiPrinter2::UploadFirmware() {
    Log("FujiScsiPrinter2::UploadFirmware => NOT SUPPORTED!");
    return 0;
}

// Sends no command to the printer; the call just leaves a trace line.
void FujiScsiPrinter2::ReleaseUnit() {
    Log("FujiScsiPrinter2::ReleaseUnit");
}

// A pending unit attention comes back as 1 from the sense decoding, so a caller can tell it from a
// missing device, which gives -1.
short FujiScsiPrinter2::TestUnitReady() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    device->TestUnitReady();
    return CheckForScsiErrors(1);
}

// Errors

short FujiScsiPrinter2::CheckSenseData(unsigned char* sense) {
    SCSIDevice* device = GetSCSIDevice();
    if (sense == nullptr || device == nullptr)
        return -1;
    // An underrun is traced but does not end the decoding, since the sense bytes may still name a
    // cause.
    if (device->fResults.returnCode == kIOReturnUnderrun)
        Log("FujiScsiPrinter2::CheckSenseData -> kIOReturnUnderrun");
    // A device that has gone is reported before the sense bytes are looked at, as they would say
    // nothing about it.
    if (device->fResults.returnCode == kIOReturnNoDevice)
        return -101;
    // The top bit is masked off because it is a validity flag and not part of the response code:
    // 0x70 and 0xF0 both pass, while 0x71, a deferred error, gives 0.
    if ((sense[0] & 0x7F) != 0x70)
        return 0;
    // The key is the low half of byte 2; the upper bits are flags. With byte 2 at 0x02 the row is
    // NOT READY and the result 513.
    const SenseKeyRow& row = kSenseKeys[sense[2] & 0x0F];
    if (row.text == nullptr)
        return 0;
    Log(std::string("Sense Error Detected!!\r") + row.text);
    return row.result;
}

// Folds three sources into one code. Task status 1 is replaced by what the sense data says, and
// any status other than 0 wins over the transfer result. Sense key 0 therefore leaves the transfer
// result to decide.
short FujiScsiPrinter2::CheckForScsiErrors(long flags) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    // The flags matter just to this call: the commands that read pass 1 and those that send pass
    // 0.
    const short io = CheckIOReturnValue(device->fResults.returnCode, flags);
    short status = CheckScsiTaskStatus(device->fResults.taskStatus);
    if (status == 1)
        status = CheckSenseData(device->fSenseData);
    return status != 0 ? status : io;
}

// Asks for sense data up to 20 times without a pause, as one request may uncover a further
// attention. Any result other than 1 ends the loop and is returned, so 0 means cleared and another
// value is a different error.
short FujiScsiPrinter2::ClearUnitAttention() {
    Log("FujiScsiPrinter2::ClearUnitAttention");
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    for (int attempt = 0; attempt < 20; ++attempt) {
        device->RequestSense(26);
        const short result = CheckForScsiErrors(1);
        if (result != 1)
            return result;
    }
    Log("Unable to Clear Unit Attention!");
    return 1;
}

// Commands

short FujiScsiPrinter2::ModeSenseCommand(unsigned char page) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    // The answer carries a 4-byte mode header before the page, so page 0x21 is asked for with 25 +
    // 4 = 29 bytes. An unknown page has size 0; ReadFujiModeSense refuses it before coming here.
    const unsigned char size = PageSize(page);
    // The 0x08 asks for no block descriptors, so the page starts right after the header. The mask
    // keeps the page code and leaves the page control bits 0, which selects the current values.
    device->ModeSense(static_cast<unsigned char>(size + 4), 0x08, page & 0x3F);
    return CheckForScsiErrors(1);
}

// The length counts the 4-byte mode header as well as the page. The data goes through fDataBuffer,
// so an earlier answer still lying there is lost and must have been copied out before.
short FujiScsiPrinter2::DoModeSelectCommand(const unsigned char* buffer, unsigned char length) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr || buffer == nullptr)
        return -1;
    device->FormModeSelect(length, 0x10);
    std::memcpy(device->fDataBuffer, buffer, length);
    try {
        device->WriteWithDefaults();
    } catch (const IOKitError&) {
        Log("Error Found in FujiScsiPrinter2::DoModeSelectCommand");
        return -102;
    } catch (const LogicError& e) {
        Log(e.GetExceptionText());
        return -102;
    }
    return CheckForScsiErrors(0);
}

// Leaves the answer in the device's fDataBuffer for the caller. The type fixes the answer length,
// and a type without one returns -99 before any command is sent.
short FujiScsiPrinter2::GetInformation(unsigned char type, unsigned char selector, short value) {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    unsigned char length = 0;
    switch (type) {
    case 1:
        length = 3;
        break;
    case 2:
        length = 10;
        break;
    case 3:
        length = 8;
        break;
    case 7:
        length = 4;
        break;
    case 9:
        length = 7;
        break;
    case 11:
        length = 6;
        break;
    case 12:
        length = 8;
        break;
    default:
        return -99;
    }
    device->PrepareCDB();
    device->fCDB.cdbLength = 10;
    // Type 3 with selector 0 and value 0 gives E0 00 03 00 00 00 00 00 08 00: the type is in byte
    // 2, the selector in byte 3, the low byte of the value in byte 4 and the answer length in byte
    // 8.
    const unsigned char cdb[10] = {0xE0, 0x00, type, selector, static_cast<unsigned char>(value & 0xFF),
                                   0,    0,    0,    length,   0};
    std::memcpy(device->fCDB.cdb, cdb, sizeof cdb);
    // The transfer length has to equal the length in byte 8 of the command, as the count check
    // below measures against it.
    device->fDataLength = length;
    try {
        device->ReadWithDefaults();
    } catch (const IOKitError&) {
        Log("Error Found in FujiScsiPrinter2::ColorAdjSense");
        return -102;
    } catch (const LogicError& e) {
        Log(e.GetExceptionText());
        return -102;
    }
    const short checked = CheckForScsiErrors(1);
    if (checked == 0 && device->fResults.transferCount < length) {
        // The answer is read field by field: a short one is no answer.
        Log(FormatMessage("FujiScsiPrinter2::GetInformation => only %lu of %u bytes came",
                          device->fResults.transferCount, unsigned(length)));
        return -102;
    }
    return checked;
}

short FujiScsiPrinter2::FrameMemoryClear(const char* name, unsigned char b2, unsigned char b3, unsigned char b4,
                                         unsigned char b5) {
    Log(std::string("FujiScsiPrinter2::") + name);
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr)
        return -1;
    device->PrepareCDB();
    device->fCDB.cdbLength = 6;
    device->fCDB.cdb[0] = 0xC0;
    device->fCDB.cdb[2] = b2;
    device->fCDB.cdb[3] = b3;
    device->fCDB.cdb[4] = b4;
    device->fCDB.cdb[5] = b5;
    // The command is complete in its six bytes, so no data follows it.
    device->fDataLength = 0;
    try {
        device->WriteWithDefaults();
    } catch (const IOKitError&) {
        Log(std::string("Error Found in FujiScsiPrinter2::") + name);
    } catch (const LogicError& e) {
        Log(e.GetExceptionText());
    }
    return CheckForScsiErrors(0);
}

// The shift moves the two low bits of c to the top of byte 5: 1 becomes 0x40 and 3 becomes 0xC0,
// while 4 is shifted out and leaves 0.
short FujiScsiPrinter2::FrameMemoryClearCommand(unsigned char c) {
    return FrameMemoryClear("FrameMemoryClearCommand1", 0, 0, 0, static_cast<unsigned char>((c << 6) & 0xFF));
}

short FujiScsiPrinter2::FrameMemoryClearCommand(unsigned char a, unsigned char b, unsigned char c) {
    return FrameMemoryClear("FrameMemoryClearCommand2", a, b, c, 0);
}

short FujiScsiPrinter2::PrintCommand(unsigned char* data, unsigned long length) {
    Log("Inside FujiScsiPrinter2::PrintCommand");
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr || data == nullptr)
        return -1;
    device->PrepareCDB();
    device->fCDB.cdbLength = 6;
    device->fCDB.cdb[0] = 0x0A;
    // The byte count goes into three bytes, high byte first, so length must stay below 2^24. A
    // band of 1800 bytes gives 00 07 08.
    device->fCDB.cdb[2] = (length >> 16) & 0xFF;
    device->fCDB.cdb[3] = (length >> 8) & 0xFF;
    device->fCDB.cdb[4] = length & 0xFF;
    try {
        device->Write(&device->fCDB, data, length);
    } catch (const IOKitError&) {
        Log("Error Found in FujiScsiPrinter2::SendImageData");
        return -102;
    } catch (const LogicError& e) {
        Log(e.GetExceptionText());
        return -102;
    }
    short result = CheckForScsiErrors(0);
    // An exchange can end without an error and still have moved too few bytes; the image would
    // then be out of step, so a short count is turned into a failure.
    if (result == 0 && device->fResults.transferCount != length) {
        Log(FormatMessage("FujiScsiPrinter2::PrintCommand => only %lu of %lu bytes were taken",
                          device->fResults.transferCount, length));
        result = -102;
    }
    if (result != 0)
        SysBeep(1);
    return result;
}

// Pages

unsigned char FujiScsiPrinter2::PageSize(unsigned char page) {
    // These sizes equal those of the arrays in FujiModeData2 and count the page's own two leading
    // bytes, code and length. The copies rely on the match; a size changed here has to be changed
    // there too. The 0 for other pages is what callers test before they use ModePage.
    switch (page) {
    case 0x20:
        return 13;
    case 0x21:
        return 25;
    case 0x22:
        return 23;
    case 0x23:
        return 22;
    case 0x25:
        return 7;
    default:
        return 0;
    }
}

unsigned char* FujiScsiPrinter2::ModePage(FujiModeData2& data, unsigned char page) {
    switch (page) {
    case 0x20:
        return data.header.data();
    case 0x21:
        return data.input.data();
    case 0x22:
        return data.output.data();
    case 0x23:
        return data.gradation.data();
    case 0x25:
        return data.fmCoordinate.data();
    default:
        return nullptr;
    }
}

// The image last read from the printer, as opposed to the one in fModeData that is being prepared
// for sending.
unsigned char* FujiScsiPrinter2::SensePage(unsigned char page) {
    return ModePage(fSensePages, page);
}

short FujiScsiPrinter2::ReadFujiModeSense(unsigned char page) {
    const unsigned char size = PageSize(page);
    if (size == 0)
        return -5;
    const short result = ModeSenseCommand(page);
    SCSIDevice* device = GetSCSIDevice();
    if (result != 0) {
        if (device != nullptr) {
            // Fetches the sense data after the failure so that it is decoded and logged; the
            // caller still gets the first result, not that of this request.
            device->RequestSense(26);
            CheckForScsiErrors(1);
        }
        return result;
    }
    // The device cannot be null here, because ModeSenseCommand would have returned -1. Page 0x21
    // needs 29 bytes, header included.
    if (device->fResults.transferCount < unsigned(size) + 4) {
        // A page that did not come whole is not kept: its bytes go back to the printer.
        Log(FormatMessage("FujiScsiPrinter2::ReadFujiModeSense => page 0x%02x: only %lu bytes came", unsigned(page),
                          device->fResults.transferCount));
        return -102;
    }
    // Skips the 4-byte mode header, so offsets into the stored page start at its page code.
    std::memcpy(SensePage(page), device->fDataBuffer + 4, size);
    return 0;
}

short FujiScsiPrinter2::ReadFujiModeSense() {
    short result = 0;
    for (unsigned char page : {0x20, 0x21, 0x22, 0x23}) {
        result = ReadFujiModeSense(page);
        if (result != 0)
            return result;
    }
    // The fifth page is asked for on the 4000 alone, whose model code is 21.
    if (fModelCode == 21)
        result = ReadFujiModeSense(0x25);
    return result;
}

// The tag, the printer family and the use flag must all agree, so a record made for another family
// of printer leaves the gradation page alone.
bool FujiScsiPrinter2::ColorRecordApplies() const {
    const myFujiColorAdjustInfo& r = fFujiColorAdjustInfo;
    const bool kind = PrinterKindFamily(r.printerKind) == tPrinterFamily::fuji;
    return r.recordTag == 0x1002 && kind && r.useSettings != 0;
}

short FujiScsiPrinter2::SetupModeSelectParameter(short width, short height, short xOffset, short yOffset,
                                                 short useQuantity, unsigned char inputByte3, unsigned char inputByte4,
                                                 unsigned char page) {
    const unsigned char size = PageSize(page);
    if (size == 0)
        return -5;
    const short read = ReadFujiModeSense(page);
    if (read != 0)
        SysBeep(1); // prepared from the image read before
    unsigned char* p = ModePage(fModeData, page);
    // Starting from the printer's own bytes means that whatever the switch below does not set goes
    // back unchanged.
    std::memcpy(p, SensePage(page), size);
    switch (page) {
    case 0x20:
        // The copy count is 0 when it is not wanted or no job is attached. Bytes 8 to 12, which
        // hold the paper code and paper size, are left as read.
        Put16(p + 5, useQuantity != 0 && fPrintInfo != nullptr ? fPrintInfo->printQuantity : 0);
        p[7] = static_cast<unsigned char>(fResolutionCode & 0xFF);
        break;
    case 0x21:
        // Values outside the ranges fall back to defaults: above 2 becomes 0 here, and above 7
        // becomes 5 in the next byte.
        p[3] = inputByte3 < 3 ? inputByte3 : 0;
        p[4] = inputByte4 < 8 ? inputByte4 : 5;
        // The page takes last coordinates, not sizes: a width of 1200 is sent as 1199. The same
        // pair is repeated in bytes 13 to 16 after a zero origin.
        Put16(p + 5, width - 1);
        Put16(p + 7, height - 1);
        Put16(p + 9, 0);
        Put16(p + 11, 0);
        Put16(p + 13, width - 1);
        Put16(p + 15, height - 1);
        Put16(p + 20, xOffset);
        Put16(p + 22, yOffset);
        p[24] = 2;
        break;
    case 0x22:
        std::memset(p + 2, 0, 4);
        std::memset(p + 14, 0, 4);
        break;
    case 0x23:
        // Model code 23 is the 3500: it gets 3 in byte 14 and keeps its own byte 17, while the
        // others get 0 in byte 14 and fGradationDefault in byte 17.
        if (fModelCode == 23) {
            std::memset(p + 2, 0, 12);
            p[14] = 3;
        } else {
            std::memset(p + 2, 0, 13);
            p[17] = fGradationDefault;
        }
        if (ColorRecordApplies()) {
            // The cast keeps the low byte, so a negative setting travels in two's complement: -5
            // is sent as 0xFB.
            p[15] = static_cast<unsigned char>(fFujiColorAdjustInfo.slots[6].value & 0xFF);
            p[16] = static_cast<unsigned char>(fFujiColorAdjustInfo.slots[7].value & 0xFF);
        }
        std::memset(p + 18, 0, 4);
        break;
    case 0x25:
        p[2] = 0;
        break;
    default:
        break;
    }
    // The page has been prepared even when this is not 0; the value tells the caller that the read
    // behind it failed.
    return read;
}

// Prepares the pages in fModeData and sends none of them. The first failed read ends the loop, so
// later pages then keep what they held before.
short FujiScsiPrinter2::SetupModeSelectParameter(short width, short height, short xOffset, short yOffset,
                                                 short useQuantity, unsigned char inputByte3,
                                                 unsigned char inputByte4) {
    short result = 0;
    for (unsigned char page : {0x20, 0x21, 0x22, 0x23}) {
        result = SetupModeSelectParameter(width, height, xOffset, yOffset, useQuantity, inputByte3, inputByte4, page);
        if (result != 0)
            return result;
    }
    if (fModelCode == 21)
        result = SetupModeSelectParameter(width, height, xOffset, yOffset, useQuantity, inputByte3, inputByte4, 0x25);
    return result;
}

// The buffer must have room for the page and 4 more bytes, at most 29.
short FujiScsiPrinter2::CopyModeSelectParamToBuffer(const FujiModeData2* modeData, unsigned char* buffer,
                                                    unsigned char page) {
    if (modeData == nullptr || buffer == nullptr)
        return -1;
    const unsigned char size = PageSize(page);
    if (size == 0)
        return -5;
    // ModePage wants a reference it may change, so the lookup works on a copy and the caller's
    // data stays const.
    FujiModeData2 copy = *modeData;
    // The last header byte is the block descriptor length; with 0 the page follows directly.
    const unsigned char header[4] = {0x00, 0x00, 0x10, 0x00};
    std::memcpy(buffer, header, 4);
    std::memcpy(buffer + 4, ModePage(copy, page), size);
    return 0;
}

short FujiScsiPrinter2::SendModePage(unsigned char page) {
    // 32 bytes hold the longest page, 25 bytes, with its header.
    unsigned char buffer[32] = {};
    const short copied = CopyModeSelectParamToBuffer(&fModeData, buffer, page);
    if (copied != 0)
        return copied;
    return DoModeSelectCommand(buffer, static_cast<unsigned char>(PageSize(page) + 4));
}

// Readiness

bool FujiScsiPrinter2::CheckIfPrinterFreeAndReady() {
    SCSIDevice* device = GetSCSIDevice();
    if (device == nullptr) {
        Log("TFujiScsiPrinter2Device::aSCSIDevice is NIL");
        return false;
    }
    // An attention left pending would make the status command fail, so it is cleared first. The
    // outcome is not used, since the status request shows it anyway.
    ClearUnitAttention();
    // Clears old answers from the shared buffer, so that a byte left by an earlier command cannot
    // pass for the unit status.
    std::memset(device->fDataBuffer, 0, 1024);
    const short result = GetInformation(3, 0, 0);
    if (result != 0) {
        // The attention is cleared now but the answer is still not ready; a caller that polls gets
        // a fresh status on its next try.
        if (result == 1)
            ClearUnitAttention();
        return false;
    }
    const unsigned char status = device->fDataBuffer[2];
    const std::string bullets(2, kBulletByte);
    if (status < 11)
        Log(bullets + "  Unit Status -> " + kUnitStatus[status]);
    // The codes 1, 2 and 4 go on to the paper check; the rest, such as 3 while printing or 7 with
    // the door open, end here.
    if (status != 1 && status != 2 && status != 4)
        return false;
    if (ReadFujiModeSense(0x20) != 0) {
        Log(bullets + " NOT READY - Unable to ReadFujiModeSense");
        return false;
    }
    const unsigned char* header = SensePage(0x20);
    // Bytes 9 and 10 hold the paper width and 11 and 12 its height. Both must be other than 0, as
    // no frame can be placed on paper of unknown size.
    if (Get16(header + 9) != 0 && Get16(header + 11) != 0)
        return true;
    Log(bullets + " NOT READY - Unable to Get Valid Paper Sizes");
    return false;
}
