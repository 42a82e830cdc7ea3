// What the keying window's tests share: the green-screen picture they make (a subject with soft edges, hair-like
// strands and spill over an unevenly lit green backdrop) as offscreens, a frame's keyer over it as the page keeps
// one, the keying window opened on it as the page opens it, and the stored form of a keyer's coefficients.
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefspanels/PrefsClasses.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/keyer/KeyerByteOrder.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"
#include "station/layoutkeying/ColorTuningWindow.h"
#include "station/layoutkeying/KeyCommands.h"
#include "station/layoutkeying/KeyingWindow.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"
#include "widgets/WindowLookup.h"

#include <cstring>
#include <memory>
#include <vector>

namespace keyingtest {

inline UInt32* rowOf(GWorldPtr world, int y) {
    PixMapHandle pixels = GetGWorldPixMap(world);
    return reinterpret_cast<UInt32*>(GetPixBaseAddr(pixels) + std::ptrdiff_t(y) * GetPixRowBytes(pixels));
}

// A 32-bit offscreen of the map's high bytes.
inline GWorldPtr worldOf(const std::vector<pixeli>& map, int width, int height) {
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr world = myNewGWorld(&bounds);
    if (world == nullptr)
        return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const pixeli& p = map[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            rowOf(world, y)[x] = ARGBPixel(0xFF, UInt8(p.r >> 8), UInt8(p.g >> 8), UInt8(p.b >> 8));
        }
    return world;
}

// The coefficient block as the station stores it (big-endian, its option and wipe words as 16-bit values).
inline std::vector<UInt8> storedForm(TPrimatteMgr2& keyer) {
    fixcoef block = keyer.GetParameters();
    swapFromHost_fixcoef(&block);
    const auto* bytes = reinterpret_cast<const UInt8*>(&block);
    return std::vector<UInt8>(bytes, bytes + sizeof block);
}

// The picture of one frame as the page keys it: the camera picture, what lies behind the frame, the keyed output
// and the frame's keyer over them.
struct GreenScreenFrame {
    explicit GreenScreenFrame(int width = 240, int height = 320) : picture(makeSyntheticKeyPicture(width, height)) {
        foreground = worldOf(picture.foreground, width, height);
        background = worldOf(picture.background, width, height);
        output = worldOf(picture.foreground, width, height);
        keyer.SetFGGWorldPtr(foreground);
        keyer.SetBGGWorldPtr(background);
        keyer.Initialize();
        keyer.SetOutGWorldPtr(output);
        keyer.DisplayImage();
    }
    ~GreenScreenFrame() {
        for (GWorldPtr world : {foreground, background, output})
            if (world != nullptr)
                myDisposeGWorld(world, true);
    }
    GreenScreenFrame(const GreenScreenFrame&) = delete;
    GreenScreenFrame& operator=(const GreenScreenFrame&) = delete;

    // A copy of the camera picture, for the window to take over.
    GWorldPtr FullSizePicture() const { return myDuplicateGWorld(foreground); }

    SyntheticKeyPicture picture;
    GWorldPtr foreground = nullptr;
    GWorldPtr background = nullptr;
    GWorldPtr output = nullptr;
    TPrimatteMgr2 keyer;
};

inline void RegisterKeyingClasses() {
    RegisterFrameworkClasses();
    RegisterWidgetClasses();
    RegisterPrefsClasses();
    RegisterKeyingWindowClasses();
    InitUFields();
}

// The keying window the page opens on the frame, and its keying view; null when none opened.
inline TChromaKeyWindow* OpenKeyingWindow(GreenScreenFrame& frame, TView* caller, SInt16 mode = 0) {
    TestChromaKey2(frame.FullSizePicture(), frame.background, &frame.keyer, caller, mode);
    return dynamic_cast<TChromaKeyWindow*>(FindWindowWithIdentifier(ID("ckwn")));
}

inline TChromaKeyView* KeyingViewOf(TWindow* window) {
    return window != nullptr ? dynamic_cast<TChromaKeyView*>(window->FindSubView(ID("tool"))) : nullptr;
}

// A control's report, as its click sends it.
inline void Press(TView* view, IDType control, EventNumber event = mButtonHit) {
    if (TView* source = view->GetWindow()->FindSubView(control))
        source->HandleEvent(event, source, nullptr);
}

} // namespace keyingtest
