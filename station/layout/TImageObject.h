// The image frame ('imag'): a place on a layout into which a customer's picture goes when the layout is printed or
// composed. It keeps how the picture is placed (cropped to fill or fitted, turned by quarter turns or a free angle,
// zoomed and shifted, colour-adjusted), its border, whether it is keyed onto the page behind it, and an optional
// graphic drawn over it.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/files/Files.h"
#include "records/ChromaKeySettingsRecord.h"
#include "records/LayoutRecords.h"
#include "station/layout/TLayoutObject.h"

#include <array>
#include <memory>

// What a frame on a composed page takes from the page-composition image view made for it: the picture dropped
// into it (its index in the input handler's list, −1 for none), how the operator placed and turned it there, the
// garbage and exclusion masks drawn on it, and the view's keyer (null for none). The view owns it and keeps it up
// to date; the frame only refers to it.
struct FrameDropImage {
    SInt16 pictureToPrint = -1;
    bool boundToPicture = false;
    Float32 rotation = 0;
    Point offset{0, 0};
    SInt16 zoom = 0;
    SInt16 angle = 0;
    SInt16 angleDirection = 1;
    SInt16 resizeMode = 1;
    std::array<tChromaKeyMask, 4> maskRecords{};
    tChromaKeyMask exclusionMask{};
    std::array<Point, 25> exclusionPoints{};
    std::array<Point, 25> garbagePoints{};
    struct Keyer {
        std::array<UInt8, kCoefficientBlockSize> coefficients{}; // host order
        SInt16 defocus = 0;
        SInt16 inward = 0;
        Float32 shrink = 0;
    };
    const Keyer* keyer = nullptr;
};

// The input handler, the keyer and the windows sit above this library, so binding a picture, the keying, the
// composed-page renderings, the chroma-key preview and the print view's renderings are free functions of
// station/layoutkeying; the virtual Draw4Printing goes through the rendering that library installs.
class TView;
class TImageObject;

// The page-composition image view made for a frame (view description 1304): the page composition sits above the
// layout model and installs its maker. It makes the view inside the page with the frame given, gives it the
// frame's settings (resize mode, node file name, the two flags and two numbers handed through, image size,
// composite, size in inches, border, free angle with angle and direction, and the starting rotation, 0 for none)
// and answers the drop image the view keeps for the frame; null when no view could be made.
using ImageDropViewMaker = FrameDropImage* (*)(TView* page, const Rect& frame, const TImageObject& object, bool flag1,
                                               bool flag2, SInt16 number1, SInt16 number2, Float32 startRotation);
void InstallImageDropViewMaker(ImageDropViewMaker maker);

// The print view's rendering of a frame, which needs the input handler's pictures and the windows above the layout
// model: station/layoutkeying installs it (InstallFramePrinting).
using ImageFramePrinting = Boolean (*)(TImageObject& frame, GWorldPtr page, SInt16 resolution, TPrintView* view);
void InstallImageFramePrinting(ImageFramePrinting printing);

class TImageObject : public TLayoutObject {
public:
    TImageObject();
    // Every field; the picture and the angle picture are duplicated, so that each object frees its own.
    TImageObject(const TImageObject& other);
    TImageObject& operator=(const TImageObject&) = delete;
    ~TImageObject() override;
    TImageObject* Clone() const override { return new TImageObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    static TImageObject* New(const CImageDesc* record);
    static TImageObject* New(const CLongRect_AC& bounds);
    // Type 'imag', resize mode 1, no overlay folder or graphic, border off with size 1 in black, 'foor' 0, 'foro' 2.
    void IImageObject(const CLongRect_AC& bounds);

    void Set(const CImageDesc* record);
    void Get(CImageDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    // Quarter turns: a change between {0, 180} and {90, 270} swaps the frame's width and height about its
    // top-left corner.
    Float32 GetImageRotation() const { return fRotation; }
    void SetImageRotation(Float32 angle);
    // True when the turn needs no swap, or the swapped frame lies on the page (0, 0 to the page's size in points,
    // h the width and v the height).
    bool CanRotate(Float32 angle, CLongPoint_AC pageSize) const;
    SInt16 GetImageSize() const { return fImageSize; }
    // The list picture dropped into the frame on a composed page; -1 when it shows none or is not on such a page.
    SInt16 GetImageToPrint() const { return fDropImage != nullptr ? fDropImage->pictureToPrint : SInt16(-1); }
    void SetImageSize(SInt16 size) { fImageSize = size; }

    // Takes the picture (the current one is freed) and a copy of it as the angle picture.
    void SetImage(GWorldPtr picture);

    // The degrees a free-angle frame turns its picture clockwise: 360 − angle for direction 1, angle for
    // direction 2, else 0.
    SInt16 GetEffectiveAngle() const;
    // The frame at a resolution: each edge of the position in inches times the resolution, truncated.
    Rect GetFrameRect(SInt16 resolution) const;
    // Where a picture goes in a frame: resize mode 1 crops the picture to the frame's shape (the crop position
    // choosing which part) and fills the frame; any other mode fits the whole picture, centred.
    struct Placement {
        Rect source;
        Rect destination;
    };
    Placement PlacePicture(const Rect& picture, const Rect& frame, SInt16 cropPosition) const;

    // The frame on a composed page: its rectangle at the resolution (rounded), moved into a node turned by code 1,
    // 2 or 4 when it lies in a named node, becomes an image view in the page, placed by the offset. The frame keeps
    // the page view, the node file name and the view's drop image; its rotation and node rotation become the sum of
    // its own and the node's (codes 1: 270, 2: 90, 4: 180) when that is a quarter or half turn, else 0; then the
    // node rotation becomes the node's. False when no image view could be made.
    bool Draw4DragAndDrop(TView* page, SInt16 resolution, CPoint_AC offset, SInt16 nodeRotation, bool flag1, bool flag2,
                          ConstStr255Param nodeName, CPoint_AC nodeSize, SInt16 number1, SInt16 number2);

    // Through the installed rendering; without one the base's (nothing drawn, true).
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) override;

    // The layout preview at 72 pixels per inch: a free-angle frame shows its angle picture (the placeholder when it
    // has none) turned by the effective angle, without border; any other frame its placeholder for a rotation of 0,
    // 90, 180 or 270 (none for other values) and its border at 72.
    void Draw4Preview(GWorldPtr destination) override;
    // The layout editor's drawing into the view's port at the frame's view rectangle: a free-angle frame its
    // opaque angle picture turned by the effective angle and outlined, with the current pen, by the square of the
    // rectangle's diagonal centred on it (nothing else); else the test picture (cropped to fill for resize mode 1,
    // centred, else fitted) or the placeholder for the rotation (that of 0 for a rotation none of the four), the
    // selected form when selected; then the border in its colour and size, the pen put back to black and normal.
    // The placeholders, the icons and the angle placeholder picture of the station's resources are drawn as cards
    // with an arrow pointing where the picture's top goes.
    // In the template design window the frame carries its letter: position 1 among the layout's image frames 'A',
    // 2 'B' and so on (ImageFramePosition), drawn centred in font 3 at 18 × the view's zoom (truncated) before the
    // border; position 0 draws none.
    void DrawContentInto(GWorldPtr port, const Rect& rect, bool selected, SInt16 designPosition = 0, Float32 zoom = 1);

    // Drawing. The border: when on, the rectangle framed in the border colour with a pen of border size ×
    // resolution / 72 pixels (truncated); the current port is kept.
    void DrawBorder(GWorldPtr destination, const Rect& rect, SInt16 resolution) const;
    // The graphic named by overlay folder and graphic name, over the picture through its mask; nothing for the
    // cut-out category or a graphic that cannot be read.
    void DrawGraphics(GWorldPtr destination, const Rect& rect) const;
    // The source part scaled to the destination's size, made opaque, and drawn turned by the effective angle
    // about the destination's centre. For a free-angle frame whose picture file has an external mask (through the
    // installed ExternalMaskReader, at scale 2) the destination's alpha then becomes that mask, turned the same way
    // (the luminance of the turned mask; 0 outside it).
    void DrawImageWithAngle(GWorldPtr source, GWorldPtr destination, const Rect& sourceRect,
                            const Rect& destinationRect) const;

    // How a print places a picture: the print format's crop (mode and the two proportions), where the crop sits
    // in the picture and where the frame's crop sits in the crop, the operator's offset and zoom in picture
    // pixels, and the resize quality (1 a plain scaled copy, any other the high-quality resize).
    struct PrintPlacement {
        SInt16 cropMode = 1;
        Float32 proportion1 = 0;
        Float32 proportion2 = 0;
        SInt16 cropPosition = 1;
        SInt16 frameCropPosition = 1;
        Point offset{0, 0};
        SInt16 zoom = 0;
        SInt16 quality = 1;
        // Keys the placed crop (source of crop) onto destination of the page for a composite frame; the keyer sits
        // above this library, which draws a composite frame unkeyed without it. False when keying could not run.
        bool (*keyCrop)(TImageObject& frame, GWorldPtr crop, GWorldPtr page, const Rect& source,
                        const Rect& destination, SInt16 quality) = nullptr;
    };
    // The picture (already read and turned by its quarter turns) rendered into its frame of the page at the
    // resolution: cropped to the print format, zoomed and shifted, placed by the resize mode, turned by a free
    // angle, keyed for a composite frame (through keyCrop, the crop turned by a free angle first), covered by the
    // graphic and framed by the border. The work offscreens are freed on every path. False when nothing could be
    // drawn (no page or picture, a work offscreen that cannot be made, a failing resize or keying).
    bool RenderPicture(GWorldPtr page, SInt16 resolution, GWorldPtr picture, const PrintPlacement& placement);

    SInt16 fResizeMode = 1;
    FSSpec fImageFile{-100, 0, {0}};
    myImageColorAdjustInfo fColorAdjust{};
    bool fComposite = false;
    UInt8 fFoorFlag = 0;
    SInt16 fForoChoice = 2;
    SInt16 fFreeAngle = 0;
    SInt16 fAngle = 0;
    SInt16 fAngleDirection = 1;
    GWorldPtr fAnglePicture = nullptr; // owned
    Rect fSource{};                    // of the last print rendering
    Rect fDestination{};
    SInt16 fBorder = 0;
    SInt16 fBorderSize = 1;
    RGBColor fBorderColor{0, 0, 0};
    std::array<Point, 25> fExclusionPoints{};
    std::array<Point, 25> fGarbagePoints{};
    GWorldPtr fPicture = nullptr; // owned while the object holds a test picture
    Float32 fNodeRotation = 0;
    Float32 fRotation = 0;
    Point fOffset{0, 0};
    SInt16 fZoom = 0;
    SInt16 fImageSize = 0;
    Str31 fOverlayFolder{0};
    Str31 fGraphicName{0};
    std::array<tChromaKeyMask, 4> fMaskRecords{};
    Str31 fNodeFileName{0};
    bool fOwnKeying = false;
    SInt16 fDefocus = 0;
    SInt16 fInward = 0;
    Float32 fShrink = 0;
    std::unique_ptr<std::array<UInt8, kCoefficientBlockSize>> fCoefficients; // host order
    tChromaKeyMask fExclusionMask{};
    Float32 fScalingFactor = 1;
    FrameDropImage* fDropImage = nullptr; // not owned; null off a composed page
    TView* fPageView = nullptr;           // the page the drop image lies in; not owned
};

class CList_AC;
// The frame's 1-based position among the image frames of a layout's object list (the letter the template design
// window shows: 64 + position); 0 when the object is not one of them.
SInt16 ImageFramePosition(const CList_AC& objects, const TLayoutObject* frame);

// The external mask of a picture file, which the keyer above this library reads: a new offscreen of the size
// offscreen's size with the mask as white shapes on black at the scale (the caller frees it), or null when the
// file has none.
using ExternalMaskReader = GWorldPtr (*)(GWorldPtr sizeOffscreen, const FSSpec& file, float scale);
void InstallExternalMaskReader(ExternalMaskReader reader);
