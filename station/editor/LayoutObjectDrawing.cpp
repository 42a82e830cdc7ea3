/*
 * Draws one layout object by finding out its C++ class and handing the port, place and zoom to
 * that class's own drawing method. An object of another class gets a grey box with its kind's name
 * instead, which ObjectKindName looks up in a string list resource by the object's four-character
 * type.
 */
#include "station/editor/LayoutObjectDrawing.h"

#include "platform/carbon/Resources.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr SInt16 kKindNameStrings = 4111;

// The name of the object's kind in its top-left corner, over a light grey.
void DrawKindName(const TLayoutObject& object, const Rect& rect) {
    const RGBColor grey{0xE800, 0xE800, 0xE800}, ink{0x4000, 0x4000, 0x4000};
    RGBForeColor(&grey);
    PaintRect(&rect);
    RGBForeColor(&ink);
    const std::string name = ObjectKindName(object.fType);
    Str255 text;
    // A Pascal string's length byte holds at most 255, so the count is limited before it is
    // narrowed and then used as the copy size.
    text[0] = UInt8(std::min<size_t>(name.size(), 255));
    std::memcpy(text + 1, name.data(), text[0]);
    MoveTo(SInt16(rect.left + 4), SInt16(rect.top + 14));
    DrawString(text);
}

} // namespace

std::string ObjectKindName(OSType type) {
    // Position 11 of the string list serves each type that the switch does not name. The positions
    // are 1-based and must stay in step with the resource: 'text' reads string 1, 'dtbs' string
    // 10.
    SInt16 index = 11;
    switch (type) {
    case FOUR_CHAR_CODE("text"):
        index = 1;
        break;
    case FOUR_CHAR_CODE("ovly"):
        index = 2;
        break;
    case FOUR_CHAR_CODE("imag"):
        index = 3;
        break;
    case FOUR_CHAR_CODE("edtx"):
        index = 5;
        break;
    case FOUR_CHAR_CODE("node"):
        index = 6;
        break;
    case FOUR_CHAR_CODE("fovl"):
        index = 7;
        break;
    case FOUR_CHAR_CODE("bkco"):
        index = 8;
        break;
    case FOUR_CHAR_CODE("grou"):
        index = 9;
        break;
    case FOUR_CHAR_CODE("dtbs"):
        index = 10;
        break;
    default:
        break;
    }
    Str255 text;
    // Starts as an empty string, so the length read below is defined even if the lookup stores
    // nothing.
    text[0] = 0;
    GetIndString(text, kKindNameStrings, index);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void DrawLayoutObjectContent(TLayoutObject& object, GWorldPtr port, const Rect& rect, float zoom,
                             SInt16 imagePosition) {
    if (port == nullptr)
        return;
    KeptGWorld kept;
    // The choice goes by class, not by fType, and the first cast that succeeds wins. A class
    // derived from one of these is therefore drawn as its base unless it is tested earlier in the
    // chain. Only image objects use imagePosition.
    if (auto* image = dynamic_cast<TImageObject*>(&object))
        image->DrawContentInto(port, rect, false, imagePosition, zoom);
    else if (auto* node = dynamic_cast<TNodeViewObject*>(&object))
        node->DrawContentInto(port, rect, zoom);
    else if (auto* overlay = dynamic_cast<TOverlayObject*>(&object))
        overlay->DrawContentInto(port, rect);
    else if (auto* stamp = dynamic_cast<TStampObject*>(&object))
        stamp->DrawContentInto(port, rect, zoom);
    else if (auto* text = dynamic_cast<TTextObject*>(&object))
        text->DrawContentInto(port, rect, zoom);
    else
        DrawKindName(object, rect);
}
