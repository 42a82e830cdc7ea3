// The classic Mac base types that the programs' code is written in: result codes, four-character codes,
// length-prefixed strings, points and rectangles. Layouts match the Mac's (16-bit coordinates, top-left-bottom-right).
#pragma once

#include <cstddef>
#include <cstdint>

using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;
using Float32 = float;
using Float64 = double;

using OSErr = SInt16;
using OSStatus = SInt32;
using OSType = UInt32;
using FourCharCode = UInt32;
using ResType = FourCharCode;
using Boolean = unsigned char;
using Byte = UInt8;
using SignedByte = SInt8;
using UniChar = UInt16;
using UniCharCount = unsigned long;
using Size = long;
using Ptr = char*;
using Handle = char**;
using ProcPtr = void (*)();
using ItemCount = unsigned long;
using ByteCount = unsigned long;
using TextEncoding = UInt32;

enum : OSErr {
    noErr = 0,
    userCanceledErr = -128,
    paramErr = -50,
    memFullErr = -108,
    nilHandleErr = -109,
    memWZErr = -111,
    memPurErr = -112,
    memLockedErr = -117,
    resNotFound = -192,
    resFNotFound = -193,
    addResFailed = -194,
    fnfErr = -43,
    dupFNErr = -48,
    bdNamErr = -37,
    ioErr = -36,
    dskFulErr = -34,
    nsvErr = -35,
    fnOpnErr = -38,
    eofErr = -39,
    posErr = -40,
    wPrErr = -44,
    fLckdErr = -45,
    vLckdErr = -46,
    fBsyErr = -47,
    opWrErr = -49,
    rfNumErr = -51,
    permErr = -54,
    wrPermErr = -61,
    dirNFErr = -120,
    afpAccessDenied = -5000,
    afpObjectTypeErr = -5025,
};

enum : Boolean { kFalse = 0, kTrue = 1 };

// Length-prefixed strings: byte 0 is the length, the text follows in Mac OS Roman.
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str32 = unsigned char[33];
using Str31 = unsigned char[32];
using Str27 = unsigned char[28];
using Str15 = unsigned char[16];
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;
using ConstStr255Param = const unsigned char*;
using StringHandle = unsigned char**;

struct Point {
    SInt16 v;
    SInt16 h;
};

struct Rect {
    SInt16 top;
    SInt16 left;
    SInt16 bottom;
    SInt16 right;
};

static_assert(sizeof(Point) == 4);
static_assert(sizeof(Rect) == 8);

// A four-character code from its text, first character in the high byte, as the Mac compilers made 'abcd'.
constexpr FourCharCode FOUR_CHAR_CODE(const char (&text)[5]) {
    return (FourCharCode(UInt8(text[0])) << 24) | (FourCharCode(UInt8(text[1])) << 16) |
           (FourCharCode(UInt8(text[2])) << 8) | FourCharCode(UInt8(text[3]));
}
