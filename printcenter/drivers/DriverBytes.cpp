// Most significant byte first, over the layer's big-endian helpers; SetUInt32 keeps the low 32 bits of its value.
#include "printcenter/drivers/DriverBytes.h"

#include "platform/carbon/Endian.h"

// Writes and reads command fields at a byte pointer, with a null check in front of each access;
// the caller must see to it that the buffer holds the field's full width.
int SetUInt16(unsigned short value, unsigned char* p) {
    if (p == nullptr)
        return -1;
    StoreUInt16BE(p, value);
    return 0;
}

int SetUInt32(unsigned long value, unsigned char* p) {
    if (p == nullptr)
        return -1;
    StoreUInt32BE(p, UInt32(value));
    return 0;
}

int SetUInt64(unsigned long long value, unsigned char* p) {
    if (p == nullptr)
        return -1;
    // The high half goes first, so 0x0102030405060708 is stored as the bytes 01 to 08 in that
    // order.
    StoreUInt32BE(p, UInt32(value >> 32));
    StoreUInt32BE(p + 4, UInt32(value));
    return 0;
}

unsigned short GetUInt16(unsigned char* p) {
    if (p == nullptr)
        return 0xFFFF;
    return LoadUInt16BE(p);
}

unsigned long GetUInt32(unsigned char* p) {
    if (p == nullptr)
        return 0xFFFFFFFFul;
    return LoadUInt32BE(p);
}

unsigned short GetUInt16_0x0fff(unsigned char* p) {
    // Null is answered before the mask, so 0xFFFF cannot be a masked field, whose largest value is
    // 0x0FFF.
    return p == nullptr ? 0xFFFF : static_cast<unsigned short>(GetUInt16(p) & 0x0FFF);
}

unsigned short GetUInt16_0x7fff(unsigned char* p) {
    // Only the top bit is dropped: 0x8001 reads as 1.
    return p == nullptr ? 0xFFFF : static_cast<unsigned short>(GetUInt16(p) & 0x7FFF);
}

unsigned char GetUInt16_MSB(unsigned short value) {
    return static_cast<unsigned char>(value >> 8);
}

unsigned char GetUInt16_LSB(unsigned short value) {
    return static_cast<unsigned char>(value & 0xFF);
}
