#include "station/editor/LayoutObjectDrawing.h"

#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"

#include <cstring>

namespace {

// The type code in the object's top-left corner, over a light grey.
void DrawTypeCode(const TLayoutObject& object, const Rect& rect) {
    const RGBColor grey{0xE800, 0xE800, 0xE800}, ink{0x4000, 0x4000, 0x4000};
    RGBForeColor(&grey);
    PaintRect(&rect);
    RGBForeColor(&ink);
    Str255 code;
    code[0] = 4;
    for (int i = 0; i < 4; ++i)
        code[1 + i] = UInt8(object.fType >> (24 - 8 * i));
    MoveTo(SInt16(rect.left + 4), SInt16(rect.top + 14));
    DrawString(code);
}

} // namespace

void DrawLayoutObjectContent(TLayoutObject& object, GWorldPtr port, const Rect& rect, float zoom,
                             SInt16 imagePosition) {
    if (port == nullptr)
        return;
    KeptGWorld kept;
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
        DrawTypeCode(object, rect);
}
