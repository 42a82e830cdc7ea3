// The print processor's own layout objects: what a background job's object entries become when the processor reads
// them back. They share the stored records and their codecs with the station (station/layout) but only draw for
// printing, into the page offscreen at the job's resolution. The processor's classes keep the station's names in
// their own namespace, so both can live in one test binary.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "processor/imaging/PicturePrefetch.h"
#include "records/ChromaKeySettingsRecord.h"
#include "records/LayoutRecords.h"

#include <memory>
#include <optional>
#include <vector>

namespace processor {

class TBGPrintView;

// The base of every object of a job's page: its place on the page and its type. The base draws nothing and answers
// true, which is what an attribute object prints.
class TLayoutObject {
public:
    TLayoutObject() = default;
    TLayoutObject(const TLayoutObject&) = default;
    TLayoutObject& operator=(const TLayoutObject&) = delete;
    virtual ~TLayoutObject() = default;

    virtual TLayoutObject* Clone() const { return new TLayoutObject(*this); }
    virtual Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job);

    // The bounds, the four position floats and the type from a record head in host order.
    void SetFromLayoutInfo(const tLayoutInfo& info, OSType type);
    // The frame at a resolution: each edge of the position times the resolution in 32-bit floating point,
    // truncated toward zero to 16 bits.
    Rect GetFrameRect(SInt16 resolution) const;

    SInt32 fBoundsTop = 0; // 16.16 fixed-point points, as the record holds them
    SInt32 fBoundsLeft = 0;
    SInt32 fBoundsBottom = 0;
    SInt32 fBoundsRight = 0;
    OSType fType = 0;
    Float32 fLeft = 0; // inches
    Float32 fTop = 0;
    Float32 fWidth = 0;
    Float32 fHeight = 0;
    SInt16 fValue = 0;
};

// 'attr': the job's sub-job resize mode, as-is and ignore-overlays options travel in it; it draws nothing.
class TAttributeObject : public TLayoutObject {
public:
    explicit TAttributeObject(const CAttributeDesc& record);
    TLayoutObject* Clone() const override { return new TAttributeObject(*this); }
    SInt16 fResizeMode = 0;
    SInt16 fAsIs = 0;
    SInt16 fIgnoreOverlays = 0;
};

// The text a text-like record carries, read from its stored (big-endian) bytes: the fixed text, the editable text,
// the database field and the stamp keep their string, style and rotation at the same places.
struct tStoredText {
    Str255 text{0};
    tTextInfo style{0, 0, 0, 12, 3, 0, 0};
    SInt16 rotation = 0;
};
tStoredText ReadStoredText(const std::vector<UInt8>& storedRecord);

// 'text', 'edtx', 'dtbs' and 'stmp': the station resolved every string before it wrote the job, so each prints the
// string of its record in its frame, scaled from points to the job's resolution. Only 90, 180 and 270 degrees turn
// the text.
class TTextObject : public TLayoutObject {
public:
    TTextObject(OSType type, const std::vector<UInt8>& storedRecord, const tLayoutInfo& head);
    TLayoutObject* Clone() const override { return new TTextObject(*this); }
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) override;

    tStoredText fText;
};

// 'fovl': a graphic of a category folder of the graphics folder, copied through a mask made from its own alpha.
class TFileOverlayObject : public TLayoutObject {
public:
    TFileOverlayObject(const COverlayDesc& record);
    TLayoutObject* Clone() const override { return new TFileOverlayObject(*this); }
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) override;
    Str63 fFileName{0};
    Str31 fCategory{0};
};

// 'grou': a group picture of the same folders, fitted into its frame with its proportions, centred.
class TGroupPhotoObject : public TLayoutObject {
public:
    TGroupPhotoObject(const CGroupPhotoDesc& record);
    TLayoutObject* Clone() const override { return new TGroupPhotoObject(*this); }
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) override;
    Str63 fFileName{0};
    Str31 fCategory{0};
};

// 'bkco': a filled rectangle whose right and bottom edges reach one pixel past the truncated frame edge.
class TBackColorObject : public TLayoutObject {
public:
    TBackColorObject(const CBackColorDesc& record);
    TLayoutObject* Clone() const override { return new TBackColorObject(*this); }
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) override;
    Rect GetPrintRect(SInt16 resolution) const;
    RGBColor fColor{0, 0, 0};
};

class TImageObject;

// 'node': a nested layout with its own objects, read from the job behind the node's record. It draws its objects
// into an offscreen of its size (starting from the page's pixels), turns, mirrors, greys or tones it and copies it
// into its frame. A node is drawn once per job: its objects are consumed by the drawing.
class TNodeViewObject : public TLayoutObject {
public:
    TNodeViewObject(std::vector<UInt8> storedRecord, const tLayoutInfo& head);
    TNodeViewObject(const TNodeViewObject& other);
    TLayoutObject* Clone() const override { return new TNodeViewObject(*this); }
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) override;
    bool HasNoObjects() const { return fObjects.empty(); }
    TImageObject* GetImageObjectFromNode() const;
    // The picture of every nested frame (but "No File") goes to the job's list of pictures, in the images folder.
    void DeleteFile(TBGPrintView* job) const;

    SInt16 fOrientation = 3; // 1 a quarter turn counter-clockwise, 2 clockwise, 3 as laid out, 4 a half turn
    bool fMirror = false;
    bool fColor = true;
    bool fSepia = false;
    bool fOldTime = false;
    std::vector<std::unique_ptr<TLayoutObject>> fObjects;
};

// 'imag': a picture frame of the job. The picture file names a copy in the print server's images folder.
class TImageObject : public TLayoutObject {
public:
    TImageObject() = default;
    TImageObject(const TImageObject& other);
    ~TImageObject() override;
    TLayoutObject* Clone() const override { return new TImageObject(*this); }

    // Fills the fields from an image record in host order.
    void Set(const CImageDesc* record);
    static TImageObject* New(const CImageDesc* record);

    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TBGPrintView* job) override;
    // The crop-first placement of print modes 0, 1, 2 and 4.
    Boolean Draw4PrintingNew(GWorldPtr page, SInt16 resolution, TBGPrintView* job);
    // The sub-job picture: the picture read and turned, fitted into 640 × 640 pixels; the caller owns it.
    GWorldPtr Draw4PrintingSpecial(SInt16 resolution, TBGPrintView* job);

    // Finishing: the graphic over the frame and the border.
    void DrawGraphics(GWorldPtr page, const Rect& frame, SInt16 matchRotation, SInt16 rotation);
    void DrawBorder(GWorldPtr page, const Rect& rect, SInt16 resolution) const;
    // The source part scaled to the destination's size and drawn turned by the free angle about its centre.
    void DrawImageWithAngle(GWorldPtr source, GWorldPtr destination, const Rect& sourceRect,
                            const Rect& destinationRect) const;
    // The degrees of the free angle: 360 − angle for direction 1, the angle for 2, else 0.
    SInt16 GetEffectiveAngle() const;

    // Fields, as the record gives them
    SInt16 fFitMode = 1;
    FSSpec fImageFile{};
    myImageColorAdjustInfo fColorAdjust{};
    SInt16 fBorder = 0;
    SInt16 fBorderWidth = 0;
    RGBColor fBorderColor{0, 0, 0};
    SInt16 fFreeAngleFlag = 0;
    SInt16 fFreeAngle = 0;
    SInt16 fFreeAngleDirection = 0;
    UInt8 fFoorFlag = 0;
    SInt16 fForoChoice = 0;
    Float32 fRotation = 0;
    Point fShift{0, 0};
    SInt16 fZoom = 0;
    SInt16 fImageSize = 0;
    Str31 fGraphicCategory{0};
    Str31 fGraphicName{0};
    bool fChromaKey = false;
    // The keyer's settings read behind a keyed record (null for an unkeyed frame).
    std::unique_ptr<tChromaKeySettings> fKeySettings;

    // Of the last drawing, for the keyer
    Rect fLastSource{};
    Rect fLastDestination{};
    GWorldPtr fPicture = nullptr; // only while drawing; the current-picture cache owns it

    // The picture file in the print server's images folder.
    FSSpec PictureInImagesFolder() const;
    // Whether that picture is a regular file: a link there (to a picture elsewhere, or to nothing), a FIFO or a
    // folder is never read nor printed.
    bool PictureIsAPlainFile() const;
    bool IsNoFile() const;

    // The keyed drawing: part e of the source scaled by the method into the frame's own size, keyed over what the
    // page holds under f and copied there. The part and destination place the picture's exclusion mask; a
    // crop-first drawing empties the current-picture cache once the keyer has run. False, with the page as it
    // was, when a work offscreen cannot be made, the method is none of 1 to 4, the scaling or the keyer fails.
    bool DrawKeyed(GWorldPtr source, GWorldPtr page, const Rect& e, const Rect& f, SInt16 method, TBGPrintView* job,
                   const Rect& maskPart, const Rect& maskDestination, SInt16 angle, bool cropFirst);
    // The keyed drawing of a frame with a free angle: the part turned into an offscreen of f's size that starts in
    // the key's backing colour, then keyed 1 to 1. True when the turned offscreen cannot be made (the frame is
    // skipped); false when the keying fails.
    bool DrawKeyedWithAngle(GWorldPtr source, GWorldPtr page, const Rect& e, const Rect& f, TBGPrintView* job);
    bool IsKeyed() const { return fChromaKey && fKeySettings != nullptr; }

    // The job's settings a frame's placement reads.
    struct tPlacementSettings {
        SInt16 printMode = 0;
        bool subJob = false;
        SInt16 cropWhere = 0;
        SInt16 enlargementMethod = 0;
        SInt16 reductionMethod = 0;
        // The crop-first placement's
        SInt16 finalCropWhere = 0;
        SInt16 cropMode = 0;
        Float32 cropWidth = 0;
        Float32 cropHeight = 0;
        SInt16 matchRotation = 0;
        SInt16 rotationForPrint = 0;
    };
    static tPlacementSettings PlacementSettingsOf(const TBGPrintView& job);
    // The drawing of this frame that its picture's job can do ahead, for a picture of that size as stored and a
    // page of those bounds: the picture turned by its rotation, for the crop-first print modes also turned for the
    // print and cropped, and resized into its frame by the resampler. Nothing for a frame drawn otherwise: a
    // sub-job's page, keying, a free angle, colour adjustments (the frame's, its properties' or the file's), a junk
    // mask, another method, equal sizes (a copy), or parts the resize would refuse.
    std::optional<tFrameResize> PlanResizeAhead(SInt32 width, SInt32 height, const Rect& page, SInt16 resolution,
                                                const tPlacementSettings& job) const;
    // The fewest eighths of each side (1 to 8) this frame needs of a JPEG of that size as stored: fewer than 8 only
    // for a frame drawn as PlanResizeAhead plans (by the resampler, whether ahead or not) whose part of the picture,
    // decoded that small, still has at least the pixels of the part it is resized into.
    SInt16 DecodeEighths(SInt32 width, SInt32 height, const Rect& page, SInt16 resolution,
                         const tPlacementSettings& job) const;

private:
    // The frame-first placement: the part of the picture drawn, where it goes and the method.
    struct tPlacement {
        Rect source;
        Rect destination;
        SInt16 method;
    };
    tPlacement PlaceInFrame(const Rect& picture, const Rect& frame, const tPlacementSettings& job) const;
    // The crop-first placement of a picture of those bounds (turned by its rotation): the print's quarter turn
    // (its direction, 0 none), the crop, the part of the turned picture resized into the part of the crop, and the
    // part of the crop resized into the page, by the job's enlargement method.
    struct tCropFirstPlacement {
        SInt16 printTurn;
        Rect turned; // the picture's bounds once turned for the print
        Rect crop;
        Rect cropFrom;
        Rect cropTo;
        Rect from;
        Rect to;
        SInt16 method;
    };
    // The picture's properties as the crop-first drawing reads them from the frame's file: the zoom, shift, crop
    // and colour adjustment the operator gave it, else the frame's and the job's.
    struct tCropFirstProperties {
        SInt16 where;
        SInt16 cropKind;
        Float32 cropWidth;
        Float32 cropHeight;
        SInt16 zoom;
        Point shift;
        Point reference;
        myImageColorAdjustInfo colorAdjust;
    };
    tCropFirstProperties CropFirstProperties(const tPlacementSettings& job) const;
    tCropFirstPlacement PlaceCropFirst(const Rect& picture, const Rect& frame, SInt16 resolution,
                                       const tCropFirstProperties& properties, const tPlacementSettings& job) const;
    // A frame drawn as PlanResizeAhead plans: its drawing (the parts unheld) and the bounds of the picture, turned
    // as the drawing's first resize reads it, at its own size. Nothing for a frame drawn otherwise.
    struct tPlainDrawing {
        tFrameResize resize;
        Rect picture;
    };
    std::optional<tPlainDrawing> PlainDrawing(SInt32 width, SInt32 height, SInt16 resolution,
                                              const tPlacementSettings& job) const;
    // The scale the frame's picture is decoded at for this drawing (the page's for the file, or more when the
    // frame needs more) and the picture's size as stored; 8 for anything but an opaque JPEG.
    struct tPictureScale {
        SInt16 eighths = 8;
        SInt32 width = 0;
        SInt32 height = 0;
    };
    tPictureScale PictureScale(const TBGPrintView& job, GWorldPtr page, SInt16 resolution) const;
    // The picture from the cache or read, turned, colour-adjusted and masked; the cache owns it. Null when it
    // cannot be read. With `ahead`, a picture decoded and turned ahead for this frame is taken when there is one.
    // Decoded at the scale's eighths or more; CurrentImageStoredBounds then gives its bounds at its own size.
    GWorldPtr ObtainPicture(TBGPrintView* job, bool ahead, const tPictureScale& scale);
    GWorldPtr ObtainPicture(TBGPrintView* job, bool ahead = false);
    // The bounds the picture being drawn has at its own size, turned as it is drawn.
    Rect StoredBoundsOfPicture() const;
    // The frame's part drawn ahead, copied to `to` of the page, when its picture's job made exactly `resize` (held
    // as the resize into the page holds it). False, with nothing drawn, otherwise; `drawn` is the copy's result.
    bool DrawMadeAhead(tFrameResize resize, const Rect& sourcePort, GWorldPtr page, bool& drawn) const;
    // Tells the operator, through the job's host, that the frame's picture could not be read (missing or bad).
    void ReportUnreadPicture(TBGPrintView* job, const FSSpec& file) const;
    // The frame's edge settings become the keyer's process-wide ones.
    void CopyEdgeSettingsToKeyer() const;
};

// One keyer run: the foreground keyed over the background into the result, with the settings' coefficients, the
// picture file's junk mask (when it has one) and its exclusion mask placed by part and destination, turned by the
// angle. With alphaOut the result's alpha holds the matte afterwards. The keyer takes over the foreground and the
// background (each is released once its map is filled; the references are cleared then). False when the keyer
// cannot run: a shortage of memory is reported through the host's status line and the log, never in an alert, as
// the job thread must not wait for an answer.
bool doNewChromaKeyingEx(GWorldPtr& foreground, GWorldPtr& background, GWorldPtr result,
                         const tChromaKeySettings& settings, bool alphaOut, bool externalMask, GWorldPtr picture,
                         const Rect& part, const Rect& destination, SInt16 angle, const FSSpec& pictureFile,
                         TBGPrintView* job);
// Every pixel's alpha byte set to the value; false without pixels.
bool mySetGworldAlphaChannelToByteValue(GWorldPtr offscreen, unsigned char value, const Rect* within = nullptr);
// The alpha of the mask source's rectangle into the destination's alpha over the destination rectangle (both of
// one size); false otherwise.
bool myCopyMaskGworldToAlphaChannel(GWorldPtr destination, GWorldPtr maskSource, const Rect& sourceRect,
                                    const Rect& destinationRect);

// Scales one part of an offscreen into a rectangle of another by a job's resize method: 1 a QuickDraw copy, 2 and
// 3 the resampler with that filter kind, 4 through an unscaled temporary drawn with DrawResizedGWorld; any other
// method draws nothing and counts as done. False when the resampler or a temporary fails.
bool ScaleByMethod(SInt16 method, GWorldPtr source, const Rect& sourceRect, GWorldPtr destination,
                   const Rect& destinationRect);
// Draws the whole source scaled into the destination rectangle (the source rectangle plays no part).
void DrawResizedGWorld(GWorldPtr destination, GWorldPtr source, const Rect& sourceRect, const Rect& destinationRect);

// True when a name read from a job may name a file inside the folder it is joined to: not empty, not "." or "..",
// no NUL, and no "." or ".." between slashes (a slash is a character of the one name, stored as ':' on disk, but a
// job that names "../x" is not one a station writes).
bool IsSafeJobFileName(ConstStr255Param name, bool emptyAllowed);

} // namespace processor
