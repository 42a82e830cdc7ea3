// The base of every layout object of a template, node or chroma-key template: the object's place on the page (its
// bounds in 16.16 fixed-point points and the same place in inches), its type code, the resolution and the
// operations that the print view, the previews and the record writers call on every object alike.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/MDependable_AC.h"
#include "platform/macapp/TObject.h"
#include "platform/quickdraw/QDOffscreen.h"

struct tLayoutInfo;
class CStream_AC;
class TPrintView;

// The layout editor's operations on an object (drawing it and its selection, its sizes, its settings window) are
// the editor's own (station/editor).
class TLayoutObject : public TObject, public MDependable_AC {
public:
    TLayoutObject() = default;
    // Copies bounds, type, the four position floats, resolution and the proportional flag; no dependents.
    TLayoutObject(const TLayoutObject&) = default;
    ~TLayoutObject() override = default;

    // The change code dependents are told with.
    static constexpr long kObjectChanged = 1000;

    // Stream form of the framework: the signature, the 16 bytes of bounds, the type and the four floats. No layout
    // or job file uses it (they use WriteToNew).
    void ReadFrom(CStream_AC* stream) override;
    void WriteTo(CStream_AC* stream) const override;
    TLayoutObject* Clone() const override { return new TLayoutObject(*this); }

    // Second-stage initialisation: resolution 72.
    void ILayoutObject();

    // Place
    void GetBounds(CLongRect_AC& bounds) const { bounds = fBounds; }
    void GetRealPageOffset(CLongPoint_AC& offset) const { offset = fBounds.GetTopLeft(); }
    // top <= v < bottom and left <= h < right, in fixed-point page coordinates.
    bool ContainsPoint(const CLongPoint_AC& point) const { return fBounds.Contains(point); }
    // The corner handle that holds the point: 4 bottom-right, 3 top-right, 1 top-left, 2 bottom-left, tested in
    // that order; 0 for none. Each handle reaches from 4 points before to 2 points after its corner.
    SInt16 HandleContainsPoint(const CLongPoint_AC& point) const;
    void Offset(const CLongPoint_AC& delta) { fBounds.Offset(delta); }
    // The four position floats in inches from the bounds.
    void SetConstants();
    void SetResolution(SInt16 resolution) { fResolution = resolution; }
    bool SetProportional(bool proportional) { return fProportional = proportional; }
    bool IsProportional() const { return fProportional; }

    // Drawing into offscreens: a print page at its resolution, a preview at 72 pixels per inch. The base draws
    // nothing (and the print form answers true).
    virtual Boolean Draw4Printing(GWorldPtr destination, SInt16 resolution, TPrintView* printView);
    virtual void Draw4Preview(GWorldPtr destination);

    // The object's record with its framing; the base writes nothing.
    virtual void WriteToNew(CStream_AC* stream);

    // The place as the record head holds it (bounds and floats; the reserved block zero), and back.
    void GetLayoutInfo(tLayoutInfo& info) const;
    void SetBoundsFromLayoutInfo(const tLayoutInfo& info);
    void SetPositionFromLayoutInfo(const tLayoutInfo& info);

    // The placement rectangle at a resolution: each edge of the position in inches times the resolution, rounded
    // to the nearest whole pixel.
    Rect GetPlacementRect(SInt16 resolution) const;

    CLongRect_AC fBounds; // 16.16 fixed-point points; zero after construction
    OSType fType = 0;
    Float32 fLeft = 0; // inches
    Float32 fTop = 0;
    Float32 fWidth = 0;
    Float32 fHeight = 0;
    SInt16 fResolution = 0;
    bool fProportional = false;
};

// The rectangle of an object inside a node placed with a quarter turn (codes 1: 270 degrees, 2: 90, 4: 180; any
// other code leaves it), the node's area given by its size (h width, v height).
CRect_AC getNewRectInNodeWithRotation(CRect_AC rect, CPoint_AC nodeSize, SInt16 rotation);

// 16.16 fixed point of the bounds and whole points.
constexpr long LayoutFixed(long points) {
    return points * 65536L;
}
constexpr double LayoutFixedToDouble(long fixed) {
    return double(SInt32(fixed)) / 65536.0;
}
