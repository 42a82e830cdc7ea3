// The big-endian byte helpers with which drivers build and read every multi-byte command field. They take the
// value first and a byte pointer, and check the pointer: a null one writes nothing (-1) or reads as all ones.
#pragma once

int SetUInt16(unsigned short value, unsigned char* p);
int SetUInt32(unsigned long value, unsigned char* p);
int SetUInt64(unsigned long long value, unsigned char* p);
unsigned short GetUInt16(unsigned char* p);
unsigned long GetUInt32(unsigned char* p);
unsigned short GetUInt16_0x0fff(unsigned char* p);
unsigned short GetUInt16_0x7fff(unsigned char* p);
unsigned char GetUInt16_MSB(unsigned short value);
unsigned char GetUInt16_LSB(unsigned short value);
