// The raster routines: painting areas and rows with a pattern and a transfer mode, lines and frames with the
// pen, and the copy engine under CopyBits, CopyDeepMask and DrawPicture. Each routine clips once to the
// surface and the clip region and then runs plain loops over rows, stepping by the row bytes.
#include "platform/quickdraw/QDInternal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qd {
namespace {

inline UInt32 Invert(UInt32 p) {
    return p ^ kPixelRGBMask;
}

// x / 255 rounded, exact for 0 <= x <= 255 × 255.
inline UInt32 Div255(UInt32 x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

inline UInt32 PatternModeIndex(SInt16 mode) {
    // The source modes given to the pen act as the pattern modes of the same number plus 8.
    return UInt32(mode & 7);
}

// Sixteen bytes at a time where the processor has the vectors: erasing a window the size of a print-resolution
// picture before its picture is drawn over it is a fill of megabytes.
void FillPixels(UInt32* p, int n, UInt32 value) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(value));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
#endif
    for (; i < n; ++i)
        p[i] = value;
}

void PaintSpan(const Surface& s, int y, int x0, int x1, const Paint& paint) {
    UInt32* p = s.At(x0, y);
    const int n = x1 - x0;
    const UInt32 modeIndex = (paint.mode >= 0 && paint.mode < 16) ? PatternModeIndex(paint.mode) : 0;
    const UInt32 op = modeIndex & 3; // copy, or, xor, bic
    const bool notPattern = (modeIndex & 4) != 0;
    UInt8 bits = paint.pat.pat[y & 7];
    if (notPattern)
        bits = UInt8(~bits);
    if (bits == 0xFF || bits == 0x00) {
        const bool on = bits == 0xFF;
        switch (op) {
        case 0:
            FillPixels(p, n, on ? paint.fg : paint.bg);
            break;
        case 1:
            if (on)
                FillPixels(p, n, paint.fg);
            break;
        case 2:
            if (on)
                for (int i = 0; i < n; ++i)
                    p[i] = Invert(p[i]);
            break;
        default:
            if (on)
                FillPixels(p, n, paint.bg);
            break;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i;
        const bool on = ((bits >> (7 - (x & 7))) & 1) != 0;
        switch (op) {
        case 0:
            p[i] = on ? paint.fg : paint.bg;
            break;
        case 1:
            if (on)
                p[i] = paint.fg;
            break;
        case 2:
            if (on)
                p[i] = Invert(p[i]);
            break;
        default:
            if (on)
                p[i] = paint.bg;
            break;
        }
    }
}

bool ClipToSurface(const Surface& s, Rect& r) {
    return SectRect(&r, &s.bounds, &r);
}

} // namespace

bool SurfaceOf(const BitMap* bits, Surface& surface) {
    if (bits == nullptr || bits->baseAddr == nullptr || (bits->rowBytes & kPixMapFlag) == 0)
        return false;
    if (static_cast<const PixMap*>(bits)->pixelSize != 32)
        return false;
    surface.base = reinterpret_cast<UInt8*>(bits->baseAddr);
    surface.rowBytes = SInt32(bits->rowBytes & kRowBytesMask);
    surface.bounds = bits->bounds;
    return !EmptyRect(&surface.bounds);
}

bool CurrentTarget(Target& target, bool penDrawing) {
    OpaqueGrafPtr* port = gPort;
    if (port == nullptr)
        return false;
    target.port = port;
    target.clip = &port->clip;
    target.recorder = port->recorder.get();
    if (target.recorder != nullptr) {
        target.surface = RecorderSurface(*target.recorder);
        return true;
    }
    if (penDrawing && port->pnVis < 0)
        return false;
    return SurfaceOf(&port->pixMap, target.surface);
}

void NoteDrawn(Target& target, const Rect& area) {
    if (target.recorder != nullptr && !EmptyRect(&area))
        RecorderNote(*target.recorder, area);
}

Paint PenPaint(const OpaqueGrafPtr& port) {
    SInt16 mode = port.pnMode;
    if (mode < 0 || mode >= 16)
        mode = patCopy; // the arithmetic modes are for copies; the pen paints them as patCopy
    return Paint{port.pnPat, mode, ColorPixel(port.fgColor), ColorPixel(port.bgColor)};
}

Paint ErasePaint(const OpaqueGrafPtr& port) {
    return Paint{port.bkPat, patCopy, ColorPixel(port.fgColor), ColorPixel(port.bgColor)};
}

Paint InvertPaint(const OpaqueGrafPtr& port) {
    Pattern black;
    GetQDGlobalsBlack(&black);
    return Paint{black, patXor, ColorPixel(port.fgColor), ColorPixel(port.bgColor)};
}

void PaintArea(Target& target, const Rect& r, const Paint& paint) {
    Rect area = r;
    if (!ClipToSurface(target.surface, area))
        return;
    NoteDrawn(target, area);
    for (int y = area.top; y < area.bottom; ++y)
        ClipSpan(target.clip, y, area.left, area.right,
                 [&](int row, int a, int b) { PaintSpan(target.surface, row, a, b, paint); });
}

void PaintRows(Target& target, int top, const std::vector<RowSpan>& spans, const Paint& paint) {
    const Rect& b = target.surface.bounds;
    Rect drawn{0, 0, 0, 0};
    bool any = false;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int y = top + int(i);
        if (y < b.top || y >= b.bottom)
            continue;
        const int x0 = std::max(spans[i].x0, int(b.left));
        const int x1 = std::min(spans[i].x1, int(b.right));
        if (x0 >= x1)
            continue;
        Rect row{SInt16(y), SInt16(x0), SInt16(y + 1), SInt16(x1)};
        if (any)
            UnionRect(&drawn, &row, &drawn);
        else
            drawn = row;
        any = true;
        ClipSpan(target.clip, y, x0, x1, [&](int r, int a, int c) { PaintSpan(target.surface, r, a, c, paint); });
    }
    if (any)
        NoteDrawn(target, drawn);
}

// The copy engine

bool CopyModeSupported(SInt16 mode) {
    switch (mode) {
    case srcCopy:
    case ditherCopy:
    case notSrcCopy:
    case srcOr:
    case srcXor:
    case srcBic:
    case transparent:
    case blend:
    case addPin:
    case addOver:
    case subPin:
    case addMax:
    case subOver:
    case adMin:
        return true;
    default:
        return (mode & ditherCopy) != 0 && CopyModeSupported(SInt16(mode & ~ditherCopy));
    }
}

namespace {

// One pixel of each transfer mode. The copy loops are instantiated once per mode, so that the choice of mode
// is made once per copy and the loops over a row stay plain enough for the compiler to vectorise.
template <class F> inline UInt32 PerChannel(UInt32 s, UInt32 d, F&& f) {
    return ARGBPixel(0xFF, UInt8(f(PixelRed(s), PixelRed(d), 0)), UInt8(f(PixelGreen(s), PixelGreen(d), 1)),
                     UInt8(f(PixelBlue(s), PixelBlue(d), 2)));
}

struct SrcCopyOp {
    UInt32 operator()(UInt32 s, UInt32) const { return s; }
};
struct NotSrcCopyOp {
    UInt32 operator()(UInt32 s, UInt32) const { return Invert(s) | kPixelAlphaMask; }
};
// The boolean modes on direct pixels, where black is all zeros: a black source pixel paints the destination
// black (srcOr), inverts it (srcXor) or paints it white (srcBic), a white one leaves it, and other colours act
// bit by bit, as QuickDraw's did on direct-colour devices.
struct SrcOrOp {
    UInt32 operator()(UInt32 s, UInt32 d) const { return (d & s & kPixelRGBMask) | kPixelAlphaMask; }
};
struct SrcXorOp {
    UInt32 operator()(UInt32 s, UInt32 d) const { return ((d ^ ~s) & kPixelRGBMask) | kPixelAlphaMask; }
};
struct SrcBicOp {
    UInt32 operator()(UInt32 s, UInt32 d) const { return ((d | ~s) & kPixelRGBMask) | kPixelAlphaMask; }
};
struct TransparentOp {
    UInt32 bgRGB;
    UInt32 operator()(UInt32 s, UInt32 d) const { return (s & kPixelRGBMask) == bgRGB ? d : s; }
};
struct BlendOp {
    UInt32 w[3];
    UInt32 operator()(UInt32 s, UInt32 d) const {
        return PerChannel(s, d, [&](UInt32 a, UInt32 b, int c) { return Div255(a * w[c] + b * (255 - w[c])); });
    }
};
struct AddPinOp {
    UInt32 lim[3];
    UInt32 operator()(UInt32 s, UInt32 d) const {
        return PerChannel(s, d, [&](UInt32 a, UInt32 b, int c) { return std::min(a + b, lim[c]); });
    }
};
struct SubPinOp {
    UInt32 lim[3];
    UInt32 operator()(UInt32 s, UInt32 d) const {
        return PerChannel(s, d,
                          [&](UInt32 a, UInt32 b, int c) { return UInt32(std::max(int(b) - int(a), int(lim[c]))); });
    }
};
struct AddOverOp {
    UInt32 operator()(UInt32 s, UInt32 d) const {
        return PerChannel(s, d, [](UInt32 a, UInt32 b, int) { return (a + b) & 0xFF; });
    }
};
struct SubOverOp {
    UInt32 operator()(UInt32 s, UInt32 d) const {
        return PerChannel(s, d, [](UInt32 a, UInt32 b, int) { return (b - a) & 0xFF; });
    }
};
struct AddMaxOp {
    UInt32 operator()(UInt32 s, UInt32 d) const {
        return PerChannel(s, d, [](UInt32 a, UInt32 b, int) { return std::max(a, b); });
    }
};
struct AdMinOp {
    UInt32 operator()(UInt32 s, UInt32 d) const {
        return PerChannel(s, d, [](UInt32 a, UInt32 b, int) { return std::min(a, b); });
    }
};

// The mask's grey mixes r (the result of the mode) with d channel by channel: black gives r, white d. The
// alpha byte goes by the mask's green, the channel that weighs most in a grey.
inline UInt32 MaskWeights(UInt32 m) {
    return (m & kPixelRGBMask) | ARGBPixel(PixelGreen(m), 0, 0, 0);
}

inline UInt8 MixByte(UInt32 r, UInt32 d, UInt32 w) {
    // All in 16 bits: 255 × 255 + 128 fits, and the machine multiplies 16-bit lanes natively.
    const UInt16 x = UInt16(UInt16(r * UInt16(255 - w)) + UInt16(d * w) + 128);
    return UInt8((x + (x >> 8)) >> 8);
}

inline UInt32 MixByMask(UInt32 r, UInt32 d, UInt32 m) {
    const UInt32 w = MaskWeights(m);
    return ARGBPixel(
        MixByte(PixelAlpha(r), PixelAlpha(d), PixelAlpha(w)), MixByte(PixelRed(r), PixelRed(d), PixelRed(w)),
        MixByte(PixelGreen(r), PixelGreen(d), PixelGreen(w)), MixByte(PixelBlue(r), PixelBlue(d), PixelBlue(w)));
}

// MixByMask of a source-copy row: the weights of 16 pixels first, then every byte of them in one plain loop,
// so that the compiler vectorises both.
void MixRowByMask(const UInt32* __restrict s, UInt32* __restrict d, const UInt32* __restrict m, int n) {
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        UInt32 w[kBlock];
        for (int k = 0; k < kBlock; ++k)
            w[k] = MaskWeights(m[i + k]);
        const auto* __restrict sb = reinterpret_cast<const UInt8*>(s + i);
        auto* __restrict db = reinterpret_cast<UInt8*>(d + i);
        const auto* wb = reinterpret_cast<const UInt8*>(w);
        for (int j = 0; j < 4 * kBlock; ++j)
            db[j] = MixByte(sb[j], db[j], wb[j]);
    }
    for (; i < n; ++i)
        d[i] = MixByMask(s[i], d[i], m[i]);
}

// The source position of every destination position in [from, to) along one axis, as an offset from the
// source bounds' start lo, with the first and last + 1 destination positions whose source lies inside [lo,
// hi). The map is monotonic, so those positions form one run and the loops over it never test bounds.
struct AxisMap {
    std::vector<int> map;
    int first = 0;
    int last = 0;
};

void BuildAxis(int dstStart, int dstLength, int srcStart, int srcLength, int from, int to, int lo, int hi,
               AxisMap& axis) {
    axis.map.resize(std::size_t(std::max(0, to - from)));
    axis.first = to;
    axis.last = from;
    for (int x = from; x < to; ++x) {
        const int s = srcStart + int((long long)(x - dstStart) * srcLength / dstLength);
        axis.map[std::size_t(x - from)] = s - lo;
        if (s >= lo && s < hi) {
            axis.first = std::min(axis.first, x);
            axis.last = std::max(axis.last, x + 1);
        }
    }
}

// The plan of one copy: which destination pixels are drawn and where each takes its source and mask pixel.
struct CopyPlan {
    AxisMap xs, ys, mxs, mys;
    Rect area{};
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool unscaledX = false;
    bool unscaledMaskX = false;
};

// False when nothing is to be drawn.
bool PlanCopy(const CopyJob& job, CopyPlan& plan) {
    const Rect& sr = job.srcRect;
    const Rect& dr = job.dstRect;
    const int srcW = sr.right - sr.left, srcH = sr.bottom - sr.top;
    const int dstW = dr.right - dr.left, dstH = dr.bottom - dr.top;
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0)
        return false;
    Rect& area = plan.area;
    area = dr;
    if (!SectRect(&area, &job.dst.bounds, &area))
        return false;
    const Rect& sb = job.src.bounds;
    BuildAxis(dr.left, dstW, sr.left, srcW, area.left, area.right, sb.left, sb.right, plan.xs);
    BuildAxis(dr.top, dstH, sr.top, srcH, area.top, area.bottom, sb.top, sb.bottom, plan.ys);
    plan.x0 = plan.xs.first;
    plan.x1 = plan.xs.last;
    plan.y0 = plan.ys.first;
    plan.y1 = plan.ys.last;
    plan.unscaledX = srcW == dstW;
    if (job.mask != nullptr) {
        const Rect& mr = job.maskRect;
        const Rect& mb = job.mask->bounds;
        const int mw = mr.right - mr.left, mh = mr.bottom - mr.top;
        if (mw <= 0 || mh <= 0)
            return false;
        BuildAxis(dr.left, dstW, mr.left, mw, area.left, area.right, mb.left, mb.right, plan.mxs);
        BuildAxis(dr.top, dstH, mr.top, mh, area.top, area.bottom, mb.top, mb.bottom, plan.mys);
        plan.x0 = std::max(plan.x0, plan.mxs.first);
        plan.x1 = std::min(plan.x1, plan.mxs.last);
        plan.y0 = std::max(plan.y0, plan.mys.first);
        plan.y1 = std::min(plan.y1, plan.mys.last);
        plan.unscaledMaskX = mw == dstW;
    }
    return plan.x0 < plan.x1 && plan.y0 < plan.y1;
}

template <class Op> void RunPlan(const CopyJob& job, const CopyPlan& plan, Op op) {
    const Rect& sb = job.src.bounds;
    const bool masked = job.mask != nullptr;
    const bool sameBuffer = job.src.base == job.dst.base;
    std::vector<UInt32> rowCopy;
    // A copy within one picture that scales vertically can read a row it has already written whichever way it
    // runs, so it reads from a scratch copy of the source rows it needs.
    std::vector<UInt32> scratch;
    int scratchTop = 0;
    const std::size_t rowWidth = std::size_t(sb.right - sb.left);
    if (sameBuffer && job.srcRect.bottom - job.srcRect.top != job.dstRect.bottom - job.dstRect.top) {
        const auto rows = std::minmax_element(plan.ys.map.begin() + (plan.y0 - plan.area.top),
                                              plan.ys.map.begin() + (plan.y1 - plan.area.top));
        scratchTop = *rows.first;
        scratch.resize(std::size_t(*rows.second - scratchTop + 1) * rowWidth);
        for (int r = scratchTop; r <= *rows.second; ++r)
            std::memcpy(scratch.data() + std::size_t(r - scratchTop) * rowWidth, job.src.Row(sb.top + r), rowWidth * 4);
    }
    auto doRow = [&](int y) {
        const std::size_t iy = std::size_t(y - plan.area.top);
        const UInt32* srcRow = job.src.Row(sb.top + plan.ys.map[iy]);
        const UInt32* maskRow = masked ? job.mask->Row(job.mask->bounds.top + plan.mys.map[iy]) : nullptr;
        if (!scratch.empty()) {
            srcRow = scratch.data() + std::size_t(plan.ys.map[iy] - scratchTop) * rowWidth;
        } else if (sameBuffer) {
            // Copying within one picture: read the source row before writing any of it.
            rowCopy.assign(srcRow, srcRow + (sb.right - sb.left));
            srcRow = rowCopy.data();
        }
        ClipSpan(job.clip, y, plan.x0, plan.x1, [&](int row, int a, int b) {
            UInt32* __restrict d = job.dst.At(a, row);
            const int n = b - a;
            const std::size_t i0 = std::size_t(a - plan.area.left);
            const int* xm = plan.xs.map.data() + i0;
            if (!masked) {
                if (plan.unscaledX) {
                    const UInt32* __restrict s = srcRow + xm[0];
                    if constexpr (std::is_same_v<Op, SrcCopyOp>)
                        std::memmove(d, s, std::size_t(n) * 4);
                    else
                        for (int i = 0; i < n; ++i)
                            d[i] = op(s[i], d[i]);
                } else {
                    for (int i = 0; i < n; ++i)
                        d[i] = op(srcRow[xm[i]], d[i]);
                }
                return;
            }
            const int* mxm = plan.mxs.map.data() + i0;
            if (plan.unscaledX && plan.unscaledMaskX) {
                const UInt32* __restrict s = srcRow + xm[0];
                const UInt32* __restrict m = maskRow + mxm[0];
                if constexpr (std::is_same_v<Op, SrcCopyOp>)
                    MixRowByMask(s, d, m, n);
                else
                    for (int i = 0; i < n; ++i)
                        d[i] = MixByMask(op(s[i], d[i]), d[i], m[i]);
            } else {
                for (int i = 0; i < n; ++i)
                    d[i] = MixByMask(op(srcRow[xm[i]], d[i]), d[i], maskRow[mxm[i]]);
            }
        });
    };
    // Within one picture, a copy downwards runs from the bottom row up, so that no source row is overwritten
    // before it is read.
    if (sameBuffer && job.srcRect.top < job.dstRect.top)
        for (int y = plan.y1 - 1; y >= plan.y0; --y)
            doRow(y);
    else
        for (int y = plan.y0; y < plan.y1; ++y)
            doRow(y);
}

} // namespace

bool RunCopy(const CopyJob& job) {
    if (!CopyModeSupported(job.mode))
        return false;
    CopyPlan plan;
    if (!PlanCopy(job, plan))
        return true;
    const SInt16 mode = (job.mode & ditherCopy) != 0 ? SInt16(job.mode & ~ditherCopy) : job.mode;
    const UInt32 op[3] = {Hi(job.opColor.red), Hi(job.opColor.green), Hi(job.opColor.blue)};
    switch (mode) {
    case srcCopy:
        RunPlan(job, plan, SrcCopyOp{});
        break;
    case notSrcCopy:
        RunPlan(job, plan, NotSrcCopyOp{});
        break;
    case srcOr:
        RunPlan(job, plan, SrcOrOp{});
        break;
    case srcXor:
        RunPlan(job, plan, SrcXorOp{});
        break;
    case srcBic:
        RunPlan(job, plan, SrcBicOp{});
        break;
    case transparent:
        RunPlan(job, plan, TransparentOp{job.bg & kPixelRGBMask});
        break;
    case blend:
        RunPlan(job, plan, BlendOp{{op[0], op[1], op[2]}});
        break;
    case addPin:
        RunPlan(job, plan, AddPinOp{{op[0], op[1], op[2]}});
        break;
    case subPin:
        RunPlan(job, plan, SubPinOp{{op[0], op[1], op[2]}});
        break;
    case addOver:
        RunPlan(job, plan, AddOverOp{});
        break;
    case subOver:
        RunPlan(job, plan, SubOverOp{});
        break;
    case addMax:
        RunPlan(job, plan, AddMaxOp{});
        break;
    case adMin:
        RunPlan(job, plan, AdMinOp{});
        break;
    default:
        return false;
    }
    return true;
}

} // namespace qd

using namespace qd;

namespace {

// The pen hangs below and to the right of each point of the line, so row r is covered by the points of rows
// r - ph + 1 to r. Along a line both coordinates only ever move one way, so those points' extent is set by the
// two end rows of that window: each row costs the same whatever the pen's height, and only the rows of the
// surface are made.
void StrokeLine(Target& t, const OpaqueGrafPtr& port, Point from, Point to) {
    const int pw = port.pnSize.h, ph = port.pnSize.v;
    if (pw <= 0 || ph <= 0)
        return;
    int x = from.h, y = from.v;
    const int x1 = to.h, y1 = to.v;
    const int lineTop = std::min(y, y1);
    const int lineBottom = std::max(y, y1); // inclusive
    std::vector<int> minX(std::size_t(lineBottom - lineTop + 1), INT_MAX), maxX(minX.size(), INT_MIN);
    // Bresenham from end to end, both ends included.
    const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        const std::size_t row = std::size_t(y - lineTop);
        minX[row] = std::min(minX[row], x);
        maxX[row] = std::max(maxX[row], x);
        if (x == x1 && y == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    const int top = std::max(lineTop, int(t.surface.bounds.top));
    const int bottom = std::min(lineBottom + ph, int(t.surface.bounds.bottom));
    if (top >= bottom)
        return;
    std::vector<RowSpan> spans(std::size_t(bottom - top), RowSpan{0, 0});
    for (int r = top; r < bottom; ++r) {
        const int lo = std::max(r - ph + 1, lineTop) - lineTop, hi = std::min(r, lineBottom) - lineTop;
        if (lo > hi)
            continue;
        spans[std::size_t(r - top)] = RowSpan{std::min(minX[std::size_t(lo)], minX[std::size_t(hi)]),
                                              std::max(maxX[std::size_t(lo)], maxX[std::size_t(hi)]) + pw};
    }
    PaintRows(t, top, spans, PenPaint(port));
}

// The four sides of a frame as rectangles that do not overlap, so that an exclusive-or pen draws each pixel
// once.
void FrameArea(Target& t, const Rect& r, const Paint& paint, Point pen) {
    if (EmptyRect(&r))
        return;
    const int pw = pen.h, ph = pen.v;
    if (pw <= 0 || ph <= 0)
        return;
    if (r.right - r.left <= 2 * pw || r.bottom - r.top <= 2 * ph) {
        PaintArea(t, r, paint);
        return;
    }
    PaintArea(t, Rect{r.top, r.left, SInt16(r.top + ph), r.right}, paint);
    PaintArea(t, Rect{SInt16(r.bottom - ph), r.left, r.bottom, r.right}, paint);
    PaintArea(t, Rect{SInt16(r.top + ph), r.left, SInt16(r.bottom - ph), SInt16(r.left + pw)}, paint);
    PaintArea(t, Rect{SInt16(r.top + ph), SInt16(r.right - pw), SInt16(r.bottom - ph), r.right}, paint);
}

void PaintRegion(RgnHandle rgn, bool pen, const Paint* given, int which) {
    Target t;
    if (rgn == nullptr || !CurrentTarget(t, pen))
        return;
    Paint paint = which == 0 ? PenPaint(*t.port) : ErasePaint(*t.port);
    if (given != nullptr)
        paint = *given;
    for (const Band& band : rgn->bands)
        for (std::size_t i = 0; i + 1 < band.xs.size(); i += 2)
            PaintArea(t, Rect{SInt16(band.top), SInt16(band.xs[i]), SInt16(band.bottom), SInt16(band.xs[i + 1])},
                      paint);
}

Paint FillPaint(const OpaqueGrafPtr& port, const Pattern& pat) {
    return Paint{pat, patCopy, ColorPixel(port.fgColor), ColorPixel(port.bgColor)};
}

} // namespace

void LineTo(SInt16 h, SInt16 v) {
    OpaqueGrafPtr* port = gPort;
    if (port == nullptr)
        return;
    const Point from = port->pnLoc;
    port->pnLoc = Point{v, h};
    Target t;
    if (CurrentTarget(t, true))
        StrokeLine(t, *port, from, port->pnLoc);
}

void Line(SInt16 dh, SInt16 dv) {
    if (gPort != nullptr)
        LineTo(SInt16(gPort->pnLoc.h + dh), SInt16(gPort->pnLoc.v + dv));
}

void FrameRect(const Rect* r) {
    Target t;
    if (r != nullptr && CurrentTarget(t, true))
        FrameArea(t, *r, PenPaint(*t.port), t.port->pnSize);
}

void PaintRect(const Rect* r) {
    Target t;
    if (r != nullptr && CurrentTarget(t, true))
        PaintArea(t, *r, PenPaint(*t.port));
}

void EraseRect(const Rect* r) {
    Target t;
    if (r != nullptr && CurrentTarget(t, true))
        PaintArea(t, *r, ErasePaint(*t.port));
}

void InvertRect(const Rect* r) {
    Target t;
    if (r != nullptr && CurrentTarget(t, true))
        PaintArea(t, *r, InvertPaint(*t.port));
}

void FillRect(const Rect* r, const Pattern* pat) {
    Target t;
    if (r != nullptr && pat != nullptr && CurrentTarget(t, true))
        PaintArea(t, *r, FillPaint(*t.port, *pat));
}

void PaintRgn(RgnHandle rgn) {
    PaintRegion(rgn, true, nullptr, 0);
}
void EraseRgn(RgnHandle rgn) {
    PaintRegion(rgn, true, nullptr, 1);
}

void InvertRgn(RgnHandle rgn) {
    if (gPort == nullptr)
        return;
    Paint paint = InvertPaint(*gPort);
    PaintRegion(rgn, true, &paint, 0);
}

void FillRgn(RgnHandle rgn, const Pattern* pat) {
    if (gPort == nullptr || pat == nullptr)
        return;
    Paint paint = FillPaint(*gPort, *pat);
    PaintRegion(rgn, true, &paint, 0);
}

void SetCPixel(SInt16 h, SInt16 v, const RGBColor* color) {
    Target t;
    if (color == nullptr || !CurrentTarget(t, false))
        return;
    Point pt{v, h};
    if (!PtInRect(pt, &t.surface.bounds))
        return;
    ClipSpan(t.clip, v, h, h + 1, [&](int y, int x, int) { *t.surface.At(x, y) = ColorPixel(*color); });
    NoteDrawn(t, Rect{v, h, SInt16(v + 1), SInt16(h + 1)});
}

void GetCPixel(SInt16 h, SInt16 v, RGBColor* color) {
    *color = RGBColor{0, 0, 0};
    Surface s;
    if (gPort == nullptr || !SurfaceOf(&gPort->pixMap, s))
        return;
    Point pt{v, h};
    if (PtInRect(pt, &s.bounds))
        *color = PixelColor(*s.At(h, v));
}

namespace {

// The destination of a copy: the current port's pixels (or the picture open on it) when the bitmap is the
// current port's, with that port's clip; any other bitmap unclipped.
bool CopyDestination(const BitMap* dstBits, const Rect& dstRect, CopyJob& job, Target& target, bool& toPort) {
    toPort = gPort != nullptr && dstBits == &gPort->pixMap;
    if (toPort) {
        if (!CurrentTarget(target, false))
            return false;
        job.dst = target.surface;
        job.clip = target.clip;
        Rect drawn = dstRect;
        if (SectRect(&drawn, &job.dst.bounds, &drawn))
            NoteDrawn(target, drawn);
        return true;
    }
    return SurfaceOf(dstBits, job.dst);
}

void RunClippedCopy(CopyJob& job, RgnHandle maskRgn) {
    job.bg = gPort != nullptr ? ColorPixel(gPort->bgColor) : ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF);
    job.opColor = gPort != nullptr ? gPort->opColor : RGBColor{0x8000, 0x8000, 0x8000};
    OpaqueRgnHandle combined;
    if (maskRgn != nullptr) {
        if (job.clip != nullptr) {
            CombineRegions(*job.clip, *maskRgn, RegionOp::kSect, combined);
            job.clip = &combined;
        } else {
            job.clip = maskRgn;
        }
    }
    if (!RunCopy(job))
        SetQDError(paramErr);
}

} // namespace

void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect, SInt16 mode,
              RgnHandle maskRgn) {
    SetQDError(noErr);
    CopyJob job;
    if (srcRect == nullptr || dstRect == nullptr || !SurfaceOf(srcBits, job.src) || !CopyModeSupported(mode)) {
        SetQDError(paramErr);
        return;
    }
    job.srcRect = *srcRect;
    job.dstRect = *dstRect;
    job.mode = mode;
    Target target;
    bool toPort = false;
    if (!CopyDestination(dstBits, *dstRect, job, target, toPort)) {
        SetQDError(paramErr);
        return;
    }
    RunClippedCopy(job, maskRgn);
}

void CopyDeepMask(const BitMap* srcBits, const BitMap* maskBits, const BitMap* dstBits, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, SInt16 mode, RgnHandle maskRgn) {
    SetQDError(noErr);
    CopyJob job;
    Surface mask;
    if (srcRect == nullptr || maskRect == nullptr || dstRect == nullptr || !SurfaceOf(srcBits, job.src) ||
        !SurfaceOf(maskBits, mask) || !CopyModeSupported(mode)) {
        SetQDError(paramErr);
        return;
    }
    job.srcRect = *srcRect;
    job.dstRect = *dstRect;
    job.mode = mode;
    job.mask = &mask;
    job.maskRect = *maskRect;
    Target target;
    bool toPort = false;
    if (!CopyDestination(dstBits, *dstRect, job, target, toPort)) {
        SetQDError(paramErr);
        return;
    }
    RunClippedCopy(job, maskRgn);
}
