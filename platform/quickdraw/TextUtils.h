// Text in a box and text cut to a width, in the current port's font: the Toolbox's TextBox, TruncString and
// TruncText. Texts are Mac OS Roman.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

#include <string>

// Justifications of text boxes (the stored text styles hold 0 left, 1 centre, -1 right).
enum : SInt16 {
    teFlushDefault = 0,
    teCenter = 1,
    teFlushRight = -1,
    teFlushLeft = -2,
    teJustLeft = 0,
    teJustCenter = 1,
    teJustRight = -1,
};

// Erases the box with the background and draws the text in it, wrapped at spaces to the box's width (a word
// wider than the box is broken between characters; a return, or a line feed, starts a new line), each line
// justified, the first baseline the font's ascent below the box's top and the lines ascent + descent +
// leading apart; drawing is clipped to the box. Any other justification value draws as teFlushDefault.
void TextBox(const void* text, SInt32 length, const Rect* box, SInt16 just);

// Truncation: where the text is cut.
enum : SInt16 { truncEnd = 0, truncMiddle = 0x4000 };
// Results of the truncation calls.
enum : SInt16 { notTruncated = 0, truncated = 1, truncErr = -1 };

// Cuts the text so that it fits the width with the ellipsis (…, Mac OS Roman 0xC9) in place of what was taken
// out at the end or the middle; a text that fits is left as it is (notTruncated). When not even the ellipsis
// fits, the text becomes empty. A negative width or a null text answers truncErr.
SInt16 TruncString(SInt16 width, StringPtr theString, SInt16 truncWhere);
SInt16 TruncText(SInt16 width, Ptr textPtr, SInt16* length, SInt16 truncWhere);
// TruncString for a UTF-8 text, cut between characters, with the ellipsis U+2026.
SInt16 TruncUTF8Text(SInt16 width, std::string& utf8, SInt16 truncWhere);

namespace qd {
// TextBox without the erase: the text drawn over what the port holds, as the framework's text boxes draw.
void DrawTextBox(const void* text, SInt32 length, const Rect* box, SInt16 just, bool eraseBox);
} // namespace qd
