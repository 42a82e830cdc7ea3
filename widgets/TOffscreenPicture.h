// A view that shows an offscreen image fitted into its bounds, centred and keeping its proportions; a smaller
// picture is enlarged on screen through a resampled copy made at each drawing. TFramedOffscreenPicture draws it
// more simply: scaled by the copy, no resampled copy, the same on screen and on paper.
#pragma once

#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>

class TOffscreenPicture : public TView {
public:
    TOffscreenPicture();
    // A copy never shares an image it would free: it owns a copy of a picture the original owns (none when that
    // copy cannot be made), shares a picture the original does not own, and starts without an enlarged copy.
    TOffscreenPicture(const TOffscreenPicture& other);
    TOffscreenPicture& operator=(const TOffscreenPicture&) = delete;
    ~TOffscreenPicture() override;
    TOffscreenPicture* Clone() const override { return new TOffscreenPicture(*this); }

    // The picture
    // Frees the pictures as DisposeOffscreen does, takes the new one and redraws. A caller that keeps the picture
    // switches dispose-offscreen off first.
    void SetOffscreen(GWorldPtr picture);
    GWorldPtr GetOffscreen() const { return fOffscreen; }
    // Whether the view owns, and so frees, the picture.
    void SetDoDisposeOffscreen(bool flag) { fDisposeOffscreen = flag; }
    bool GetDoDisposeOffscreen() const { return fDisposeOffscreen; }
    // Frees the picture when the view owns it, and always the enlarged copy.
    void DisposeOffscreen();
    // The resampled copy of the last enlarged drawing (owned by the view), or null.
    GWorldPtr GetEnlargedCopy() const { return fEnlarged; }

    // Drawing and the mouse
    void Draw(const CLongRect_AC& area) override;
    // A double click inside a chroma-key template view ('ckvw') opens that view's template editor.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

protected:
    // The rectangle of the port the picture is drawn into (source bounds `s` fitted into extent `e`).
    static Rect FittedRect(const Rect& e, const Rect& s);

    GWorldPtr fOffscreen = nullptr;
    GWorldPtr fEnlarged = nullptr;
    bool fDisposeOffscreen = true;
};

class TFramedOffscreenPicture : public TOffscreenPicture {
public:
    TFramedOffscreenPicture() = default;
    TFramedOffscreenPicture(const TFramedOffscreenPicture&) = default;
    TFramedOffscreenPicture* Clone() const override { return new TFramedOffscreenPicture(*this); }
    void Draw(const CLongRect_AC& area) override;
};

// The chroma-key template view's TCKView::EditCurrentTemplate, which the station installs (the view is built above
// the widgets): opens the large preview of the view's current template and, on OK, saves its changes and rebuilds
// the view. Answers the editor replaced.
using ChromaKeyTemplateEditor = std::function<void(TView* chromaKeyView)>;
ChromaKeyTemplateEditor SetChromaKeyTemplateEditor(ChromaKeyTemplateEditor editor);
