// What every text-like layout object holds (the text, its style, a rotation in degrees and the object's own
// offscreen with the rotated text) and the drawing of a text into that offscreen. Never stored itself.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/layout/TLayoutObject.h"

// The drag-and-drop page's drawing of a text (and its redrawing when an editable text is reset) is the page
// composition's: its text view remembers how the text was placed.
class TBaseTextObject : public TLayoutObject {
public:
    TBaseTextObject();
    // Every field but the text offscreen, which a copy starts without.
    TBaseTextObject(const TBaseTextObject& other);
    TBaseTextObject& operator=(const TBaseTextObject&) = delete;
    ~TBaseTextObject() override;
    TBaseTextObject* Clone() const override { return new TBaseTextObject(*this); }

    // The string the drag-and-drop page shows; the base has none.
    virtual CStr255_AC GetStringToDrawForPreview() const { return CStr255_AC(); }

    // Draws the text upright into the text offscreen (made, or remade when its size differs from the rectangle's)
    // at size × scale, or resolution / 72 × size × scale above 72 dpi, fitted into the rectangle, then turns the
    // offscreen by the rotation (90, 180 or 270; any other draws upright). Nothing is drawn when no offscreen can
    // be made.
    void DrawTextOnOffscreen(const CStr255_AC& text, const Rect& rect, float scale, SInt16 resolution);

    // The object's own offscreen (it stays the object's).
    GWorldPtr GetTextOffscreen() const { return fTextOffscreen; }
    // Frees the text offscreen so that the next drawing rebuilds it (after a change of text or style).
    void DisposeTextOffscreen();
    bool IsRotated() const { return fRotation == 90 || fRotation == 180 || fRotation == 270; }

    // The upright text in a rectangle of the current port: size, font, face and colour from the style, optionally
    // fitted (from fitStartSize), in the framework's text box with the stored justification; then the normal pen
    // and a black foreground.
    void DrawTextInRect(const CStr255_AC& text, const Rect& rect, SInt16 portSize, SInt16 fitStartSize, bool fit) const;

    // How a rotated text reaches a print page: only its pixels of exactly the text colour, or copied with the
    // transparent mode.
    enum class RotatedCopy { textColourPixels, transparent };
    // The text in the placement rectangle of a print page at the resolution: a rotated text drawn afresh into the
    // text offscreen and copied into the page; an upright text drawn into the page at `size`, fitted when asked.
    void DrawTextForPrinting(GWorldPtr page, SInt16 resolution, const CStr255_AC& text, SInt16 size, RotatedCopy copy,
                             bool fit = true);
    // The text in the placement rectangle of a preview at 72 dpi in the stored size: a rotated text through the text
    // offscreen (kept for the next preview) copied transparently; an upright text drawn without fitting.
    void DrawTextForPreview(GWorldPtr destination, const CStr255_AC& text);
    // The layout editor's drawing of the text into the view's port at the object's view rectangle and the view's
    // scaling factor: a rotated text through the text offscreen (drawn at the factor and 72 dpi when it has none),
    // copied in with the transfer mode given; an upright text drawn at size × factor (truncated for the port) and
    // fitted from that size, rounded or truncated as asked.
    void DrawTextForEditor(GWorldPtr port, const Rect& rect, const CStr255_AC& text, Float32 factor, SInt16 copyMode,
                           bool roundFitStart);
    // Before the editor invalidates the text: a rotated text whose offscreen does not have the view rectangle's
    // size has it drawn afresh at the factor and 72 dpi. The rectangle to invalidate: the view rectangle grown by
    // 3 pixels on every side.
    Rect RefreshForEditor(const Rect& rect, const CStr255_AC& text, Float32 factor);

    CStr255_AC fText;
    tTextInfo fTextInfo{0, 0, 0, 12, 3, 0, 0}; // black, 12 points, font 3, plain, left
    SInt16 fRotation = 3;                      // degrees; only 90, 180 and 270 turn the text
    GWorldPtr fTextOffscreen = nullptr;        // owned
    SInt16 fStringNumber = 0;                  // of the editable texts and database fields
};
