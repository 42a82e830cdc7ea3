/*
 * Keeps a layout object's place in two forms, fixed-point bounds and inches, and carries it
 * between the object, the framework stream and the record head. SetConstants derives the inches
 * from the bounds; moving the bounds alone leaves the inches as they were, so it has to run again
 * before the inches are used. Handle testing works on the bounds, while GetPlacementRect works on
 * the inches. The free function at the end maps an object's rectangle into a turned node.
 */
#include "station/layout/TLayoutObject.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "records/LayoutRecords.h"

#include <cmath>
#include <cstring>

void TLayoutObject::ILayoutObject() {
    fResolution = 72;
}

void TLayoutObject::ReadFrom(CStream_AC* stream) {
    TObject::ReadFrom(stream);
    fBounds.top = stream->ReadLong();
    fBounds.left = stream->ReadLong();
    fBounds.bottom = stream->ReadLong();
    fBounds.right = stream->ReadLong();
    fType = stream->ReadUnsignedLong();
    fLeft = stream->ReadFloat();
    fTop = stream->ReadFloat();
    fWidth = stream->ReadFloat();
    fHeight = stream->ReadFloat();
}

// The field order has to stay that of ReadFrom; the resolution and the proportional flag are not
// stored.
void TLayoutObject::WriteTo(CStream_AC* stream) const {
    TObject::WriteTo(stream);
    stream->WriteLong(SInt32(fBounds.top));
    stream->WriteLong(SInt32(fBounds.left));
    stream->WriteLong(SInt32(fBounds.bottom));
    stream->WriteLong(SInt32(fBounds.right));
    stream->WriteUnsignedLong(fType);
    stream->WriteFloat(fLeft);
    stream->WriteFloat(fTop);
    stream->WriteFloat(fWidth);
    stream->WriteFloat(fHeight);
}

SInt16 TLayoutObject::HandleContainsPoint(const CLongPoint_AC& point) const {
    const long before = LayoutFixed(4);
    const long after = LayoutFixed(2);
    // The window is half open: for a corner at 100 points it takes 96 up to, but not including,
    // 102.
    auto near = [&](long corner, long coordinate) {
        return corner - before <= coordinate && coordinate < corner + after;
    };
    struct Handle {
        long v, h;
        SInt16 result;
    };
    // The order decides where handles overlap: in an object 2 points square, the point (1, 1) lies
    // in all four windows and gives 4.
    const Handle handles[] = {{fBounds.bottom, fBounds.right, 4},
                              {fBounds.top, fBounds.right, 3},
                              {fBounds.top, fBounds.left, 1},
                              {fBounds.bottom, fBounds.left, 2}};
    for (const Handle& handle : handles)
        if (near(handle.v, point.v) && near(handle.h, point.h))
            return handle.result;
    return 0;
}

void TLayoutObject::SetConstants() {
    // From fixed point to points to inches: 9437184 / 65536 is 144 points, and 144 / 72 is 2
    // inches.
    fLeft = Float32(LayoutFixedToDouble(fBounds.left) / 72.0);
    fTop = Float32(LayoutFixedToDouble(fBounds.top) / 72.0);
    fWidth = Float32((LayoutFixedToDouble(fBounds.right) - LayoutFixedToDouble(fBounds.left)) / 72.0);
    fHeight = Float32((LayoutFixedToDouble(fBounds.bottom) - LayoutFixedToDouble(fBounds.top)) / 72.0);
}

Boolean TLayoutObject::Draw4Printing(GWorldPtr, SInt16, TPrintView*) {
    return true;
}

void TLayoutObject::Draw4Preview(GWorldPtr) {}

void TLayoutObject::WriteToNew(CStream_AC*) {}

void TLayoutObject::GetLayoutInfo(tLayoutInfo& info) const {
    // Clearing first keeps leftover memory out of whatever is not set below.
    std::memset(&info, 0, sizeof info);
    info.top = SInt32(fBounds.top);
    info.left = SInt32(fBounds.left);
    info.bottom = SInt32(fBounds.bottom);
    info.right = SInt32(fBounds.right);
    info.leftInches = fLeft;
    info.topInches = fTop;
    info.widthInches = fWidth;
    info.heightInches = fHeight;
}

void TLayoutObject::SetBoundsFromLayoutInfo(const tLayoutInfo& info) {
    fBounds = CLongRect_AC(info.left, info.top, info.right, info.bottom);
}

void TLayoutObject::SetPositionFromLayoutInfo(const tLayoutInfo& info) {
    fLeft = info.leftInches;
    fTop = info.topInches;
    fWidth = info.widthInches;
    fHeight = info.heightInches;
}

Rect TLayoutObject::GetPlacementRect(SInt16 resolution) const {
    const double r = resolution;
    Rect rect;
    rect.left = SInt16(std::lround(double(fLeft) * r));
    rect.top = SInt16(std::lround(double(fTop) * r));
    // The far edges round the sum, not a rounded size, so neighbours meet: left and width 0.125 at
    // 300 give 38 and 75, where 38 + 38 would be 76.
    rect.right = SInt16(std::lround((double(fLeft) + double(fWidth)) * r));
    rect.bottom = SInt16(std::lround((double(fTop) + double(fHeight)) * r));
    return rect;
}

// nodeSize is the size before the turn. In a node 100 wide and 60 high, left 10, top 5, right 30,
// bottom 15 becomes left 45, top 10, right 55, bottom 30 under code 2.
CRect_AC getNewRectInNodeWithRotation(CRect_AC rect, CPoint_AC nodeSize, SInt16 rotation) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int nodeWidth = nodeSize.h;
    const int nodeHeight = nodeSize.v;
    CRect_AC moved = rect;
    switch (rotation) {
    case 2: // 90 degrees
        moved.left = SInt16(nodeHeight - rect.bottom);
        moved.top = rect.left;
        moved.right = SInt16(moved.left + h);
        moved.bottom = SInt16(moved.top + w);
        break;
    case 1: // 270 degrees
        moved.left = rect.top;
        moved.top = SInt16(nodeWidth - rect.right);
        moved.right = SInt16(rect.top + h);
        moved.bottom = SInt16(moved.top + w);
        break;
    case 4: // 180 degrees
        moved.left = SInt16(nodeWidth - rect.left - w);
        moved.right = SInt16(nodeWidth - rect.left);
        moved.top = SInt16(nodeHeight - rect.top - h);
        moved.bottom = SInt16(nodeHeight - rect.top);
        break;
    default:
        break;
    }
    return moved;
}

MA_DEFINE_CLASS(TLayoutObject)
