// Length-prefixed strings (a length byte and up to 255 Mac OS Roman characters): copying, joining, comparing,
// searching, converting to and from zero-terminated strings and Unicode file names, and the number at the end of
// a name. Plain functions on caller-owned buffers; none allocates.
#pragma once

#include "platform/carbon/MacTypes.h"

class CStr255_AC;
struct FSSpec;
struct HFSUniStr255;

void pstrcpy(StringPtr dst, ConstStr255Param src);
void pStrcpy(StringPtr dst, ConstStr255Param src);
void pstrcat(StringPtr dst, ConstStr255Param src);
Boolean pstrcomp(ConstStr255Param a, ConstStr255Param b);
Boolean pstrcomp2(ConstStr255Param a, ConstStr255Param b);
SInt16 pstrcomp3(ConstStr255Param a, ConstStr255Param b);
void ptocStrcpy(char* dst, ConstStr255Param src);
void ctopStrcpy(StringPtr dst, const char* src);
Boolean toUpperString(char* s);

SInt16 FindPos(ConstStr255Param pattern, ConstStr255Param s);
SInt16 FindPosInReverse(ConstStr255Param pattern, ConstStr255Param s);
SInt16 FindPosFromPosition(ConstStr255Param pattern, ConstStr255Param s, SInt16 start);

// The text of a length-prefixed field of a stored record that holds `capacity` characters (31 for a Str31): a length
// byte beyond the field, as a damaged file may hold, is held to it.
CStr255_AC FieldText(ConstStr255Param field, UInt8 capacity);

Boolean IsCStrAllDigits(const CStr255_AC& s);
SInt32 ConvertCStrToLong(const CStr255_AC& s, SInt16 numOfDigits);

void unicodeToPascalString(const HFSUniStr255* name, StringPtr result);
OSErr ConvertCStringToHFSUniStr(const char* s, HFSUniStr255* name);
CStr255_AC GetFullFileName(const FSSpec& spec);
OSErr myMakeFSSpecFromPath(const char* path, FSSpec* spec);
