// The Kodak 8600-series job header: its settings, the header text in the printer's raster-job language, the
// media lines decoded from the printer block, and the colour tables read from the bundle's resources.
#include "printcenter/drivers/kodak/KodakScsiPrinter.h"

#include "platform/appkit/NSFileHandle.h"
#include "platform/cocoa/NSBundle.h"
#include "printcenter/core/MessageLog.h"

#include <cstring>

namespace {

// The row index is the media size code the printer reports, so rows must not be moved or dropped.
// Each row carries the finished header line and two pairs of limits: GetKodakPaperSizeAndType
// takes xOther and yOther, GetKodakPaperSizeAndType8660 takes the other pair. A null line marks a
// code without a size.
struct MediaSize {
    const char* line;
    short xOther, yOther;
    short x8660, y8660;
};
// Codes 1 to 9; code 5 is not used.
constexpr MediaSize kMediaSizes[10] = {
    {nullptr, 0, 0, 0, 0},
    {"PAPER_SIZE A_PAPER", 2400, 2680, 2480, 2850},
    {"PAPER_SIZE A4_PAPER", 2400, 2890, 2400, 3100},
    {"PAPER_SIZE A_SPECIAL", 2400, 3000, 2480, 3150},
    {"PAPER_SIZE A4_SPECIAL", 2400, 3000, 2400, 3750},
    {nullptr, 0, 0, 0, 0},
    {"PAPER_SIZE A_XLONG", 2400, 3600, 2480, 3750},
    {"PAPER_SIZE A4_XLONG", 2400, 3600, 2400, 3750},
    {"PAPER_SIZE CID_XLONG", 2550, 3600, 2550, 3600},
    {"PAPER_SIZE FIVE_BY_SEVEN", 2100, 1500, 2480, 1650},
};

void Line(std::string& text, const std::string& line) {
    text += line;
    text += '\n';
}

} // namespace

// Only the exact value 1 leaves the number alone; any other flag, 0 included, swaps it, so 0x1234
// comes back as 0x3412.
unsigned short kodakSwapBytes(unsigned short value, short isLittleEndian) {
    if (isLittleEndian == 1)
        return value;
    return static_cast<unsigned short>((value >> 8) | (value << 8));
}

// Answers 0 only when the whole table was read. A null buffer, a file of another size or a short
// read gives -1, a missing file -2. The buffer is cleared before the file is looked for, so it
// holds zeros after a missing or wrongly sized file.
short GetKodakLutTable(short which, unsigned char* buffer, unsigned long length) {
    if (buffer == nullptr)
        return -1;
    std::memset(buffer, 0, length);
    // Only 0x81 selects the second table; every other value falls to the first.
    const char* name = which == 0x81 ? kodakLutTableName2 : kodakLutTableName1;
    const std::string path = (cocoa::BundleContentsFolder().parent_path() / kodakLutTablePath / name).string();
    std::unique_ptr<cocoa::NSFileHandle> file = cocoa::NSFileHandle::fileHandleForReadingAtPath(path);
    if (!file) {
        SetErrorMessage(nullptr, FormatMessage("GetKodakLutTable=> Unable to find contrast table: %s", name));
        return -2;
    }
    const UInt64 size = file->seekToEndOfFile();
    // The size must match exactly, neither shorter nor longer, because the caller picks words out
    // of the table by fixed index.
    if (size != length) {
        SetErrorMessage(nullptr, FormatMessage(">>> GetKodakLutTable: Found Wrong File size is: %i [wants size = %i]",
                                               int(size), int(length)));
        file->closeFile();
        return -1;
    }
    // Measuring the size left the file position at the end, so a read without this seek would
    // bring no bytes.
    file->seekToFileOffset(0);
    const std::size_t read = file->readData(buffer, length);
    file->closeFile();
    return read == length ? 0 : -1;
}

// Settings

short KodakScsiPrinter::InitKodakJobHeaderToDefault(KodakJobSettings* settings, MessageOwner* owner) {
    if (settings == nullptr) {
        SetErrorMessage(owner, "KodakScsiPrinter::InitKodakJobHeaderToDefault\rmyKSettingsPtr is NIl");
        return 0;
    }
    *settings = KodakJobSettings{};
    // Here 1 is success and 0 is the null case, the reverse of the 0-for-success codes that the
    // command methods return.
    return 1;
}

// Sets up a planar job from the print info and answers 1, or -1 when either pointer is null. The
// sharpen and rotate90 settings are not touched, so they keep what InitKodakJobHeaderToDefault or
// a later writer put there.
short KodakScsiPrinter::FillKodakJobHeaderForPlanar(KodakJobSettings* settings, tPrintInfoStruct* info) {
    if (info == nullptr) {
        Log("Inside KodakScsiPrinter::InitKodakJobHeaderForPlanar\rprintInfoPtr is nil");
        return -1;
    }
    if (settings == nullptr) {
        Log("Inside KodakScsiPrinter::InitKodakJobHeaderForPlanar\rmyKSettingsPtr is nil");
        return -1;
    }
    // Mode 1 makes BuildHeaderText write PLANAR_PROCESS and BGR_PLANAR, which must agree with the
    // plane order SendJobToPrinter sends.
    settings->mode = 1;
    settings->laminate = info->kodakSettings.laminate;
    // A quantity of 0 or less becomes 1, and the correction is written into the caller's record as
    // well, not just into the settings.
    if (info->printQuantity <= 0)
        info->printQuantity = 1;
    settings->copies = info->printQuantity;
    settings->center = 1;
    settings->scaleManual = 0;
    settings->scaleX = 0;
    settings->scaleY = 0;
    settings->fitToMedia = 0;
    // The processor delivers the page mirrored already when the canvas asks for it; mirroring it here again
    // would print it the wrong way round.
    settings->mirror = 0;
    settings->useColorTable = 1;
    return 1;
}

// The header

long KodakScsiPrinter::BuildHeaderText(const KodakJobSettings& s, short height, short width, std::string& text) {
    // The text is rebuilt from nothing on each call, and the returned length is its byte count
    // without any terminator.
    text.clear();
    Line(text, "%KDKRaster Image Version B");
    Line(text, s.mode == 0 ? "MODE DUMP" : s.mode == 1 ? "MODE PLANAR_PROCESS" : "MODE PROCESS");
    Line(text, "NUMBER_OF_COPIES " + std::to_string(s.copies));
    // These two lines already end in a newline, so they are appended directly and not through
    // Line. They are empty until the media has been decoded, which is why GetKodakPaperSizeAndType
    // has to run before a header is built.
    text += fPaperSizeLine;
    text += fPaperTypeLine;
    Line(text, s.laminate != 0 ? "LAMINATE YES" : "LAMINATE NO");
    Line(text, s.mode == 0 || s.mode == 1 ? "FORMAT BGR_PLANAR" : "FORMAT RGB");
    Line(text, "DIMENSIONS " + std::to_string(width) + " " + std::to_string(height));
    // Mode 0 has no prolog at all: rotation, mirror, scale, sharpen and centre lines are left out.
    // The test near the end that writes END_PROLOG must stay the same as this one, or the prolog
    // would be opened without being closed.
    if (s.mode != 0) {
        Line(text, "BEGIN_PROLOG VERSION 2.0");
        long scaleX = s.scaleX, scaleY = s.scaleY;
        // Both sides must be positive because each is used as a divisor below. A page with a zero
        // side takes the other branch and keeps the scale numbers from the settings.
        if (s.fitToMedia != 0 && width > 0 && height > 0) {
            const float w = float(width), h = float(height);
            // A landscape page is turned, so its width is laid along the longer media limit. With
            // limits 2400 by 3000, a page 4000 wide and 3500 high first gets 3000 by 2625; 2625 is
            // over 2400, so the height becomes 2400 and the width 2742, the fraction being cut
            // off.
            if (width > height) {
                Line(text, "ROTATE90 YES");
                scaleX = fKodakYmax;
                scaleY = long(h / w * float(fKodakYmax));
                if (scaleY > fKodakXmax) {
                    scaleY = fKodakXmax;
                    scaleX = long(w / h * float(fKodakXmax));
                }
            } else {
                Line(text, "ROTATE90 NO");
                // Portrait and square pages start from the full height. With limits 2400 by 3000,
                // a page of 1000 by 1000 first gets 3000 by 3000, which is too wide, and ends at
                // 2400 by 2400 with its proportions kept.
                scaleY = fKodakYmax;
                scaleX = long(w / h * float(fKodakYmax));
                if (scaleX > fKodakXmax) {
                    scaleX = fKodakXmax;
                    scaleY = long(h / w * float(fKodakXmax));
                }
            }
        } else {
            Line(text, s.rotate90 != 0 ? "ROTATE90 YES" : "ROTATE90 NO");
        }
        Line(text, s.mirror != 0 ? "MIRROR_IMAGE YES" : "MIRROR_IMAGE NO");
        // A fit to the media overrides the manual numbers; with only scaleManual set, scaleX and
        // scaleY go out just as the settings give them.
        if (s.fitToMedia != 0 || s.scaleManual != 0) {
            Line(text, "SCALE_X YES " + std::to_string(scaleX));
            Line(text, "SCALE_Y YES " + std::to_string(scaleY));
        } else {
            Line(text, "SCALE_X NO");
            Line(text, "SCALE_Y NO");
        }
        if (s.mode == 2) {
            Line(text, "MATRIX_3BY3 YES");
            Line(text, "MATRIX_VALUES(256,0,0,0,256,0,0,0,256)");
        }
    }
    bool tables = false;
    if (s.useColorTable != 0) {
        // The size is exact: "IST YES" and its newline take 8 bytes, and each channel line takes
        // 1286, made of 5 for the name and bracket, 1024 hex digits, 255 commas and 2 for the
        // closing bracket and newline. A change to the table's text format must change this sum
        // too.
        std::vector<unsigned char> lines(8 + 4 * 1286, 0);
        const short end = BuildColorTableNew(lines.data(), 0);
        if (end > 0) {
            text.append(reinterpret_cast<const char*>(lines.data()), std::size_t(end));
            tables = true;
        }
    }
    // If the table could not be read, BuildColorTableNew returns the start position, 0 here, and
    // the job goes on with empty tables marked IST NO instead of failing.
    if (!tables) {
        Line(text, "IST NO");
        Line(text, "ISTR()");
        Line(text, "ISTG()");
        Line(text, "ISTB()");
        if (s.mode == 1)
            Line(text, "ISTK()");
    }
    if (s.mode != 0) {
        Line(text, s.sharpen == 0 ? "SHARPEN NO" : s.sharpen == 1 ? "SHARPEN NORMAL" : "SHARPEN HIGH");
        Line(text, s.center != 0 ? "CENTER YES" : "CENTER NO");
        Line(text, "END_PROLOG");
    }
    return long(text.size());
}

// Puts the header text into the job buffer and returns its length, or 0 when the settings or the
// buffer are missing or the text does not fit.
short KodakScsiPrinter::BuildHeader2(KodakJobSettings* settings, short height, short width) {
    if (settings == nullptr || fKodakBlockDataHandle.empty()) {
        Log("KodakScsiPrinter::BuildHeader2\rmyKSettingsPtr or dataPtr is NIL");
        return 0;
    }
    std::string text;
    const long length = BuildHeaderText(*settings, height, width, text);
    if (length <= 0 || length > kJobBufferSize - long(kKodakCommandHeaderSize))
        return 0;
    // The text starts behind the room for the command header, which SendBlock later fills in at
    // the front of the same buffer.
    std::memcpy(fKodakBlockDataHandle.data() + kKodakCommandHeaderSize, text.data(), text.size());
    return short(length);
}

// Colour tables

short KodakScsiPrinter::ReadColorTableFromResource(kodakTableData& table) {
    Log("KodakScsiPrinter::ReadColorTableFromResource");
    unsigned char bytes[kodakLutTableSize];
    // The surface code comes from the printer block, so the table choice depends on
    // GetKodakPaperSizeAndType having run; until then the code is 0 and selects the first table.
    const short read = GetKodakLutTable(fSurfaceCode == 22 ? 0x81 : 0, bytes, kodakLutTableSize);
    if (read != 0) {
        Log("KodakScsiPrinter::ReadColorTableFromResource=> Unable to GetKodakLutTable!!!");
        return read;
    }
    std::memset(&table, 0, sizeof table);
    table.values[0] = static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
    // The first two bytes name the byte order of all the following words. Both bytes of the marker
    // are equal, so word 0 reads the same either way.
    const bool little = bytes[0] == 'i' && bytes[1] == 'i';
    const bool big = bytes[0] == 'm' && bytes[1] == 'm';
    if (!little && !big)
        return -3;
    // The 1065 words are 41 leading words and four channels of 256 entries. A word of 0x0200 is
    // stored as 00 02 in an "ii" file and as 02 00 in an "mm" file.
    for (int i = 1; i < 1065; ++i) {
        const unsigned char a = bytes[2 * i], b = bytes[2 * i + 1];
        table.values[i] =
            little ? static_cast<unsigned short>(a | (b << 8)) : static_cast<unsigned short>((a << 8) | b);
    }
    Log(FormatMessage("KodakScsiPrinter::ReadColorTableFromResource => curKodakTableData.versionNumberX100 = "
                      "[0x%02x] (should be 0x0200)",
                      unsigned(table.values[1])));
    return 0;
}

// Writes the tables as text at the position and returns the position after them. If the table
// cannot be read the position comes back unchanged, so a caller sees failure as no progress. The
// buffer needs 5,152 bytes from the position on, and no terminator is added.
short KodakScsiPrinter::BuildColorTableNew(unsigned char* buffer, short position) {
    Log("KodakScsiPrinter::BuildColorTableNew");
    if (buffer == nullptr) {
        Log("BuildColorTableNew: Passed Nil Pointer!!!");
        return 0;
    }
    kodakTableData table{};
    if (ReadColorTableFromResource(table) != 0) {
        Log("Problem inside KodakScsiPrinter::BuildColorTableNew");
        return position;
    }
    std::string text = "IST YES\n";
    // When word 7 is above 12 every entry loses its low 4 bits, so 0xFFF0 is written as 0FFF; the
    // text still has four digits per entry.
    const bool reduce = table.values[7] > 12;
    static const char kHex[] = "0123456789ABCDEF";
    const char channels[4] = {'R', 'G', 'B', 'K'};
    for (int c = 0; c < 4; ++c) {
        text += "IST";
        text += channels[c];
        text += '(';
        for (int e = 0; e < 256; ++e) {
            // Entries start at word 41, channel after channel: the first green entry is word 41 +
            // 256 = 297 and the last K entry is word 1064.
            unsigned short value = table.values[41 + 256 * c + e];
            if (reduce)
                value = static_cast<unsigned short>(value >> 4);
            if (e > 0)
                text += ',';
            // The highest 4 bits go first, with leading zeros kept, so 0x0A3F gives "0A3F" and
            // each channel line has the same length.
            for (int shift = 12; shift >= 0; shift -= 4)
                text += kHex[(value >> shift) & 0xF];
        }
        text += ")\n";
    }
    std::memcpy(buffer + position, text.data(), text.size());
    return short(position + short(text.size()));
}

// Media

bool KodakScsiPrinter::GetKodakPaperSizeAndType() {
    if (!fStatusInfo)
        return false;
    const kodakPrinterStatusInfo& s = *fStatusInfo;
    if (fModelCode == 14)
        return GetKodakPaperSizeAndType8660(s, 1);
    // The surface type is taken only from a printer block longer than 6 bytes; with a shorter one
    // the earlier surface code stays.
    if (s.pibLength > 6)
        fSurfaceCode = s.surfaceType;
    if (s.mediaType == 1 || s.mediaType == 2) {
        fPaperTypeLine = s.mediaType == 1 ? "PAPER_TYPE REFLECTIVE\n" : "PAPER_TYPE TRANSPARENCY\n";
    } else if (s.mediaType == 0) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType\rUndefined Media Type");
        return false;
    } else {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType\rIllegal Media Type");
    }
    if (s.mediaSize == 0) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType\rUndefined Media Size");
        return false;
    }
    // Code 5 passes the check but leaves the size line and limits as they were. It must return
    // before the table lookup, because its row has a null line from which no std::string can be
    // built.
    if (s.mediaSize == 5) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType\rmedia size, code 5, not used");
        return true;
    }
    if (s.mediaSize > 9) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType\rIllegal Media Size");
        return false;
    }
    // Codes 0, 5 and above 9 have been turned away by now, so the index is within the ten rows and
    // the line is not null. Code 2, for example, gives A4_PAPER with limits 2400 by 2890.
    const MediaSize& size = kMediaSizes[s.mediaSize];
    fPaperSizeLine = std::string(size.line) + "\n";
    fKodakXmax = size.xOther;
    fKodakYmax = size.yOther;
    return true;
}

// The path for model code 14. It makes the same decisions as GetKodakPaperSizeAndType but takes
// the second pair of limits and logs more, including a request to load media when the type or size
// is 0.
bool KodakScsiPrinter::GetKodakPaperSizeAndType8660(const kodakPrinterStatusInfo& s, short) {
    const std::string ellipsis(1, '\xC9');
    if (s.pibLength > 6)
        fSurfaceCode = s.surfaceType;
    if (s.mediaType == 1 || s.mediaType == 2) {
        fPaperTypeLine = s.mediaType == 1 ? "PAPER_TYPE REFLECTIVE\n" : "PAPER_TYPE TRANSPARENCY\n";
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType8660 => " + fPaperTypeLine);
    } else if (s.mediaType == 0) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType8660 => Undefined Media Type");
        Log("PLEASE LOAD MEDIA" + ellipsis);
        return false;
    } else {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType8660 => Illegal Media Type");
    }
    if (s.mediaSize == 0) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType8660\rUndefined Media Size");
        Log("PLEASE LOAD MEDIA" + ellipsis);
        return false;
    }
    if (s.mediaSize == 5) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType8660 => media size, code 5, not used");
        return true;
    }
    if (s.mediaSize > 9) {
        Log("KodakScsiPrinter::GetKodakPaperSizeAndType8660\rIllegal Media Size");
        return false;
    }
    const MediaSize& size = kMediaSizes[s.mediaSize];
    fPaperSizeLine = std::string(size.line) + "\n";
    // For code 2 the limits here are 2400 by 3100 where the other models get 2400 by 2890. They
    // steer the fit in BuildHeaderText and the size warnings in SendJobToPrinter.
    fKodakXmax = size.x8660;
    fKodakYmax = size.y8660;
    Log("KodakScsiPrinter::GetKodakPaperSizeAndType8660 => " + fPaperSizeLine);
    return true;
}
