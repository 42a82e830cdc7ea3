// Reading pictures: 'PICT' data of version 1 (one-byte opcodes) and version 2 (word opcodes, word-aligned),
// drawn opcode by opcode into the current port, scaled from the picture's frame to the destination rectangle:
// lines, rectangles, round rectangles, ovals, arcs, polygons and regions with the picture's pen, patterns and
// colours; text with its font, size and face; and pixel images (one-bit bitmaps, indexed and direct colour,
// packed or not). Picture data comes from files and resources, so every read is bounded by the data there, and
// a picture is walked whole (every row of its pixel images unpacked) before anything is drawn: a picture that
// is cut short or malformed draws nothing at all and reports paramErr.
#include "platform/quickdraw/PictUtils.h"
#include "platform/quickdraw/QDInternal.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <optional>

namespace qd {
namespace {

// The largest pixel image decoded (in pixels): a page of 8 × 10 inches at 600 dpi, with room to spare.
constexpr long long kMaxDecodedPixels = 1LL << 26;
// The largest text drawn from a picture, in pixels: far above any picture's text, low enough that a damaged
// size cannot ask for glyphs of a gigabyte.
constexpr int kMaxTextSize = 2048;
// The most edges the bands of one region read from a picture may hold together (16 MB of them): far above the
// masks and clips pictures carry, which are bounded by the 64 KB a stored region can take.
constexpr std::size_t kMaxRegionEdges = std::size_t(1) << 22;

class Reader {
public:
    Reader(const UInt8* data, std::size_t size) : p(data), end(data + size) {}
    bool Has(std::size_t n) const { return std::size_t(end - p) >= n; }
    std::size_t Left() const { return std::size_t(end - p); }
    bool Skip(std::size_t n) {
        if (!Has(n))
            return Fail();
        p += n;
        return true;
    }
    bool U8(UInt8& v) {
        if (!Has(1))
            return Fail();
        v = *p++;
        return true;
    }
    bool S8(int& v) {
        UInt8 b;
        if (!U8(b))
            return false;
        v = SInt8(b);
        return true;
    }
    bool U16(UInt16& v) {
        if (!Has(2))
            return Fail();
        v = LoadUInt16BE(p);
        p += 2;
        return true;
    }
    bool S16(int& v) {
        UInt16 w;
        if (!U16(w))
            return false;
        v = SInt16(w);
        return true;
    }
    bool U32(UInt32& v) {
        if (!Has(4))
            return Fail();
        v = LoadUInt32BE(p);
        p += 4;
        return true;
    }
    bool PointBE(Point& pt) { // stored vertical first
        UInt16 v, h;
        if (!U16(v) || !U16(h))
            return false;
        pt = Point{SInt16(v), SInt16(h)};
        return true;
    }
    bool RectBE(Rect& r) {
        UInt16 t, l, b, rr;
        if (!U16(t) || !U16(l) || !U16(b) || !U16(rr))
            return false;
        r = Rect{SInt16(t), SInt16(l), SInt16(b), SInt16(rr)};
        return true;
    }
    bool ColorBE(RGBColor& c) { return U16(c.red) && U16(c.green) && U16(c.blue); }
    bool PatternBE(Pattern& pat) {
        const UInt8* at;
        if (!Bytes(at, 8))
            return false;
        std::memcpy(pat.pat, at, 8);
        return true;
    }
    bool Bytes(const UInt8*& at, std::size_t n) {
        if (!Has(n))
            return Fail();
        at = p;
        p += n;
        return true;
    }
    void AlignTo(const UInt8* start) {
        if ((p - start) % 2 != 0 && p < end)
            ++p;
    }
    bool Fail() {
        failed = true;
        return false;
    }
    const UInt8* p;
    const UInt8* end;
    bool failed = false;
};

// A QuickDraw region in the stored form: size, bounds, then for each row where the region changes its y and
// the x positions where an edge flips, each list ended by 0x7FFF.
// The bands are built as the rows change: a row that flips nothing shares the band above it. A band holds every
// span in force, so a small region with many edges over many rows could still ask for far more than the picture
// holds; past kMaxRegionEdges stored edges it is refused.
bool ReadRegion(Reader& r, OpaqueRgnHandle& rgn) {
    UInt16 size;
    Rect bounds;
    if (!r.U16(size) || size < 10 || !r.RectBE(bounds))
        return r.Fail();
    if (size == 10) {
        SetRegionRect(rgn, bounds.left, bounds.top, bounds.right, bounds.bottom);
        return true;
    }
    const UInt8* body;
    if (!r.Bytes(body, std::size_t(size) - 10))
        return false;
    Reader b(body, std::size_t(size) - 10);
    OpaqueRgnHandle bands;
    std::vector<int> edges; // the edges in force, sorted; pairs of them are the spans
    std::vector<int> flips, next;
    std::size_t stored = 0;
    int prevY = 0, bandTop = 0;
    bool started = false;
    for (;;) {
        UInt16 y16;
        if (!b.U16(y16))
            return r.Fail();
        if (y16 == 0x7FFF)
            break;
        const int y = SInt16(y16);
        if (started && y < prevY)
            return r.Fail();
        flips.clear();
        for (;;) {
            UInt16 x16;
            if (!b.U16(x16))
                return r.Fail();
            if (x16 == 0x7FFF)
                break;
            flips.push_back(SInt16(x16));
        }
        if (!flips.empty()) {
            // An edge listed twice in one row flips back: only those listed an odd number of times change.
            std::sort(flips.begin(), flips.end());
            std::size_t kept = 0;
            for (std::size_t i = 0; i < flips.size();) {
                std::size_t j = i;
                while (j < flips.size() && flips[j] == flips[i])
                    ++j;
                if ((j - i) % 2 != 0)
                    flips[kept++] = flips[i];
                i = j;
            }
            flips.resize(kept);
        }
        if (!flips.empty()) {
            if (started && y > bandTop && !edges.empty()) {
                stored += edges.size();
                if (stored > kMaxRegionEdges)
                    return r.Fail();
                bands.bands.push_back(Band{bandTop, y, edges});
            }
            next.clear();
            std::set_symmetric_difference(edges.begin(), edges.end(), flips.begin(), flips.end(),
                                          std::back_inserter(next));
            edges.swap(next);
            bandTop = y;
        } else if (!started) {
            bandTop = y;
        }
        if (edges.size() % 2 != 0)
            return r.Fail();
        prevY = y;
        started = true;
    }
    // Joins touching bands with equal spans.
    OpaqueRgnHandle none;
    CombineRegions(bands, none, RegionOp::kUnion, rgn);
    return true;
}

bool ReadColorTable(Reader& r, std::vector<UInt32>& colors) {
    UInt32 seed;
    UInt16 flags, count;
    if (!r.U32(seed) || !r.U16(flags) || !r.U16(count))
        return false;
    colors.assign(256, ARGBPixel(0xFF, 0, 0, 0));
    const int n = SInt16(count) + 1;
    if (n < 0 || n > 256)
        return r.Fail();
    for (int i = 0; i < n; ++i) {
        UInt16 value, red, green, blue;
        if (!r.U16(value) || !r.U16(red) || !r.U16(green) || !r.U16(blue))
            return false;
        // Device tables (flag 0x8000) list their entries in order; others give the index in value.
        const int index = (flags & 0x8000) != 0 ? i : (value & 0xFF);
        colors[std::size_t(index)] = ARGBPixel(0xFF, UInt8(red >> 8), UInt8(green >> 8), UInt8(blue >> 8));
    }
    return true;
}

// One pixel image of a picture, decoded to 32-bit pixels.
struct PixelImage {
    Rect bounds{};
    Rect srcRect{};
    Rect dstRect{};
    SInt16 mode = srcCopy;
    std::optional<OpaqueRgnHandle> maskRgn;
    std::vector<UInt32> pixels; // empty when only walked
    SInt16 depth = 1;
    bool isPixMap = false;
};

// How the rows of a pixel image are stored: as they are, PackBits, or PackBits of 16-bit words.
enum class RowForm { kRaw, kPackBits, kPackWords };

bool UnpackRow(RowForm form, const UInt8* src, std::size_t n, std::size_t want, std::vector<UInt8>& out) {
    out.clear();
    const std::size_t unit = form == RowForm::kPackWords ? 2 : 1;
    std::size_t i = 0;
    while (i < n && out.size() < want) {
        const SInt8 c = SInt8(src[i++]);
        if (c >= 0) {
            const std::size_t len = (std::size_t(c) + 1) * unit;
            if (len > n - i)
                return false;
            out.insert(out.end(), src + i, src + i + len);
            i += len;
        } else if (c != -128) {
            if (unit > n - i)
                return false;
            for (int k = 0; k < 1 - c; ++k)
                out.insert(out.end(), src + i, src + i + unit);
            i += unit;
        }
    }
    return out.size() >= want;
}

// Reads the pixel image of opcodes 0x0090, 0x0091 and 0x0098 to 0x009B. Every packed row is unpacked, so that
// a damaged row is found whether or not the pixels are kept; they are decoded when asked.
bool ReadPixelImage(Reader& r, UInt16 op, bool decode, PixelImage& img) {
    const bool direct = op == kOpDirectBitsRect || op == kOpDirectBitsRgn;
    const bool withRgn = op == kOpBitsRgn || op == kOpPackBitsRgn || op == kOpDirectBitsRgn;
    const bool packedOp = op != kOpBitsRect && op != kOpBitsRgn;
    if (direct && !r.Skip(4))
        return false;
    UInt16 rowField;
    if (!r.U16(rowField) || !r.RectBE(img.bounds))
        return false;
    img.isPixMap = (rowField & 0x8000) != 0;
    const std::size_t rowBytes = rowField & 0x3FFF;
    UInt16 packType = 0, pixelSize = 1, cmpCount = 1;
    std::vector<UInt32> colors{ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF), ARGBPixel(0xFF, 0, 0, 0)};
    if (img.isPixMap) {
        UInt16 version, pixelType, cmpSize;
        UInt32 packSize, hRes, vRes, planeBytes, table, reserved;
        if (!r.U16(version) || !r.U16(packType) || !r.U32(packSize) || !r.U32(hRes) || !r.U32(vRes) ||
            !r.U16(pixelType) || !r.U16(pixelSize) || !r.U16(cmpCount) || !r.U16(cmpSize) || !r.U32(planeBytes) ||
            !r.U32(table) || !r.U32(reserved))
            return false;
        if (!direct && !ReadColorTable(r, colors))
            return false;
    } else if (direct) {
        return r.Fail();
    }
    img.depth = SInt16(pixelSize);
    UInt16 mode;
    if (!r.RectBE(img.srcRect) || !r.RectBE(img.dstRect) || !r.U16(mode))
        return false;
    img.mode = SInt16(mode);
    if (withRgn) {
        OpaqueRgnHandle rgn;
        if (!ReadRegion(r, rgn))
            return false;
        img.maskRgn = std::move(rgn);
    }
    const int width = img.bounds.right - img.bounds.left;
    const int height = img.bounds.bottom - img.bounds.top;
    const bool depthKnown = direct ? (pixelSize == 16 || pixelSize == 32)
                                   : (pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8);
    if (width <= 0 || height <= 0 || !depthKnown || rowBytes * 8 < std::size_t(width) * pixelSize ||
        (long long)width * height > kMaxDecodedPixels)
        return r.Fail();

    RowForm form = RowForm::kPackBits;
    std::size_t rowLength = rowBytes; // bytes of one row once unpacked
    bool planar = false;
    if (!packedOp || rowBytes < 8) {
        form = RowForm::kRaw;
    } else if (direct && pixelSize == 32) {
        if (packType == 1) {
            form = RowForm::kRaw;
        } else if (packType == 2) {
            form = RowForm::kRaw;
            rowLength = std::size_t(width) * 3;
        } else {
            planar = true;
            if (cmpCount != 3 && cmpCount != 4)
                return r.Fail();
            rowLength = std::size_t(width) * cmpCount;
        }
    } else if (direct) {
        form = packType == 1 ? RowForm::kRaw : RowForm::kPackWords;
    }
    // The rows must fit in what is left of the picture before anything is allocated for them: a packed row takes
    // its count and at least one two-byte packet (three for words) for every 128 units it unpacks to.
    const std::size_t countBytes = rowBytes > 250 ? 2 : 1;
    const std::size_t unit = form == RowForm::kPackWords ? 2 : 1;
    const std::size_t packets = (rowLength + 128 * unit - 1) / (128 * unit);
    const std::size_t minPerRow = form == RowForm::kRaw ? rowLength : countBytes + packets * (1 + unit);
    if (minPerRow == 0 || std::size_t(height) > r.Left() / minPerRow)
        return r.Fail();
    if (decode)
        img.pixels.assign(std::size_t(width) * std::size_t(height), ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF));
    std::vector<UInt8> row;
    for (int y = 0; y < height; ++y) {
        const UInt8* data;
        std::size_t n = rowLength;
        if (form != RowForm::kRaw) {
            UInt16 count16 = 0;
            UInt8 count8 = 0;
            if (countBytes == 2 ? !r.U16(count16) : !r.U8(count8))
                return false;
            n = countBytes == 2 ? count16 : count8;
        }
        if (!r.Bytes(data, n))
            return false;
        const UInt8* px = data;
        if (form != RowForm::kRaw) {
            if (!UnpackRow(form, data, n, rowLength, row))
                return r.Fail();
            px = row.data();
        }
        if (!decode)
            continue;
        UInt32* out = img.pixels.data() + std::size_t(y) * std::size_t(width);
        if (direct && pixelSize == 32) {
            if (planar) {
                // Component planes, each width bytes: (alpha,) red, green, blue.
                const UInt8* red = px + (cmpCount == 4 ? width : 0);
                for (int x = 0; x < width; ++x)
                    out[x] = ARGBPixel(0xFF, red[x], red[width + x], red[2 * width + x]);
            } else if (rowLength == std::size_t(width) * 3 && packType == 2) {
                for (int x = 0; x < width; ++x)
                    out[x] = ARGBPixel(0xFF, px[3 * x], px[3 * x + 1], px[3 * x + 2]);
            } else {
                for (int x = 0; x < width; ++x)
                    out[x] = ARGBPixel(0xFF, px[4 * x + 1], px[4 * x + 2], px[4 * x + 3]);
            }
        } else if (direct) {
            auto five = [](unsigned c) { return UInt8((c << 3) | (c >> 2)); };
            for (int x = 0; x < width; ++x) {
                const UInt16 v = LoadUInt16BE(px + 2 * x);
                out[x] = ARGBPixel(0xFF, five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
            }
        } else {
            const int perByte = 8 / pixelSize;
            const int mask = (1 << pixelSize) - 1;
            for (int x = 0; x < width; ++x) {
                const int shift = 8 - pixelSize * (x % perByte + 1);
                const int index = (px[x / perByte] >> shift) & mask;
                out[x] = colors[std::size_t(index) % colors.size()];
            }
        }
    }
    return true;
}

// A pixel pattern (opcodes 0x0012 to 0x0014): its one-bit form is kept, the rest walked over. Pixel patterns
// are drawn as that one-bit form in the picture's colours.
bool ReadPixPat(Reader& r, Pattern& pat1) {
    UInt16 type;
    if (!r.U16(type) || !r.PatternBE(pat1))
        return false;
    if (type == 2)
        return r.Skip(6);
    if (type != 1)
        return true;
    UInt16 rowField;
    Rect bounds;
    if (!r.U16(rowField) || !r.RectBE(bounds) || !r.Skip(36))
        return false;
    std::vector<UInt32> colors;
    if (!ReadColorTable(r, colors))
        return false;
    const int rowBytes = rowField & 0x3FFF;
    const int height = bounds.bottom - bounds.top;
    if (height < 0)
        return r.Fail();
    for (int y = 0; y < height; ++y) {
        if (rowBytes < 8) {
            if (!r.Skip(std::size_t(rowBytes)))
                return false;
            continue;
        }
        UInt16 n16 = 0;
        UInt8 n8 = 0;
        if (rowBytes > 250 ? !r.U16(n16) : !r.U8(n8))
            return false;
        if (!r.Skip(rowBytes > 250 ? n16 : n8))
            return false;
    }
    return true;
}

// Skips the data of an opcode that is read but not drawn (the reserved ones, by the lengths the format gives
// them); false for one it does not know.
bool SkipReserved(Reader& r, UInt16 op) {
    auto counted16 = [&] {
        UInt16 n;
        return r.U16(n) && r.Skip(n);
    };
    auto counted32 = [&] {
        UInt32 n;
        return r.U32(n) && r.Skip(n);
    };
    if (op >= 0x8100)
        return counted32();
    if (op >= 0x8000)
        return true;
    if (op >= 0x0100)
        return r.Skip(std::size_t(op >> 8) * 2);
    if (op == 0x0017 || op == 0x0018 || op == 0x0019)
        return true;
    if ((op >= 0x0024 && op <= 0x0027) || op == 0x002D || op == 0x002E || op == 0x002F ||
        (op >= 0x0092 && op <= 0x0097) || (op >= 0x009C && op <= 0x009F) || (op >= 0x00A2 && op <= 0x00AF))
        return counted16();
    if (op >= 0x00B0 && op <= 0x00CF)
        return true;
    if (op >= 0x00D0 && op <= 0x00FE)
        return counted32();
    return r.Fail();
}

struct PictureHeader {
    int version = 2;
    Rect frame{};
    Rect space{}; // the coordinates the opcodes are given in
    Fixed hRes = Long2Fix(72);
    Fixed vRes = Long2Fix(72);
};

bool ReadHeader(Reader& r, PictureHeader& header) {
    UInt16 picSize;
    if (!r.U16(picSize) || !r.RectBE(header.frame))
        return false;
    header.space = header.frame;
    if (r.Has(2) && r.p[0] == 0x11 && r.p[1] == 0x01) {
        header.version = 1;
        return r.Skip(2);
    }
    UInt16 op, version;
    if (!r.U16(op) || op != kOpVersion || !r.U16(version) || version != 0x02FF)
        return r.Fail();
    header.version = 2;
    return true;
}

// Shape opcodes: the kind in the high nibble of the low byte, the verb in its low three bits, "same" (the last
// shape of the kind again) in bit 3.
enum class Verb { kFrame = 0, kPaint = 1, kErase = 2, kInvert = 3, kFill = 4 };

// The picture's own drawing state, in its own coordinates.
struct PictureState {
    Point pnLoc{0, 0};
    Point txLoc{0, 0};
    Point pnSize{1, 1};
    SInt16 pnMode = patCopy;
    Pattern pnPat{};
    Pattern fillPat{};
    Pattern bkPat{};
    RGBColor fg{0, 0, 0};
    RGBColor bg{0xFFFF, 0xFFFF, 0xFFFF};
    RGBColor op{0x8000, 0x8000, 0x8000};
    SInt16 txFont = systemFont;
    SInt16 txSize = 0;
    Style txFace = normal;
    SInt16 txMode = srcOr;
    Point ovSize{0, 0};
    Point origin{0, 0};
    Rect lastRect{}, lastRRect{}, lastOval{}, lastArc{};
    int arcStart = 0, arcAngle = 0;
    std::vector<Point> lastPoly;
    OpaqueRgnHandle lastRgn;
    std::optional<OpaqueRgnHandle> clip; // mapped into the port; none: the port's own
};

// Plays one picture: walks it (nothing drawn) or draws it into the current port, and counts its operations
// for GetPictInfo.
class Player {
public:
    // The reader stands after the picture's header; version 2 opcodes are word-aligned from `start`.
    Player(const PictureHeader& header, const Reader& r, const UInt8* start, bool draw, const Rect* dst, PictInfo* info)
        : header_(header), r_(r), start_(start), draw_(draw), info_(info) {
        if (dst != nullptr)
            dst_ = *dst;
        GetQDGlobalsBlack(&state_.pnPat);
        GetQDGlobalsBlack(&state_.fillPat);
        GetQDGlobalsWhite(&state_.bkPat);
    }

    bool Run();
    const PictureHeader& Header() const { return header_; }

private:
    // Reading
    bool NextOp(UInt16& op);
    bool Text(const Point& at);
    bool Shape(UInt16 op);
    bool Image(UInt16 op);

    // Coordinates: the picture's space (less its origin) scaled to the destination.
    int MapH(int h) const {
        return MapAxis(h - state_.origin.h, header_.space.left, header_.space.right, dst_.left, dst_.right);
    }
    int MapV(int v) const {
        return MapAxis(v - state_.origin.v, header_.space.top, header_.space.bottom, dst_.top, dst_.bottom);
    }
    static int MapAxis(int v, int s0, int s1, int d0, int d1) {
        const long long m = d0 + (long long)(v - s0) * (d1 - d0) / (s1 - s0);
        return int(std::clamp<long long>(m, -32767, 32767));
    }
    Point MapP(Point p) const { return Point{SInt16(MapV(p.v)), SInt16(MapH(p.h))}; }
    Rect MapR(const Rect& r) const {
        return Rect{SInt16(MapV(r.top)), SInt16(MapH(r.left)), SInt16(MapV(r.bottom)), SInt16(MapH(r.right))};
    }
    int ScaleH(int n) const {
        return n <= 0 ? n
                      : std::max(1, int((long long)n * (dst_.right - dst_.left) /
                                        (header_.space.right - header_.space.left)));
    }
    int ScaleV(int n) const {
        return n <= 0 ? n
                      : std::max(1, int((long long)n * (dst_.bottom - dst_.top) /
                                        (header_.space.bottom - header_.space.top)));
    }
    void MapRegion(const OpaqueRgnHandle& rgn, OpaqueRgnHandle& out) const;

    // Drawing
    void ApplyState();
    void DrawShape(Verb verb, const OpaqueRgnHandle& shape, const OpaqueRgnHandle* inner);
    void DrawRegionShape(Verb verb, const OpaqueRgnHandle& rgn);
    void Count(SInt32 PictInfo::*counter) {
        if (info_ != nullptr)
            ++(info_->*counter);
    }

    PictureHeader header_;
    Reader r_;
    const UInt8* start_; // version 2 opcodes are word-aligned from here
    bool draw_;
    PictInfo* info_;
    Rect dst_{0, 0, 1, 1};
    PictureState state_;
    std::map<int, SInt16> fontNumbers_; // the picture's font numbers by the names it gave them
    OpaqueRgnHandle portClip_;
};

bool Player::NextOp(UInt16& op) {
    if (header_.version == 1) {
        UInt8 b;
        if (!r_.U8(b))
            return false;
        op = b;
        return true;
    }
    r_.AlignTo(start_);
    return r_.U16(op);
}

void Player::MapRegion(const OpaqueRgnHandle& rgn, OpaqueRgnHandle& out) const {
    std::vector<Rect> rects;
    for (const Band& band : rgn.bands)
        for (std::size_t i = 0; i + 1 < band.xs.size(); i += 2)
            rects.push_back(
                MapR(Rect{SInt16(band.top), SInt16(band.xs[i]), SInt16(band.bottom), SInt16(band.xs[i + 1])}));
    UnionOfRects(rects, out);
}

// Puts the picture's state into the port before something is drawn.
void Player::ApplyState() {
    OpaqueGrafPtr* port = gPort;
    port->fgColor = state_.fg;
    port->bgColor = state_.bg;
    port->opColor = state_.op;
    port->pnPat = state_.pnPat;
    port->bkPat = state_.bkPat;
    port->pnMode = state_.pnMode;
    port->pnSize = Point{SInt16(std::clamp(ScaleV(state_.pnSize.v), -1, 32767)),
                         SInt16(std::clamp(ScaleH(state_.pnSize.h), -1, 32767))};
    auto font = fontNumbers_.find(state_.txFont);
    port->txFont = font != fontNumbers_.end() ? font->second : state_.txFont;
    const int size = state_.txSize > 0 ? state_.txSize : 12;
    port->txSize = SInt16(std::clamp(ScaleV(size), 1, kMaxTextSize));
    port->txFace = state_.txFace;
    port->txMode = state_.txMode;
    if (state_.clip)
        CombineRegions(portClip_, *state_.clip, RegionOp::kSect, port->clip);
    else
        port->clip = portClip_;
}

void Player::DrawShape(Verb verb, const OpaqueRgnHandle& shape, const OpaqueRgnHandle* inner) {
    ApplyState();
    Target t;
    if (!CurrentTarget(t, true))
        return;
    const OpaqueGrafPtr& port = *t.port;
    switch (verb) {
    case Verb::kFrame: {
        if (inner == nullptr)
            return;
        OpaqueRgnHandle frame;
        FrameOfShape(shape, *inner, frame);
        PaintShape(t, frame, PenPaint(port));
        break;
    }
    case Verb::kPaint:
        PaintShape(t, shape, PenPaint(port));
        break;
    case Verb::kErase:
        PaintShape(t, shape, ErasePaint(port));
        break;
    case Verb::kInvert:
        PaintShape(t, shape, InvertPaint(port));
        break;
    case Verb::kFill:
        PaintShape(t, shape, Paint{state_.fillPat, patCopy, ColorPixel(port.fgColor), ColorPixel(port.bgColor)});
        break;
    }
}

// The region shrunk by the pen on every side (a pixel stays when all within the pen's reach are inside), for
// framing: the frame is what the shrinking takes away. Shrinking by a + b is shrinking by a, then by b, and
// shrinking by 2a is keeping what stays when the region shrunk by a is moved a either way; so the pen's size is
// taken bit by bit, a few region operations for any pen a picture may give.
void ErodeRegion(OpaqueRgnHandle& rgn, int dh, int dv) {
    auto shifted = [](const OpaqueRgnHandle& src, int x, int y) {
        OpaqueRgnHandle out = src;
        for (Band& band : out.bands) {
            band.top += y;
            band.bottom += y;
            for (int& e : band.xs)
                e += x;
        }
        return out;
    };
    // Keeps what stays inside when the region moves `by` either way along the axis.
    auto keep = [&](OpaqueRgnHandle& r, int by, bool horizontal) {
        OpaqueRgnHandle a, b;
        CombineRegions(r, shifted(r, horizontal ? by : 0, horizontal ? 0 : by), RegionOp::kSect, a);
        CombineRegions(a, shifted(r, horizontal ? -by : 0, horizontal ? 0 : -by), RegionOp::kSect, b);
        r = std::move(b);
    };
    auto erode = [&](int d, bool horizontal) {
        if (d <= 0)
            return;
        int done = 0;
        for (int bit = 30; bit >= 0 && !rgn.bands.empty(); --bit) {
            if (done > 0) {
                keep(rgn, done, horizontal);
                done *= 2;
            }
            if ((d >> bit) & 1) {
                keep(rgn, 1, horizontal);
                ++done;
            }
        }
    };
    erode(dh, true);
    erode(dv, false);
}

void Player::DrawRegionShape(Verb verb, const OpaqueRgnHandle& rgn) {
    OpaqueRgnHandle mapped;
    MapRegion(rgn, mapped);
    if (verb != Verb::kFrame) {
        DrawShape(verb, mapped, nullptr);
        return;
    }
    // Bounded: a pen wider than the region leaves nothing to shrink.
    const Rect bounds = RegionBounds(mapped);
    OpaqueRgnHandle inner = mapped;
    ErodeRegion(inner, std::min(ScaleH(state_.pnSize.h), bounds.right - bounds.left),
                std::min(ScaleV(state_.pnSize.v), bounds.bottom - bounds.top));
    DrawShape(verb, mapped, &inner);
}

bool Player::Shape(UInt16 op) {
    const int kind = (op >> 4) & 0xF; // 3 rect, 4 round rect, 5 oval, 6 arc, 7 polygon, 8 region
    const bool same = (op & 0x8) != 0;
    const int verbCode = op & 0x7;
    Rect rect{};
    switch (kind) {
    case 3:
        if (!same && !r_.RectBE(state_.lastRect))
            return false;
        rect = state_.lastRect;
        Count(&PictInfo::rectCount);
        break;
    case 4:
        if (!same && !r_.RectBE(state_.lastRRect))
            return false;
        rect = state_.lastRRect;
        Count(&PictInfo::rRectCount);
        break;
    case 5:
        if (!same && !r_.RectBE(state_.lastOval))
            return false;
        rect = state_.lastOval;
        Count(&PictInfo::ovalCount);
        break;
    case 6:
        if (!same && !r_.RectBE(state_.lastArc))
            return false;
        if (!r_.S16(state_.arcStart) || !r_.S16(state_.arcAngle))
            return false;
        rect = state_.lastArc;
        Count(&PictInfo::arcCount);
        break;
    case 7:
        if (!same) {
            UInt16 size;
            Rect bounds;
            if (!r_.U16(size) || size < 10 || !r_.RectBE(bounds))
                return r_.Fail();
            state_.lastPoly.clear();
            for (int i = 0; i < (size - 10) / 4; ++i) {
                Point p;
                if (!r_.PointBE(p))
                    return false;
                state_.lastPoly.push_back(p);
            }
            if (!r_.Skip(std::size_t(size - 10) % 4))
                return false;
        }
        Count(&PictInfo::polyCount);
        break;
    case 8:
        if (!same && !ReadRegion(r_, state_.lastRgn))
            return false;
        Count(&PictInfo::regionCount);
        break;
    default:
        return r_.Fail();
    }
    if (!draw_ || verbCode > 4)
        return true; // the verbs 5 to 7 are reserved: their data is read, nothing drawn
    const Verb verb = Verb(verbCode);
    if (kind == 8) {
        DrawRegionShape(verb, state_.lastRgn);
        return true;
    }
    // Shapes are made only over the port's pixels, so a huge picture coordinate costs no more than the port.
    Rect limit = gPort->pixMap.bounds;
    if (Target t; CurrentTarget(t, false))
        limit = t.surface.bounds;
    const int pw = ScaleH(state_.pnSize.h), ph = ScaleV(state_.pnSize.v);
    auto build = [&](const Rect& r, int ovalWidth, int ovalHeight, OpaqueRgnHandle& out) {
        switch (kind) {
        case 3:
            SetRegionRect(out, r.left, r.top, r.right, r.bottom);
            break;
        case 4:
            RoundRectRegion(r, ovalWidth, ovalHeight, out, &limit);
            break;
        case 5:
            OvalRegion(r, out, &limit);
            break;
        default:
            ArcRegion(r, state_.arcStart, state_.arcAngle, out, &limit);
            break;
        }
    };
    if (kind == 7) {
        std::vector<Point> mapped;
        for (const Point& p : state_.lastPoly)
            mapped.push_back(MapP(p));
        if (verb == Verb::kFrame) {
            // A polygon is framed by lines from vertex to vertex with the pen.
            ApplyState();
            for (std::size_t i = 0; i < mapped.size(); ++i) {
                if (i == 0)
                    MoveTo(mapped[i].h, mapped[i].v);
                else
                    LineTo(mapped[i].h, mapped[i].v);
            }
            return true;
        }
        OpaqueRgnHandle shape;
        PolygonRegion(mapped, shape, &limit);
        DrawShape(verb, shape, nullptr);
        return true;
    }
    const Rect mapped = MapR(rect);
    if (EmptyRect(&mapped))
        return true;
    const int ovalWidth = ScaleH(state_.ovSize.h), ovalHeight = ScaleV(state_.ovSize.v);
    OpaqueRgnHandle shape;
    build(mapped, ovalWidth, ovalHeight, shape);
    if (verb != Verb::kFrame) {
        DrawShape(verb, shape, nullptr);
        return true;
    }
    if (pw <= 0 || ph <= 0)
        return true;
    Rect innerRect = mapped;
    InsetRect(&innerRect, SInt16(pw), SInt16(ph));
    OpaqueRgnHandle inner;
    if (!EmptyRect(&innerRect))
        build(innerRect, ovalWidth - 2 * pw, ovalHeight - 2 * ph, inner);
    DrawShape(verb, shape, &inner);
    return true;
}

bool Player::Text(const Point& at) {
    UInt8 count;
    const UInt8* text;
    if (!r_.U8(count) || !r_.Bytes(text, count))
        return false;
    state_.txLoc = at;
    Count(&PictInfo::textCount);
    if (!draw_ || count == 0)
        return true;
    ApplyState();
    const Point p = MapP(at);
    gPort->pnLoc = p;
    DrawText(text, 0, count);
    return true;
}

bool Player::Image(UInt16 op) {
    PixelImage img;
    // Decoding is the memory-hungry step; a picture too big for memory draws its other parts.
    try {
        if (!ReadPixelImage(r_, op, draw_, img))
            return false;
    } catch (const std::bad_alloc&) {
        SetQDError(memFullErr);
        return true;
    }
    if (img.isPixMap)
        Count(&PictInfo::pixMapCount);
    else
        Count(&PictInfo::bitMapCount);
    if (info_ != nullptr)
        info_->depth = std::max(info_->depth, img.depth);
    if (!draw_ || img.pixels.empty())
        return true;
    ApplyState();
    Target target;
    if (!CurrentTarget(target, false))
        return true;
    CopyJob job;
    job.src = Surface{reinterpret_cast<UInt8*>(img.pixels.data()), SInt32((img.bounds.right - img.bounds.left) * 4),
                      img.bounds};
    job.srcRect = img.srcRect;
    job.dstRect = MapR(img.dstRect);
    job.dst = target.surface;
    job.mode = CopyModeSupported(img.mode) ? img.mode : SInt16(srcCopy);
    job.bg = ColorPixel(state_.bg);
    job.opColor = state_.op;
    job.clip = target.clip;
    OpaqueRgnHandle clip;
    if (img.maskRgn) {
        OpaqueRgnHandle mapped;
        MapRegion(*img.maskRgn, mapped);
        CombineRegions(*target.clip, mapped, RegionOp::kSect, clip);
        job.clip = &clip;
    }
    Rect drawn = job.dstRect;
    if (SectRect(&drawn, &target.surface.bounds, &drawn))
        NoteDrawn(target, drawn);
    RunCopy(job);
    return true;
}

bool Player::Run() {
    if (draw_)
        portClip_ = gPort->clip;
    for (;;) {
        UInt16 op;
        if (!NextOp(op))
            return false;
        // The coordinates are known once the extended header has been read: a high-resolution picture's 72-dpi
        // frame may round to nothing while its own rectangle holds pixels.
        if (op != kOpHeader && EmptyRect(&header_.space))
            return r_.Fail();
        if (op == kOpEnd)
            return true;
        if (op == kOpHeader) {
            const UInt8* h;
            if (!r_.Bytes(h, 24))
                return false;
            if (LoadUInt16BE(h) == 0xFFFE) {
                header_.hRes = Fixed(LoadUInt32BE(h + 4));
                header_.vRes = Fixed(LoadUInt32BE(h + 8));
                const Rect space{LoadSInt16BE(h + 12), LoadSInt16BE(h + 14), LoadSInt16BE(h + 16),
                                 LoadSInt16BE(h + 18)};
                if (EmptyRect(&space))
                    return r_.Fail();
                header_.space = space;
            }
            continue;
        }
        if (op >= 0x0030 && op <= 0x008F) {
            if (!Shape(op))
                return false;
            continue;
        }
        if (op == kOpBitsRect || op == kOpBitsRgn || (op >= kOpPackBitsRect && op <= kOpDirectBitsRgn)) {
            if (header_.version == 1 && op >= kOpDirectBitsRect)
                return r_.Fail();
            if (!Image(op))
                return false;
            continue;
        }
        bool ok = true;
        switch (op) {
        case 0x0000: // no operation
        case 0x001C: // hilite mode
        case 0x001E: // default hilite
            break;
        case 0x0001: {
            OpaqueRgnHandle rgn;
            ok = ReadRegion(r_, rgn);
            if (ok && draw_) {
                OpaqueRgnHandle mapped;
                MapRegion(rgn, mapped);
                state_.clip = std::move(mapped);
            }
            break;
        }
        case 0x0002:
            ok = r_.PatternBE(state_.bkPat);
            break;
        case 0x0003: {
            int font = 0;
            ok = r_.S16(font);
            state_.txFont = SInt16(font);
            break;
        }
        case 0x0004: {
            UInt8 face = 0;
            ok = r_.U8(face);
            state_.txFace = face;
            break;
        }
        case 0x0005: {
            int mode = 0;
            ok = r_.S16(mode);
            state_.txMode = SInt16(mode);
            break;
        }
        case 0x0006: // extra space
            ok = r_.Skip(4);
            break;
        case 0x0007:
            ok = r_.PointBE(state_.pnSize);
            break;
        case 0x0008: {
            int mode = 0;
            ok = r_.S16(mode);
            state_.pnMode = SInt16(mode);
            break;
        }
        case 0x0009:
            ok = r_.PatternBE(state_.pnPat);
            break;
        case 0x000A:
            ok = r_.PatternBE(state_.fillPat);
            break;
        case 0x000B:
            ok = r_.PointBE(state_.ovSize);
            break;
        case 0x000C: {
            int dh = 0, dv = 0;
            ok = r_.S16(dh) && r_.S16(dv);
            state_.origin = Point{SInt16(state_.origin.v + dv), SInt16(state_.origin.h + dh)};
            break;
        }
        case 0x000D: {
            int size = 0;
            ok = r_.S16(size);
            state_.txSize = SInt16(size);
            break;
        }
        case 0x000E:
        case 0x000F: {
            UInt32 classic;
            ok = r_.U32(classic);
            if (ok && draw_) {
                // The eight classic colours, through the port so that the one table serves.
                OpaqueGrafPtr* port = gPort;
                const RGBColor saved = op == 0x000E ? port->fgColor : port->bgColor;
                if (op == 0x000E) {
                    ForeColor(SInt32(classic));
                    state_.fg = port->fgColor;
                    port->fgColor = saved;
                } else {
                    BackColor(SInt32(classic));
                    state_.bg = port->bgColor;
                    port->bgColor = saved;
                }
            }
            break;
        }
        case 0x0010: // text ratio: text is scaled with the picture instead
            ok = r_.Skip(8);
            break;
        case 0x0011: // version, again
            ok = r_.Skip(header_.version == 1 ? 1 : 2);
            break;
        case 0x0012:
            ok = ReadPixPat(r_, state_.pnPat);
            break;
        case 0x0013:
            ok = ReadPixPat(r_, state_.bkPat);
            break;
        case 0x0014:
            ok = ReadPixPat(r_, state_.fillPat);
            break;
        case 0x0015: // fractional pen position
        case 0x0016: // extra space for characters
            ok = r_.Skip(2);
            break;
        case 0x001A:
            ok = r_.ColorBE(state_.fg);
            break;
        case 0x001B:
            ok = r_.ColorBE(state_.bg);
            break;
        case 0x001D: // hilite colour
            ok = r_.Skip(6);
            break;
        case 0x001F:
            ok = r_.ColorBE(state_.op);
            break;
        case 0x0020:
        case 0x0021:
        case 0x0022:
        case 0x0023: {
            Point from = state_.pnLoc, to;
            if (op == 0x0020 || op == 0x0022)
                ok = r_.PointBE(from);
            if (ok && (op == 0x0020 || op == 0x0021)) {
                ok = r_.PointBE(to);
            } else if (ok) {
                int dh = 0, dv = 0;
                ok = r_.S8(dh) && r_.S8(dv);
                to = Point{SInt16(from.v + dv), SInt16(from.h + dh)};
            }
            if (!ok)
                break;
            state_.pnLoc = to;
            Count(&PictInfo::lineCount);
            if (draw_) {
                ApplyState();
                const Point a = MapP(from), b = MapP(to);
                MoveTo(a.h, a.v);
                LineTo(b.h, b.v);
            }
            break;
        }
        case 0x0028: {
            Point at;
            ok = r_.PointBE(at) && Text(at);
            break;
        }
        case 0x0029:
        case 0x002A: {
            UInt8 d = 0;
            ok = r_.U8(d);
            Point at = state_.txLoc;
            if (op == 0x0029)
                at.h = SInt16(at.h + d);
            else
                at.v = SInt16(at.v + d);
            ok = ok && Text(at);
            break;
        }
        case 0x002B: {
            UInt8 dh = 0, dv = 0;
            ok = r_.U8(dh) && r_.U8(dv) && Text(Point{SInt16(state_.txLoc.v + dv), SInt16(state_.txLoc.h + dh)});
            break;
        }
        case 0x002C: {
            // A font's name for the number the picture uses: the name picks the installed font.
            UInt16 length;
            const UInt8* data;
            ok = r_.U16(length) && r_.Bytes(data, length);
            if (ok && length >= 3 && data[2] <= length - 3) {
                SInt16 number;
                GetFNum(data + 2, &number);
                fontNumbers_[SInt16(LoadUInt16BE(data))] = number;
            }
            break;
        }
        case 0x00A0:
            ok = r_.Skip(2);
            Count(&PictInfo::commentCount);
            break;
        case 0x00A1: {
            UInt16 kind, length;
            ok = r_.U16(kind) && r_.U16(length) && r_.Skip(length);
            Count(&PictInfo::commentCount);
            break;
        }
        default:
            ok = header_.version == 2 || op < 0x0100 ? SkipReserved(r_, op) : r_.Fail();
            break;
        }
        if (!ok)
            return false;
    }
}

bool PictureData(PicHandle pic, const UInt8*& data, std::size_t& size) {
    if (pic == nullptr || *pic == nullptr)
        return false;
    const Size n = GetHandleSize(reinterpret_cast<Handle>(pic));
    if (n < 10)
        return false;
    data = reinterpret_cast<const UInt8*>(*pic);
    size = std::size_t(n);
    return true;
}

// Plays the picture: walks it (dst null) or draws it into the current port's dst. False when it cannot be read.
bool PlayPicture(const UInt8* data, std::size_t size, const Rect* dst, PictInfo* info, PictureHeader& header) {
    Reader r(data, size);
    if (!ReadHeader(r, header))
        return false;
    Player player(header, r, data + 10, dst != nullptr, dst, info);
    const bool ok = player.Run();
    header = player.Header();
    return ok;
}

// The port's state that playing a picture changes, put back afterwards.
struct SavedPortState {
    explicit SavedPortState(OpaqueGrafPtr& p)
        : port(p), fg(p.fgColor), bg(p.bgColor), op(p.opColor), pnPat(p.pnPat), bkPat(p.bkPat), pnLoc(p.pnLoc),
          pnSize(p.pnSize), pnMode(p.pnMode), txFont(p.txFont), txSize(p.txSize), txFace(p.txFace), txMode(p.txMode),
          clip(p.clip) {}
    ~SavedPortState() {
        port.fgColor = fg;
        port.bgColor = bg;
        port.opColor = op;
        port.pnPat = pnPat;
        port.bkPat = bkPat;
        port.pnLoc = pnLoc;
        port.pnSize = pnSize;
        port.pnMode = pnMode;
        port.txFont = txFont;
        port.txSize = txSize;
        port.txFace = txFace;
        port.txMode = txMode;
        port.clip = std::move(clip);
    }
    SavedPortState(const SavedPortState&) = delete;
    SavedPortState& operator=(const SavedPortState&) = delete;

    OpaqueGrafPtr& port;
    RGBColor fg, bg, op;
    Pattern pnPat, bkPat;
    Point pnLoc, pnSize;
    SInt16 pnMode, txFont, txSize;
    Style txFace;
    SInt16 txMode;
    OpaqueRgnHandle clip;
};

} // namespace
} // namespace qd

using namespace qd;

Rect* QDGetPictureBounds(PicHandle pic, Rect* frame) {
    *frame = Rect{0, 0, 0, 0};
    const UInt8* data;
    std::size_t size;
    if (PictureData(pic, data, size))
        *frame = Rect{LoadSInt16BE(data + 2), LoadSInt16BE(data + 4), LoadSInt16BE(data + 6), LoadSInt16BE(data + 8)};
    return frame;
}

void DrawPicture(PicHandle pic, const Rect* dstRect) {
    SetQDError(noErr);
    const UInt8* data;
    std::size_t size;
    if (dstRect == nullptr || !PictureData(pic, data, size)) {
        SetQDError(paramErr);
        return;
    }
    // The whole picture is read first: a damaged one draws nothing.
    PictureHeader header;
    if (!PlayPicture(data, size, nullptr, nullptr, header)) {
        SetQDError(paramErr);
        return;
    }
    if (gPort == nullptr || EmptyRect(dstRect))
        return;
    SavedPortState saved(*gPort);
    if (!PlayPicture(data, size, dstRect, nullptr, header))
        SetQDError(paramErr);
}

OSErr GetPictInfo(PicHandle pic, PictInfo* info, SInt16, SInt16, SInt16, SInt16) {
    const UInt8* data;
    std::size_t size;
    if (info == nullptr || !PictureData(pic, data, size))
        return paramErr;
    *info = PictInfo{};
    PictureHeader header;
    if (!PlayPicture(data, size, nullptr, info, header)) {
        *info = PictInfo{};
        return paramErr;
    }
    info->version = SInt16(header.version);
    info->hRes = header.hRes;
    info->vRes = header.vRes;
    info->sourceRect = header.space;
    return noErr;
}
