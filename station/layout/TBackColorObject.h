// The background-colour object ('bkco'): a rectangle painted in one colour in previews and print pages.
#pragma once

#include "platform/quickdraw/QuickDraw.h"
#include "records/LayoutRecords.h"
#include "station/layout/TLayoutObject.h"

class TView;

class TBackColorObject : public TLayoutObject {
public:
    TBackColorObject() = default;
    TBackColorObject(const TBackColorObject&) = default;
    ~TBackColorObject() override = default;
    TBackColorObject* Clone() const override { return new TBackColorObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    static TBackColorObject* New(const CBackColorDesc* record);
    static TBackColorObject* New(const CLongRect_AC& bounds);
    // Type 'bkco' and white.
    void IBackColorObject(const CLongRect_AC& bounds);

    void Set(const CBackColorDesc* record);
    void Get(CBackColorDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    // Old stream form: the base form, the 6 colour bytes and 1024 zero bytes.
    void ReadFrom(CStream_AC* stream) override;
    void WriteTo(CStream_AC* stream) const override;

    // Paints the rectangle of the destination in the colour, keeping the current port and device; the foreground
    // is left black.
    void DrawBackground(const Rect& rect, GWorldPtr destination) const;
    // Print page: left and top rounded, right and bottom rounded after adding half a pixel. Answers true.
    Boolean Draw4Printing(GWorldPtr destination, SInt16 resolution, TPrintView* printView) override;
    // Preview: every edge at 72 pixels per inch truncated towards zero.
    void Draw4Preview(GWorldPtr destination) override;
    // The drag-and-drop page: the rectangle at 72 (rounded), mapped into a node turned by any code but 3, scaled
    // (truncated) and moved by the offset, becomes a new overlay view in the drop view that owns an offscreen of the
    // rectangle's size painted in the colour (mode 10). Null when the offscreen or the view cannot be made.
    TView* Draw4DragAndDrop(TView* dropView, Float32 scale, CPoint_AC offset, SInt16 nodeRotation, CPoint_AC nodeSize);
    Rect GetPrintRect(SInt16 resolution) const;
    Rect GetPreviewRect() const;

    RGBColor fColor{0, 0, 0};
};
