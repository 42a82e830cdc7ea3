// The image frame's drawing into offscreens: the border, the graphic over the picture, a picture turned by a free
// angle, and the print rendering of a picture that has been read.
#include "foundation/HighQualityResize.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/TextDrawing_AC.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/layout/RotatedDrawing.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The colour the pen returns to after coloured drawing, since a port's foreground colour outlasts
// the call that set it.
constexpr RGBColor kBlackPen{0, 0, 0};

// While this is null, DrawImageWithAngle stops once the turned picture is drawn and leaves the
// alpha step out.
ExternalMaskReader gExternalMaskReader = nullptr;

// An offscreen freed when the scope ends, whichever way it ends.
class WorkOffscreen {
public:
    // Takes over the offscreen, which may be null when it could not be made; callers test get()
    // before drawing.
    explicit WorkOffscreen(GWorldPtr offscreen) : fOffscreen(offscreen) {}
    ~WorkOffscreen() { myDisposeGWorld(fOffscreen, false); }
    // A copy would free the same offscreen a second time.
    WorkOffscreen(const WorkOffscreen&) = delete;
    WorkOffscreen& operator=(const WorkOffscreen&) = delete;
    GWorldPtr get() const { return fOffscreen; }

private:
    GWorldPtr fOffscreen;
};

using KeptPort = KeptGWorld;

// Keeps the size and drops the position. A Rect is listed top, left, bottom, right, so {10, 20,
// 110, 220} becomes {0, 0, 100, 200}.
Rect atOrigin(const Rect& rect) {
    return Rect{0, 0, SInt16(rect.bottom - rect.top), SInt16(rect.right - rect.left)};
}

// Reversed edges count as empty too, not only a width or height of zero.
bool isEmptyRect(const Rect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// The length byte must match before the characters are compared, so a name that merely begins with
// the text is not equal to it. Case matters.
bool sameName(ConstStr255Param name, const char* text) {
    const size_t length = std::strlen(text);
    return name[0] == length && std::memcmp(name + 1, text, length) == 0;
}

// A plain scaled copy for quality 1, the high-quality resize for the others.
bool scaledCopy(GWorldPtr source, const Rect& sourceRect, GWorldPtr destination, const Rect& destinationRect,
                SInt16 quality) {
    if (quality == 1)
        return copyGWorldToGWorld(source, destination, &sourceRect, &destinationRect);
    return betterResizeGworldToGworld(source, &sourceRect, destination, &destinationRect, quality, false);
}

} // namespace

void TImageObject::DrawBorder(GWorldPtr destination, const Rect& rect, SInt16 resolution) const {
    if (fBorder == 0 || destination == nullptr)
        return;
    // Must stand before SetGWorld, because it remembers the port that is current when it is made
    // and puts it back when the method ends.
    KeptPort kept;
    SetGWorld(destination, nullptr);
    // Multiplying before dividing keeps the fraction as long as possible: size 6 at 300 gives 1800
    // / 72 = 25, where dividing first would give 24. Size 1 at 300 gives 4.
    const SInt16 pen = SInt16(fBorderSize * resolution / 72);
    PenSize(pen, pen);
    RGBForeColor(&fBorderColor);
    FrameRect(&rect);
    // PenNormal resets the pen's size, mode and pattern but not its colour, so the colour is put
    // back separately.
    RGBForeColor(&kBlackPen);
    PenNormal();
}

void TImageObject::DrawGraphics(GWorldPtr destination, const Rect& rect) const {
    if (destination == nullptr || sameName(fOverlayFolder, kCutOutCategory))
        return;
    FSSpec graphic{0, 0, {0}};
    std::memcpy(graphic.name, fGraphicName, sizeof fGraphicName);
    // A graphic that is not there is no error: the picture simply stays uncovered, and the caller
    // is not told.
    if (!IsExistingOverlayFile(&graphic, fOverlayFolder, TFileOverlayObject::kOwnCategory))
        return;
    // Read with its alpha, which the masked copy below draws it through (as the file overlays read theirs).
    SInt16 resolution = 0;
    GWorldPtr read = getGWorldFromFileSpec(graphic, &resolution);
    if (read == nullptr)
        return;
    // A graphic turned a quarter to the frame's orientation when the preview settings ask.
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const auto landscape = [](const Rect& r) { return r.right - r.left > r.bottom - r.top; };
    // A square counts as not landscape. A 100 by 100 graphic over a 200 by 100 frame therefore
    // differs from it and is turned, while over an upright frame it is left alone.
    if (prefs != nullptr && prefs->matchOrientation != 0 &&
        landscape(myGetPortRect(reinterpret_cast<GrafPtr>(read))) != landscape(rect)) {
        read = rotateGWorld90Degrees(prefs->rotateDirection == 1 ? 1 : 2, read);
        if (read == nullptr)
            return;
    }
    // Ownership is taken only now, after the possible turn, because the turn may have replaced the
    // offscreen that was read.
    WorkOffscreen picture(read);
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(picture.get()));
    // The whole graphic is scaled onto the whole rectangle, with no step that keeps its
    // proportions.
    myCopyOverlayWithMask(1, picture.get(), destination, &whole, &rect);
}

// Works in two passes with the same angle and rectangles, first for the picture and then, if there
// is one, for its external mask. That sameness is what keeps the mask lying exactly over the
// turned picture.
void TImageObject::DrawImageWithAngle(GWorldPtr source, GWorldPtr destination, const Rect& sourceRect,
                                      const Rect& destinationRect) const {
    if (source == nullptr || destination == nullptr || isEmptyRect(destinationRect))
        return;
    const Rect size = atOrigin(destinationRect);
    // Scaling happens before turning, in an offscreen that starts at 0, 0, so the turn deals with
    // an upright picture already at its final size.
    WorkOffscreen scaled(myNewGWorld(&size));
    if (scaled.get() == nullptr)
        return;
    copyGWorldToGWorld(source, scaled.get(), &sourceRect, &size);
    myFillOffscreen(scaled.get());
    DrawRotatedGWorld(GetEffectiveAngle(), destination, scaled.get(), CRect_AC(destinationRect));
    if (fFreeAngle != 1 || gExternalMaskReader == nullptr)
        return;
    // The mask comes in the source's size, so the same source rectangle picks out the part that
    // belongs to the picture. Without a mask the picture drawn above stands as it is.
    WorkOffscreen external(gExternalMaskReader(source, fImageFile, 2.0f));
    if (external.get() == nullptr)
        return;
    // The picture's mask turned with it becomes the destination's alpha.
    const Rect whole = myGetPortRect(reinterpret_cast<GrafPtr>(destination));
    const RGBColor black{0, 0, 0};
    // Covers the whole destination and starts black, so everything the turned mask does not reach
    // ends up with alpha 0.
    WorkOffscreen mask(myNewColoredGWorld(&whole, &black));
    WorkOffscreen scaledMask(myNewGWorld(&size));
    // If either offscreen is missing, the method leaves before the destination is cleared, and the
    // picture already drawn there survives.
    if (mask.get() == nullptr || scaledMask.get() == nullptr)
        return;
    copyGWorldToGWorld(external.get(), scaledMask.get(), &sourceRect, &size);
    myFillOffscreen(scaledMask.get());
    DrawRotatedGWorld(GetEffectiveAngle(), mask.get(), scaledMask.get(), CRect_AC(destinationRect));
    myClearOffscreen(destination);
    myCopyMaskGworldToAlphaChannel(destination, mask.get());
}

void InstallExternalMaskReader(ExternalMaskReader reader) {
    gExternalMaskReader = reader;
}

// Runs in two stages: the picture is first copied into an offscreen holding the print format's
// crop, then that crop is placed in the frame. The variables source and destination are used for
// both, meaning picture to crop in the first and crop to page in the second.
bool TImageObject::RenderPicture(GWorldPtr page, SInt16 resolution, GWorldPtr picture,
                                 const PrintPlacement& placement) {
    if (page == nullptr || picture == nullptr)
        return false;
    const Rect frame = GetFrameRect(resolution);
    const Rect pictureRect = myGetPortRect(reinterpret_cast<GrafPtr>(picture));
    // The print format's crop of the picture, zoomed and shifted as the operator placed it.
    const Rect crop =
        getCropRect(pictureRect, placement.cropMode, placement.proportion1, placement.proportion2, resolution);
    // Tested before an offscreen is requested, as an empty crop or frame leaves nothing to make or
    // draw.
    if (isEmptyRect(crop) || isEmptyRect(frame))
        return false;
    // Made with the crop's own rectangle, so crop coordinates can be used in it without shifting
    // them.
    WorkOffscreen cropped(myNewGWorld(&crop));
    if (cropped.get() == nullptr)
        return false;
    Rect source = CropAndResize(pictureRect, crop, placement.cropPosition);
    Rect destination = crop;
    // Zoom and shift both adjust the pair of rectangles in place. The zoom goes first, and the
    // shift then starts from the rectangles it leaves.
    if (placement.zoom != 0)
        InsetRects(source, destination, pictureRect, crop, placement.zoom, placement.cropPosition);
    if (placement.offset.v != 0 || placement.offset.h != 0)
        OffsetRects(source, destination, pictureRect, crop, placement.offset);
    if (!copyGWorldToGWorld(picture, cropped.get(), &source, &destination))
        return false;

    // The crop in the frame.
    if (fResizeMode == 1) {
        // Filling may cut the crop once more to reach the frame's shape, with a crop position
        // separate from the one used on the picture.
        source = CropAndResize(crop, frame, placement.frameCropPosition);
        destination = frame;
    } else {
        source = crop;
        destination = ResizeToFit(frame, crop);
    }
    // Stored before anything is drawn, so the keying function, which is handed this frame, already
    // finds the current rectangles in it.
    fSource = source;
    fDestination = destination;
    if (fComposite && placement.keyCrop != nullptr) {
        // A free angle turns the crop in an offscreen of its own size before it is keyed.
        GWorldPtr keyed = cropped.get();
        // Declared outside the inner test so that it lives until the keying call is over; keyed
        // may point to it.
        WorkOffscreen turned(fFreeAngle == 1 ? myNewGWorld(&crop) : nullptr);
        if (fFreeAngle == 1) {
            if (turned.get() == nullptr)
                return false;
            // Source and destination are both the whole crop, so the picture turns about the
            // crop's centre at unchanged scale, and the keying places it afterwards.
            DrawImageWithAngle(cropped.get(), turned.get(), crop, crop);
            keyed = turned.get();
        }
        if (!placement.keyCrop(*this, keyed, page, source, destination, placement.quality))
            return false;
    } else if (fFreeAngle == 1) {
        // With a free angle the quality setting has no effect, because this path does its own
        // scaling.
        DrawImageWithAngle(cropped.get(), page, source, destination);
    } else if (!scaledCopy(cropped.get(), source, page, destination, placement.quality)) {
        return false;
    }

    // With a graphic the border follows the frame, otherwise the picture's own area. These differ
    // only when fitting: a 300 by 200 picture in a 300 by 300 frame is bordered at 300 by 200, but
    // at 300 by 300 under a graphic. The border comes last so that the graphic cannot cover it.
    if (fOverlayFolder[0] != 0 && fGraphicName[0] != 0) {
        DrawGraphics(page, frame);
        DrawBorder(page, frame, resolution);
    } else {
        DrawBorder(page, destination, resolution);
    }
    return true;
}

namespace {

// A stand-in for the frame placeholders: a light card framed dark, darker when selected, with an arrow from its
// centre toward where the picture's top goes (up for 0, right for 90, down for 180, left for 270).
void PlotFramePlaceholder(GWorldPtr destination, const Rect& rect, SInt16 rotation, bool selected) {
    if (destination == nullptr || isEmptyRect(rect))
        return;
    const KeptPort kept;
    SetGWorld(destination, nullptr);
    const RGBColor card = selected ? RGBColor{0x9000, 0xA000, 0xC000} : RGBColor{0xD000, 0xE000, 0xF800};
    RGBForeColor(&card);
    PaintRect(&rect);
    RGBForeColor(&kBlackPen);
    PenNormal();
    FrameRect(&rect);
    const SInt16 h = SInt16((rect.left + rect.right) / 2), v = SInt16((rect.top + rect.bottom) / 2);
    // A third of the shorter side keeps the arrow inside the card. On a 120 by 90 card it is 30
    // long and runs upward from 60, 45 to 60, 15.
    const SInt16 reach = SInt16(std::min(rect.right - rect.left, rect.bottom - rect.top) / 3);
    // Vertical coordinates grow downward, so the upward arrow, used unless a turn below matches,
    // has a negative step.
    SInt16 dh = 0, dv = SInt16(-reach);
    if (rotation == 90)
        dh = reach, dv = 0;
    else if (rotation == 180)
        dv = reach;
    else if (rotation == 270)
        dh = SInt16(-reach), dv = 0;
    PenSize(2, 2);
    MoveTo(h, v);
    LineTo(SInt16(h + dh), SInt16(v + dv));
    // A square of 7 by 7 pixels around the arrow's end: 3 before it, and 4 after because the far
    // edge is not painted.
    const Rect tip{SInt16(v + dv - 3), SInt16(h + dh - 3), SInt16(v + dv + 4), SInt16(h + dh + 4)};
    PaintRect(&tip);
    PenNormal();
}

// The frame's letter of the template design window: in font 3 at the size, centred in a square of side
// 2 × (size / 2) about the rectangle's centre.
void DrawDesignLetter(GWorldPtr port, const Rect& rect, UInt8 letter, SInt16 size) {
    // A small zoom can truncate the size to 0, for example 18 × 0.05, and then no letter is drawn.
    if (size <= 0)
        return;
    const KeptPort kept;
    SetGWorld(port, nullptr);
    const SInt16 half = SInt16(size / 2);
    const SInt16 h = SInt16((rect.left + rect.right) / 2), v = SInt16((rect.top + rect.bottom) / 2);
    const CRect_AC square(SInt16(h - half), SInt16(v - half), SInt16(h + half), SInt16(v + half));
    // Font and size belong to the port, so restoring the current port does not bring them back.
    // They are read here and set again at the end.
    const SInt16 font = GetPortTextFont(port), points = GetPortTextSize(port);
    TextFont(3);
    TextSize(size);
    RGBForeColor(&kBlackPen);
    const char text[2] = {char(letter), 0};
    MADrawString(CStr255_AC(text), square, teJustCenter);
    TextFont(font);
    TextSize(points);
}

// Size of the card made when a free-angle frame has no picture; Rect takes the height before the
// width.
constexpr SInt16 kAnglePlaceholderWidth = 120;
constexpr SInt16 kAnglePlaceholderHeight = 90;

} // namespace

void TImageObject::Draw4Preview(GWorldPtr destination) {
    if (destination == nullptr)
        return;
    const Rect rect = GetFrameRect(72);
    if (fFreeAngle == 1) {
        // The card is made on first use and kept as the frame's angle picture, so the destructor
        // frees it and SetImage replaces it.
        if (fAnglePicture == nullptr) {
            const Rect bounds{0, 0, kAnglePlaceholderHeight, kAnglePlaceholderWidth};
            fAnglePicture = myNewGWorld(&bounds);
            // Drawn with rotation 0 because the turn is applied to the whole card below.
            PlotFramePlaceholder(fAnglePicture, bounds, 0, false);
        }
        DrawRotatedGWorld(GetEffectiveAngle(), destination, fAnglePicture, CRect_AC(rect));
        return;
    }
    const long rotation = long(fRotation);
    // The comparison with the whole number rejects fractions: 90.5 draws no placeholder here,
    // whereas DrawContentInto truncates it to 90.
    if (fRotation == Float32(rotation) && (rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270))
        PlotFramePlaceholder(destination, rect, SInt16(rotation), false);
    DrawBorder(destination, rect, 72);
}

void TImageObject::DrawContentInto(GWorldPtr port, const Rect& rect, bool selected, SInt16 designPosition,
                                   Float32 zoom) {
    if (port == nullptr)
        return;
    if (fFreeAngle == 1) {
        if (fAnglePicture == nullptr) {
            const Rect bounds{0, 0, kAnglePlaceholderHeight, kAnglePlaceholderWidth};
            fAnglePicture = myNewGWorld(&bounds);
            PlotFramePlaceholder(fAnglePicture, bounds, 0, false);
        }
        myFillOffscreen(fAnglePicture);
        DrawRotatedGWorld(GetEffectiveAngle(), port, fAnglePicture, CRect_AC(rect));
        const long w = rect.right - rect.left, h = rect.bottom - rect.top;
        // The diagonal is the widest extent a turned rectangle can have, so the square encloses it
        // at any angle. For 300 by 400 it is 500: the top and bottom move out by 50, the left and
        // right by 100.
        const long d = long(std::sqrt(double(w * w + h * h)));
        const Rect square{SInt16(rect.top - (d - h) / 2), SInt16(rect.left - (d - w) / 2),
                          SInt16(rect.bottom + (d - h) / 2), SInt16(rect.right + (d - w) / 2)};
        const KeptPort kept;
        SetGWorld(port, nullptr);
        FrameRect(&square);
        return;
    }
    if (fPicture != nullptr) {
        const Placement placed = PlacePicture(myGetPortRect(reinterpret_cast<GrafPtr>(fPicture)), rect, 1);
        copyGWorldToGWorld(fPicture, port, &placed.source, &placed.destination);
    } else {
        const long rotation = long(fRotation);
        const bool known = rotation == 90 || rotation == 180 || rotation == 270;
        PlotFramePlaceholder(port, rect, known ? SInt16(rotation) : 0, selected);
    }
    // The upper limit of 191 keeps 64 + position within one byte. Position 2 at zoom 1.5 draws 'B'
    // at size 27.
    if (designPosition > 0 && designPosition <= 255 - 64)
        DrawDesignLetter(port, rect, UInt8(64 + designPosition), SInt16(18 * zoom));
    if (fBorder == 1) {
        const KeptPort kept;
        SetGWorld(port, nullptr);
        // No resolution is passed in, so the border size is used directly as pixels, without the
        // scaling of DrawBorder.
        PenSize(fBorderSize, fBorderSize);
        RGBForeColor(&fBorderColor);
        FrameRect(&rect);
        RGBForeColor(&kBlackPen);
        PenNormal();
    }
}

// Only image frames are counted, so in a list of text, image, line, image the last one is 2. The
// list is indexed from 1, and its entries must not be null, since each one's type is read.
SInt16 ImageFramePosition(const CList_AC& objects, const TLayoutObject* frame) {
    SInt16 position = 0;
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        const auto* object = static_cast<const TLayoutObject*>(objects.At(i));
        if (object->fType != kImageObjectType)
            continue;
        // Counted before the comparison, so the first frame gets 1 and 0 stays free to mean not
        // found.
        ++position;
        if (object == frame)
            return position;
    }
    return 0;
}
