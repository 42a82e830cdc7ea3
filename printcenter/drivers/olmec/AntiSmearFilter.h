// The OP800's anti-smear filter: each sample goes through its channel's tone curve into 8.8 density, a recursive
// memory of the lines already printed (smoothed across neighbouring columns) corrects every line for what the lines
// before it left in the head, and the result is rounded to 8 bits with a fixed dither. The tone curves come from
// the table file "op800lut.bin" of the application's resources; without a good table the filter refuses to work
// instead of printing near-blank pages.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <string>

class MessageOwner;

class AntiSmearFilter {
public:
    static constexpr const char* kTableFileName = "op800lut.bin";
    static constexpr unsigned long kTableFileSize = 1538; // 768 little-endian words and two bytes not read

    // Loads the table.
    AntiSmearFilter();

    // Clears the parameters, buffer, sizes and owner and loads the table.
    void Initialize();
    // Reads the table file; false (the table as it was) when it is missing, of another size or unreadable.
    bool LoadLUT();
    // Whether a good table was loaded: the filter works only then.
    bool HasTable() const { return fTableLoaded; }

    // Copies interleaved rows of width × 3 bytes into rows rounded up to 4 bytes, the three samples of each pixel in
    // reverse order; answers width × height × 3.
    static unsigned long Convert3ChannelSeqTo3ChannelSeqSwapped(const unsigned char* source, unsigned char* target,
                                                                unsigned long width, unsigned long height);
    // Reads rows rounded up to 4 bytes and writes three planes of width × height bytes, plane k from sample k;
    // answers width × height × 3.
    static unsigned long Convert3ChannelSeqTo3ChannelPlanar(const unsigned char* source, unsigned char* target,
                                                            unsigned long width, unsigned long height);
    // The bytes of a row of the working buffer: width × 3 rounded up to a multiple of 4.
    static unsigned long AlignedRowBytes(unsigned long width) { return (width * 3 + 3) & ~3ul; }

    // Filters the working buffer in place with the printer's parameters; 0 without a buffer or without a table.
    unsigned long SmearFix();
    // The filter itself: answers height × the aligned row length, 0 when its memory cannot be had (the buffer is
    // then untouched).
    static unsigned long SmearControlDib(unsigned char* buffer, const UInt16* lut, unsigned long width,
                                         unsigned long height, const SInt32* params);

    // The tone curves, curve c at entries c × 256 to c × 256 + 255, in 8.8 fixed point.
    std::array<UInt16, 768> fLUT{};
    std::array<SInt32, 11> fParams{};
    unsigned char* fInputBuffer = nullptr; // not owned
    unsigned long fWidth = 0;
    unsigned long fHeight = 0;
    MessageOwner* fOwner = nullptr;

private:
    bool fTableLoaded = false;
};
