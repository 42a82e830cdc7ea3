// The CHC-S2145: commands, answer decoding, readiness with its two banks, and the job path's stages.
#include "printcenter/drivers/shinko/Shinko2145Printer.h"

#include "platform/appkit/NSAlert.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/Events.h"
#include "printcenter/core/CoreImageFilters.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/DriverBytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Drives the printer by small command packets and decodes its answers into ShinkoStatus and
// ShinkoMediaInfo. CheckIfPrinterFreeAndReady asks for the status and, when fPrintInfo holds a
// job, lets CheckMediaForJob compare the loaded media with it. That check leaves fMediaSize and
// fComboMode behind, which SetupDataTransfer later puts into the print command, so readiness has
// to be asked with the job set before a page is set up. TransferDataInOneShot then sends the
// pixels. A failed exchange decodes as an empty answer, whose answer code 0 is never taken for the
// success code 1.
constexpr const char* kReadyPrefix = "Shinko2145Printer::CheckIfPrinterFreeAndReady => ";
constexpr const char* kStatusPrefix = "ShinkoUsbPrinter::CheckShinkoStatus => ";
constexpr const char* kSetupPrefix = "Shinko2145Printer::SetupDataTransfer=> ";

// Codes go out low byte first, so 0x4001 appears on the wire as 01 40.
constexpr UInt16 kCommandStatus = 1;
constexpr UInt16 kCommandMedia = 2;
constexpr UInt16 kCommandPrint = 0x4001;

// Builds an optional lead byte 0x03, the code, the parameter length, and that many zero bytes for
// the caller to fill. The length leaves out the lead byte and the four header bytes: Command(1, 0,
// false) gives 01 00 00 00, and Command(0x4001, 10, true) gives 15 bytes starting 03 01 40 0A 00.
std::vector<unsigned char> Command(UInt16 code, UInt16 parameterLength, bool pad) {
    std::vector<unsigned char> packet(4 + parameterLength + (pad ? 1 : 0), 0);
    unsigned char* p = packet.data();
    if (pad)
        *p++ = 0x03;
    StoreUInt16LE(p, code);
    StoreUInt16LE(p + 2, parameterLength);
    return packet;
}

} // namespace

NelvOrderFormatUtils::NelvOrderFormatUtils(NelvByteOrder order) : fByteOrder(order) {
    SetErrorMessage(nullptr, order == Nelv_BigEndian
                                 ? "NelvOrderFormatUtils::NelvOrderFormatUtils => Nelv_BigEndian"
                                 : "NelvOrderFormatUtils::NelvOrderFormatUtils => Nelv_LittleEndian");
}

// The global reader takes the high byte first, so only little-endian data is swapped: bytes 29 00
// read as 0x2900 and come back as 0x0029, which is 41.
unsigned short NelvOrderFormatUtils::GetUInt16(unsigned char* p) const {
    const unsigned short v = ::GetUInt16(p);
    return fByteOrder == Nelv_LittleEndian ? static_cast<unsigned short>((v >> 8) | (v << 8)) : v;
}

// The masks keep the result within 32 bits even where unsigned long is wider. Bytes 78 56 34 12
// read as 0x78563412 and become 0x12345678.
unsigned long NelvOrderFormatUtils::GetUInt32(unsigned char* p) const {
    const unsigned long v = ::GetUInt32(p);
    if (fByteOrder != Nelv_LittleEndian)
        return v;
    return ((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | ((v >> 24) & 0xFF);
}

Shinko2145Printer::Shinko2145Printer(std::string name, USBDevice* device) : GenericUSBPrinter(std::move(name), device) {
    // Packets start directly with the command code. PrintHeader reads this flag again to find the
    // start of its fields, so the two uses must agree.
    fPadWithHeaderByte = false;
    // A failed allocation yields null instead of throwing; the decoders test for that and then
    // leave the multi-byte fields at zero.
    fByteOrderMgr.reset(new (std::nothrow) NelvOrderFormatUtils(NelvOrderFormatUtils::Nelv_LittleEndian));
    if (!fByteOrderMgr)
        SetErrorMessage(fOwner, "Shinko2145Printer::Shinko2145Printer => Unable to create new NelvOrderFormatUtils "
                                "for fByteOrderMgr");
    fDisplayName = "Shinko2145Printer";
    fModelCode = kType;
    SetPrinterType(kType);
    SetTestImageFileName("shinko2145_5x7.jpg");
}

// Commands and answers

int Shinko2145Printer::ProcessCommandAndGetData(unsigned char* command, unsigned long length, unsigned char* answer,
                                                unsigned long& answerLength) {
    // The common way out for the status, media and print commands. answerLength goes in as the
    // room in the answer buffer and comes back as the bytes that arrived, which the decoders rely
    // on.
    MessageLog::LogMessage("Shinko2145Printer::ProcessCommandAndGetData");
    MessageLog::LogMessage(command, length);
    return ExchangeCommand(command, length, answer, answerLength);
}

// Fills the status in stages and stops at the first part that is absent or does not fit. Fields
// decoded up to there stay valid, and statusDataRead becomes true only when the counters and bank
// states were read as well.
void Shinko2145Printer::CopyToShinkoStatus(ShinkoStatus& status, unsigned char* answer, unsigned long length) {
    if (answer == nullptr)
        return;
    // Cleared before the length is looked at, so a failed exchange, passed in with length 0,
    // cannot leave an earlier answer's values standing.
    status = ShinkoStatus{};
    if (length < sizeof(shinko2145::AnswerHeader))
        return; // not even the header: nothing said is known
    auto* raw = reinterpret_cast<shinko2145::StatusAnswer*>(answer);
    status.answerCode = raw->header.answerCode;
    status.byte1 = raw->header.byte1;
    status.majorErrorCode = raw->header.majorErrorCode;
    status.minorErrorCode = raw->header.minorErrorCode;
    status.printerStatus = raw->header.printerStatus;
    if (!fByteOrderMgr) {
        SetErrorMessage(fOwner, "Shinko2145Printer::CheckShinkoStatus => fByteOrderMgr is NULL - returnSize may be "
                                "WRONG!!!");
        return;
    }
    status.returnSize = fByteOrderMgr->GetUInt16(raw->header.returnSize);
    // A bare header is a valid answer, so this is no error and is not logged; the banks simply
    // stay unknown.
    if (status.returnSize == 0)
        return;
    if (status.returnSize != shinko2145::kStatusDataLength) {
        SetErrorMessage(fOwner, "Shinko2145Printer::CheckShinkoStatus => Extended Status Data Length should have "
                                "been 41 !!!");
        return;
    }
    // The size field may promise 41 bytes that never came. PrintHeader also passes a buffer
    // holding only a header, and this test keeps the reads below from running past it.
    if (length < sizeof(shinko2145::StatusAnswer))
        return;
    const NelvOrderFormatUtils& order = *fByteOrderMgr;
    for (int i = 0; i < 5; ++i)
        status.counters[i] = order.GetUInt32(raw->counters[i]);
    status.byte34 = raw->byte34;
    status.byte35 = raw->byte35;
    status.word36 = order.GetUInt16(raw->word36);
    status.word38 = order.GetUInt16(raw->word38);
    status.word40 = order.GetUInt16(raw->word40);
    status.bank1Status = raw->bank1Status;
    status.word43 = order.GetUInt16(raw->word43);
    status.word45 = order.GetUInt16(raw->word45);
    status.word47 = order.GetUInt16(raw->word47);
    status.bank2Status = raw->bank2Status;
    status.byte50 = raw->byte50;
    // Set last: CheckIfPrinterFreeAndReady believes the bank states only when this is true.
    status.statusDataRead = true;
}

int Shinko2145Printer::GetShinkoStatus(ShinkoStatus& status) {
    std::vector<unsigned char> command = Command(kCommandStatus, 0, fPadWithHeaderByte);
    shinko2145::StatusAnswer answer{};
    unsigned long length = sizeof answer;
    const int result =
        ProcessCommandAndGetData(command.data(), command.size(), reinterpret_cast<unsigned char*>(&answer), length);
    // A length of 0 on failure makes the decoder ignore whatever part of the answer was written.
    // That is why CheckIfPrinterFreeAndReady can do without the return value and look at the
    // answer code alone.
    CopyToShinkoStatus(status, reinterpret_cast<unsigned char*>(&answer), result == 0 ? length : 0);
    return result;
}

// Logs what the status code means and may change the status: a code that counts as idle is
// rewritten to 0, the value the readiness check wants. An unknown code stays as it is, so a
// nonzero one still means not ready.
void Shinko2145Printer::CheckShinkoStatus(ShinkoStatus& status) {
    const shinko2145::StatusCode* code = shinko2145::FindStatusCode(status.printerStatus);
    if (code == nullptr)
        return;
    if (!code->text.empty())
        SetErrorMessage(fOwner, kStatusPrefix + std::string(code->text));
    // Only code 17 carries error codes worth logging, and only major code 6 has a table of minor
    // texts; a minor code not in it adds no line.
    if (status.printerStatus == 17) {
        SetErrorMessage(fOwner, FormatMessage("    Major Printer Error Code: [0x%04x]\r    Minor Printer Error Code: "
                                              "[0x%04x]",
                                              unsigned(status.majorErrorCode), unsigned(status.minorErrorCode)));
        if (status.majorErrorCode == 6)
            for (const shinko2145::MinorText& detail : shinko2145::kMajor6Details)
                if (detail.minor == status.minorErrorCode)
                    SetErrorMessage(fOwner, std::string(detail.text));
    }
    // A colour pass counts as idle: the free bank decides.
    if (code->countsAsIdle)
        status.printerStatus = 0;
}

void Shinko2145Printer::CopyToShinkoMediaInfo(ShinkoMediaInfo& media, unsigned char* answer, unsigned long length) {
    if (answer == nullptr)
        return;
    // The same rule as for the status: clear first, so that a short answer reads as no media and
    // answer code 0.
    media = ShinkoMediaInfo{};
    // The extra byte is the media count, which follows the header directly.
    if (length < sizeof(shinko2145::AnswerHeader) + 1)
        return;
    auto* raw = reinterpret_cast<shinko2145::MediaAnswer*>(answer);
    media.answerCode = raw->header.answerCode;
    // The media answer shares the status answer's header layout, so the error code bytes are kept
    // here only as raw bytes.
    media.bytes1to3[0] = raw->header.byte1;
    media.bytes1to3[1] = raw->header.majorErrorCode;
    media.bytes1to3[2] = raw->header.minorErrorCode;
    media.byte7 = raw->header.printerStatus;
    if (!fByteOrderMgr)
        return; // no entries can be read: the media check fails below
    media.returnSize = fByteOrderMgr->GetUInt16(raw->header.returnSize);
    media.mediaCount = raw->mediaCount;
    if (media.mediaCount == 0) {
        SetErrorMessage(fOwner, "\r\xA5\xA5\xA5 Inside Shinko2145Printer::CopyToShinkoMediaInfo =>  NO MEDIA INFO "
                                "AVAILABLE!!!");
        return;
    }
    // Only entries that arrived are decoded.
    const std::size_t arrived = (length - (sizeof(shinko2145::AnswerHeader) + 1)) / sizeof(shinko2145::MediaEntry);
    // The smallest of three limits wins: the printer's own count, the table's room, and the whole
    // entries received. If the count byte says 8 and three entries and a half arrived, 3 are read.
    const std::size_t count = std::min({std::size_t(media.mediaCount), shinko2145::kMaxMediaEntries, arrived});
    // Lowered to what was decoded, because CheckMediaForJob loops up to mediaCount.
    media.mediaCount = UInt8(count);
    for (std::size_t i = 0; i < count; ++i) {
        shinko2145::MediaEntry& e = raw->entries[i];
        media.entries[i] = {e.sizeCode, fByteOrderMgr->GetUInt16(e.width), fByteOrderMgr->GetUInt16(e.height), e.type,
                            e.printType};
    }
}

int Shinko2145Printer::GetShinkoMediaInfo(ShinkoMediaInfo& media) {
    std::vector<unsigned char> command = Command(kCommandMedia, 0, fPadWithHeaderByte);
    shinko2145::MediaAnswer answer{};
    // The expected answer length is adjustable, and the cap keeps a larger setting from letting
    // the exchange write past the local buffer.
    unsigned long length = std::min<unsigned long>(fMediaInfoRespLen, sizeof answer);
    const int result =
        ProcessCommandAndGetData(command.data(), command.size(), reinterpret_cast<unsigned char*>(&answer), length);
    CopyToShinkoMediaInfo(media, reinterpret_cast<unsigned char*>(&answer), result == 0 ? length : 0);
    return result;
}

// Sends the print command and reports whether the printer took it: 0 when accepted, the exchange's
// own error when the transfer failed, and -1 when the answer was short or its code was not 1.
int Shinko2145Printer::PrintHeader(ShinkoStatus& answer, unsigned char jobNumber, unsigned short copies,
                                   unsigned short width, unsigned short height, unsigned char mediaSize,
                                   unsigned char printMode, unsigned char combo) {
    SetErrorMessage(fOwner, "Shinko2145Printer::PrintHeader");
    // The ten parameter bytes are the job number (1), copies, width and height (2 each), then
    // media size, print mode and combo (1 each).
    std::vector<unsigned char> packet = Command(kCommandPrint, 10, fPadWithHeaderByte);
    // The structure covers the code and length too, so it has to start at the code, one byte
    // further on when there is a lead byte.
    auto* command = reinterpret_cast<shinko2145::PrintCommand*>(packet.data() + (fPadWithHeaderByte ? 1 : 0));
    command->jobNumber = jobNumber;
    StoreUInt16LE(command->copies, copies);
    StoreUInt16LE(command->width, width);
    StoreUInt16LE(command->height, height);
    command->mediaSize = mediaSize;
    command->printMode = printMode;
    command->comboMode = combo;
    // The reply is read as a header only, without status data, so statusDataRead stays false in
    // the caller's answer.
    shinko2145::AnswerHeader reply{};
    unsigned long length = sizeof reply;
    const int result =
        ProcessCommandAndGetData(packet.data(), packet.size(), reinterpret_cast<unsigned char*>(&reply), length);
    CopyToShinkoStatus(answer, reinterpret_cast<unsigned char*>(&reply), result == 0 ? length : 0);
    if (result != 0)
        return result;
    // The page may follow only a command the printer took.
    if (length < sizeof reply || answer.answerCode != 1) {
        SetErrorMessage(fOwner, FormatMessage("Shinko2145Printer::PrintHeader => the printer refused the print "
                                              "command (answer code [%i], %i bytes)",
                                              int(answer.answerCode), int(length)));
        // Adds the printer's own reason for the refusal to the log.
        CheckShinkoStatus(answer);
        return -1;
    }
    return 0;
}

// Readiness

bool Shinko2145Printer::CheckMediaForJob() {
    // Asks for the loaded media, works out the size code the job needs, and looks for it among the
    // entries. fPrintInfo must not be null here; the caller tests it first.
    const std::string prefix = kReadyPrefix;
    ShinkoMediaInfo media{};
    GetShinkoMediaInfo(media);
    if (media.answerCode != 1 || media.mediaCount == 0) {
        // The job goes on with the medium as it is: the printer may still take it.
        SetErrorMessage(fOwner, prefix + "GetShinkoMediaInfo FAILED!!");
        SetErrorMessage(fOwner, prefix + "Will try with existing media anyway - BUT Printer May FAIL!!");
        SetErrorMessage(fOwner, prefix + "Please CONTACT Tech Support!!");
        // Returns before fMediaSize, fComboMode and the pixel size are set, so the print command
        // will carry whatever values they already hold.
        return true;
    }
    unsigned char needed = 0;
    // Sets needed as well as fHPix, fVPix and fComboMode; the orientation and the page size check
    // below depend on them.
    FillInMediaInfo(media, needed);
    bool matched = false;
    unsigned char chosen = 0;
    // Entries are tried in order. For media type 4 the needed code is 0, so a printer listing
    // codes 3 and 0 logs one wrong medium and then matches the second.
    for (std::size_t i = 0; i < media.mediaCount; ++i) {
        chosen = media.entries[i].sizeCode;
        if (chosen == needed) {
            SetErrorMessage(fOwner, FormatMessage("\rHOORAY => Need Printer Media Type = [%02i]\rFound Printer Media "
                                                  "Type = [%02i]\r",
                                                  int(needed), int(chosen)));
            matched = true;
            break;
        }
        SetErrorMessage(fOwner, prefix + "WRONG MEDIA LOADED!!");
        SetErrorMessage(fOwner, FormatMessage(" Need Printer Media Type = [%02i]\rFound Printer Media Type = [%02i]",
                                              int(needed), int(chosen)));
    }
    // Without a match this is the code of the last entry, but the job is then turned down a few
    // lines below.
    fMediaSize = chosen;
    // 1 for a wide page and 2 otherwise: 1844 x 1240 gives 1, 1548 x 2140 gives 2.
    fOrientation = fHPix > fVPix ? 1 : 2;
    if (!matched) {
        SetErrorMessage(fOwner, prefix + "CANNOT FIND APPROPRIATE MEDIA SIZE!!");
        return false;
    }
    // The Shinko drivers log a page that is too large but leave the queue's status text as it was.
    return CheckPageFitsPaper(fPrintInfo->width, fPrintInfo->height, fHPix, fVPix, false);
}

// Passes only if the answer arrived, the status is idle, the bank data was read, at least one bank
// is free, and the media suits the job. The tests run in that order because a later field means
// nothing when an earlier one failed.
bool Shinko2145Printer::CheckIfPrinterFreeAndReady() {
    // On the main thread the whole question keeps within half a second (pauses and transfers cut to what is left).
    const MainThreadBudget::Scope budget(fMainThreadBudget);
    SetErrorMessage(fOwner, "Inside Shinko2145Printer::CheckIfPrinterFreeAndReady");
    ShinkoStatus status{};
    GetShinkoStatus(status);
    // Must come before the tests below, since it turns the codes that count as idle into 0.
    CheckShinkoStatus(status);
    bool ready = false;
    if (status.answerCode != 1) {
        SetErrorMessage(fOwner, "Inside Shinko2145Printer::CheckIfPrinterFreeAndReady = Unable to GetShinkoStatus");
    } else if (status.printerStatus != 0) {
        // The line of the status code says why.
    } else if (!status.statusDataRead) {
        // Without the status data the banks are unknown: a short or malformed answer never counts as free.
        SetErrorMessage(fOwner, std::string(kReadyPrefix) + "the status data is missing or malformed");
    } else if (status.bank1Status != 0 && status.bank2Status != 0) {
        // Reached only when both bank states are nonzero; one bank at 0 is enough to take the next
        // page.
        SetErrorMessage(fOwner, "Inside Shinko2145Printer::CheckIfPrinterFreeAndReady = One OR Both Bank Buffers are "
                                "FULL or NOT Ready???");
    } else {
        // Without a job there is no size to compare, so the printer's own state decides.
        ready = fPrintInfo == nullptr || CheckMediaForJob();
    }
    if (ready) {
        SetErrorMessage(fOwner, std::string(kReadyPrefix) + "READY");
        return true;
    }
    SetErrorMessage(fOwner, std::string(kReadyPrefix) + "NOT READY");
    // A quarter of a second, at 60 ticks to the second, so that a caller asking again does not
    // flood the printer; the budget above may shorten it.
    PauseTicks(15);
    return false;
}

// Media

void Shinko2145Printer::FillInMediaInfo(ShinkoMediaInfo& media, unsigned char& neededSizeCode) {
    SetErrorMessage(fOwner, "Shinko2145Printer::FillInMediaInfo");
    // The first entry's size counts only when there is no job; with one, the size from the codes
    // replaces it at the end.
    if (media.mediaCount != 0) {
        fHPix = media.entries[0].width;
        fVPix = media.entries[0].height;
    }
    // neededSizeCode is left as the caller set it.
    if (fPrintInfo == nullptr)
        return;
    struct Row {
        int type;
        UInt8 size, combo;
    };
    // Media type to size code and combo mode. Type 7 becomes size 5 with combo 2, hence 1844 x
    // 2490; type 8 becomes size 0 with combo 4, hence 1844 x 1240.
    constexpr Row kRows[] = {{3, 1, 0}, {4, 0, 0}, {5, 5, 0}, {6, 6, 0}, {7, 5, 2}, {8, 0, 4}};
    // The fallback for a media type outside the table: code 3 gives 1548 x 2140 through the
    // default case.
    neededSizeCode = 3;
    fComboMode = 0;
    for (const Row& row : kRows)
        if (row.type == fPrintInfo->media.mediaType) {
            neededSizeCode = row.size;
            fComboMode = row.combo;
        }
    GetPixelSizeFromMediaAndComboCodes(neededSizeCode, fComboMode);
}

// Sets fHPix and fVPix for a size code. The combo mode matters only for code 5, and a code without
// a case of its own gets 1548 x 2140, so the two fields are set in every case.
void Shinko2145Printer::GetPixelSizeFromMediaAndComboCodes(unsigned char sizeCode, unsigned char combo) {
    SetErrorMessage(fOwner, "Shinko2145Printer::GetPixelSizeFromMediaAndComboCodes");
    switch (sizeCode) {
    case 0:
        fHPix = 1844;
        fVPix = 1240;
        break;
    case 1:
        fHPix = 1548;
        fVPix = 1088;
        break;
    case 5:
        fHPix = 1844;
        // The height is 2490 for combo 2, 2434 for combo 3 and 2740 for any other value, including
        // 0.
        fVPix = combo == 2 ? 2490 : combo == 3 ? 2434 : 2740;
        break;
    case 6:
        fHPix = 1844;
        fVPix = 2434;
        break;
    default:
        fHPix = 1548;
        fVPix = 2140;
        break;
    }
}

// Matching and the small operations

short Shinko2145Printer::MatchPrinterDevice() {
    // The runs of spaces belong to the names compared, so they must not be tidied up.
    const bool match = NameBegins(fPrinterName, "Shinko  CHC-S2145") || NameBegins(fPrinterName, "CHC-S2145    ");
    return SetMatchedType(match ? kType : 0, true);
}

short Shinko2145Printer::InitializePrinter(tPrintInfoStruct*) {
    SetErrorMessage(fOwner, "Shinko2145Printer::InitializePrinter");
    // Keeps the job number within 1 to 20. TransferDataInOneShot counts it up after a page, so a
    // number that has reached 21 starts again at 1 here.
    if (fPrintJobID < 1 || fPrintJobID > 20)
        fPrintJobID = 1;
    return 0;
}

std::string Shinko2145Printer::GetPrinterInfo() {
    // Fixed text; no command is sent for it.
    SetErrorMessage(fOwner, "Shinko2145Printer::GetPrinterInfo");
    return "Vendor : [Shinko???]\rModel  : [???]\rVersion: [???]";
}

short Shinko2145Printer::UploadFirmware() {
    // No firmware is sent in either case: the readiness answer only decides which panel appears
    // and whether -1 or 0 is returned.
    if (!CheckIfPrinterFreeAndReady()) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("Printer Is Busy Printing, Not Ready, or Offline", "Please Check Printer...");
        return -1;
    }
    SysBeep(1);
    cocoa::NSRunAlertPanel("Printer Is Ready", "Firmware Uploading is NOT supported at this time...");
    return 0;
}

short Shinko2145Printer::ApplyCoreImageAlgorithms(MessageOwner* owner, unsigned char* image, tPrintInfoStruct* info) {
    SetErrorMessage(fOwner, "Shinko2145Printer::ApplyCoreImageAlgorithms");
    return short(TestCoreImageAlgorithm2(owner, image, info));
}

// The job path

bool Shinko2145Printer::SetupDataTransfer(onePlaneStruct* plane) {
    // Checks the job and the band, settles copies and print mode, and sends the print command;
    // true means the printer accepted it and the pixels may follow.
    SetErrorMessage(fOwner, "Shinko2145Printer::SetupDataTransfer");
    if (fPrintInfo == nullptr) {
        SetErrorMessage(fOwner, "Shinko2145Printer::SetupDataTransfer => GetPrintJobInfoPtr() is NULL");
        return false;
    }
    if (plane == nullptr || plane->buffer == nullptr)
        return false;
    // Written back into the job, so later readers see the limited number too: 0 becomes 1 and 300
    // becomes 255.
    fPrintInfo->printQuantity = std::clamp<SInt16>(fPrintInfo->printQuantity, 1, 255);
    if (GetPrinterType() == kType) {
        constexpr const char* kModes[] = {"Use Printer Settings",           "kShinko_PrintMode_Standard",
                                          "kShinko_PrintMode_Fine",         "kShinko_PrintMode_MatteStd",
                                          "kShinko_PrintMode_MatteFine",    "kShinko_PrintMode_ExtGlossyStd",
                                          "kShinko_PrintMode_ExtGlossyFine"};
        const SInt16 mode = fPrintInfo->media.printMode;
        // Modes count from 1 and the names from 0, so mode 5 logs kModes[4], the matte fine one.
        // The bounds also protect the array, and its length must follow if the range changes.
        if (mode >= 1 && mode <= 7) {
            fOverCoat = UInt8(mode);
            SetErrorMessage(fOwner, kSetupPrefix + std::string(kModes[mode - 1]));
        } else {
            // 3 is the number that belongs to the Fine entry of the table above.
            fOverCoat = 3;
            SetErrorMessage(fOwner, kSetupPrefix + std::string("Forcing PrintMode kShinko_PrintMode_Fine"));
        }
    }
    SetErrorMessage(fOwner, FormatMessage("%sfMediaSize = [%i], fOverCoat = [%i], fComboMode = [%i]", kSetupPrefix,
                                          int(fMediaSize), int(fOverCoat), int(fComboMode)));
    ShinkoStatus answer{};
    // Width and height come from the band, not from the media size, and TransferDataInOneShot
    // computes its byte count from the same two fields. They must not change between the two
    // calls, or the announced page and the data sent would differ.
    return PrintHeader(answer, fPrintJobID, UInt16(fPrintInfo->printQuantity), UInt16(plane->pixelsPerLine),
                       UInt16(plane->lineCount), fMediaSize, fOverCoat, fComboMode) == 0;
}

short Shinko2145Printer::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Shinko2145Printer::TransferDataInOneShot");
    if (GetUSBDevice() == nullptr)
        return -1;
    if (plane == nullptr) {
        SetErrorMessage(fOwner, "Shinko2145Printer::TransferDataInOneShot => dataInfoPtr is NIL???????????");
        return -1;
    }
    if (plane->buffer == nullptr) {
        SetErrorMessage(fOwner, "Shinko2145Printer::TransferDataInOneShot => ImagePtr is NIL???????????");
        return -1;
    }
    // Three bytes per pixel: 1844 x 1240 gives 6859680. Negative sizes count as 0, and two shorts
    // multiplied still fit an int before the factor 3ul widens the product. The band's byteCount,
    // dataOffset and chunkSize are not used here.
    const unsigned long bytes = std::max<short>(0, plane->lineCount) * std::max<short>(0, plane->pixelsPerLine) * 3ul;
    if (SendOutputData(plane->buffer, bytes) != 0) {
        SetErrorMessage(fOwner, "Shinko2145Printer::TransferDataInOneShot\rUnable to Send Image Data!");
        AlertUnableToSendImageData("Shinko2145Printer: Unable to Send Image Data");
        // Differs from the -1 above, which means that nothing was attempted.
        return -200;
    }
    // Only a page that was sent uses up its number; after a failure the same one is used again.
    ++fPrintJobID;
    PauseTicks(5);
    return 0;
}

// The test print

void Shinko2145Printer::SendTestImage() {
    SetErrorMessage(fOwner, "Shinko2145Printer::SendTestImage");
    ShinkoMediaInfo media{};
    GetShinkoMediaInfo(media);
    // Gives 1844 x 1240, the size of the picture requested below.
    GetPixelSizeFromMediaAndComboCodes(0, 4);
    SetTestImageFileName("shinko2145_4x6.jpg");
    SetErrorMessage(fOwner, FormatMessage("\rCreating Dummy Data Buffer\rMedia Code = %i\rCombo Print = %i\rhPix = "
                                          "%i\rvPix = %i\r",
                                          0, 4, int(fHPix), int(fVPix)));
    unsigned char* buffer = nullptr;
    if (OpenTestUSBImage(buffer, fHPix, fVPix, 2) != 0 || buffer == nullptr)
        return;
    auto header = std::make_unique<tPrintInfoStruct>();
    // Fields not set below therefore read as 0.
    std::memset(header.get(), 0, sizeof *header);
    header->width = SInt16(fHPix);
    header->height = SInt16(fVPix);
    header->printerIndex = 40;
    header->resolution = 300;
    header->printQuantity = 1;
    // Type 4 leads FillInMediaInfo to size code 0, the same 1844 x 1240 as the picture, so the
    // page suits the size the readiness check computes.
    header->media.mediaType = 4;
    header->media.printMode = 5;
    header->shinkoPrinterSettings.printMode = 2;
    // Set before the readiness question: with a null job the media check would be skipped and
    // fMediaSize would not be chosen for this page.
    fPrintInfo = header.get();
    if (CheckIfPrinterFreeAndReady())
        SendJobToPrinter(buffer, header.get());
    else
        SetErrorMessage(fOwner, "Shinko2145Printer::SendTestImage => Printer Was NOT Ready...");
    // Cleared while the header still exists, since it is destroyed when the function ends.
    fPrintInfo = nullptr;
    // The picture buffer belongs to this function once OpenTestUSBImage has filled it in, and it
    // is released whether or not the page was sent.
    delete[] buffer;
}
