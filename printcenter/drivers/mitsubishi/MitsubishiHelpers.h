// What the Mitsubishi drivers share: the roll-paper type of a page size, the contrast tables of the bundle's
// resources, the calls into the printers' colour library and the report of its results. Nothing here keeps state;
// every call works on the caller's buffers only, so printing threads of several queues may call at once.
#pragma once

#include "platform/imaging/CPDImageFilter.h"

#include <array>

class MessageOwner;

using cpd::CP98ParamBlock;
using cpd::tagCPDBandImageParams;

// A contrast table: three curves (red, green, blue) of 256 one-byte entries.
constexpr unsigned long kContrastTableSize = 768;
// "CP9800 default.cpd": 2873 bytes with its table from offset 16.
constexpr unsigned long kCP9800ContrastFileSize = 2873;
constexpr unsigned long kCP9800ContrastTableOffset = 16;

// The sharpening and contrast parameters of `call_CP95ChangeImage`; zero it (`= {}`) before use.
struct CPDParams {
    bool useTable = false;                                    // a table goes to the library
    std::array<unsigned char, kContrastTableSize> rawTable{}; // as read from the file
    const unsigned char* table = nullptr;                     // `arrangedTable`, or none
    std::array<unsigned char, kContrastTableSize> arrangedTable{};
    double first = 0;
    double second = 0;
    short third = 0;
};

// Copies the raw table's three curves into the arranged table, or, without a raw table, builds identity ramps;
// then points `table` at the arranged one.
void ArrangeContrastTable(CPDParams& params, bool fromRawTable);

// The band that describes a whole page of interleaved 8-bit RGB: `pixels` per line, `lines` lines.
tagCPDBandImageParams WholePageBand(unsigned char* image, unsigned short pixels, unsigned short lines);

// True and the type (1 to 7) when (horizontal, vertical) is a known roll-paper size; otherwise false and 0. The
// two are never swapped.
bool mitsu_CheckRollPaperType(unsigned short horizontal, unsigned short vertical, short* type);

// The bundle's table file of `index`: 1 and every value above 5 "Like95_1.cpd", 2 "Like95_2.cpd", 3
// "bright_1.cpd", 4 "bright_2.cpd", 5 "CP9800 default.cpd"; 0 names none (nullptr).
const char* ContrastTableFileName(unsigned char index);

// Fills `buffer` with the table of `index` from a file of exactly `length` bytes. 0 read; -1 no buffer, no file
// name for the index, or a file of another length; -2 no file. The buffer is zeroed first and stays so on failure.
short GetContrastTable(unsigned char index, unsigned char* buffer, unsigned long length);
// The CP-9800D's table: always "CP9800 default.cpd" (`index` is not used), a file of exactly `length` bytes;
// 768 bytes are read, from offset 16 when the file is 2873 bytes long. Same results.
short GetContrastTable2(unsigned char index, unsigned char* buffer, unsigned long length);

// The colour library takes interleaved RGB; a planar page (three planes of `pixels` × `lines` bytes, one after
// the other) is interleaved into `interleaved` (pixels × lines × 3 bytes) for the call and split back after it.
void InterleavePlanes(const unsigned char* planes, unsigned long pixels, unsigned long lines,
                      unsigned char* interleaved);
void SplitIntoPlanes(const unsigned char* interleaved, unsigned long pixels, unsigned long lines,
                     unsigned char* planes);

short call_CP95ChangeImage(tagCPDBandImageParams* band, CPDParams* params);
// `model`: 0 the 3020D, 1 the CP-9550D, 2 the 3020DA.
short call_CPColorChange(short model, tagCPDBandImageParams* band);

// Reports a colour-library result as one line: the step name and the meaning of the code (also for success).
void ShowCPDErrorMessage(MessageOwner* owner, short code, const char* stepName);
