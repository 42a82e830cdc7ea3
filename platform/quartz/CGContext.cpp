// Graphics contexts over ports, on cairo. The context draws into a cairo image of the port's size; the port's
// pixels are converted into it only where an operation is about to draw (the smallest rectangle holding all
// such areas), and only the pixels drawn over are written back when the context is flushed. Quartz's user space
// (origin bottom-left, y up) is cairo's user space under a base transform that turns it upside down into the
// port's rows. Fill and stroke colours and the interpolation quality are Quartz's own state, kept beside
// cairo's (which holds the transform, the clip, the line width, the dashes, caps and joins).
#include "platform/quartz/QuartzInternal.h"

#include "platform/quickdraw/QDOffscreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>

namespace {

// A rectangle of device pixels, [x0, x1) × [y0, y1).
struct Area {
    // The zero defaults make a fresh Area empty, which is how `converted` and `dirty` start out
    // and what a flush resets them to.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Contains(const Area& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

// The smallest rectangle holding both. An empty side is left out of the minimum and maximum:
// otherwise the default (0,0,0,0) joined with [50,60)×[50,60) would stretch back to the origin and
// take in 3,600 pixels instead of 100.
Area Union(const Area& a, const Area& b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return Area{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Rectangles that don't meet give inverted edges; these are turned into the plain zero Area, so
// callers get one form of empty.
Area Intersect(const Area& a, const Area& b) {
    Area r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.Empty() ? Area{} : r;
}

// The pixel memory of the last context released, kept for the next one: a page's context needs tens of
// megabytes, and fresh memory costs a page fault for every 4 KB the context draws on.
struct SpareMemory {
    // Held while `pixels` and `count` are looked at or changed, so that contexts made and released
    // on different threads don't get the same block.
    std::mutex lock;
    std::unique_ptr<std::uint32_t[]> pixels;
    std::size_t count = 0;
};

SpareMemory& Spare() {
    static SpareMemory spare;
    return spare;
}

// Hands out the spare block if it is large enough but at most twice the size asked for: a request
// for 1,000,000 pixels takes a spare of 1,500,000 but leaves one of 3,000,000 where it is. The
// pixels hold leftovers from earlier use or are uninitialised, so nothing may read them before
// TakeIn has filled them.
std::unique_ptr<std::uint32_t[]> TakePixels(std::size_t count) {
    SpareMemory& spare = Spare();
    {
        std::lock_guard guard(spare.lock);
        if (spare.pixels != nullptr && spare.count >= count && spare.count <= 2 * count) {
            spare.count = 0;
            // The move leaves the spare null, so the next caller allocates until a block is given
            // back.
            return std::move(spare.pixels);
        }
    }
    // Allocated after the lock is released. On failure the result is null rather than an
    // exception, which CreateCGContextForPort reports as memFullErr.
    return std::unique_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[count]);
}

// Keeps one block: the previous spare is freed when it is replaced. The count is the releasing
// context's width × height, which may be less than the block really holds if TakePixels had handed
// it a larger spare, but is never more.
void GiveBackPixels(std::unique_ptr<std::uint32_t[]> pixels, std::size_t count) {
    SpareMemory& spare = Spare();
    std::lock_guard guard(spare.lock);
    spare.pixels = std::move(pixels);
    spare.count = count;
}

// The part of the graphics state that cairo doesn't hold, starting as opaque black for both
// colours. cairo has a single source for filling and stroking, so the two colours wait here until
// a drawing operation sets one of them.
struct GState {
    double fill[4] = {0, 0, 0, 1};
    double stroke[4] = {0, 0, 0, 1};
    CGInterpolationQuality quality = kCGInterpolationDefault;
};

} // namespace

// Two rules tie the fields together. `dirty` lies within `converted`, because Drawing takes an
// area in before adding it to `dirty`; and `saved` is as deep as the stack of states
// CGContextSaveGState has pushed in cairo.
struct CGContext {
    // The creator owns the first reference.
    int references = 1;
    CGrafPtr port = nullptr;
    std::uint8_t* base = nullptr; // the port's pixels
    // The step between the port's rows in bytes. Rows of cairo's copy are instead exactly `width`
    // pixels apart, so the two sides need their own offsets.
    std::ptrdiff_t rowBytes = 0;
    int width = 0, height = 0;
    // Meaningful only inside `converted`. The surface draws straight into this memory, so it has
    // to outlive the surface.
    std::unique_ptr<std::uint32_t[]> pixels; // cairo's copy
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Area converted; // where the copy holds the port's pixels
    Area dirty;     // where cairo drew since the last flush
    GState state;
    std::vector<GState> saved;

    Area Whole() const { return Area{0, 0, width, height}; }
};

namespace {

// The device pixels an area of user space covers, a pixel wider on every side for antialiasing, within the
// clip and the port.
Area DeviceArea(CGContextRef c, double ux0, double uy0, double ux1, double uy1) {
    // All four corners are transformed, not just two opposite ones, because under a rotation any
    // of them can be the outermost.
    double xs[4] = {ux0, ux1, ux0, ux1}, ys[4] = {uy0, uy0, uy1, uy1};
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(c->cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    // std::min and std::max keep their first argument when the second is NaN, so coordinates that
    // are all NaN leave the starting values inverted and end here as an empty area.
    if (!(minX <= maxX && minY <= maxY))
        return Area{};
    // Converting a double outside int's range is undefined, so huge coordinates are cut off first;
    // the limit also leaves room for the extra pixel.
    auto clampInt = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    // Device x from 10.2 to 20.5 gives [9, 22): rounded outward to 10 and 21, then one pixel more
    // on either side.
    Area a{clampInt(std::floor(minX)) - 1, clampInt(std::floor(minY)) - 1, clampInt(std::ceil(maxX)) + 1,
           clampInt(std::ceil(maxY)) + 1};
    return Intersect(a, c->Whole());
}

// cairo reports the clip's extents in user space, so they are mapped back to the device. The
// result is a bounding box and can be larger than the clip itself, notably under a rotation; cairo
// still does the exact clipping.
Area ClipArea(CGContextRef c) {
    double x0, y0, x1, y1;
    cairo_clip_extents(c->cr, &x0, &y0, &x1, &y1);
    return DeviceArea(c, x0, y0, x1, y1);
}

// Brings the port's pixels of the area into cairo's copy, where they are not there yet.
void TakeIn(CGContextRef c, const Area& area) {
    if (area.Empty() || c->converted.Contains(area))
        return;
    // `converted` has to stay a single rectangle, so it grows to the box around both areas, and
    // the pixels in between are converted too.
    const Area grown = Union(c->converted, area);
    // cairo must finish pending drawing before its memory is written to directly, and be told
    // afterwards which pixels changed.
    cairo_surface_flush(c->surface);
    auto convert = [&](const Area& a) {
        if (a.Empty())
            return;
        quartz::PortRowsToCairo(c->base + a.y0 * c->rowBytes + 4 * a.x0, c->rowBytes,
                                c->pixels.get() + std::ptrdiff_t(a.y0) * c->width + a.x0, c->width, a.x1 - a.x0,
                                a.y1 - a.y0);
        cairo_surface_mark_dirty_rectangle(c->surface, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
    };
    // The old rectangle is left out, since it may hold drawing not yet written back, which the
    // port's pixels would overwrite. The rest is cut into four strips: with old [10,20)×[10,20)
    // and grown [10,40)×[0,20), above is [10,40)×[0,10), right is [20,40)×[10,20), and the other
    // two are empty.
    const Area& old = c->converted;
    if (old.Empty()) {
        convert(grown);
    } else {
        convert(Area{grown.x0, grown.y0, grown.x1, old.y0}); // above
        convert(Area{grown.x0, old.y1, grown.x1, grown.y1}); // below
        convert(Area{grown.x0, old.y0, old.x0, old.y1});     // left
        convert(Area{old.x1, old.y0, grown.x1, old.y1});     // right
    }
    // Set last, because `old` refers to this very field.
    c->converted = grown;
}

// Runs a drawing operation that touches at most `area`.
template <class Draw> void Drawing(CGContextRef c, Area area, Draw&& draw) {
    // Cutting to the clip keeps a large path under a small clip from converting pixels that cannot
    // change.
    area = Intersect(area, ClipArea(c));
    if (area.Empty()) {
        // The painting call that would have consumed the path is skipped, so the path is dropped
        // here.
        cairo_new_path(c->cr);
        return;
    }
    // The order matters: antialiased edges and translucent colours blend with what is below, so
    // the port's pixels have to be in the copy before cairo draws.
    TakeIn(c, area);
    draw();
    c->dirty = Union(c->dirty, area);
}

void SetSource(CGContextRef c, const double rgba[4]) {
    cairo_set_source_rgba(c->cr, rgba[0], rgba[1], rgba[2], rgba[3]);
}

// The extents come back in user space and DeviceArea turns them into pixels. The rule is set first
// because the extents depend on it as well as the fill.
void FillCurrentPath(CGContextRef c, cairo_fill_rule_t rule) {
    cairo_set_fill_rule(c->cr, rule);
    double x0, y0, x1, y1;
    cairo_fill_extents(c->cr, &x0, &y0, &x1, &y1);
    Drawing(c, DeviceArea(c, x0, y0, x1, y1), [&] {
        SetSource(c, c->state.fill);
        cairo_fill(c->cr);
    });
    cairo_new_path(c->cr);
}

// The stroke extents include the line width, joins and caps, which reach beyond the path's own
// points.
void StrokeCurrentPath(CGContextRef c) {
    double x0, y0, x1, y1;
    cairo_stroke_extents(c->cr, &x0, &y0, &x1, &y1);
    Drawing(c, DeviceArea(c, x0, y0, x1, y1), [&] {
        SetSource(c, c->state.stroke);
        cairo_stroke(c->cr);
    });
    cairo_new_path(c->cr);
}

// Adds to cairo's current path without clearing it. cairo transforms points as they arrive, so the
// transform in force now applies, and later changes to it don't move them.
void AppendPath(cairo_t* cr, CGPathRef path) {
    for (const CGPathElement& e : path->elements)
        switch (e.kind) {
        case CGPathElement::kMove:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPathElement::kLine:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPathElement::kCurve:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case CGPathElement::kClose:
            cairo_close_path(cr);
            break;
        }
}

// Makes negative sizes positive over the same area: origin (10, 10) with size (-4, 6) becomes
// origin (6, 10) with size (4, 6).
CGRect Standardized(CGRect r) {
    return CGRect{{CGRectGetMinX(r), CGRectGetMinY(r)}, {CGRectGetWidth(r), CGRectGetHeight(r)}};
}

// The outline is built in a temporary path, so ellipses drawn directly and those added to a CGPath
// share the same curves.
void AddEllipse(cairo_t* cr, CGRect rect) {
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathAddEllipseInRect(path, nullptr, rect);
    AppendPath(cr, path);
    CGPathRelease(path);
}

} // namespace

// The caller owns one reference to the new context, and *context is null after a failure. The
// port's pixel address is kept and used until the last release, so those pixels must stay in place
// that long. Nothing is read from the port yet.
OSStatus CreateCGContextForPort(CGrafPtr port, CGContextRef* context) {
    if (context == nullptr)
        return paramErr;
    *context = nullptr;
    if (port == nullptr)
        return paramErr;
    PixMapHandle pm = GetPortPixMap(port);
    if (pm == nullptr || GetPixBaseAddr(pm) == nullptr || GetPixDepth(pm) != 32)
        return paramErr;
    Rect bounds;
    GetPixBounds(pm, &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        return paramErr;
    auto c = std::make_unique<CGContext>();
    c->port = port;
    c->base = reinterpret_cast<std::uint8_t*>(GetPixBaseAddr(pm));
    c->rowBytes = GetPixRowBytes(pm);
    c->width = width;
    c->height = height;
    c->pixels = TakePixels(std::size_t(width) * std::size_t(height));
    if (c->pixels == nullptr)
        return memFullErr;
    // The 24-bit format has no alpha, so the copy is opaque. Its stride is `width` pixels, which
    // the offsets in TakeIn and CGContextFlush count on.
    c->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(c->pixels.get()),
                                                     CAIRO_FORMAT_RGB24, width, height, width * 4);
    if (cairo_surface_status(c->surface) != CAIRO_STATUS_SUCCESS) {
        // Even a failed cairo object is destroyed. The surface goes before `c` does, whose
        // destructor frees the pixels.
        cairo_surface_destroy(c->surface);
        return memFullErr;
    }
    c->cr = cairo_create(c->surface);
    if (cairo_status(c->cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(c->cr);
        cairo_surface_destroy(c->surface);
        return memFullErr;
    }
    // Set directly on cairo, beneath whatever the caller applies later; CGContextGetCTM takes it
    // off again.
    const cairo_matrix_t base = quartz::BaseMatrix(height);
    cairo_set_matrix(c->cr, &base);
    cairo_set_line_width(c->cr, 1.0);
    *context = c.release();
    return noErr;
}

// Does no work; it merely checks that the port is the one the context was made for.
OSStatus SyncCGContextOriginWithPort(CGContextRef context, CGrafPtr port) {
    return context != nullptr && port == context->port ? noErr : paramErr;
}

CGContextRef CGContextRetain(CGContextRef context) {
    if (context != nullptr)
        ++context->references;
    return context;
}

// Writes back the drawn area and forgets the copy. The transform, clip, colours and path are
// untouched, so drawing can go on afterwards, at the cost of converting the pixels it needs again.
void CGContextFlush(CGContextRef c) {
    if (c == nullptr)
        return;
    const Area area = Intersect(c->dirty, c->converted);
    if (!area.Empty()) {
        // Makes cairo complete its drawing into the memory before it is read.
        cairo_surface_flush(c->surface);
        quartz::CairoRowsToPort(c->pixels.get() + std::ptrdiff_t(area.y0) * c->width + area.x0, c->width,
                                c->base + area.y0 * c->rowBytes + 4 * area.x0, c->rowBytes, area.x1 - area.x0,
                                area.y1 - area.y0);
    }
    // The port may be drawn into before the context draws again: take its pixels in afresh then.
    c->dirty = Area{};
    c->converted = Area{};
}

void CGContextSynchronize(CGContextRef c) {
    CGContextFlush(c);
}

void CGContextRelease(CGContextRef c) {
    if (c == nullptr || --c->references != 0)
        return;
    // Flushing needs the surface, and the surface needs the pixels, so they go in that order. The
    // memory passes to the spare once cairo no longer uses it.
    CGContextFlush(c);
    cairo_destroy(c->cr);
    cairo_surface_destroy(c->surface);
    GiveBackPixels(std::move(c->pixels), std::size_t(c->width) * std::size_t(c->height));
    delete c;
}

void CGContextSaveGState(CGContextRef c) {
    if (c == nullptr)
        return;
    // Both stacks are pushed together, and CGContextRestoreGState pops them together.
    c->saved.push_back(c->state);
    cairo_save(c->cr);
}

void CGContextRestoreGState(CGContextRef c) {
    // A restore without a matching save is ignored. cairo would treat it as an error, and a cairo
    // context in error stops drawing for good.
    if (c == nullptr || c->saved.empty())
        return;
    c->state = c->saved.back();
    c->saved.pop_back();
    cairo_restore(c->cr); // the path is not part of cairo's saved state either
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
    if (c != nullptr)
        cairo_translate(c->cr, tx, ty);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
    // A zero scale makes the matrix impossible to invert, which would put cairo into its lasting
    // error state; the call is ignored instead.
    if (c != nullptr && sx != 0 && sy != 0)
        cairo_scale(c->cr, sx, sy);
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
    if (c != nullptr)
        cairo_rotate(c->cr, angle);
}

// The new transform applies to coordinates before the current one. One with a zero determinant is
// ignored, for the same reason as a zero scale.
void CGContextConcatCTM(CGContextRef c, CGAffineTransform t) {
    if (c == nullptr || t.a * t.d - t.b * t.c == 0)
        return;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(c->cr, &m);
}

CGAffineTransform CGContextGetCTM(CGContextRef c) {
    if (c == nullptr)
        return CGAffineTransformIdentity;
    // cairo's matrix less the base transform is Quartz's: m = ctm × base, so ctm = m × base⁻¹.
    cairo_matrix_t m, inverse = quartz::BaseMatrix(c->height);
    // cairo's xx, yx, xy, yy, x0, y0 correspond to a, b, c, d, tx, ty, in the order of the return
    // below.
    cairo_get_matrix(c->cr, &m);
    cairo_matrix_invert(&inverse);
    cairo_matrix_t ctm;
    cairo_matrix_multiply(&ctm, &m, &inverse);
    return CGAffineTransform{ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0, ctm.y0};
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    if (c == nullptr)
        return;
    c->state.fill[0] = red;
    c->state.fill[1] = green;
    c->state.fill[2] = blue;
    c->state.fill[3] = alpha;
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    if (c == nullptr)
        return;
    c->state.stroke[0] = red;
    c->state.stroke[1] = green;
    c->state.stroke[2] = blue;
    c->state.stroke[3] = alpha;
}

void CGContextSetGrayFillColor(CGContextRef c, CGFloat gray, CGFloat alpha) {
    CGContextSetRGBFillColor(c, gray, gray, gray, alpha);
}

void CGContextSetGrayStrokeColor(CGContextRef c, CGFloat gray, CGFloat alpha) {
    CGContextSetRGBStrokeColor(c, gray, gray, gray, alpha);
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
    if (c != nullptr && width >= 0)
        cairo_set_line_width(c->cr, width);
}

void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat lengths[], std::size_t count) {
    if (c == nullptr)
        return;
    // No lengths, a negative one or only zeros: solid lines, as Quartz draws them (cairo would refuse the
    // dashes and stop drawing altogether).
    bool usable = lengths != nullptr && count != 0;
    bool anyOn = false;
    // Stops at the first unusable length. Zeros are accepted as long as some length is positive.
    for (std::size_t i = 0; usable && i < count; ++i) {
        usable = lengths[i] >= 0 && std::isfinite(lengths[i]);
        anyOn |= lengths[i] > 0;
    }
    if (!usable || !anyOn || !std::isfinite(phase)) {
        cairo_set_dash(c->cr, nullptr, 0, 0);
        return;
    }
    // cairo takes doubles. With lengths {4, 2} and phase 1 the line starts one unit into the first
    // dash: 3 on, 2 off, 4 on.
    const std::vector<double> dashes(lengths, lengths + count);
    cairo_set_dash(c->cr, dashes.data(), int(dashes.size()), phase);
}

void CGContextSetLineCap(CGContextRef c, CGLineCap cap) {
    if (c == nullptr)
        return;
    // Values other than round and square give butt caps.
    cairo_set_line_cap(c->cr, cap == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                              : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
}

void CGContextSetLineJoin(CGContextRef c, CGLineJoin join) {
    if (c == nullptr)
        return;
    cairo_set_line_join(c->cr, join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                               : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
}

void CGContextSetShouldAntialias(CGContextRef c, bool shouldAntialias) {
    if (c != nullptr)
        cairo_set_antialias(c->cr, shouldAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContextSetInterpolationQuality(CGContextRef c, CGInterpolationQuality quality) {
    if (c != nullptr)
        c->state.quality = quality;
}

CGInterpolationQuality CGContextGetInterpolationQuality(CGContextRef c) {
    return c != nullptr ? c->state.quality : kCGInterpolationDefault;
}

void CGContextBeginPath(CGContextRef c) {
    if (c != nullptr)
        cairo_new_path(c->cr);
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
    if (c != nullptr)
        cairo_move_to(c->cr, x, y);
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
    if (c != nullptr)
        cairo_line_to(c->cr, x, y);
}

void CGContextAddCurveToPoint(CGContextRef c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x,
                              CGFloat y) {
    if (c != nullptr)
        cairo_curve_to(c->cr, cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y) {
    // Without a current point the curve has no start to compute from, so nothing is added.
    if (c == nullptr || !cairo_has_current_point(c->cr))
        return;
    double x0, y0;
    cairo_get_current_point(c->cr, &x0, &y0);
    // cairo has cubic curves only. The same curve results when the control points lie two thirds
    // of the way from either end to the quadratic's one: from (0, 0) by (3, 3) to (6, 0) they are
    // (2, 2) and (4, 2).
    cairo_curve_to(c->cr, x0 + 2.0 / 3.0 * (cpx - x0), y0 + 2.0 / 3.0 * (cpy - y0), x + 2.0 / 3.0 * (cpx - x),
                   y + 2.0 / 3.0 * (cpy - y), x, y);
}

void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                     int clockwise) {
    // cairo adds full turns to the end angle until it follows the start in the chosen direction,
    // so 0 to -π/2 counter-clockwise sweeps three quarters of the circle.
    if (c == nullptr || radius < 0)
        return;
    // Quartz's user space has y upward, as cairo's does under the base transform: counter-clockwise is the
    // direction of growing angles in both.
    if (clockwise != 0)
        cairo_arc_negative(c->cr, x, y, radius, startAngle, endAngle);
    else
        cairo_arc(c->cr, x, y, radius, startAngle, endAngle);
}

void CGContextAddRect(CGContextRef c, CGRect rect) {
    if (c != nullptr)
        cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect rect) {
    if (c != nullptr)
        AddEllipse(c->cr, rect);
}

void CGContextAddPath(CGContextRef c, CGPathRef path) {
    if (c != nullptr && path != nullptr)
        AppendPath(c->cr, path);
}

void CGContextClosePath(CGContextRef c) {
    if (c != nullptr)
        cairo_close_path(c->cr);
}

void CGContextFillPath(CGContextRef c) {
    if (c != nullptr)
        FillCurrentPath(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextEOFillPath(CGContextRef c) {
    if (c != nullptr)
        FillCurrentPath(c, CAIRO_FILL_RULE_EVEN_ODD);
}

void CGContextStrokePath(CGContextRef c) {
    if (c != nullptr)
        StrokeCurrentPath(c);
}

void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode) {
    if (c == nullptr)
        return;
    if (mode == kCGPathStroke) {
        StrokeCurrentPath(c);
        return;
    }
    // Filling consumes the path, so a copy is kept for the stroke, which is painted over the fill.
    cairo_path_t* path = cairo_copy_path(c->cr);
    FillCurrentPath(c, mode == kCGPathEOFill || mode == kCGPathEOFillStroke ? CAIRO_FILL_RULE_EVEN_ODD
                                                                            : CAIRO_FILL_RULE_WINDING);
    if (mode == kCGPathFillStroke || mode == kCGPathEOFillStroke) {
        cairo_append_path(c->cr, path);
        StrokeCurrentPath(c);
    }
    cairo_path_destroy(path);
}

void CGContextFillRect(CGContextRef c, CGRect rect) {
    if (c == nullptr)
        return;
    // Drops a path the caller was building, which would otherwise be painted along with the
    // rectangle.
    cairo_new_path(c->cr);
    CGContextAddRect(c, rect);
    FillCurrentPath(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextStrokeRect(CGContextRef c, CGRect rect) {
    if (c == nullptr)
        return;
    cairo_new_path(c->cr);
    CGContextAddRect(c, rect);
    StrokeCurrentPath(c);
}

void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width) {
    if (c == nullptr)
        return;
    // cairo's own save is enough to bring back the line width, since the stroke doesn't change
    // `state`; the stack in `saved` is not involved.
    cairo_save(c->cr);
    cairo_set_line_width(c->cr, width);
    CGContextStrokeRect(c, rect);
    cairo_restore(c->cr);
}

void CGContextFillEllipseInRect(CGContextRef c, CGRect rect) {
    if (c == nullptr)
        return;
    cairo_new_path(c->cr);
    AddEllipse(c->cr, rect);
    FillCurrentPath(c, CAIRO_FILL_RULE_WINDING);
}

void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect) {
    if (c == nullptr)
        return;
    cairo_new_path(c->cr);
    AddEllipse(c->cr, rect);
    StrokeCurrentPath(c);
}

void CGContextClipToRect(CGContextRef c, CGRect rect) {
    if (c == nullptr)
        return;
    // The path under construction is set aside and put back, because cairo_clip takes the whole
    // current path and then clears it. CGContextClip and CGContextEOClip, by contrast, use up the
    // path.
    cairo_path_t* path = cairo_copy_path(c->cr);
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(c->cr);
    cairo_append_path(c->cr, path);
    cairo_path_destroy(path);
}

void CGContextClip(CGContextRef c) {
    if (c == nullptr)
        return;
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(c->cr);
}

void CGContextEOClip(CGContextRef c) {
    if (c == nullptr)
        return;
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(c->cr);
}

void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image) {
    if (c == nullptr || image == nullptr || CGRectIsEmpty(rect))
        return;
    // The matrices below put the image's top row at origin.y + height, which is the top edge only
    // for a positive height.
    rect = Standardized(rect);
    const double width = double(image->width), height = double(image->height);
    // How many device pixels one image pixel spans, along each of the image's axes.
    cairo_matrix_t m;
    cairo_get_matrix(c->cr, &m);
    const double sx = rect.size.width / width, sy = rect.size.height / height;
    // The lengths in device pixels of one image step to the right and one down, so a rotation
    // doesn't change them.
    const double spanU = std::hypot(m.xx * sx, m.yx * sx), spanV = std::hypot(m.xy * sy, m.yy * sy);
    const bool nearest = c->state.quality == kCGInterpolationNone || !image->shouldInterpolate;
    int factor = 1;
    if (!nearest && c->state.quality != kCGInterpolationLow) {
        // The larger span decides, so the axis that shrinks less isn't averaged too far. 400
        // pixels drawn over 100 give a span of 0.25 and a factor of 4; 0.4 gives 2; from 0.5 up,
        // bilinear sampling does without averaging.
        const double span = std::max(spanU, spanV);
        if (span > 0 && span < 0.5)
            factor = int(std::min({std::floor(1.0 / span), 256.0, width, height}));
    }
    // Reduced copies stay with the image, one for a factor, so drawing it again at a similar size
    // reuses them. The image owns the surface; it is not destroyed here.
    cairo_surface_t*& surface = image->surfaces[factor];
    if (surface == nullptr)
        surface = quartz::MakeImageSurface(*image, factor);
    if (surface == nullptr) {
        // Removes the null entry that the lookup inserted.
        image->surfaces.erase(factor);
        return;
    }
    // The size is read from the surface rather than worked out from the factor, so the picture
    // fills the rectangle exactly however the reduction rounded.
    const double reducedWidth = double(cairo_image_surface_get_width(surface));
    const double reducedHeight = double(cairo_image_surface_get_height(surface));
    // Image pixel (u, v), v counted from the top row, lies at user (x + u·sx, y + height − v·sy).
    cairo_matrix_t toUser, toImage;
    // With a rectangle at (10, 20) of 100 × 50 and a surface of 200 × 100, the scales are 0.5 and
    // -0.5 and the offset is (10, 70): surface corner (0, 0) lands on the top left, and (200, 100)
    // on (110, 20), the bottom right.
    cairo_matrix_init(&toUser, rect.size.width / reducedWidth, 0, 0, -rect.size.height / reducedHeight, rect.origin.x,
                      rect.origin.y + rect.size.height);
    toImage = toUser;
    // cairo's pattern matrix leads from user space to the pattern, the opposite of `toUser`.
    if (cairo_matrix_invert(&toImage) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_matrix(pattern, &toImage);
    cairo_pattern_set_filter(pattern, nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    // The rectangle's own edges bound the picture (antialiased when turned); inside them the edge pixels are
    // repeated, so no transparent margin is blended into the border.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Drawing an image leaves the caller's path as it was, so it is kept aside while the rectangle
    // is filled.
    cairo_path_t* path = cairo_copy_path(c->cr);
    cairo_new_path(c->cr);
    cairo_rectangle(c->cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
    Drawing(
        c,
        DeviceArea(c, rect.origin.x, rect.origin.y, rect.origin.x + rect.size.width, rect.origin.y + rect.size.height),
        [&] {
            cairo_set_source(c->cr, pattern);
            cairo_fill(c->cr);
        });
    cairo_new_path(c->cr);
    cairo_append_path(c->cr, path);
    cairo_path_destroy(path);
    cairo_pattern_destroy(pattern);
}
