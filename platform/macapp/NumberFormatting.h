// The international number utilities the framework's fields use: the number parts of the 'itl4' resource, number
// format records made from format texts, and the conversion of 64-bit reals to and from text with them.
//
// Format texts: up to three parts separated by ';' (positive; negative; zero). In a part, '0' is a digit that is
// always shown, '#' a digit shown only when significant, '^' a digit shown as a space when not significant, '.'
// the decimal point, ',' asks for thousands separators, '%' shows the number times 100 with a percent sign, text in
// single quotes and a character after '\' are literals, and blanks and the characters + - ( ) $ / : are literals
// as they are. Literals stand before or after the digits, not between them. Integer digits beyond the format's
// places are shown before the leftmost place, so that no number is cut. Exponents are not offered.
//
// The record (NumFormatString) is this layer's own: it holds the checked format text.
#pragma once

#include "platform/carbon/MacTypes.h"

union WideChar {
    char a[2]; // a[0] 0 and a[1] the character for a one-byte character
    SInt16 b;
};

struct WideCharArr {
    SInt16 size;
    WideChar data[10];
};

struct NumberParts {
    SInt16 version;
    WideChar data[31]; // indexed by token - 1
    WideCharArr pePlus;
    WideCharArr peMinus;
    WideCharArr peMinusPlus;
    WideCharArr altNumTable;
    char reserved[20];
};
static_assert(sizeof(NumberParts) == 172);

enum : SInt16 {
    tokLeftQuote = 1,
    tokRightQuote = 2,
    tokLeadPlacer = 3,
    tokLeader = 4,
    tokNonLeader = 5,
    tokZeroLead = 6,
    tokPercent = 7,
    tokPlusSign = 8,
    tokMinusSign = 9,
    tokThousands = 10,
    tokReserved = 11,
    tokSeparator = 12,
    tokEscape = 13,
    tokDecPoint = 14,
    tokEPlus = 15,
    tokEMinus = 16,
};

struct NumFormatString {
    UInt8 fLength;
    UInt8 fVersion;
    char data[254];
};
static_assert(sizeof(NumFormatString) == 256);
using NumFormatStringRec = NumFormatString;

using FormatStatus = SInt16;
using FormatResultType = SInt8;
enum : FormatResultType {
    fFormatOK = 0,
    fBestGuess = 1,
    fOutOfSynch = 2,
    fSpuriousChars = 3,
    fMissingDelimiter = 4,
    fExtraDecimal = 5,
    fMissingLiteral = 6,
    fExtraExp = 7,
    fFormatOverflow = 8,
    fFormStrIsNAN = 9,
    fBadPartsTable = 10,
    fExtraPercent = 11,
    fExtraSeparator = 12,
    fEmptyFormatString = 13,
};

// The system's international resources: 4 answers the 'itl4' resource of the system's (US English) script, whose
// 32-bit field at byte 36 holds the offset of its default number parts. Null for any other id.
Handle GetIntlResource(SInt16 theID);

// The program's number format resources, "FMAT/<id>.plist": a dictionary with the resource's name ("name") and its
// format text ("format"). Makes the record of the one with that name; resNotFound when there is none (the record is
// left as it was), paramErr when its text is not a format.
OSErr GetNamedNumberFormat(ConstStr255Param name, const NumberParts* partsTable, NumFormatString* outFormat);

FormatStatus StringToFormatRec(ConstStr255Param inString, const NumberParts* partsTable, NumFormatString* outString);
// The number as text in the format; the text is left unchanged unless the answer is fFormatOK.
FormatStatus ExtendedToString(const double* x, const NumFormatString* myCanonical, const NumberParts* partsTable,
                              Str255 outString);
// The text as a number: fFormatOK when it reads exactly as the format writes numbers, fBestGuess when it reads as a
// number otherwise (no literals, other grouping), an error for text that is not a number.
FormatStatus StringToExtended(ConstStr255Param source, const NumFormatString* myCanonical,
                              const NumberParts* partsTable, double* x);
