// The static text ('text'): a caption whose string is fixed in the layout, drawn in previews and print pages.
#pragma once

#include "records/LayoutRecords.h"
#include "station/layout/TBaseTextObject.h"

// The layout editor (above this library) edits the text in its own settings window and draws it through
// DrawContentInto.
class TTextObject : public TBaseTextObject {
public:
    // The text "test String".
    TTextObject();
    TTextObject(const TTextObject&) = default;
    ~TTextObject() override = default;
    TTextObject* Clone() const override { return new TTextObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    static TTextObject* New(const CTextDesc* record);
    static TTextObject* New(const CLongRect_AC& bounds);
    void ITextObject(const CLongRect_AC& bounds);

    // Set takes position, text, style and rotation; Get clears the record, then fills it.
    void Set(const CTextDesc* record);
    void Get(CTextDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    // The strings to draw; for the static text each is the text, whatever the flag.
    CStr255_AC GetStringToDrawForPreview() const override { return fText; }
    virtual void GetStringToDraw(CStr255_AC& out, bool forPrinting) const;
    virtual void GetStringToDraw4Preview(CStr255_AC& out, bool forPreview) const;

    // Print page at the printer's resolution: a rotated text is drawn afresh into the text offscreen and only its
    // pixels of exactly the text colour are copied into the page; an upright text is drawn into the page, fitted.
    // Answers true, also when nothing could be drawn.
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) override;
    // Preview at 72 pixels per inch with the stored size: a rotated text through the text offscreen (kept for the
    // next preview) copied transparently; an upright text drawn without fitting.
    void Draw4Preview(GWorldPtr destination) override;

    // The layout editor's drawing into the view's port at the object's view rectangle and the view's scaling
    // factor: the editor's string (GetStringToDraw for the editor), rotated through the text offscreen copied
    // transparently, upright fitted from its size rounded. Invalidating for the editor: a rotated text redrawn when
    // its offscreen no longer has the view rectangle's size; answers the view rectangle grown by 3 pixels.
    void DrawContentInto(GWorldPtr port, const Rect& rect, Float32 factor);
    Rect InvalidateForEditor(const Rect& rect, Float32 factor);
};
