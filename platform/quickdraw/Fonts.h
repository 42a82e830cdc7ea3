// Text in the current port: the classic font numbers and names mapped to the installed fonts (through
// fontconfig), drawn anti-aliased with FreeType in the foreground colour at the pen, which moves on by the
// text's width. Texts are Mac OS Roman, except those of the UTF-8 calls, which draw any letter an installed font
// has (a letter the port's font lacks comes from another font that has it); sizes are in points of 1/72 inch, one pixel
// each.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

#include <string_view>

// The classic font numbers. Other installed families get numbers of their own from 1024 up, the same on every
// run for the same set of installed fonts.
enum : SInt16 {
    systemFont = 0,
    applFont = 1,
    kFontIDNewYork = 2,
    kFontIDGeneva = 3,
    kFontIDMonaco = 4,
    kFontIDVenice = 5,
    kFontIDLondon = 6,
    kFontIDAthens = 7,
    kFontIDSanFrancisco = 8,
    kFontIDToronto = 9,
    kFontIDCairo = 11,
    kFontIDLosAngeles = 12,
    kFontIDTimes = 20,
    kFontIDHelvetica = 21,
    kFontIDCourier = 22,
    kFontIDSymbol = 23,
    kFontIDMobile = 24,
};

// Face bits. Bold and italic pick the bold and italic faces of the family; underline draws a line under the
// text; condense and extend take one pixel from, or add one to, the advance of every character. Outline and
// shadow are drawn as the plain face.
enum : Style {
    normal = 0,
    bold = 1,
    italic = 2,
    underline = 4,
    outline = 8,
    shadow = 0x10,
    condense = 0x20,
    extend = 0x40,
};

struct FontInfo {
    SInt16 ascent;
    SInt16 descent;
    SInt16 widMax;
    SInt16 leading;
};

// Text state of the current port. A size of 0 means 12 points. Text modes: srcOr (the default: only the
// characters are drawn), srcCopy (the character cells are filled with the background colour first) and srcBic
// (characters in the background colour); other modes draw as srcOr.
void TextFont(SInt16 font);
void TextSize(SInt16 size);
void TextFace(StyleParameter face);
void TextMode(SInt16 mode);
SInt16 GetPortTextFont(CGrafPtr port);
SInt16 GetPortTextSize(CGrafPtr port);
Style GetPortTextFace(CGrafPtr port);
SInt16 GetPortTextMode(CGrafPtr port);

void DrawString(ConstStr255Param s);
void DrawText(const void* textBuf, SInt16 firstByte, SInt16 byteCount);
void DrawChar(SInt16 ch);
SInt16 StringWidth(ConstStr255Param s);
SInt16 TextWidth(const void* textBuf, SInt16 firstByte, SInt16 byteCount);
SInt16 CharWidth(SInt16 ch);
// A UTF-8 text drawn and measured in the port's font as DrawText and TextWidth do; an invalid sequence is drawn as
// U+FFFD.
void DrawUTF8Text(std::string_view utf8);
SInt16 UTF8TextWidth(std::string_view utf8);
void GetFontInfo(FontInfo* info);

// Font numbers and names: an unknown name answers 0 (the system font), an unknown number an empty name.
void GetFNum(ConstStr255Param name, SInt16* familyID);
void GetFontName(SInt16 familyID, StringPtr name);
