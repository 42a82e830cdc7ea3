/*
 * Draws one styled text for the editor, the preview and the print page. Upright text goes straight
 * into the target port through DrawTextInRect. Rotated text is first drawn and turned in
 * fTextOffscreen by DrawTextOnOffscreen, then copied into place. The editor and the preview reuse
 * that offscreen while it exists, so it must be disposed after a change of text, style or
 * rotation; printing rebuilds it each time.
 */
#include "station/layout/TBaseTextObject.h"

#include "foundation/Masks.h"
#include "foundation/MenuHelpers.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/TextDrawing_AC.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/TextEdit.h"

#include <cmath>

namespace {

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{65535, 65535, 65535};

// The current port and device, put back at the end of the scope.
using SavedGWorld = KeptGWorld;

} // namespace

TBaseTextObject::TBaseTextObject() = default;

// The destructor frees the offscreen, so a shared pointer would be freed twice; the copy draws its
// own when it needs one.
TBaseTextObject::TBaseTextObject(const TBaseTextObject& other)
    : TLayoutObject(other), fText(other.fText), fTextInfo(other.fTextInfo), fRotation(other.fRotation),
      fTextOffscreen(nullptr), fStringNumber(other.fStringNumber) {}

TBaseTextObject::~TBaseTextObject() {
    DisposeTextOffscreen();
}

void TBaseTextObject::DisposeTextOffscreen() {
    // The result is stored back because DrawTextOnOffscreen tests the field right after this call
    // to decide whether to make a new offscreen.
    fTextOffscreen = myDisposeGWorld(fTextOffscreen, false);
}

void TBaseTextObject::DrawTextInRect(const CStr255_AC& text, const Rect& rect, SInt16 portSize, SInt16 fitStartSize,
                                     bool fit) const {
    TextSize(portSize);
    TextFont(fTextInfo.font);
    TextFace(StyleParameter(fTextInfo.style));
    const RGBColor color{fTextInfo.red, fTextInfo.green, fTextInfo.blue};
    RGBForeColor(&color);
    if (fit) {
        TextStyle style{};
        style.tsFont = fTextInfo.font;
        style.tsFace = Style(fTextInfo.style);
        style.tsSize = fTextInfo.size;
        style.tsColor = color;
        // The style carries the stored size, while the fitting starts from fitStartSize, which
        // callers may have scaled. It comes before the drawing so that its outcome can affect the
        // text box below.
        myMakeTextFit(rect, text, fitStartSize, style);
    }
    // Skips the length byte at the start of the Pascal string.
    OldTextBox_AC(text.Ptr() + 1, text.Length(), CRect_AC(rect), fTextInfo.justification);
    PenNormal();
    RGBForeColor(&kBlack);
}

void TBaseTextObject::DrawTextOnOffscreen(const CStr255_AC& text, const Rect& rect, float scale, SInt16 resolution) {
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    // Port and device are kept by hand here, so each exit after a SetGWorld has to put them back
    // itself.
    GetGWorld(&savedPort, &savedDevice);

    const SInt16 width = SInt16(rect.right - rect.left);
    const SInt16 height = SInt16(rect.bottom - rect.top);
    // Only the size of the rectangle matters here; the offscreen starts at 0, 0 and the callers
    // place it when they copy.
    const Rect own{0, 0, height, width};
    if (fTextOffscreen != nullptr) {
        const Rect held = myGetPortRect(fTextOffscreen);
        if (held.right - held.left != width || held.bottom - held.top != height)
            DisposeTextOffscreen();
    }
    if (fTextOffscreen == nullptr)
        fTextOffscreen = myNewGWorld(&own);
    if (fTextOffscreen == nullptr)
        return;
    protectAndLockGworld(fTextOffscreen);

    const bool quarterTurn = fRotation == 90 || fRotation == 270;
    GWorldPtr upright = nullptr;
    Rect drawRect = own;
    if (quarterTurn) {
        // Width and height change places, so the line of text runs along the side it will have
        // after the turn. For a rectangle 40 wide and 200 high, the text is laid out 200 wide and
        // 40 high.
        const Rect exchanged{0, 0, width, height};
        upright = myNewGWorld(&exchanged);
        if (upright == nullptr) {
            SetGWorld(savedPort, savedDevice);
            return;
        }
        protectAndLockGworld(upright);
        drawRect = exchanged;
        SetGWorld(upright, nullptr);
    } else {
        SetGWorld(fTextOffscreen, nullptr);
    }
    RGBForeColor(&kBlack);
    // EraseRect fills with the background colour, and the transparent copies later leave out
    // pixels of that colour.
    RGBBackColor(&kWhite);
    EraseRect(&drawRect);

    float size = float(fTextInfo.size) * scale;
    // 12 points at scale 1 and 144 dpi give 24. At 72 dpi or below the resolution is ignored, and
    // 9 points at scale 0.75 give 6.75, cut to 6.
    if (resolution > 72)
        size = float(resolution) / 72.0f * float(fTextInfo.size) * scale;
    const SInt16 wholeSize = SInt16(size);
    DrawTextInRect(text, drawRect, wholeSize, wholeSize, true);
    SetGWorld(savedPort, savedDevice);

    if (fRotation == 180) {
        // A half turn keeps the size and can be done in place; a quarter turn needs the separate
        // upright image as its source.
        rotateImage180Degrees(fTextOffscreen);
    } else if (quarterTurn) {
        rotateImage90Degrees(fRotation == 270 ? 1 : 2, upright, fTextOffscreen);
        myDisposeGWorld(upright, false);
    }
}

void TBaseTextObject::DrawTextForEditor(GWorldPtr port, const Rect& rect, const CStr255_AC& text, Float32 factor,
                                        SInt16 copyMode, bool roundFitStart) {
    if (port == nullptr)
        return;
    SavedGWorld saved;
    if (IsRotated()) {
        // An existing offscreen is used whatever its size, and the factor then has no effect;
        // RefreshForEditor is what replaces one of the wrong size.
        if (fTextOffscreen == nullptr)
            DrawTextOnOffscreen(text, rect, factor, 72);
        if (fTextOffscreen != nullptr) {
            const Rect whole = myGetPortRect(fTextOffscreen);
            myCopyBits(fTextOffscreen, port, &whole, &rect, copyMode, nullptr);
        }
    } else {
        SetGWorld(port, nullptr);
        const float size = float(fTextInfo.size) * factor;
        // Size 10 at factor 0.75 is 7.5: the port gets 7, and the fitting starts from 8 when
        // rounding is asked for, else from 7.
        DrawTextInRect(text, rect, SInt16(size), roundFitStart ? SInt16(std::lround(size)) : SInt16(size), true);
    }
    // After a rotated text the current port is still the caller's, so the reset applies there and
    // not to the port drawn into.
    PenNormal();
    RGBForeColor(&kBlack);
}

Rect TBaseTextObject::RefreshForEditor(const Rect& rect, const CStr255_AC& text, Float32 factor) {
    // Without an offscreen there is nothing to refresh, since DrawTextForEditor makes one at its
    // next call.
    if (IsRotated() && fTextOffscreen != nullptr) {
        const Rect whole = myGetPortRect(fTextOffscreen);
        if (whole.right - whole.left != rect.right - rect.left || whole.bottom - whole.top != rect.bottom - rect.top) {
            DisposeTextOffscreen();
            DrawTextOnOffscreen(text, rect, factor, 72);
        }
    }
    return Rect{SInt16(rect.top - 3), SInt16(rect.left - 3), SInt16(rect.bottom + 3), SInt16(rect.right + 3)};
}

void TBaseTextObject::DrawTextForPrinting(GWorldPtr page, SInt16 resolution, const CStr255_AC& text, SInt16 size,
                                          RotatedCopy copy, bool fit) {
    if (page == nullptr)
        return;
    const Rect rect = GetPlacementRect(resolution);
    SavedGWorld saved;
    if (IsRotated()) {
        // The held offscreen may come from a 72 dpi preview or an earlier text. The new one stays
        // afterwards at print size, and size and fit play no part for a rotated text.
        DisposeTextOffscreen();
        DrawTextOnOffscreen(text, rect, 1.0f, resolution);
        if (fTextOffscreen == nullptr)
            return;
        if (copy == RotatedCopy::textColourPixels) {
            const RGBColor color{fTextInfo.red, fTextInfo.green, fTextInfo.blue};
            myCopyGWorldToGWorldPixelByPixel2(fTextOffscreen, page, &rect, &color);
        } else {
            const Rect whole = myGetPortRect(fTextOffscreen);
            myCopyBits(fTextOffscreen, page, &whole, &rect, 36, nullptr);
        }
    } else {
        SetGWorld(page, nullptr);
        DrawTextInRect(text, rect, size, size, fit);
    }
}

void TBaseTextObject::DrawTextForPreview(GWorldPtr destination, const CStr255_AC& text) {
    if (destination == nullptr)
        return;
    const Rect rect = GetPlacementRect(72);
    SavedGWorld saved;
    if (IsRotated()) {
        if (fTextOffscreen == nullptr)
            DrawTextOnOffscreen(text, rect, 1.0f, 72);
        if (fTextOffscreen != nullptr) {
            const Rect whole = myGetPortRect(fTextOffscreen);
            myCopyBits(fTextOffscreen, destination, &whole, &rect, 36, nullptr);
        }
    } else {
        SetGWorld(destination, nullptr);
        DrawTextInRect(text, rect, fTextInfo.size, fTextInfo.size, false);
    }
    PenNormal();
    RGBForeColor(&kBlack);
}
