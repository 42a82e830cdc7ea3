// Big-endian storage helpers: stored records are big-endian, this machine is little-endian.
// Read and write through these instead of shifting bytes by hand. They take the pointer first and are named
// Load…/Store… with the byte order last, so they cannot be mistaken for the printer drivers' own byte helpers
// (value first, null-checked), which are built over these.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <bit>
#include <cstring>

constexpr UInt16 EndianU16_Swap(UInt16 v) {
    return UInt16((v >> 8) | (v << 8));
}
constexpr UInt32 EndianU32_Swap(UInt32 v) {
    return __builtin_bswap32(v);
}
constexpr UInt64 EndianU64_Swap(UInt64 v) {
    return __builtin_bswap64(v);
}

constexpr UInt16 EndianU16_BtoN(UInt16 v) {
    return std::endian::native == std::endian::big ? v : EndianU16_Swap(v);
}
constexpr UInt16 EndianU16_NtoB(UInt16 v) {
    return EndianU16_BtoN(v);
}
constexpr UInt32 EndianU32_BtoN(UInt32 v) {
    return std::endian::native == std::endian::big ? v : EndianU32_Swap(v);
}
constexpr UInt32 EndianU32_NtoB(UInt32 v) {
    return EndianU32_BtoN(v);
}
constexpr SInt16 EndianS16_BtoN(SInt16 v) {
    return SInt16(EndianU16_BtoN(UInt16(v)));
}
constexpr SInt16 EndianS16_NtoB(SInt16 v) {
    return EndianS16_BtoN(v);
}
constexpr SInt32 EndianS32_BtoN(SInt32 v) {
    return SInt32(EndianU32_BtoN(UInt32(v)));
}
constexpr SInt32 EndianS32_NtoB(SInt32 v) {
    return EndianS32_BtoN(v);
}

// Unaligned big-endian access to a byte buffer.
inline UInt16 LoadUInt16BE(const void* p) {
    UInt16 v;
    std::memcpy(&v, p, 2);
    return EndianU16_BtoN(v);
}
inline UInt32 LoadUInt32BE(const void* p) {
    UInt32 v;
    std::memcpy(&v, p, 4);
    return EndianU32_BtoN(v);
}
inline SInt16 LoadSInt16BE(const void* p) {
    return SInt16(LoadUInt16BE(p));
}
inline SInt32 LoadSInt32BE(const void* p) {
    return SInt32(LoadUInt32BE(p));
}
inline void StoreUInt16BE(void* p, UInt16 v) {
    v = EndianU16_NtoB(v);
    std::memcpy(p, &v, 2);
}
inline void StoreUInt32BE(void* p, UInt32 v) {
    v = EndianU32_NtoB(v);
    std::memcpy(p, &v, 4);
}
inline void StoreSInt16BE(void* p, SInt16 v) {
    StoreUInt16BE(p, UInt16(v));
}
inline void StoreSInt32BE(void* p, SInt32 v) {
    StoreUInt32BE(p, UInt32(v));
}

// Little-endian access, for the few stores kept in the processor's order.
inline UInt16 LoadUInt16LE(const void* p) {
    const auto* b = static_cast<const UInt8*>(p);
    return UInt16(b[0] | (b[1] << 8));
}
inline UInt32 LoadUInt32LE(const void* p) {
    const auto* b = static_cast<const UInt8*>(p);
    return UInt32(b[0]) | (UInt32(b[1]) << 8) | (UInt32(b[2]) << 16) | (UInt32(b[3]) << 24);
}
inline void StoreUInt16LE(void* p, UInt16 v) {
    auto* b = static_cast<UInt8*>(p);
    b[0] = UInt8(v);
    b[1] = UInt8(v >> 8);
}
inline void StoreUInt32LE(void* p, UInt32 v) {
    auto* b = static_cast<UInt8*>(p);
    for (int i = 0; i < 4; ++i)
        b[i] = UInt8(v >> (8 * i));
}

// A four-character code stored in a file: four bytes, first character first.
inline FourCharCode LoadFourCharCode(const void* p) {
    return LoadUInt32BE(p);
}
inline void StoreFourCharCode(void* p, FourCharCode code) {
    StoreUInt32BE(p, code);
}
