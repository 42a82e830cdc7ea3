// The page-command builder and its serialiser.
#include "printcenter/drivers/kodak/Rosetta.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/drivers/DriverBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Blank-padded copy of at most `width` characters.
void Field(char* field, std::size_t width, const char* text) {
    // The blanks go in first, so a short text is padded and a null one leaves the field blank. The
    // field gets no NUL, so its users must pass the width along.
    std::memset(field, ' ', width);
    if (text != nullptr)
        std::memcpy(field, text, std::min(width, std::strlen(text)));
}

} // namespace

Rosetta::Rosetta() {
    ClearRosettaBuffers();
}

// Zeroes the out-of-line length and pointer too; otherwise the image size of an earlier DataBlock
// would be counted in the next command's length.
void Rosetta::ClearRosettaBuffers() {
    std::memset(&fRecord, 0, sizeof fRecord);
    std::memcpy(fRecord.lengthText, "00000000", 8);
}

// Common start of the builders: afterwards the record has its names but no data, and the Put calls
// append in the order the printer is to read. `flush` must supply three characters, as exactly
// three are copied. A null sub-command becomes eight blanks.
void Rosetta::Begin(const char* flush, const char* command, const char* subCommand) {
    ClearRosettaBuffers();
    fRecord.escape = 0x1B;
    std::memcpy(fRecord.flush, flush, 3);
    Field(fRecord.command, 8, command);
    Field(fRecord.subCommand, 8, subCommand);
}

// Appends at dataLength and moves it on, without a bounds check. The builders stay far below
// kMaxData: the longest data is CutList16's, 36 cuts of two bytes, or 72 bytes.
void Rosetta::PutUInt32(unsigned long value) {
    SetUInt32(value, fRecord.data + fRecord.dataLength);
    fRecord.dataLength += 4;
}

void Rosetta::PutBytes(const char* text, std::size_t length) {
    std::memcpy(fRecord.data + fRecord.dataLength, text, length);
    fRecord.dataLength += UInt32(length);
}

// The data is the two identities as text, 16 characters each, so dataLength ends at 32.
void Rosetta::RosettaLangID(const char* version, const char* identityA, const char* identityB) {
    Begin("Mnd", "ROSETTA ", version != nullptr ? version : "V001.001");
    char identity[16];
    Field(identity, 16, identityA != nullptr ? identityA : "525072696E746572");
    PutBytes(identity, 16);
    Field(identity, 16, identityB != nullptr ? identityB : "42696E4D6F74726C");
    PutBytes(identity, 16);
}

void Rosetta::BgnJob(const char* subCommand) {
    Begin("Mnd", "BgnJob  ", subCommand != nullptr ? subCommand : "Print   ");
    PutBytes("V001.000", 8);
}

void Rosetta::SrtJbDef(const char* subCommand) {
    Begin("Fls", "SrtJbDef", subCommand != nullptr ? subCommand : "Setup   ");
}

// The null case has its own log line because the other one passes the text to strlen and to a %s
// format.
void Rosetta::JbLam(const char* subCommand) {
    if (subCommand != nullptr)
        SetErrorMessage(fLogOwner, FormatMessage("Rosetta::JbLam=> passed subCmdStr = [%s] of length = [%i]",
                                                 subCommand, int(std::strlen(subCommand))));
    else
        SetErrorMessage(fLogOwner, "Rosetta::JbLam=> passed NIL subCmdStr");
    Begin("Skp", "JbLam   ", subCommand != nullptr ? subCommand : "On      ");
}

void Rosetta::StpJbDef() {
    Begin("Fls", "StpJbDef", nullptr);
}

void Rosetta::SetLPage(unsigned long width, unsigned long height) {
    Begin("Mnd", "SetLPage", nullptr);
    PutUInt32(width);
    PutUInt32(height);
}

void Rosetta::BgnLPage(const char* subCommand, unsigned long value) {
    Begin("Mnd", "BgnLPage", subCommand != nullptr ? subCommand : "Normal  ");
    PutUInt32(value);
}

void Rosetta::EndLPage() {
    Begin("Mnd", "EndLPage", nullptr);
}

void Rosetta::EndJob() {
    Begin("Mnd", "EndJob  ", nullptr);
}

void Rosetta::ImSpec_Size(unsigned long a, unsigned long b, unsigned long c, unsigned long d) {
    Begin("Fls", "ImSpec  ", "Size    ");
    PutUInt32(a);
    PutUInt32(b);
    PutUInt32(c);
    PutUInt32(d);
}

void Rosetta::ImPositn(const char* subCommand, unsigned long x, unsigned long y) {
    Begin("Fls", "ImPositn", subCommand != nullptr ? subCommand : "Specify ");
    PutUInt32(x);
    PutUInt32(y);
}

void Rosetta::ImSharp(const char* subCommand, unsigned char level) {
    Begin("Fls", "ImSharp ", subCommand != nullptr ? subCommand : "SetLevel");
    // The two bytes are set directly instead of appended, which works because Begin has just
    // emptied the data. A level of 40 gives the bytes 32 and 32.
    fRecord.data[0] = 32;
    fRecord.data[1] = std::min<unsigned char>(level, 32);
    fRecord.dataLength = 2;
}

void Rosetta::PgCopies(unsigned long copies) {
    Begin("Fls", "PgCopies", nullptr);
    PutUInt32(copies);
}

void Rosetta::CutList16(const unsigned short* values) {
    SetErrorMessage(fLogOwner, "Rosetta::CutList16");
    // Must come before Begin, which would wipe the record that a refused list is to leave alone.
    if (values == nullptr || values[0] == 0 || values[0] > kMaxCuts)
        return;
    Begin("Fls", "CutList ", nullptr);
    // The count itself is not sent; it shows only in the data length. The list {2, 100, 900} gives
    // four bytes of data.
    for (unsigned short i = 1; i <= values[0]; ++i) {
        SetUInt16(values[i], fRecord.data + fRecord.dataLength);
        fRecord.dataLength += 2;
    }
}

// Only the eight-byte name goes into the record's data. The image is recorded by length and
// pointer and is not copied, so the caller has to send those bytes itself, right after the
// command.
void Rosetta::DataBlock(const char* text, unsigned long length, unsigned char* data) {
    SetErrorMessage(fLogOwner, FormatMessage("\rRosetta::DataBlock -> dataSize is [%i] bytes", int(length)));
    Begin("Fls", "Data    ", "Block   ");
    char name[8];
    Field(name, 8, text);
    PutBytes(name, 8);
    fRecord.outOfLineLength = UInt32(length);
    fRecord.outOfLineData = data;
}

// The parts fill 1 + 3 + 8 + 8 + 8 = 28 bytes, which `out` must have room for.
unsigned long Rosetta::CopyCmdStructToBuffer(char* out, bool textLength) {
    auto* bytes = reinterpret_cast<UInt8*>(out);
    bytes[0] = fRecord.escape;
    std::memcpy(bytes + 1, fRecord.flush, 3);
    std::memcpy(bytes + 4, fRecord.command, 8);
    std::memcpy(bytes + 12, fRecord.subCommand, 8);
    // Counts the image that follows as well: a DataBlock of 1000 bytes announces 8 + 1000 = 1008,
    // in text form "000003f0".
    const unsigned long total = (unsigned long)fRecord.dataLength + fRecord.outOfLineLength;
    SetErrorMessage(fLogOwner,
                    FormatMessage("Rosetta::CopyCmdStructToBuffer => totalDataToTransmitLength = [%lu]", total));
    if (textLength) {
        char text[9];
        // The mask holds the value to 32 bits, so it never needs more than eight digits and fits
        // the nine-byte array with its NUL. Only the digits are copied on.
        std::snprintf(text, sizeof text, "%08lx", total & 0xFFFFFFFFul);
        std::memcpy(fRecord.lengthText, text, 8);
        std::memcpy(bytes + 20, fRecord.lengthText, 8);
    } else {
        SetUInt64(total, bytes + 20);
    }
    return kHeaderLength;
}

// `out` must hold kMaxData bytes however short the command is, because the whole of it is cleared
// first. The returned length covers only what was written here, while the header's length also
// counts an out-of-line image: that DataBlock of 1000 bytes answers 36. For a null `out`, `length`
// is left untouched.
int Rosetta::CopyToRosettaBuffer(char* out, unsigned long& length, bool textLength) {
    if (out == nullptr)
        return -1;
    std::memset(out, 0, kMaxData);
    CopyCmdStructToBuffer(out, textLength);
    // The record never holds more than fits behind the header: every command's data is far below that.
    const unsigned long data = std::min<unsigned long>(fRecord.dataLength, kMaxData - kHeaderLength);
    std::memcpy(out + kHeaderLength, fRecord.data, data);
    length = kHeaderLength + data;
    return 0;
}
