// Byte by byte, most significant first; SetUInt32 keeps the low 32 bits of its value.
#include "DriverBytes.h"

int SetUInt16(unsigned short value, unsigned char* p) {
    if (p == nullptr)
        return -1;
    p[0] = static_cast<unsigned char>(value >> 8);
    p[1] = static_cast<unsigned char>(value);
    return 0;
}

int SetUInt32(unsigned long value, unsigned char* p) {
    if (p == nullptr)
        return -1;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * (3 - i)));
    return 0;
}

int SetUInt64(unsigned long long value, unsigned char* p) {
    if (p == nullptr)
        return -1;
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * (7 - i)));
    return 0;
}

unsigned short GetUInt16(unsigned char* p) {
    if (p == nullptr)
        return 0xFFFF;
    return static_cast<unsigned short>((p[0] << 8) | p[1]);
}

unsigned long GetUInt32(unsigned char* p) {
    if (p == nullptr)
        return 0xFFFFFFFFul;
    return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
           (static_cast<unsigned long>(p[2]) << 8) | static_cast<unsigned long>(p[3]);
}

unsigned short GetUInt16_0x0fff(unsigned char* p) {
    return p == nullptr ? 0xFFFF : static_cast<unsigned short>(GetUInt16(p) & 0x0FFF);
}

unsigned short GetUInt16_0x7fff(unsigned char* p) {
    return p == nullptr ? 0xFFFF : static_cast<unsigned short>(GetUInt16(p) & 0x7FFF);
}

unsigned char GetUInt16_MSB(unsigned short value) { return static_cast<unsigned char>(value >> 8); }

unsigned char GetUInt16_LSB(unsigned short value) { return static_cast<unsigned char>(value & 0xFF); }
