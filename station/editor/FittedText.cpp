/*
 * Shortens a copy of the text, because TruncString cuts the string it is given in place.
 */
#include "station/editor/FittedText.h"

#include "platform/quickdraw/TextUtils.h"

#include <cstring>

CStr255_AC FittedToWidth(const CStr255_AC& text, SInt16 width) {
    Str255 cut;
    // The extra byte is the Pascal length byte in front of the characters.
    std::memcpy(cut, text.Ptr(), size_t(text.Length()) + 1);
    TruncString(width, cut, truncEnd);
    return CStr255_AC(ConstStr255Param(cut));
}
