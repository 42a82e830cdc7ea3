// Icon families read from the program's resources, decoded to 32-bit pixels with an 8-bit mask, and drawn
// scaled (nearest pixel) through the mask into the current port. Resource bytes are checked against the size
// each member must have before they are read.
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QDInternal.h"

#include "platform/carbon/Resources.h"

#include <array>
#include <optional>

namespace qd {
namespace {

// One member decoded: size × size pixels (alpha 255) and the mask (0 transparent to 255 opaque).
struct DecodedIcon {
    // The side in pixels; both vectors hold size * size entries row by row, which IconIndex relies
    // on.
    int size = 0;
    std::vector<UInt32> pixels;
    std::vector<UInt8> mask;
};

// The 16-colour table of the system (clut 4), as 16-bit components.
constexpr UInt16 kColors4[16][3] = {
    {0xFFFF, 0xFFFF, 0xFFFF}, {0xFC00, 0xF37D, 0x052F}, {0xFFFF, 0x648A, 0x028C}, {0xDD6B, 0x08C2, 0x06A2},
    {0xF2D7, 0x0856, 0x84EC}, {0x46E3, 0x0000, 0xA53E}, {0x0000, 0x0000, 0xD400}, {0x0241, 0xAB54, 0xEAFF},
    {0x1F21, 0xB793, 0x1431}, {0x0000, 0x64AF, 0x11B0}, {0x5600, 0x2C9D, 0x0524}, {0x90D7, 0x7160, 0x3A34},
    {0xC000, 0xC000, 0xC000}, {0x8000, 0x8000, 0x8000}, {0x4000, 0x4000, 0x4000}, {0x0000, 0x0000, 0x0000},
};

UInt32 Color4(int index) {
    const UInt16* c = kColors4[index & 15];
    return ARGBPixel(0xFF, Hi(c[0]), Hi(c[1]), Hi(c[2]));
}

// The 256-colour table of the system (clut 8): the 6 × 6 × 6 cube from white down, then ramps of ten reds,
// greens, blues and greys without the cube's levels, then black.
UInt32 Color8(int index) {
    // Built once, on the first call, and shared by later ones.
    static const std::array<UInt32, 256> table = [] {
        std::array<UInt32, 256> t{};
        // Stops one short of the cube's 216 entries, since its last, black, sits at 255. Blue
        // changes fastest: index 37 gives red 0xCC, green 0xFF, blue 0xCC.
        for (int i = 0; i < 215; ++i)
            t[std::size_t(i)] =
                ARGBPixel(0xFF, UInt8((5 - i / 36) * 0x33), UInt8((5 - (i / 6) % 6) * 0x33), UInt8((5 - i % 6) * 0x33));
        constexpr UInt8 kRamp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
        for (int i = 0; i < 10; ++i) {
            const UInt8 v = kRamp[i];
            t[std::size_t(215 + i)] = ARGBPixel(0xFF, v, 0, 0);
            t[std::size_t(225 + i)] = ARGBPixel(0xFF, 0, v, 0);
            t[std::size_t(235 + i)] = ARGBPixel(0xFF, 0, 0, v);
            t[std::size_t(245 + i)] = ARGBPixel(0xFF, v, v, v);
        }
        t[255] = ARGBPixel(0xFF, 0, 0, 0);
        return t;
    }();
    return table[std::size_t(index & 0xFF)];
}

// A missing resource and one that is not data look alike to the caller, which then tries the next
// member. The length is left for the caller to check.
std::optional<std::vector<UInt8>> ResourceBytes(ResType type, SInt16 id) {
    const std::optional<cocoa::PlistValue> plist = GetResourcePlist(type, id);
    if (!plist || !plist->isData())
        return std::nullopt;
    return plist->data();
}

// The 32-bit member: size² × 4 bytes as they are, or each of red, green and blue run-length coded in turn (a
// byte n below 0x80 is followed by n + 1 bytes; one from 0x80 up repeats the next byte n − 0x80 + 3 times).
bool Decode32(const std::vector<UInt8>& data, int size, std::vector<UInt32>& pixels) {
    const std::size_t n = std::size_t(size) * std::size_t(size);
    pixels.assign(n, ARGBPixel(0xFF, 0, 0, 0));
    // The plain form is recognised by its length alone, 4096 bytes for 32 × 32. The first byte of
    // each four is skipped, as transparency comes from the separate mask.
    if (data.size() == n * 4) {
        for (std::size_t i = 0; i < n; ++i)
            pixels[i] = ARGBPixel(0xFF, data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]);
        return true;
    }
    std::vector<UInt8> planes(n * 3);
    std::size_t in = 0, out = 0;
    // Runs until all three colour planes are full; input that ends sooner fails, and bytes left
    // over are ignored.
    while (out < planes.size()) {
        if (in >= data.size())
            return false;
        const UInt8 code = data[in++];
        // A run may not spill from one colour into the next. With n = 256 and out = 300 the plane
        // is 1 (green) and its end 512, leaving room for 212 bytes.
        const std::size_t plane = out / n, planeEnd = (plane + 1) * n;
        if (code < 0x80) {
            const std::size_t count = std::size_t(code) + 1;
            // Both limits are compared with what remains, before anything is copied, so a
            // malformed count cannot reach past either buffer.
            if (count > data.size() - in || count > planeEnd - out)
                return false;
            std::copy(data.begin() + std::ptrdiff_t(in), data.begin() + std::ptrdiff_t(in + count),
                      planes.begin() + std::ptrdiff_t(out));
            in += count;
            out += count;
        } else {
            // Repeats range from 3 (0x80) to 130 (0xFF), since a run of two would gain nothing
            // over plain bytes.
            const std::size_t count = std::size_t(code) - 0x80 + 3;
            if (in >= data.size() || count > planeEnd - out)
                return false;
            std::fill_n(planes.begin() + std::ptrdiff_t(out), count, data[in++]);
            out += count;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        pixels[i] = ARGBPixel(0xFF, planes[i], planes[n + i], planes[2 * n + i]);
    return true;
}

// A family member of one size, the deepest there is. False when the size has none that can be read.
bool LoadSize(SInt16 id, bool large, DecodedIcon& icon, bool& hasMask) {
    const int size = large ? 32 : 16;
    const std::size_t n = std::size_t(size) * std::size_t(size);
    // One bit per pixel: 128 bytes for the large size, 32 for the small one.
    const std::size_t bitBytes = n / 8;
    icon.size = size;
    // Set afresh for each size tried, and meaningful only when the function returns true.
    hasMask = true;
    // The mask: the 8-bit one of the 32-bit member, else the second half of the one-bit member.
    const std::optional<std::vector<UInt8>> mono =
        ResourceBytes(large ? FOUR_CHAR_CODE("ICN#") : FOUR_CHAR_CODE("ics#"), id);
    const bool monoOK = mono && mono->size() == 2 * bitBytes;
    // The leftmost pixel is the highest bit: i = 10 reads bit 5 of the second byte after the
    // offset. It dereferences mono, so it may be called only when monoOK holds.
    auto bit = [&](std::size_t offset, std::size_t i) { return ((*mono)[offset + i / 8] >> (7 - i % 8)) & 1; };
    std::optional<std::vector<UInt8>> mask8;
    if (std::optional<std::vector<UInt8>> m =
            ResourceBytes(large ? FOUR_CHAR_CODE("l8mk") : FOUR_CHAR_CODE("s8mk"), id);
        m && m->size() == n)
        mask8 = std::move(m);

    // Each shallower depth is tried only while this is false, so a missing or malformed member
    // falls through to the next instead of failing the family.
    bool colored = false;
    if (std::optional<std::vector<UInt8>> data =
            ResourceBytes(large ? FOUR_CHAR_CODE("il32") : FOUR_CHAR_CODE("is32"), id))
        colored = Decode32(*data, size, icon.pixels);
    if (!colored)
        if (std::optional<std::vector<UInt8>> data =
                ResourceBytes(large ? FOUR_CHAR_CODE("icl8") : FOUR_CHAR_CODE("ics8"), id);
            data && data->size() == n) {
            icon.pixels.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                icon.pixels[i] = Color8((*data)[i]);
            colored = true;
        }
    if (!colored)
        if (std::optional<std::vector<UInt8>> data =
                ResourceBytes(large ? FOUR_CHAR_CODE("icl4") : FOUR_CHAR_CODE("ics4"), id);
            data && data->size() == n / 2) {
            icon.pixels.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                icon.pixels[i] = Color4(((*data)[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0xF);
            colored = true;
        }
    if (!colored && monoOK) {
        icon.pixels.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            icon.pixels[i] = bit(0, i) ? ARGBPixel(0xFF, 0, 0, 0) : ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF);
        colored = true;
    }
    if (!colored)
        return false;
    icon.mask.assign(n, 0xFF);
    // The 8-bit mask wins even when the pixels came from a shallower member; one of the wrong
    // length was dropped above, which lets the one-bit mask step in.
    if (mask8)
        icon.mask = std::move(*mask8);
    else if (monoOK)
        for (std::size_t i = 0; i < n; ++i)
            icon.mask[i] = bit(bitBytes, i) ? 0xFF : 0;
    else
        hasMask = false;
    return true;
}

bool LoadFamily(SInt16 id, const Rect& r, DecodedIcon& icon, bool& hasMask) {
    // The shorter side decides, so a 40 × 16 rectangle asks for the small icon first.
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    const bool large = side > 16;
    return LoadSize(id, large, icon, hasMask) || LoadSize(id, !large, icon, hasMask);
}

// The square the icon takes in the rectangle.
Rect IconSquare(const Rect& r, IconAlignmentType align) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int side = std::min(width, height);
    // Centred unless the alignment says otherwise; an odd leftover pixel goes to the right or
    // bottom, as 5 spare pixels put 2 on the left.
    int left = r.left + (width - side) / 2;
    int top = r.top + (height - side) / 2;
    switch (align & 0x3) {
    case kAlignTop:
        top = r.top;
        break;
    case kAlignBottom:
        top = r.bottom - side;
        break;
    default:
        break;
    }
    switch (align & 0xC) {
    case kAlignLeft:
        left = r.left;
        break;
    case kAlignRight:
        left = r.right - side;
        break;
    default:
        break;
    }
    return Rect{SInt16(top), SInt16(left), SInt16(top + side), SInt16(left + side)};
}

// Maps a point of the square back to an icon pixel. The point must lie inside the square, which
// must not be empty; then the result stays in range: with side 48 and size 32, the last offset 47
// gives 47 * 32 / 48 = 31.
inline int IconIndex(const DecodedIcon& icon, const Rect& square, int x, int y) {
    const int side = square.right - square.left;
    const int sx = (x - square.left) * icon.size / side;
    const int sy = (y - square.top) * icon.size / side;
    return sy * icon.size + sx;
}

// Blends source over destination, the 127 rounding to nearest: 200 over 100 at alpha 128 gives
// 38427 / 255 = 150. Alpha 255 returns the source exactly and 0 the destination.
inline UInt8 Mix(UInt32 s, UInt32 d, UInt32 a) {
    return UInt8((s * a + d * (255 - a) + 127) / 255);
}

} // namespace
} // namespace qd

using namespace qd;

OSErr PlotIconID(const Rect* theRect, IconAlignmentType align, IconTransformType transform, SInt16 theResID) {
    if (theRect == nullptr || EmptyRect(theRect))
        return paramErr;
    DecodedIcon icon;
    bool hasMask = false;
    // Loaded before the target is looked up, so a bad id is reported even when there is nothing to
    // draw on.
    if (!LoadFamily(theResID, *theRect, icon, hasMask))
        return resNotFound;
    if (!hasMask)
        return noMaskFoundErr;
    Target t;
    if (!CurrentTarget(t, true))
        return noErr;
    const Rect square = IconSquare(*theRect, align);
    Rect area;
    // A square wholly outside the surface is a success with nothing drawn.
    if (!SectRect(&square, &t.surface.bounds, &area))
        return noErr;
    NoteDrawn(t, area);
    const bool selected = (transform & ttSelected) != 0;
    // Only the low byte is compared, so the selected and label bits above it do not interfere:
    // ttSelectedDisabled (0x4001) sets both flags.
    const bool disabled = (transform & 0xFF) == ttDisabled;
    for (int y = area.top; y < area.bottom; ++y)
        ClipSpan(t.clip, y, area.left, area.right, [&](int row, int a, int b) {
            UInt32* d = t.surface.At(a, row);
            for (int x = a; x < b; ++x, ++d) {
                // Measured from the whole square, not the clipped area, so a partly hidden icon
                // keeps its pixels in place.
                const int i = IconIndex(icon, square, x, row);
                UInt32 alpha = icon.mask[std::size_t(i)];
                if (disabled)
                    alpha /= 2;
                // Also catches a mask of 1 halved to 0; the destination pixel is left entirely
                // untouched.
                if (alpha == 0)
                    continue;
                UInt32 s = icon.pixels[std::size_t(i)];
                // Darkens the icon's own colour before blending, so the background seen through a
                // soft edge keeps its brightness.
                if (selected)
                    s = ARGBPixel(0xFF, UInt8(PixelRed(s) / 2), UInt8(PixelGreen(s) / 2), UInt8(PixelBlue(s) / 2));
                *d = ARGBPixel(0xFF, Mix(PixelRed(s), PixelRed(*d), alpha), Mix(PixelGreen(s), PixelGreen(*d), alpha),
                               Mix(PixelBlue(s), PixelBlue(*d), alpha));
            }
        });
    return noErr;
}

Boolean PtInIconID(Point testPt, const Rect* iconRect, IconAlignmentType align, SInt16 iconID) {
    if (iconRect == nullptr || EmptyRect(iconRect))
        return false;
    DecodedIcon icon;
    bool hasMask = false;
    if (!LoadFamily(iconID, *iconRect, icon, hasMask))
        return false;
    const Rect square = IconSquare(*iconRect, align);
    // Also keeps the index below within the mask, as IconIndex does no range check.
    if (!PtInRect(testPt, &square))
        return false;
    // Uses the same member choice, square and scaling as the drawing, so hits follow the drawn
    // shape; a faint mask value counts as a hit.
    return icon.mask[std::size_t(IconIndex(icon, square, testPt.h, testPt.v))] != 0;
}
