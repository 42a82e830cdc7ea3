/*
 * Prints a page on the 3020DA by sending control pages, then three 8-bit planes in chunks, then
 * the print command. The functions in the namespace only fill or read control pages, while the
 * class methods exchange them with the printer. SendJobToPrinter checks and colours the page
 * before the generic sender takes over. SetupDataTransfer sends the job's settings, and
 * TransferDataInOneShot sends the sizes, the planes and the print command, both drawing on
 * fJobInfo. A failed transfer in this chain is returned at once, so the print command goes out
 * only after three complete planes.
 */
#include "printcenter/drivers/mitsubishi/Mitsubishi3020DAPrinter.h"

#include "platform/carbon/DateTime.h"
#include "printcenter/core/MessageLog.h"
#include "records/PrintInfo.h"

#include <algorithm>

namespace mitsu3020da {

namespace {

// The common start of the pages built below: all zero except the page code and the fixed byte 1.
// Each builder then sets only the bytes that differ from 0.
MitsuPrinterControlPage Blank(UInt8 code) {
    MitsuPrinterControlPage page{};
    page[0] = code;
    page[1] = 0x2E;
    return page;
}

// The value is compared with a whole status byte, not tested as a bit mask.
struct Text {
    UInt8 value;
    const char* text;
};
constexpr Text kPrintingTexts[] = {
    {0x30, "==> Printing Status: Feeding Paper..."},
    {0x31, "==> Printing Status: Ejecting Finished Print..."},
    {0x38, "==> Printing Status: Feeding Paper Complete..."},
    {0x43, "==> Printing Status: Printing Cyan..."},
    {0x4D, "==> Printing Status: Printing Magenta..."},
    {0x50, "==> Printing Status: Printing Lamination..."},
    {0x53, "==> Printing Status: Printing Some Other Layer..."},
    {0x59, "==> Printing Status: Printing Yellow..."},
};
constexpr Text kRibbonTexts[] = {
    {8, "==> Ribbon Status: Ribbon Size and Image Data MisMatch..."},
    {16, "==> Ribbon Status: Ribbon Mark Error..."},
    {2, "==> Ribbon Status: NO Ribbon or Ribbon Ended..."},
};
constexpr Text kPaperTexts[] = {
    {4, "==> Paper Status: Paper Size Illegal or NOT Supported???..."},
    {8, "==> Paper Status: Paper Size and Image Data Size MisMatch..."},
    {1, "==> Paper Status: NO Paper..."},
};
constexpr Text kErrorTexts[] = {
    {16, "==> Error Status: Printer is in Cooling Mode..."},
    {32, "==> Error Status: Printer Head Voltage Error Detected..."},
};

// The table's length comes from its array type, so added rows are found without a count to
// maintain. A value without a row adds no text.
template <std::size_t N> void Add(std::vector<std::string>& texts, const Text (&table)[N], UInt8 value) {
    for (const Text& row : table)
        if (row.value == value)
            texts.push_back(row.text);
}

} // namespace

MitsuPrinterControlPage PrintControlPage(UInt16 copies, bool mirror, bool overcoat) {
    MitsuPrinterControlPage page = Blank(0x21);
    page[3] = 0x80;
    page[5] = 0x20;
    page[7] = 0x02;
    // The byte works the other way round: 0 asks for the overcoat and 2 leaves it out.
    page[8] = overcoat ? 0 : 2;
    // A count outside 1 to 50 becomes 1 and is not moved to the nearest limit, so both 0 and 51
    // print one copy.
    const UInt16 sent = copies >= 1 && copies <= 50 ? copies : 1;
    page[26] = UInt8(sent >> 8);
    page[27] = UInt8(sent);
    page[46] = mirror ? 0x10 : 0;
    return page;
}

MitsuPrinterControlPage ImageQualityControlPage(UInt8 gamma) {
    MitsuPrinterControlPage page = Blank(0x22);
    page[3] = 0x40;
    // Values 0 to 2 pass unchanged; 3 and above are sent as 0.
    page[9] = gamma >= 3 ? 0 : gamma;
    return page;
}

// Carries the size in bytes 12 to 15, width before height and high byte first: a width of 1568 is
// stored as 06 20.
MitsuPrinterControlPage DataTransferControlPage(UInt16 width, UInt16 height) {
    MitsuPrinterControlPage page = Blank(0x20);
    page[3] = 0x0A;
    page[4] = 0x10;
    page[12] = UInt8(width >> 8);
    page[13] = UInt8(width);
    page[14] = UInt8(height >> 8);
    page[15] = UInt8(height);
    return page;
}

// One page can give several texts, in a fixed order: printing, quantity, mechanics, ribbon, paper,
// errors, memory.
std::vector<std::string> StatusInfoTexts(const MitsuPrinterControlPage& page) {
    std::vector<std::string> texts;
    Add(texts, kPrintingTexts, page[6]);
    // The remaining count is 16 bits, high byte first: 01 2C means 300. A count of 0 adds no line.
    if (const int remaining = (page[8] << 8) | page[9]; remaining != 0)
        texts.push_back(FormatMessage("Print Qty REMAINS = %i", remaining));
    // The tests form one chain, so at most one mechanical text is added. For 0, 4 and 8 the detail
    // byte must match too, while 1 and 2 count with any detail.
    const UInt8 mecha = page[10], detail = page[11];
    if (mecha == 0 && detail == 2)
        texts.push_back("==> Mecha Status: Initializing...");
    else if (mecha == 4 && detail == 0)
        texts.push_back("==> Mecha Status: Pick Position Error...");
    else if (mecha == 8 && detail == 0)
        texts.push_back("==> Mecha Status: DOOR is OPEN Error...");
    else if (mecha == 1)
        texts.push_back("==> Mecha Status: Paper Jam...");
    else if (mecha == 2)
        texts.push_back("==> Mecha Status: Mechanical Error...");
    Add(texts, kRibbonTexts, page[12]);
    Add(texts, kPaperTexts, page[13]);
    Add(texts, kErrorTexts, page[14]);
    // This bit reports an empty buffer when it is clear, the next one reports trouble when it is
    // set. They are tested separately, so both lines can appear, and a page of zeros gives the
    // empty-buffer line.
    if ((page[16] & 0x80) == 0)
        texts.push_back("==> Memory Status: Image Buffer Is EMPTY...");
    if ((page[16] & 0x08) != 0)
        texts.push_back("==> Memory Status: NOT able to Receive Data...");
    return texts;
}

} // namespace mitsu3020da

namespace {

constexpr long kTicksBeforePlanes = 120; // 2 s
constexpr long kTicksAfterChunk = 3;     // 0.05 s
constexpr long kTicksAfterPrint = 300;   // 5 s
constexpr unsigned long kLinesPerChunk = 1882;

// Joins a high-first byte pair: 06 20 gives 1568. The parameter is a reference to an array of
// exactly two bytes, so a pair of another size does not compile.
UInt16 Value(const UInt8 (&b)[2]) {
    return UInt16((b[0] << 8) | b[1]);
}

} // namespace

Mitsubishi3020DAPrinter::Mitsubishi3020DAPrinter(std::string name, USBDevice* device)
    : Mitsubishi8x10BaseUSBPrinter(std::move(name), device) {
    // These fields belong to the base class, so they are set in the body, after its constructor
    // has run.
    fTransferFormat = 1;
    fPadWithHeaderByte = false;
    fModelCode = mitsu8x10::kModel3020DA;
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter");
}

// Pages

short Mitsubishi3020DAPrinter::SetControlPage(const MitsuPrinterControlPage& page) {
    // The page follows the two command bytes as it is, so its own code in byte 0 tells the printer
    // which page this is.
    std::vector<UInt8> command{0x1B, 0x57};
    command.insert(command.end(), page.begin(), page.end());
    return Command(command, false, nullptr);
}

short Mitsubishi3020DAPrinter::GetControlPage(MitsuPrinterControlPage& page, UInt8 code) {
    unsigned char command[4] = {0x1B, 0x56, code, 0x00};
    // Goes in as the room in the page, so the answer cannot exceed it. The received count stays
    // local and the caller never sees it.
    unsigned long length = page.size();
    return ProcessCommandAndGetData(command, sizeof command, page.data(), length);
}

short Mitsubishi3020DAPrinter::GetStatusInfoPage(MitsuPrinterControlPage& page) {
    // Because the received count is not passed on, the page is zeroed first: bytes the printer
    // leaves out then read as 0.
    page.fill(0);
    return GetControlPage(page, 0x30);
}

// Each text becomes a message of its own, in the order StatusInfoTexts gives them. The result is 0
// whatever the page says.
short Mitsubishi3020DAPrinter::ShowStatusInfoPage(const MitsuPrinterControlPage& page) {
    for (const std::string& text : mitsu3020da::StatusInfoTexts(page))
        SetErrorMessage(fOwner, text);
    return 0;
}

short Mitsubishi3020DAPrinter::SetupPrintControlPage1(UInt16 copies, bool mirror, bool overcoat) {
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SetupPrintControlPage1");
    return SetControlPage(mitsu3020da::PrintControlPage(copies, mirror, overcoat));
}

short Mitsubishi3020DAPrinter::SetupPrintImageQualityControlPage(UInt8 gamma) {
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SetupPrintImageQualityControlPage");
    return SetControlPage(mitsu3020da::ImageQualityControlPage(gamma));
}

// Uses only the width and height of the structure; its origin is not sent on this page.
short Mitsubishi3020DAPrinter::SetupDataTransferControlPage(const MitsuTransferDataStruct& data) {
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SetupDataTransferControlPage");
    return SetControlPage(mitsu3020da::DataTransferControlPage(Value(data.width), Value(data.height)));
}

// The structure already holds its values high byte first, so the byte pairs are copied without
// conversion. With the four command bytes the header is 12 bytes long.
short Mitsubishi3020DAPrinter::PrintHeader3020DA(const MitsuTransferDataStruct& data) {
    std::vector<UInt8> command{0x1B, 0x5A, 0x54, 0x00};
    command.insert(command.end(), data.x, data.x + 2);
    command.insert(command.end(), data.y, data.y + 2);
    command.insert(command.end(), data.width, data.width + 2);
    command.insert(command.end(), data.height, data.height + 2);
    return Command(command, false, nullptr);
}

// The base class decides whether there is trouble; this override only adds the details. The info
// page costs a second exchange, so it is asked for only then, and failing to read it does not
// change the answer.
bool Mitsubishi3020DAPrinter::CheckPrinterStatusForErrors(MitsuPrinterStatus& status) {
    const bool trouble = Mitsubishi8x10BaseUSBPrinter::CheckPrinterStatusForErrors(status);
    if (trouble) {
        MitsuPrinterControlPage page{};
        if (GetStatusInfoPage(page) == 0)
            ShowStatusInfoPage(page);
    }
    return trouble;
}

// The job

short Mitsubishi3020DAPrinter::ColorChangeImage(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::ColorChangeImage");
    // The outcome is not passed on: this method returns 0 in each case, so the colour step cannot
    // stop the job.
    ColorChangePlanarPage(image, header, 2, "Mitsubishi3020DAPrinter::ColorChangeImage");
    return 0;
}

// The page is compared with its header before the colour step, because that step relies on the
// header's sizes to walk the planes.
short Mitsubishi3020DAPrinter::SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) {
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SendJobToPrinter");
    if (image == nullptr || header == nullptr || GetUSBDevice() == nullptr)
        return -1;
    if (!PlanarPageFitsHeader(header, "Mitsubishi3020DAPrinter::SendJobToPrinter"))
        return kPageMismatch;
    ColorChangeImage(image, header);
    // The qualified name goes straight to the generic sender. It passes over any version in the
    // class between, and an unqualified call would come back to this method.
    return GenericUSBPrinter::SendJobToPrinter(image, header);
}

bool Mitsubishi3020DAPrinter::SetupDataTransfer(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SetupDataTransfer");
    // The plane is only checked here; the settings sent below come from fJobInfo.
    if (plane == nullptr || plane->buffer == nullptr)
        return false;
    short result = SetupPrintControlPage1(fJobInfo.printQuantity, fJobInfo.mirrorMode, fJobInfo.doOPPrint);
    // The quality page is sent only when the print page went out, so the result is that of the
    // first failure.
    if (result == 0)
        result = SetupPrintImageQualityControlPage(fJobInfo.gammaValue);
    if (result != 0)
        SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::SetupDataTransfer -> Error Occurred!");
    SetErrorMessage(fOwner, "Mitsubishi8x10BaseUSBPrinter::SetupDataTransfer -> DONE");
    return result == 0;
}

// Sends the plane's header, then its samples, and last asks for the status. The header must come
// first because it tells the printer the size of the data that follows.
short Mitsubishi3020DAPrinter::SendOnePlanarData(const MitsuTransferDataStruct& data, unsigned char* plane) {
    if (const short headed = PrintHeader3020DA(data); headed != 0)
        return headed;
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SendOnePlanarData => Sending in CHUNKS...");
    const UInt32 start = TickCount();
    const unsigned long width = Value(data.width);
    // One byte per sample, unlike the chunk size below, which counts whole lines.
    const unsigned long total = width * Value(data.height);
    // A plane 2400 wide and 3000 high has 7,200,000 bytes and goes out as chunks of 4,516,800 and
    // 2,683,200. The minimum of 1 keeps the chunk size above zero for a width of 0.
    const unsigned long chunkSize = std::max<unsigned long>(1, width * kLinesPerChunk);
    for (unsigned long sent = 0; sent < total;) {
        // Asked before each chunk, so a stop takes effect at the latest after the chunk under way
        // and its pause.
        if (StopRequested())
            return kStopped;
        const unsigned long chunk = std::min(chunkSize, total - sent);
        // A chunk that did not go out spoils the plane: the rest of it is not sent.
        if (const short written = SendOutputData(plane + sent, chunk); written != 0) {
            SetErrorMessage(fOwner, FormatMessage("Mitsubishi3020DAPrinter::SendOnePlanarData => a chunk was not sent "
                                                  "[%i]",
                                                  int(written)));
            return written;
        }
        sent += chunk;
        PauseTicks(kTicksAfterChunk);
    }
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SendOnePlanarData => Done Sending Data");
    SetErrorMessage(fOwner, FormatMessage("TotalSeconds: %f", double(UInt32(TickCount() - start)) / 60.0));
    MitsuPrinterStatus status{};
    // A status that cannot be read ends the job, even though all bytes of the plane went out.
    if (const short asked = GetPrinterStatus(status); asked != 0)
        return asked;
    // A reply with 00 50 59 in bytes 5 to 7, printing yellow, lets the next plane follow, whereas
    // 02 92 02, out of paper, ends the job.
    if (CheckPrinterStatusForErrors(status)) {
        SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::SendOnePlanarData => ERROR Occurred during planar transfer");
        // A printer at work (status class 0) goes on with the page; an error ends the job.
        if (status[5] != 0)
            return kPrinterTrouble;
    }
    return 0;
}

// Sends the paper size, waits, sends the planes, checks the status and only then starts the print.
// The buffer must hold three planes one after the other without gaps.
short Mitsubishi3020DAPrinter::TransferDataInOneShot(onePlaneStruct* plane) {
    SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::TransferDataInOneShot");
    if (plane == nullptr)
        return -1;
    UInt16 paperWidth = 0, paperHeight = 0;
    // The control page carries the size of the chosen paper; the size of the image itself goes
    // into each plane's header further down.
    mitsu8x10::GetPixelValueFromPaperSize(fJobInfo.paperSize, paperWidth, paperHeight);
    MitsuTransferDataStruct paper{};
    paper.width[0] = UInt8(paperWidth >> 8);
    paper.width[1] = UInt8(paperWidth);
    paper.height[0] = UInt8(paperHeight >> 8);
    paper.height[1] = UInt8(paperHeight);
    if (const short set = SetupDataTransferControlPage(paper); set != 0)
        return set;
    // A pause that is cut short counts as a stop, and no plane has been sent by then.
    if (!PauseTicks(kTicksBeforePlanes))
        return kStopped;
    // Tested after the pause, since the device may have gone during those two seconds.
    if (GetUSBDevice() == nullptr || plane->buffer == nullptr)
        return -1;
    MitsuTransferDataStruct data{};
    // Negative counts become 0 before they are narrowed to 16 bits, so they cannot turn into large
    // sizes.
    const UInt16 width = UInt16(std::max<int>(plane->pixelsPerLine, 0));
    const UInt16 height = UInt16(std::max<int>(plane->lineCount, 0));
    data.width[0] = UInt8(width >> 8);
    data.width[1] = UInt8(width);
    data.height[0] = UInt8(height >> 8);
    data.height[1] = UInt8(height);
    // The distance between planes, computed from the same two values that the header carries, so
    // both describe the same data.
    const std::size_t planeBytes = std::size_t(width) * height;
    // The first plane that fails ends the loop with its code.
    for (std::size_t p = 0; p < 3; ++p)
        if (const short sent = SendOnePlanarData(data, plane->buffer + p * planeBytes); sent != 0)
            return sent;
    MitsuPrinterStatus status{};
    if (const short asked = GetPrinterStatus(status); asked != 0)
        return asked;
    // Stricter than the check after each plane: the status class is not looked at here, so any
    // trouble ends the job before the print command.
    if (CheckPrinterStatusForErrors(status)) {
        SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::TransferDataInOneShot => ERROR Occurred during planar "
                                "transfer");
        return kPrinterTrouble;
    }
    if (const short printed = SendPrintCommand(); printed != 0)
        return printed;
    // The state read after the print command is only reported; the request itself must succeed.
    PauseTicks(kTicksAfterPrint);
    // Its result is also the method's result, so it is kept until the info page has been shown.
    const short asked = GetPrinterStatus(status);
    if (asked == 0 && CheckPrinterStatusForErrors(status))
        SetErrorMessage(fOwner, "Mitsubishi3020DAPrinter::TransferDataInOneShot => ERROR Occurred after sending print "
                                "command");
    // Read without regard to the status above, so the messages end with the printer's details
    // after a good print too. Failing to get it is ignored.
    MitsuPrinterControlPage page{};
    if (GetStatusInfoPage(page) == 0)
        ShowStatusInfoPage(page);
    return asked;
}
