// A text of the drop page ('text'): a static text, stamp, editable text or database field shown on the page canvas
// as the operator sees it, its string drawn upright at the display factor, turned with its node and its own
// rotation, greyed and mirrored with its node, and copied onto the canvas's offscreen with white left out. The view
// remembers how it was placed, so that the page can draw it again after an editable text changed its string.
#pragma once

#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"

class TBaseTextObject;

class TDropTextView : public TView {
public:
    TDropTextView();
    // The copy shows nothing and belongs to no text object, so that no offscreen belongs to two views.
    TDropTextView(const TDropTextView& other);
    TDropTextView& operator=(const TDropTextView&) = delete;
    ~TDropTextView() override;
    TDropTextView* Clone() const override { return new TDropTextView(*this); }

    // How the text lies on the page: the display factor, the enclosing node's rotation constant and size (72-dpi
    // points), the node's colour and mirror, and the text's own rotation as a rotation constant.
    struct Placement {
        float scale = 1;
        SInt16 nodeRotation = 3;
        CPoint_AC nodeSize{0, 0};
        bool colour = true;
        bool mirror = false;
        SInt16 extraRotation = 3;
    };

    // Draws the object's drop-page string (its GetStringToDrawForPreview) afresh at the placement, with the
    // offset of its node (72-dpi page points), and takes the result as the view's picture.
    void Render(TBaseTextObject* object, const Placement& placement, CPoint_AC offset);
    // Render again with the placement remembered and the offset given.
    void Rerender(CPoint_AC offset);

    // The text at the canvas's scale in the canvas's coordinates (its frame), and what it shows there.
    const Rect& GetShownRect() const { return fShown; }
    GWorldPtr GetOffscreen() const { return fOffscreen; }
    TBaseTextObject* GetObject() const { return fObject; }
    const Placement& GetPlacement() const { return fPlacement; }
    // Copies the text into the destination at its place, the white around its letters left out.
    void DrawInto(GWorldPtr destination) const;
    // The same into the rectangle given (scaled when it is not the text's size).
    void DrawInto(GWorldPtr destination, const Rect& at) const;

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("text");

private:
    TBaseTextObject* fObject = nullptr; // not owned
    Placement fPlacement;
    GWorldPtr fOffscreen = nullptr; // owned
    Rect fShown{};
};

// Makes the object's text view on the page (or renders the one it already has there again).
TDropTextView* PlaceTextOnDropPage(TView* page, TBaseTextObject& object, const TDropTextView::Placement& placement,
                                   CPoint_AC offset);
