/*
 * Supplies the tables and small conversions that the printer classes share: roll sizes, contrast
 * files, page layouts and the calls into the colour library. A contrast table is first read from
 * the bundle into rawTable, then ArrangeContrastTable copies it, or a linear one, into
 * arrangedTable and points the parameters at it. WholePageBand describes the page for the library,
 * the call wrappers pass both on, and ShowCPDErrorMessage logs the code that comes back. The
 * functions keep no state between calls.
 */
#include "printcenter/drivers/mitsubishi/MitsubishiHelpers.h"

#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSLog.h"
#include "platform/cocoa/NSBundle.h"
#include "printcenter/core/MessageLog.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

struct RollSize {
    unsigned short horizontal, vertical;
    short type;
};
// A type cannot be turned back into a size, since several sizes share one: 1592 by 2176, 1812 by
// 2452 and 1572 by 2128 are all type 1. No pair occurs twice, so the order of the rows does not
// matter.
constexpr RollSize kRollSizes[] = {
    {1592, 2176, 1}, {1892, 1268, 2}, {1592, 1112, 3}, {1892, 2788, 4}, {2152, 3146, 5},
    {1812, 1240, 3}, {2152, 1416, 2}, {1812, 2452, 1}, {2152, 2792, 4}, {1572, 2128, 1},
    {1868, 1228, 2}, {1572, 1075, 3}, {1868, 2422, 6}, {1868, 2564, 7}, {1868, 2730, 4},
};

struct CodeText {
    short code;
    const char* suffix;
};
// Four of the codes share one text without the number, so the log line does not tell them apart.
constexpr CodeText kCPDCodes[] = {
    {0, " => Error Code: returned Error_NoError"},           {1, " => Error Code: returned Error_FuncParamError"},
    {201, " => Error Code: returned Error_FuncParamError"},  {202, " => Error Code: returned Error_FuncParamError"},
    {-111, " => Error Code: returned Error_FuncParamError"},
};

// Reads `readLength` bytes from `offset` of the bundle's table file `name` into `buffer` when the file is exactly
// `length` bytes long.
short ReadTableFile(const char* name, unsigned char* buffer, unsigned long length, unsigned long offset,
                    unsigned long readLength) {
    if (buffer == nullptr)
        return -1;
    // Cleared before the name is checked, so a missing name, a missing file or a wrong size leaves
    // zeros behind. The buffer must hold `length` bytes even when fewer are read.
    std::memset(buffer, 0, length);
    if (name == nullptr)
        return -1;
    const std::string path = (cocoa::BundleResourcesFolder() / name).string();
    SetErrorMessage(nullptr, path);
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    if (!file) {
        SetErrorMessage(nullptr, FormatMessage("Unable to find contrast table: %s", path.c_str()));
        return -2;
    }
    SetErrorMessage(nullptr, FormatMessage("Trying to read contrast table: %s", path.c_str()));
    const UInt64 size = file->seekToEndOfFile();
    if (size != length) {
        SetErrorMessage(nullptr, FormatMessage(">>> GetContrastTable: Found Wrong File size is: %i", int(size)));
        file->closeFile();
        return -1;
    }
    SetErrorMessage(nullptr, ">>> GetContrastTable: Good File Size is 768");
    // Finding the size moved the position to the end of the file, so without this seek the read
    // would find nothing.
    file->seekToFileOffset(offset);
    // A short read leaves the rest zero.
    file->readData(buffer, readLength);
    file->closeFile();
    return 0;
}

} // namespace

// The three channels lie one after another, 256 entries each. In the linear table each value maps
// to itself: entry 300 is value 44 of channel 1 and holds 44.
void ArrangeContrastTable(CPDParams& params, bool fromRawTable) {
    for (unsigned long channel = 0; channel < 3; ++channel)
        for (unsigned long i = 0; i < 256; ++i)
            params.arrangedTable[channel * 256 + i] =
                fromRawTable ? params.rawTable[channel * 256 + i] : static_cast<unsigned char>(i);
    // The pointer leads into this very object, so a copy of the parameters would still point at
    // the first object's table.
    params.table = params.arrangedTable.data();
}

tagCPDBandImageParams WholePageBand(unsigned char* image, unsigned short pixels, unsigned short lines) {
    tagCPDBandImageParams band;
    band.baseAddr = image;
    // Rows are packed at three bytes a pixel without padding: 1240 pixels make 3720 bytes.
    band.rowBytes = std::int32_t(pixels) * 3;
    band.lines = lines;
    band.pixels = pixels;
    return band;
}

bool mitsu_CheckRollPaperType(unsigned short horizontal, unsigned short vertical, short* type) {
    cocoa::NSLog(FormatMessage("\nInside mitsu_CheckRollPaperType => horizontal = %i  and vertical = %i\n",
                               int(horizontal), int(vertical)));
    short found = 0;
    for (const RollSize& size : kRollSizes)
        if (size.horizontal == horizontal && size.vertical == vertical) {
            found = size.type;
            break;
        }
    // A pair that is not in the table stores 0, so the caller's old value does not survive.
    if (type != nullptr)
        *type = found;
    return found != 0;
}

const char* ContrastTableFileName(unsigned char index) {
    switch (index) {
    case 0:
        // ReadTableFile turns the null name into a zeroed buffer and -1. Index 1 and numbers above
        // 5 take the default below.
        return nullptr;
    case 2:
        return "Like95_2.cpd";
    case 3:
        return "bright_1.cpd";
    case 4:
        return "bright_2.cpd";
    case 5:
        return "CP9800 default.cpd";
    default:
        return "Like95_1.cpd";
    }
}

short GetContrastTable(unsigned char index, unsigned char* buffer, unsigned long length) {
    return ReadTableFile(ContrastTableFileName(index), buffer, length, 0, length);
}

short GetContrastTable2(unsigned char, unsigned char* buffer, unsigned long length) {
    // At most one table is read, even when `length` is the larger size of the whole file; the
    // remainder of the buffer stays zero.
    const unsigned long readLength = length < kContrastTableSize ? length : kContrastTableSize;
    return ReadTableFile(ContrastTableFileName(5), buffer, length,
                         length == kCP9800ContrastFileSize ? kCP9800ContrastTableOffset : 0, readLength);
}

// Two pixels stored as planes 10 11, 20 21, 30 31 come out as 10 20 30, 11 21 31. Both buffers
// need three bytes a pixel and must not overlap, as the input is still being read while the output
// is written.
void InterleavePlanes(const unsigned char* planes, unsigned long pixels, unsigned long lines,
                      unsigned char* interleaved) {
    const unsigned long count = pixels * lines;
    for (unsigned long i = 0; i < count; ++i)
        for (unsigned long channel = 0; channel < 3; ++channel)
            interleaved[i * 3 + channel] = planes[channel * count + i];
}

// Exact inverse of InterleavePlanes, with the same demands on the buffers: 10 20 30, 11 21 31
// becomes 10 11, 20 21, 30 31 again.
void SplitIntoPlanes(const unsigned char* interleaved, unsigned long pixels, unsigned long lines,
                     unsigned char* planes) {
    const unsigned long count = pixels * lines;
    for (unsigned long i = 0; i < count; ++i)
        for (unsigned long channel = 0; channel < 3; ++channel)
            planes[channel * count + i] = interleaved[i * 3 + channel];
}

short call_CP95ChangeImage(tagCPDBandImageParams* band, CPDParams* params) {
    if (params == nullptr)
        return cpd::kFuncParamError;
    // Only params->table reaches the library; the useTable flag is not looked at here.
    return cpd::CP95ChangeImage(band, params->table, params->first, params->second, params->third);
}

short call_CPColorChange(short model, tagCPDBandImageParams* band) {
    return cpd::CPColorChange(model, band);
}

void ShowCPDErrorMessage(MessageOwner* owner, short code, const char* stepName) {
    std::string line = stepName != nullptr ? stepName : "";
    const char* suffix = nullptr;
    for (const CodeText& known : kCPDCodes)
        if (known.code == code)
            suffix = known.suffix;
    // A code outside the table is logged with its number, so it can still be identified.
    line += suffix != nullptr ? std::string(suffix) : FormatMessage(" => Error Code Unknown = [%i]!!!!", int(code));
    SetErrorMessage(owner, line.substr(0, 255));
}
