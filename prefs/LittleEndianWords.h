// The 16-bit words that some printer settings records keep low byte first inside their otherwise big-endian stored
// form (the order of the Intel writers their files come from; the print center's drivers read them so). They are
// written and read byte by byte, whatever this processor's order.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <cstddef>

inline void StoreLittleEndian16(void* record, size_t offset, SInt16 value) {
    UInt8* bytes = static_cast<UInt8*>(record) + offset;
    bytes[0] = UInt8(UInt16(value) & 0xFF);
    bytes[1] = UInt8(UInt16(value) >> 8);
}

inline SInt16 LoadLittleEndian16(const void* record, size_t offset) {
    const UInt8* bytes = static_cast<const UInt8*>(record) + offset;
    return SInt16(UInt16(bytes[0] | (bytes[1] << 8)));
}
