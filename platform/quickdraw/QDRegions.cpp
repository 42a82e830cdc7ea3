// Regions as bands of spans, with the set operations done band by band: every band boundary of either operand
// splits the rows, and within a row the two span lists are merged by one sweep over their edges.
#include "platform/quickdraw/QDInternal.h"

#include <climits>

namespace qd {
namespace {

// With both inputs false this yields false under each operator, so rows and gaps that neither
// region covers never enter a result.
bool Inside(RegionOp op, bool a, bool b) {
    switch (op) {
    case RegionOp::kUnion:
        return a || b;
    case RegionOp::kSect:
        return a && b;
    case RegionOp::kDiff:
        return a && !b;
    case RegionOp::kXor:
        return a != b;
    }
    return false;
}

// Each list holds x positions in ascending order, alternating between entering and leaving a span,
// and an edge is written only where the combined state flips. For {0, 10} less {5, 15}, x = 0
// turns the output on, x = 5 turns it off, and 10 and 15 change nothing, giving {0, 5}. The output
// is cleared first, so it must not be one of the inputs.
void CombineSpans(const std::vector<int>& a, const std::vector<int>& b, RegionOp op, std::vector<int>& out) {
    out.clear();
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false, inOut = false;
    while (i < a.size() || j < b.size()) {
        int x = INT_MAX;
        if (i < a.size())
            x = a[i];
        if (j < b.size())
            x = std::min(x, b[j]);
        // Both lists use up their edges at x before the state is tested. The union of {0, 5} and
        // {5, 9} therefore leaves one span and enters the other in the same step, and comes out as
        // {0, 9} with no seam at 5.
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        bool now = Inside(op, inA, inB);
        if (now != inOut) {
            out.push_back(x);
            inOut = now;
        }
    }
}

// Returned by reference for rows without a band, so it has to outlive the call.
const std::vector<int> kNoSpans;

// The spans of the band that covers rows [y, ...), with the next row at which that changes.
const std::vector<int>& SpansFrom(const std::vector<Band>& bands, std::size_t& k, int y, int& nextChange) {
    // The cursor k only moves forward, so a caller must keep one k per region and pass values of y
    // that never decrease.
    while (k < bands.size() && bands[k].bottom <= y)
        ++k;
    if (k == bands.size()) {
        nextChange = INT_MAX;
        return kNoSpans;
    }
    // Row y lies in the gap above band k: no spans until that band starts.
    if (bands[k].top > y) {
        nextChange = bands[k].top;
        return kNoSpans;
    }
    nextChange = bands[k].bottom;
    return bands[k].xs;
}

// Keeps the band list canonical: no band without spans, and no two touching bands with equal
// spans. EqualRgn and IsRegionRectangular depend on this. The spans are copied, so the caller can
// reuse its buffer.
void Append(std::vector<Band>& bands, int top, int bottom, std::vector<int>& xs) {
    if (xs.empty() || top >= bottom)
        return;
    if (!bands.empty() && bands.back().bottom == top && bands.back().xs == xs) {
        bands.back().bottom = bottom;
        return;
    }
    bands.push_back(Band{top, bottom, xs});
}

} // namespace

void SetRegionRect(OpaqueRgnHandle& rgn, int left, int top, int right, int bottom) {
    rgn.bands.clear();
    if (left < right && top < bottom)
        rgn.bands.push_back(Band{top, bottom, {left, right}});
}

// For rows 0 to 10 against rows 5 to 15, y steps through 0, 5, 10 and 15, and the spans are merged
// once for each of the three strips between.
void CombineRegions(const OpaqueRgnHandle& a, const OpaqueRgnHandle& b, RegionOp op, OpaqueRgnHandle& result) {
    std::vector<Band> out;
    if (!a.bands.empty() || !b.bands.empty()) {
        int y = INT_MAX;
        if (!a.bands.empty())
            y = a.bands.front().top;
        if (!b.bands.empty())
            y = std::min(y, b.bands.front().top);
        std::size_t ka = 0, kb = 0;
        std::vector<int> xs;
        while (y != INT_MAX) {
            int nextA, nextB;
            const std::vector<int>& sa = SpansFrom(a.bands, ka, y, nextA);
            const std::vector<int>& sb = SpansFrom(b.bands, kb, y, nextB);
            int next = std::min(nextA, nextB);
            // Both regions have run out of bands; while either still has one, its next change is a
            // real row.
            if (next == INT_MAX)
                break;
            CombineSpans(sa, sb, op, xs);
            Append(out, y, next, xs);
            y = next;
        }
    }
    // Stored only after both operands have been read, so the result may be the same region as a or
    // b.
    result.bands = std::move(out);
}

Rect RegionBounds(const OpaqueRgnHandle& rgn) {
    if (rgn.bands.empty())
        return Rect{0, 0, 0, 0};
    int left = INT_MAX, right = INT_MIN;
    // Bands run from top to bottom, so the first and last give the vertical limits, but any band
    // may reach furthest left or right.
    for (const Band& band : rgn.bands) {
        left = std::min(left, band.xs.front());
        right = std::max(right, band.xs.back());
    }
    return Rect{SInt16(rgn.bands.front().top), SInt16(left), SInt16(rgn.bands.back().bottom), SInt16(right)};
}

// The rectangle is covered when taking the region away from it leaves nothing; an empty rectangle
// counts as covered.
bool RegionCoversRect(const OpaqueRgnHandle& rgn, const Rect& r) {
    if (EmptyRect(&r))
        return true;
    OpaqueRgnHandle rect, rest;
    SetRegionRect(rect, r.left, r.top, r.right, r.bottom);
    CombineRegions(rect, rgn, RegionOp::kDiff, rest);
    return rest.bands.empty();
}

void UnionOfRects(const std::vector<Rect>& rects, OpaqueRgnHandle& result) {
    // Pairwise, so that n rectangles cost n log n band merges rather than n².
    std::vector<OpaqueRgnHandle> level;
    level.reserve(rects.size());
    for (const Rect& r : rects) {
        OpaqueRgnHandle one;
        SetRegionRect(one, r.left, r.top, r.right, r.bottom);
        level.push_back(std::move(one));
    }
    while (level.size() > 1) {
        std::vector<OpaqueRgnHandle> next;
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            OpaqueRgnHandle joined;
            CombineRegions(level[i], level[i + 1], RegionOp::kUnion, joined);
            next.push_back(std::move(joined));
        }
        // An odd region out moves up unmerged, so five regions become three, then two, then one.
        if (level.size() % 2 == 1)
            next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    result.bands = level.empty() ? std::vector<Band>{} : std::move(level.front().bands);
}

// The search finds the first band whose bottom is below y, and the top test then rejects a gap.
// With bands 0 to 5 and 8 to 12, y = 5 finds the second band, whose top of 8 gives null. The
// pointer refers into the region and lasts only until its bands change.
const Band* BandAt(const OpaqueRgnHandle& rgn, int y) {
    const auto& bands = rgn.bands;
    auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y)
        return nullptr;
    return &*it;
}

} // namespace qd

using qd::RegionOp;

// The caller owns the region and releases it with DisposeRgn.
RgnHandle NewRgn() {
    return new OpaqueRgnHandle;
}

void DisposeRgn(RgnHandle rgn) {
    delete rgn;
}

void CopyRgn(RgnHandle src, RgnHandle dst) {
    if (src != nullptr && dst != nullptr && src != dst)
        dst->bands = src->bands;
}

void SetEmptyRgn(RgnHandle rgn) {
    if (rgn != nullptr)
        rgn->bands.clear();
}

void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom) {
    if (rgn != nullptr)
        qd::SetRegionRect(*rgn, left, top, right, bottom);
}

void RectRgn(RgnHandle rgn, const Rect* r) {
    if (rgn != nullptr && r != nullptr)
        qd::SetRegionRect(*rgn, r->left, r->top, r->right, r->bottom);
}

void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv) {
    if (rgn == nullptr)
        return;
    // Moving all edges by the same amounts preserves their order and spacing, so the bands stay
    // canonical without a rebuild.
    for (qd::Band& band : rgn->bands) {
        band.top += dv;
        band.bottom += dv;
        for (int& x : band.xs)
            x += dh;
    }
}

namespace {
// A null argument leaves the result as it was rather than counting as an empty region.
void Combine(RgnHandle a, RgnHandle b, RegionOp op, RgnHandle result) {
    if (a == nullptr || b == nullptr || result == nullptr)
        return;
    qd::CombineRegions(*a, *b, op, *result);
}
} // namespace

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle result) {
    Combine(a, b, RegionOp::kSect, result);
}
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle result) {
    Combine(a, b, RegionOp::kUnion, result);
}
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle result) {
    Combine(a, b, RegionOp::kDiff, result);
}
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle result) {
    Combine(a, b, RegionOp::kXor, result);
}

Boolean EmptyRgn(RgnHandle rgn) {
    return rgn == nullptr || rgn->bands.empty();
}

// Comparing band by band is enough because equal areas have equal canonical bands. Two nulls are
// equal, but null differs from an empty region.
Boolean EqualRgn(RgnHandle a, RgnHandle b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->bands.size() != b->bands.size())
        return false;
    for (std::size_t i = 0; i < a->bands.size(); ++i) {
        const qd::Band& x = a->bands[i];
        const qd::Band& y = b->bands[i];
        if (x.top != y.top || x.bottom != y.bottom || x.xs != y.xs)
            return false;
    }
    return true;
}

Boolean PtInRgn(Point pt, RgnHandle rgn) {
    if (rgn == nullptr)
        return false;
    const qd::Band* band = qd::BandAt(*rgn, pt.v);
    if (band == nullptr)
        return false;
    // Spans include their left edge and exclude their right: for {0, 10}, h = 9 is inside and h =
    // 10 is not.
    for (std::size_t i = 0; i + 1 < band->xs.size(); i += 2)
        if (pt.h >= band->xs[i] && pt.h < band->xs[i + 1])
            return true;
    return false;
}

// True when the two share at least one pixel, not when the region contains the whole rectangle;
// RegionCoversRect tests that.
Boolean RectInRgn(const Rect* r, RgnHandle rgn) {
    if (r == nullptr || rgn == nullptr || EmptyRect(r))
        return false;
    OpaqueRgnHandle rect, common;
    qd::SetRegionRect(rect, r->left, r->top, r->right, r->bottom);
    qd::CombineRegions(rect, *rgn, RegionOp::kSect, common);
    return !common.bands.empty();
}

Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds) {
    *bounds = rgn == nullptr ? Rect{0, 0, 0, 0} : qd::RegionBounds(*rgn);
    return bounds;
}

// An empty region counts as rectangular, a null one does not. Stacked rectangles of equal width
// and position have already merged into one band, so testing for a single band with two edges
// suffices.
Boolean IsRegionRectangular(RgnHandle rgn) {
    return rgn != nullptr && rgn->bands.size() <= 1 && (rgn->bands.empty() || rgn->bands.front().xs.size() == 2);
}
