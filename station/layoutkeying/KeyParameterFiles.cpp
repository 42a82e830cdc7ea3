/*
 * Saves the settings of a key as a binary dump, loads them back, and writes the coefficient block
 * as readable text. Both savers build their whole content in memory and hand it to writeWhole,
 * which does the disk work. The binary path turns a copy of the block big-endian and appends the
 * process-wide matte values and exclusion mask through the putBig helpers; ReadKeyParameterFile
 * undoes this with big16 and big32. Writer and reader share no table of fields, so order and
 * widths must change in both together. Reading fills the caller's record and leaves the globals
 * alone.
 */
#include "station/layoutkeying/KeyParameterFiles.h"

#include "foundation/FileCopying.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/keyer/KeyerByteOrder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

// TChromaKeyView::JunkMaskDialog stores the rectangle once it is accepted, and the size with it
// when there is an output image; both start at zero.
Rect gJunkMaskRect{};
Point gForeGroundSize{};

namespace {

// High byte first whatever the host's own order: 0x1234 is appended as 0x12, 0x34.
void putBig16(std::vector<UInt8>& out, UInt16 value) {
    out.push_back(UInt8(value >> 8));
    out.push_back(UInt8(value & 0xFF));
}

void putBig32(std::vector<UInt8>& out, UInt32 value) {
    putBig16(out, UInt16(value >> 16));
    putBig16(out, UInt16(value & 0xFFFF));
}

// The bit pattern is copied, not converted to an integer: 1.0f has the bits 0x3F800000 and is
// stored as 3F 80 00 00.
void putBigFloat(std::vector<UInt8>& out, Float32 value) {
    UInt32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putBig32(out, bits);
}

UInt16 big16(const UInt8* bytes) {
    return UInt16(UInt16(bytes[0]) << 8 | bytes[1]);
}

// The high half is widened to 32 unsigned bits before the shift; shifted as a promoted int it
// could run into the sign bit.
UInt32 big32(const UInt8* bytes) {
    return UInt32(big16(bytes)) << 16 | big16(bytes + 2);
}

// Writes the bytes to a new file beside `file` and puts it in the file's place only once it is whole.
OSErr writeWhole(const FSSpec& file, OSType creator, const std::vector<UInt8>& bytes) {
    FSSpec target = file;
    FSSpec replaced{};
    OSErr err = CreateUniqueFSSpecNew(target, creator, kKeyParameterFileType, smSystemScript, true, &replaced);
    if (err != noErr)
        return err;
    SInt16 ref = 0;
    err = FSpOpenDF(&target, fsWrPerm, &ref);
    if (err == noErr) {
        long count = long(bytes.size());
        err = FSWrite(ref, &count, bytes.data());
        // A write that reports success but took fewer bytes counts as a failure, so a truncated
        // file does not go on to the replacement.
        if (err == noErr && count != long(bytes.size()))
            err = ioErr;
        if (err == noErr)
            err = SetEOF(ref, long(bytes.size()));
        // The file is closed after a failed write too. The first error is the one kept; an error
        // from closing counts when the writing went well.
        const OSErr closed = FSClose(ref);
        if (err == noErr)
            err = closed;
    }
    // The first byte of a Pascal string is its length, so zero here means that no old file was
    // named and there is nothing to replace.
    if (err == noErr && replaced.name[0] != 0)
        err = files::ReplaceFile(target, replaced);
    // A failure in opening, writing, closing or replacing ends here, and the new file is removed
    // rather than left half written.
    if (err != noErr)
        FSpDelete(&target);
    return err;
}

void appendf(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& text, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, which may exceed the buffer: a result of
    // 600 appends 511 characters, a negative one nothing.
    if (n > 0)
        text.append(line, std::size_t(std::min<int>(n, int(sizeof line) - 1)));
}

void appendPlanes(std::string& text, const char* title, const plane* planes) {
    appendf(text, "%s", title);
    for (int i = 0; i < kKeyerTriangleCount; ++i)
        appendf(text, "[%02i]  %f  %f  %f  %f\n", i, double(planes[i].k), double(planes[i].l), double(planes[i].m),
                double(planes[i].n));
}

} // namespace

OSErr SaveKeyParameterToFile(const FSSpec* file, const fixcoef& block) {
    if (file == nullptr)
        return noErr;
    // The swap works in place, so it is done on a copy and the caller's block stays in host order.
    fixcoef stored = block;
    swapFromHost_fixcoef(&stored);
    std::vector<UInt8> bytes(reinterpret_cast<const UInt8*>(&stored),
                             reinterpret_cast<const UInt8*>(&stored) + sizeof stored);
    // The reader finds these fields by offset: 2 + 2 + 4 bytes of matte values, then 4 × 2 + 4
    // bytes of mask. It counts from kKeyParameterBlockBytes, so that constant has to equal
    // sizeof(fixcoef).
    putBig16(bytes, UInt16(gInwardFlag));
    putBig16(bytes, UInt16(gDefocusValue));
    putBigFloat(bytes, gShrinkValue);
    putBig16(bytes, UInt16(gExclusionMaskRect.rect.top));
    putBig16(bytes, UInt16(gExclusionMaskRect.rect.left));
    putBig16(bytes, UInt16(gExclusionMaskRect.rect.bottom));
    putBig16(bytes, UInt16(gExclusionMaskRect.rect.right));
    putBig32(bytes, gExclusionMaskRect.flag);
    return writeWhole(*file, kKeyParameterFileCreator, bytes);
}

std::string KeyParameterText(const fixcoef& b) {
    std::string text;
    appendf(text, "center_r: %f\ncenter_g: %f\ncenter_b: %f\n", double(b.center_r), double(b.center_g),
            double(b.center_b));
    appendf(text, "flag: %i\nFGdefocuslevel: %i\nBGdefocuslevel: %i\n", int(b.flag), int(b.FGdefocuslevel),
            int(b.BGdefocuslevel));
    // One byte longer than the fields and zeroed, so a name that fills all 256 bytes still ends in
    // a null for %s.
    char mask[257] = {};
    char trans[257] = {};
    std::memcpy(mask, b.maskfilename, 256);
    std::memcpy(trans, b.transfilename, 256);
    appendf(text, "maskfilename: %s\ntransfilename: %s\n", mask, trans);
    appendf(text, "PIXEL trans: r=%x, g=%x,b=%x,a=%x\n\n", unsigned(b.trans.r), unsigned(b.trans.g),
            unsigned(b.trans.b), unsigned(b.trans.a));
    appendf(text, "\nindex  l_in[%i],l_mid[%i],l_out[%i]\n", kKeyerAxisCount, kKeyerAxisCount, kKeyerAxisCount);
    for (int i = 0; i < kKeyerAxisCount; ++i)
        appendf(text, "[%02i]  %f  %f  %f\n", i, double(b.l_in[i]), double(b.l_mid[i]), double(b.l_out[i]));
    appendf(text, "\nindex  a_in[%i],a_mid[%i],a_out[%i]\n", kKeyerTriangleCount, kKeyerTriangleCount,
            kKeyerTriangleCount);
    for (int i = 0; i < kKeyerTriangleCount; ++i)
        appendf(text, "[%02i]  %f  %f  %f\n", i, double(b.a_in[i]), double(b.a_mid[i]), double(b.a_out[i]));
    appendf(text, "\nindex  b_in[%i],b_mid[%i],b_out[%i]\n", kKeyerTriangleCount, kKeyerTriangleCount,
            kKeyerTriangleCount);
    for (int i = 0; i < kKeyerTriangleCount; ++i)
        appendf(text, "[%02i]  %f  %f  %f\n", i, double(b.b_in[i]), double(b.b_mid[i]), double(b.b_out[i]));
    appendPlanes(text, "\nindex   pl_in.k, pl_in.l, pl_in.m, pl_in.n\n", b.pl_in);
    appendPlanes(text, "\nindex   pl_mid.k, pl_mid.l, pl_mid.m, pl_mid.n\n", b.pl_mid);
    appendPlanes(text, "\nindex   pl_out.k, pl_out.l, pl_out.m, pl_out.n\n", b.pl_out);
    appendf(text, "huefg=%f  lumfg=%f  satfg=%f\n", double(b.huefg), double(b.lumfg), double(b.satfg));
    appendf(text, "redpedfg=%f  grnpedfg=%f  blupedfg=%f\n", double(b.redpedfg), double(b.grnpedfg),
            double(b.blupedfg));
    appendf(text, "redvalfg=%f  grnvalfg=%f  bluvalfg=%f\n", double(b.redvalfg), double(b.grnvalfg),
            double(b.bluvalfg));
    appendf(text, "redgamfg=%f  grngamfg=%f  blugamfg=%f\n", double(b.redgamfg), double(b.grngamfg),
            double(b.blugamfg));
    appendf(text, "huebg=%f  lumbg=%f  satbg=%f\n", double(b.huebg), double(b.lumbg), double(b.satbg));
    appendf(text, "redpedbg=%f  grnpedbg=%f  blupedbg=%f\n", double(b.redpedbg), double(b.grnpedbg),
            double(b.blupedbg));
    appendf(text, "redvalbg=%f  grnvalbg=%f  bluvalbg=%f\n", double(b.redvalbg), double(b.grnvalbg),
            double(b.bluvalbg));
    appendf(text, "redgambg=%f  grngambg=%f  blugambg=%f\n", double(b.redgambg), double(b.grngambg),
            double(b.blugambg));
    appendf(text, "g1xs=%x, g1ys=%x, g1xe=%x,g1ye=%x\n", unsigned(b.g1xs), unsigned(b.g1ys), unsigned(b.g1xe),
            unsigned(b.g1ye));
    appendf(text, "g2xs=%x, g2ys=%x, g2xe=%x,g2ye=%x\n", unsigned(b.g2xs), unsigned(b.g2ys), unsigned(b.g2xe),
            unsigned(b.g2ye));
    appendf(text, "f1xs=%x, f1ys=%x, f1xe=%x,f1ye=%x\n", unsigned(b.f1xs), unsigned(b.f1ys), unsigned(b.f1xe),
            unsigned(b.f1ye));
    return text;
}

OSErr SaveKeyParameterToAsciiFile(const FSSpec* file, const fixcoef& block) {
    if (file == nullptr)
        return noErr;
    const std::string text = KeyParameterText(block);
    return writeWhole(*file, kKeyParameterTextCreator, std::vector<UInt8>(text.begin(), text.end()));
}

OSErr ReadKeyParameterFile(const FSSpec& file, KeyParameterFile& contents) {
    SInt16 ref = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &ref);
    if (err != noErr)
        return err;
    long length = 0;
    err = GetEOF(ref, &length);
    std::vector<UInt8> bytes;
    if (err == noErr && length < kKeyParameterBlockBytes)
        err = eofErr;
    if (err == noErr) {
        // Bytes past the full dump are ignored: of a 20000-byte file 10716 are read, while one of
        // 10704 is read whole.
        bytes.resize(std::size_t(std::min(length, kKeyParameterFileBytes)));
        long count = long(bytes.size());
        err = FSRead(ref, &count, bytes.data());
        if (err == noErr && count != long(bytes.size()))
            err = eofErr;
    }
    FSClose(ref);
    if (err != noErr)
        return err;
    std::memcpy(&contents.block, bytes.data(), sizeof contents.block);
    swapfixcoef(&contents.block);
    // A part counts when it is complete. With 10700 bytes the matte values are cut short and
    // hasMatte is false; with 10704 they are there, but the mask is not.
    contents.hasMatte = length > kKeyParameterBlockBytes && long(bytes.size()) >= kKeyParameterMatteBytes;
    if (contents.hasMatte) {
        const UInt8* matte = bytes.data() + kKeyParameterBlockBytes;
        // The cast brings the sign back: 0xFFFF reads as -1.
        contents.inward = SInt16(big16(matte));
        contents.defocus = SInt16(big16(matte + 2));
        const UInt32 bits = big32(matte + 4);
        std::memcpy(&contents.shrink, &bits, sizeof bits);
    }
    contents.hasExclusionMask = length > kKeyParameterMatteBytes && long(bytes.size()) >= kKeyParameterFileBytes;
    if (contents.hasExclusionMask) {
        const UInt8* mask = bytes.data() + kKeyParameterMatteBytes;
        contents.exclusionMask.rect =
            Rect{SInt16(big16(mask)), SInt16(big16(mask + 2)), SInt16(big16(mask + 4)), SInt16(big16(mask + 6))};
        contents.exclusionMask.flag = big32(mask + 8);
    }
    return noErr;
}
