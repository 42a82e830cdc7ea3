// What the frame shows: the one preparation every change ends in (the picture placed, turned and keyed), the
// backgrounds drawn from its neighbours on the page, and the frame drawn into the canvas's offscreen.
#include "station/composition/TDropPreviewImage.h"

#include "foundation/HighQualityResize.h"
#include "foundation/Masks.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/TPicture.h"
#include "platform/quickdraw/Icons.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/composition/DropPreviewImageInternals.h"
#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropTextView.h"
#include "station/composition/TDropView.h"
#include "station/layout/RotatedDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Drawing

void TDropPreviewImage::Prepare4Drawing(bool redraw) {
    if (fOffscreen == nullptr)
        return;
    const Rect extent = Extent();
    if (dropimage::EmptyRect(extent))
        return;
    const Rect picture = myGetPortRect(fOffscreen);
    if (fViewOffscreen != nullptr && (dropimage::Width(myGetPortRect(fViewOffscreen)) != dropimage::Width(extent) ||
                                      dropimage::Height(myGetPortRect(fViewOffscreen)) != dropimage::Height(extent)))
        dropimage::DisposeWorld(fViewOffscreen);
    if (fViewOffscreen == nullptr)
        fViewOffscreen = myNewGWorld(&extent);
    if (fViewOffscreen == nullptr)
        return;

    Rect source, destination;
    if (fResizeMode == 1) {
        source = fCropSource;
        destination = extent;
    } else {
        source = picture;
        destination = fFittedDestination;
    }
    if (GetZoomValue() != 0)
        InsetRects(source, destination, picture, extent, GetZoomValue(), fZoomAnchor);
    if (fShift.v != 0 || fShift.h != 0)
        OffsetRects(source, destination, picture, extent, fShift);
    fSource = source;
    fDestination = destination;

    // A chroma-key frame is erased in its backdrop colour, so that what the picture does not cover keys away.
    // The colour the operator picked with the keying tool, else the key's own backdrop colour.
    UInt32 background = 0xFFFFFFFF;
    if (fComposite) {
        if (!fBackdropPicked) {
            const fixcoef block = fKeyer->GetParameterCopy();
            const auto channel = [](float c) { return UInt16(std::clamp(c, 0.0f, 65535.0f)); };
            fPickedBackdrop = RGBColor{channel(block.center_r), channel(block.center_g), channel(block.center_b)};
        }
        background = ARGBPixel(0xFF, UInt8(fPickedBackdrop.red >> 8), UInt8(fPickedBackdrop.green >> 8),
                               UInt8(fPickedBackdrop.blue >> 8));
    }
    fillPixelMap(fViewOffscreen, background);
    source.bottom = std::min(source.bottom, picture.bottom);
    source.right = std::min(source.right, picture.right);

    // The junk (garbage) mask travels in the picture's alpha: the keyer shows the unkeyed picture inside its
    // shapes, as the print does. A moving picture skips it.
    const bool externalMask = fHasFile && hasExternalMask(&fFileSpec);
    fKeyer->SetDoExternalMask(externalMask);
    if (!dropimage::EmptyRect(source) && !dropimage::EmptyRect(destination)) {
        if (fAngleOn && DrawingAngle() != 0) {
            const Rect temporaryBounds{0, 0, dropimage::Height(destination), dropimage::Width(destination)};
            if (GWorldPtr temporary = myNewGWorld(&temporaryBounds)) {
                myCopyBits(fOffscreen, temporary, &source, &temporaryBounds, srcCopy, nullptr);
                myFillOffscreen(temporary);
                DrawRotatedGWorld(DrawingAngle(), fViewOffscreen, temporary, CRect_AC(destination));
                myDisposeGWorld(temporary, true);
            }
            if (externalMask && fComposite && !fDragging)
                TurnedMaskIntoAlpha(source, destination);
        } else if (externalMask && !fDragging) {
            copyJunkMaskToAlphaChannelOffscreen(fOffscreen, &fFileSpec, 1.0f);
            betterResizeGworldToGworld(fOffscreen, &source, fViewOffscreen, &destination, 2, false);
        } else if (externalMask) {
            myCopyBits(fOffscreen, fViewOffscreen, &source, &destination, srcCopy, nullptr);
        } else {
            myNewCopyGWorldToGWorld(fOffscreen, fViewOffscreen, &source, &destination);
        }
    }

    if (fComposite) {
        if (!fCompositeReady) {
            NewPrepareOverlayOffscreen();
            dropimage::DisposeWorld(fCompositeOffscreen);
        }
        if (fCompositeOffscreen == nullptr)
            fCompositeOffscreen = myNewGWorld(&extent);
        if (fOverlayOffscreen == nullptr)
            NewPrepareOverlayOffscreen();
        if (fCompositeOffscreen != nullptr && fOverlayOffscreen != nullptr) {
            if (fDragging) {
                // While the picture moves it is laid over its background without keying.
                myCopyBits(fOverlayOffscreen, fCompositeOffscreen, &extent, &extent, srcCopy, nullptr);
                myCopyBits(fViewOffscreen, fCompositeOffscreen, &extent, &extent, srcCopy, nullptr);
            } else {
                DoChromaKeying(fViewOffscreen, fOverlayOffscreen, fCompositeOffscreen, false);
            }
            fCompositeReady = true;
        }
    } else if (fDragging && fOverlayOffscreen != nullptr && !fAngleOn) {
        // What lies over the frame stays over the picture while it moves.
        myCopyOverlayWithMask(1, fOverlayOffscreen, fViewOffscreen, &extent, &extent);
    }
    UpdateDropImage();
    if (redraw)
        Redraw();
}

void TDropPreviewImage::TurnedMaskIntoAlpha(const Rect& source, const Rect& destination) {
    GWorldPtr mask = getNewJunkMaskOffscreen(fOffscreen, &fFileSpec, 1.0f);
    if (mask == nullptr)
        return;
    const Rect extent = Extent();
    const Rect part{0, 0, dropimage::Height(destination), dropimage::Width(destination)};
    GWorldPtr shown = myNewGWorld(&part);
    GWorldPtr turned = myNewGWorld(&extent);
    if (shown != nullptr && turned != nullptr) {
        // The mask's part under the picture, at the frame's scale, turned as the picture is: black around it.
        myCopyBits(mask, shown, &source, &part, srcCopy, nullptr);
        myFillOffscreen(shown);
        fillPixelMap(turned, ARGBPixel(0xFF, 0, 0, 0));
        DrawRotatedGWorld(DrawingAngle(), turned, shown, CRect_AC(destination));
        myClearOffscreen(fViewOffscreen);
        myCopyMaskGworldToAlphaChannel(fViewOffscreen, turned);
    }
    if (shown != nullptr)
        myDisposeGWorld(shown, false);
    if (turned != nullptr)
        myDisposeGWorld(turned, false);
    myDisposeGWorld(mask, false);
}

namespace {

// An overlay view's frame (at the canvas's display factor) in the coordinates of a frame whose frame is `mine` (at
// the page's 72 pixels per inch).
Rect OverlayRectIn(const TView* overlay, const CLongRect_AC& mine, double factor) {
    CLongRect_AC shown;
    overlay->GetFrame(shown);
    const auto at = [&](long value, long origin) { return SInt16(std::lround(double(value) / factor) - origin); };
    return Rect{at(shown.top, mine.top), at(shown.left, mine.left), at(shown.bottom, mine.top),
                at(shown.right, mine.left)};
}

} // namespace

void TDropPreviewImage::DrawNeighboursInto(GWorldPtr offscreen, NeighbourFrames frames) const {
    TView* canvas = GetSuperView();
    if (canvas == nullptr || offscreen == nullptr)
        return;
    CLongRect_AC mine;
    GetFrame(mine);
    // The texts lie at the canvas's display factor; the frames at the page's 72 pixels per inch.
    const auto* page = dynamic_cast<const TDropView*>(canvas);
    const double factor = page != nullptr && page->GetFactor() > 0 ? double(page->GetFactor()) : 1.0;
    // Later subviews lie on top. The page's texts are drawn wherever they lie, as they are on the printed page,
    // unless only what lies above the frame is asked for.
    const auto drawOverlay = dropview::neighbourCalls().drawOverlay;
    bool below = true;
    for (TView* view : canvas->GetSubViews()) {
        if (view == this) {
            below = false;
            continue;
        }
        if (auto* text = dynamic_cast<TDropTextView*>(view)) {
            if (frames == NeighbourFrames::above && below)
                continue;
            const Rect& shown = text->GetShownRect();
            const auto at = [&](SInt16 value, long origin) { return SInt16(std::lround(value / factor) - origin); };
            const Rect to{at(shown.top, mine.top), at(shown.left, mine.left), at(shown.bottom, mine.top),
                          at(shown.right, mine.left)};
            text->DrawInto(offscreen, to);
            continue;
        }
        if ((frames == NeighbourFrames::below && !below) || (frames == NeighbourFrames::above && below))
            continue;
        // An overlay lies at the canvas's display factor, as the texts do.
        if (view->GetIdentifier() == dropview::kOverlayViewIdentifier) {
            if (drawOverlay && view->IsShown())
                drawOverlay(view, offscreen, OverlayRectIn(view, mine, factor));
            continue;
        }
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(view)) {
            CLongRect_AC theirs;
            frame->GetFrame(theirs);
            GWorldPtr shown =
                frame->fCompositeOffscreen != nullptr ? frame->fCompositeOffscreen : frame->fViewOffscreen;
            if (shown == nullptr)
                continue;
            const Rect from = myGetPortRect(shown);
            const Rect to{SInt16(theirs.top - mine.top), SInt16(theirs.left - mine.left),
                          SInt16(theirs.top - mine.top + dropimage::Height(from)),
                          SInt16(theirs.left - mine.left + dropimage::Width(from))};
            myCopyBits(shown, offscreen, &from, &to, srcCopy, nullptr);
        }
    }
}

void TDropPreviewImage::SetOverlayOffscreen(GWorldPtr overlay) {
    if (overlay == fOverlayOffscreen)
        return;
    dropimage::DisposeWorld(fOverlayOffscreen);
    fOverlayOffscreen = overlay;
}

void TDropPreviewImage::NewPrepareOverlayOffscreen() {
    if (dropimage::NewWhiteWorld(fOverlayOffscreen, Extent()))
        DrawNeighboursInto(fOverlayOffscreen, NeighbourFrames::below);
}

void TDropPreviewImage::NewPrepareOverlayOffscreen2() {
    if (!dropimage::NewWhiteWorld(fOverlayOffscreen, Extent()))
        return;
    // The overlays below the frame only.
    TView* canvas = GetSuperView();
    const auto drawOverlay = dropview::neighbourCalls().drawOverlay;
    if (canvas == nullptr || !drawOverlay)
        return;
    CLongRect_AC mine;
    GetFrame(mine);
    const auto* page = dynamic_cast<const TDropView*>(canvas);
    const double factor = page != nullptr && page->GetFactor() > 0 ? double(page->GetFactor()) : 1.0;
    for (TView* view : canvas->GetSubViews()) {
        if (view == this)
            break;
        if (view->GetIdentifier() == dropview::kOverlayViewIdentifier && view->IsShown())
            drawOverlay(view, fOverlayOffscreen, OverlayRectIn(view, mine, factor));
    }
}

void TDropPreviewImage::PrepareOverlayOffscreen(bool above) {
    if (fOverlayOffscreen != nullptr)
        return;
    const Rect extent = Extent();
    fOverlayOffscreen = myNewGWorld(&extent);
    if (fOverlayOffscreen == nullptr)
        return;
    // A value no drawing leaves marks where nothing lies over the frame.
    fillPixelMap(fOverlayOffscreen, ARGBPixel(0x01, 0x01, 0x02, 0x03));
    UInt32 nothing = 0;
    {
        LockedGWorldInfo pixels(fOverlayOffscreen);
        if (!pixels.ok)
            return;
        nothing = GWorldInfoRow(pixels.info, 0)[0];
    }
    DrawNeighboursInto(fOverlayOffscreen, above ? NeighbourFrames::above : NeighbourFrames::others);
    // The overlay's alpha as its mask reads it: 0 covers the picture, 255 lets it show.
    LockedGWorldInfo pixels(fOverlayOffscreen);
    if (!pixels.ok)
        return;
    for (int v = 0; v < dropimage::Height(extent); ++v) {
        UInt32* row = GWorldInfoRow(pixels.info, v);
        for (int h = 0; h < dropimage::Width(extent); ++h)
            row[h] = row[h] == nothing ? 0xFFFFFFFF : (row[h] & ~kPixelAlphaMask);
    }
}

void TDropPreviewImage::DrawWithOffset(GWorldPtr destination) const {
    GWorldPtr shown = fCompositeOffscreen != nullptr ? fCompositeOffscreen : fViewOffscreen;
    if (shown == nullptr || destination == nullptr)
        return;
    CLongRect_AC frame;
    GetFrame(frame);
    const Rect from = myGetPortRect(shown);
    const Rect to{SInt16(frame.top), SInt16(frame.left), SInt16(frame.top + dropimage::Height(from)),
                  SInt16(frame.left + dropimage::Width(from))};
    myCopyBits(shown, destination, &from, &to, srcCopy, nullptr);
}

void TDropPreviewImage::DrawInto(GWorldPtr destination, const Rect& rect) const {
    if (destination == nullptr)
        return;
    GWorldPtr saved = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&saved, &device);
    GWorldPtr shown = fCompositeOffscreen != nullptr ? fCompositeOffscreen : fViewOffscreen;
    if ((fOffscreen == nullptr || shown == nullptr) && fViewOffscreen == nullptr && fAngleOn && fAngle != 0 &&
        DrawTurnedPlaceholder(destination, rect)) {
        // An empty turned frame: the placeholder picture, turned as its picture will be.
        SetGWorld(destination, nullptr);
    } else if (fOffscreen == nullptr || shown == nullptr) {
        // An empty frame: its outline and, in its middle, the icon that shows which way its picture will stand.
        const RGBColor grey{0xA000, 0xA000, 0xA000};
        SetGWorld(destination, nullptr);
        RGBForeColor(&grey);
        FrameRect(&rect);
        const SInt16 side =
            std::min<SInt16>({32, SInt16(dropimage::Width(rect) - 2), SInt16(dropimage::Height(rect) - 2)});
        if (side >= 8) {
            const SInt16 top = SInt16(rect.top + (dropimage::Height(rect) - side) / 2);
            const SInt16 left = SInt16(rect.left + (dropimage::Width(rect) - side) / 2);
            const Rect icon{top, left, SInt16(top + side), SInt16(left + side)};
            PlotIconID(&icon, kAlignAbsoluteCenter, ttNone, GetEmptyFrameIconID());
        }
    } else {
        // The prepared picture is already turned; it goes to the frame's place at the canvas's scale.
        const Rect from = myGetPortRect(shown);
        myCopyBits(shown, destination, &from, &rect, srcCopy, nullptr);
        SetGWorld(destination, nullptr);
    }
    const RGBColor black{0, 0, 0};
    if (!fDragging && fBorder) {
        const SInt16 pen = SInt16(fBorderWidth / 1.3);
        RGBForeColor(&fBorderColour);
        PenSize(pen, pen);
        FrameRect(&rect);
    }
    if (!fDragging && fSelected) {
        RGBForeColor(&black);
        PenSize(2, 2);
        Rect inset = rect;
        InsetRect(&inset, 1, 1);
        FrameRect(&inset);
    }
    RGBForeColor(&black);
    PenSize(1, 1);
    SetGWorld(saved, device);
}

bool TDropPreviewImage::DrawTurnedPlaceholder(GWorldPtr destination, const Rect& rect) const {
    PicHandle placeholder = GetPictureResource(kPlaceholderPictureID);
    if (placeholder == nullptr)
        return false;
    const Rect extent = Extent();
    GWorldPtr flat = dropimage::EmptyRect(extent) ? nullptr : myNewGWorld(&extent);
    GWorldPtr turned = flat != nullptr ? myNewGWorld(&extent) : nullptr;
    const bool drawn = turned != nullptr;
    if (drawn) {
        GWorldPtr saved = nullptr;
        GDHandle device = nullptr;
        GetGWorld(&saved, &device);
        fillPixelMap(flat, 0xFFFFFFFF);
        SetGWorld(flat, nullptr);
        DrawPicture(placeholder, &extent);
        SetGWorld(saved, device);
        myFillOffscreen(flat);
        fillPixelMap(turned, 0xFFFFFFFF);
        DrawRotatedGWorld(DrawingAngle(), turned, flat, CRect_AC(extent));
        myCopyBits(turned, destination, &extent, &rect, srcCopy, nullptr);
    }
    if (flat != nullptr)
        myDisposeGWorld(flat, false);
    if (turned != nullptr)
        myDisposeGWorld(turned, false);
    KillPicture(placeholder);
    return drawn;
}
