// The print processor's own layout objects: what a background job's object entries become when the processor reads
// them back. They share the stored records and their codecs with the station (station/layout) but only draw for
// printing, into the page offscreen at the job's resolution. The processor's classes keep the station's names in
// their own namespace, so both can live in one test binary.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/layout/ChromaKeySettingsRecord.h"
#include "station/layout/LayoutRecords.h"

#include <memory>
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

// The kinds whose printing is not built in the processor yet: texts, editable texts, database fields, stamps, file
// overlays, group photos and background colours. Their records are kept as read (host order for the head).
// FIXME: text, stamp, overlay, group photo and background printing are not built; these objects draw nothing.
class TStoredObject : public TLayoutObject {
public:
    TStoredObject(OSType type, std::vector<UInt8> storedRecord, const tLayoutInfo& head);
    TLayoutObject* Clone() const override { return new TStoredObject(*this); }
    std::vector<UInt8> fRecord; // stored (big-endian) order
};

// 'node': a nested layout with its own objects, read from the job behind the node's record.
// FIXME: node printing is not built; a node draws nothing yet, its objects are only kept.
class TNodeObject : public TLayoutObject {
public:
    TNodeObject(std::vector<UInt8> storedRecord, const tLayoutInfo& head);
    TNodeObject(const TNodeObject& other);
    TLayoutObject* Clone() const override { return new TNodeObject(*this); }
    bool HasNoObjects() const { return fObjects.empty(); }
    std::vector<UInt8> fRecord;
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
    bool IsNoFile() const;

private:
    // The picture from the cache or read, turned, colour-adjusted; the cache owns it. Null when it cannot be read.
    GWorldPtr ObtainPicture(TBGPrintView* job);
};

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
