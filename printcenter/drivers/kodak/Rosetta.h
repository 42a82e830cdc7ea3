// The builder of the Kodak 8800/9810 page commands: it fills one command at a time into its record and writes it out
// in the printer's form (a 28-byte header of escape, flush field, command and sub-command names and the data length,
// then the data). It sends nothing; the driver carries the bytes as the data of its write-data commands.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>

class MessageOwner;

class Rosetta {
public:
    static constexpr unsigned long kMaxData = 1024;
    static constexpr unsigned long kHeaderLength = 28;
    static constexpr unsigned short kMaxCuts = 36;

    struct CommandRecord {
        UInt8 escape;
        char flush[3];
        char command[8];
        char subCommand[8];
        char lengthText[8]; // "00000000" until the text form is written into it
        UInt32 dataLength;
        UInt8 data[kMaxData];
        UInt32 outOfLineLength; // the image bytes that follow the command in the stream
        UInt8* outOfLineData;   // kept for the caller; never read here
    };

    Rosetta();

    // Builders: each clears the record and fills it with one command. A given text replaces the default whole,
    // blank-padded, up to its field's width; a null text keeps the default.
    void RosettaLangID(const char* version, const char* identityA, const char* identityB);
    void BgnJob(const char* subCommand);
    void SrtJbDef(const char* subCommand);
    void JbLam(const char* subCommand);
    void StpJbDef();
    void SetLPage(unsigned long width, unsigned long height);
    void BgnLPage(const char* subCommand, unsigned long value);
    void EndLPage();
    void EndJob();
    void ImSpec_Size(unsigned long a, unsigned long b, unsigned long c, unsigned long d);
    void ImPositn(const char* subCommand, unsigned long x, unsigned long y);
    // Levels above 32 are sent as 32.
    void ImSharp(const char* subCommand, unsigned char level);
    void PgCopies(unsigned long copies);
    // values[0] is the count n (1 to 36), values[1..n] the positions; any other count leaves the record as it was.
    void CutList16(const unsigned short* values);
    void DataBlock(const char* text, unsigned long length, unsigned char* data);
    void ClearRosettaBuffers();

    // Writes the 28-byte header into out and answers 28; `textLength` writes the length as 8 hex digits.
    unsigned long CopyCmdStructToBuffer(char* out, bool textLength);
    // Clears 1,024 bytes of out, writes the header and the record's data; length = 28 + the data. -1 for null.
    int CopyToRosettaBuffer(char* out, unsigned long& length, bool textLength);

    const CommandRecord& Record() const { return fRecord; }

    MessageOwner* fLogOwner = nullptr;

private:
    void Begin(const char* flush, const char* command, const char* subCommand);
    void PutUInt32(unsigned long value);
    void PutBytes(const char* text, std::size_t length);

    CommandRecord fRecord;
};
