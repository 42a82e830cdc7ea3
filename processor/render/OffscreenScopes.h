// Small helpers of the renderer's drawing: the caller's drawing port kept for a scope, a work offscreen freed when
// its scope ends, and an offscreen's or rectangle's size.
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

namespace processor {

// The drawing port of the caller, put back on every return.
using KeptPort = KeptGWorld;

// An offscreen freed when the scope ends.
class WorkOffscreen {
public:
    explicit WorkOffscreen(GWorldPtr offscreen = nullptr) : fOffscreen(offscreen) {}
    ~WorkOffscreen() { myDisposeGWorld(fOffscreen, false); }
    WorkOffscreen(const WorkOffscreen&) = delete;
    WorkOffscreen& operator=(const WorkOffscreen&) = delete;
    GWorldPtr get() const { return fOffscreen; }
    void reset(GWorldPtr offscreen) {
        myDisposeGWorld(fOffscreen, false);
        fOffscreen = offscreen;
    }

private:
    GWorldPtr fOffscreen;
};

inline Rect boundsOf(GWorldPtr offscreen) {
    return myGetPortRect(reinterpret_cast<GrafPtr>(offscreen));
}
inline SInt16 widthOf(const Rect& r) {
    return SInt16(r.right - r.left);
}
inline SInt16 heightOf(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

} // namespace processor
