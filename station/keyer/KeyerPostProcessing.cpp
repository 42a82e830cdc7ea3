// The keying pass, the softening passes, the composite and the final mix. The float arithmetic of each pass is
// part of what the print processor must reproduce; keep the order of the operations.
#include "station/keyer/KeyerPostProcessing.h"

#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerDefocus.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/KeyerPixelView.h"
#include "station/keyer/KeyerPlan.h"
#include "station/keyer/KeyerPlanLanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>

float gUInt8ToFloatTable[256];

namespace {

std::once_flag gTableOnce;

inline int truncateToInt(float value) {
    return keyerTruncate(value);
}

} // namespace

// Table

void initUInt8ToFloatTable() {
    // Filled once: every fill writes the same values, and a second writer while a mix reads it would race.
    std::call_once(gTableOnce, [] {
        gUInt8ToFloatTable[0] = 0.0f;
        for (int i = 1; i < 255; ++i)
            gUInt8ToFloatTable[i] = float(i) / 255.0f;
        gUInt8ToFloatTable[255] = 1.0f;
    });
}

const float* getUInt8ToFloatTablePtr() {
    initUInt8ToFloatTable();
    return gUInt8ToFloatTable;
}

float convertUInt8ToFloat(UInt8 value) {
    return getUInt8ToFloatTablePtr()[value];
}

// The kept softened background

KeyerSoftenedBackground::~KeyerSoftenedBackground() {
    keyerFree(fMap);
}

void KeyerSoftenedBackground::BackgroundChanged() {
    keyerFree(fMap);
    fMap = nullptr;
    fBackground = nullptr;
    fSeen = false;
}

bool KeyerSoftenedBackground::Describes(const pixeli* background, int width, int height, int radius) const {
    return fSeen && fBackground == background && fWidth == width && fHeight == height && fRadius == radius;
}

const pixeli* KeyerSoftenedBackground::Softened(const pixeli* background, int width, int height, int radius) {
    if (background == nullptr || width <= 0 || height <= 0)
        return nullptr;
    if (Describes(background, width, height, radius) && fMap != nullptr)
        return fMap;
    if (!Describes(background, width, height, radius)) {
        // Another background, size or radius: the first keying of it softens on its own.
        BackgroundChanged();
        fBackground = background;
        fWidth = width;
        fHeight = height;
        fRadius = radius;
        fSeen = true;
        return nullptr;
    }
    pixeli* map = newKeyerMap(width, height, false);
    if (map == nullptr)
        return nullptr;
    KeyerDefocusPlan blur;
    makeDefocusPlan(radius, &blur);
    if (defocusChannels(background, map, width, height, blur, kKeyerColour) != 0) {
        keyerFree(map);
        return nullptr;
    }
    fMap = map;
    return fMap;
}

// The kept keying

KeyerKeptKey::~KeyerKeptKey() {
    keyerFree(fTriangles);
    delete fPlan;
}

void KeyerKeptKey::Forget() {
    fHeld = false;
    fSeen = false;
}

bool KeyerKeptKey::Describes(const Keying& keying) const {
    return keying.foreground == fKeying.foreground && keying.keyed == fKeying.keyed && keying.mask == fKeying.mask &&
           keying.blend == fKeying.blend && keying.fixed == fKeying.fixed && keying.fill == fKeying.fill &&
           keying.count == fKeying.count &&
           (!keying.fixed || std::memcmp(&keying.fixedBlend, &fKeying.fixedBlend, sizeof(pixeli)) == 0);
}

UInt8* KeyerKeptKey::Prepare(const Keying& keying, const KeyerPlan& plan, UInt8 needsTable[256], const UInt8** needs) {
    *needs = nullptr;
    if (fHeld && Describes(keying) && keyerPlansKeyAlike(*fPlan, plan)) {
        keyerRecordedNeeds(*fPlan, plan, needsTable);
        *needs = needsTable;
        return fTriangles;
    }
    fHeld = false;
    // The first keying of these maps keeps nothing: a picture keyed once (a print) needs no map more than before.
    if (!fSeen || !Describes(keying)) {
        fSeen = true;
        fKeying = keying;
        return nullptr;
    }
    if (fCapacity < keying.count) {
        keyerFree(fTriangles);
        fCapacity = 0;
        fTriangles = static_cast<UInt8*>(keyerAllocate(std::size_t(keying.count), false));
        if (fTriangles == nullptr)
            return nullptr;
        fCapacity = keying.count;
    }
    if (fPlan == nullptr)
        fPlan = new KeyerPlan;
    return fTriangles;
}

void KeyerKeptKey::Kept(const Keying& keying, const KeyerPlan& plan) {
    *fPlan = plan;
    fKeying = keying;
    fHeld = true;
}

// Keying pass

namespace {

// Pixels keyed at a time before a piece's results are handed on, so that they are still in cache.
constexpr long kKeyedPiece = 2048;

// The keying pass; with `keyedPiece`, each piece of the keyed map is handed to it as soon as it is keyed (in the
// band that keyed it).
int keyingPass(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask, int width,
               int height, const fixcoef* block, KeyerSoftenedBackground* softened,
               const std::function<void(long begin, long end)>* keyedPiece, KeyerKeptKey* kept = nullptr) {
    if (foreground == nullptr || keyed == nullptr || block == nullptr)
        return -1;
    long count = 0;
    if (!keyerPixelCount(width, height, &count))
        return -1;
    if (count == 0)
        return 0;

    KeyerPlan plan;
    makeKeyerPlan(block, &plan);
    if (mask == nullptr)
        plan.useMask = false;
    // A keying is kept (and a kept one used) only over blend colours that stay as they are between keyings.
    if (kept != nullptr && !keyerPlanRecords(plan))
        kept->Forget();
    const auto key = [&](const pixeli* blend, bool fillTransparent, bool fixedBlend, bool blendStays) {
        UInt8 needsTable[256];
        const UInt8* needs = nullptr;
        UInt8* triangles = nullptr;
        const KeyerKeptKey::Keying keying{foreground,
                                          keyed,
                                          mask,
                                          fixedBlend ? nullptr : blend,
                                          fixedBlend && blend != nullptr ? blend[0] : pixeli{},
                                          fixedBlend,
                                          fillTransparent,
                                          count};
        if (kept != nullptr && blendStays && keyerPlanRecords(plan))
            triangles = kept->Prepare(keying, plan, needsTable, &needs);
        else if (kept != nullptr)
            kept->Forget();
        const auto run = [&](long begin, long end) {
            const pixeli* at = blend == nullptr || fixedBlend ? blend : blend + begin;
            if (triangles == nullptr ||
                !runKeyerPlanRecorded(plan, foreground + begin, at, mask == nullptr ? nullptr : mask + begin,
                                      keyed + begin, end - begin, fillTransparent, fixedBlend, triangles + begin,
                                      needs))
                runKeyerPlan(plan, foreground + begin, at, mask == nullptr ? nullptr : mask + begin, keyed + begin,
                             end - begin, fillTransparent, fixedBlend);
        };
        if (keyedPiece == nullptr) {
            runKeyerBands(count, [&](long begin, long end, int) { run(begin, end); });
        } else {
            runKeyerBands(count, [&](long begin, long end, int) {
                for (long at = begin; at < end; at += kKeyedPiece) {
                    const long last = std::min(end, at + kKeyedPiece);
                    run(at, last);
                    (*keyedPiece)(at, last);
                }
            });
        }
        if (triangles != nullptr)
            kept->Kept(keying, plan);
    };

    // The key does not read blend colours with flag 0x10; a fixed blend colour needs no map.
    if (block->flag & kKeyFlagNoBlend) {
        key(nullptr, false, true, true);
        return 0;
    }
    if ((block->flag & kKeyFlagTransColour) || background == nullptr) {
        const pixeli fixed = (block->flag & kKeyFlagTransColour)
                                 ? pixeli{block->trans.r, block->trans.g, block->trans.b, 0}
                                 : pixeli{0, 0, 0, 0};
        key(&fixed, true, true, true);
        return 0;
    }

    // The softened background is made in the keyed map itself, which the key then overwrites pixel by pixel after
    // reading each blend colour; a separate map is needed only when the keyed map shares memory with an input.
    const auto overlaps = [count](const pixeli* a, const pixeli* b) {
        const auto start = reinterpret_cast<std::uintptr_t>(a), other = reinterpret_cast<std::uintptr_t>(b);
        const std::uintptr_t bytes = std::uintptr_t(count) * sizeof(pixeli);
        return b != nullptr && start < other + bytes && other < start + bytes;
    };
    // A keying that writes over its own background changes it, so nothing softened from it can be kept.
    if (softened != nullptr && overlaps(keyed, background))
        softened->BackgroundChanged();
    else if (const pixeli* keptMap =
                 softened != nullptr ? softened->Softened(background, width, height, kBackgroundBlurRadius) : nullptr) {
        key(keptMap, true, false, true);
        return 0;
    }
    const bool separate =
        overlaps(keyed, foreground) || overlaps(keyed, mask) || (overlaps(keyed, background) && keyed != background);
    pixeli* blend = separate ? newKeyerMap(width, height, false) : keyed;
    if (blend == nullptr)
        return -1;
    KeyerDefocusPlan blur;
    makeDefocusPlan(kBackgroundBlurRadius, &blur);
    if (defocusChannels(background, blend, width, height, blur, kKeyerColour) != 0) {
        if (separate)
            keyerFree(blend);
        return -1;
    }
    key(blend, true, false, false);
    if (separate)
        keyerFree(blend);
    return 0;
}

} // namespace

int doPrimProc(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask, int width,
               int height, const fixcoef* block, KeyerSoftenedBackground* softened) {
    return keyingPass(foreground, keyed, background, mask, width, height, block, softened, nullptr);
}

// Softening

int doDefocus(pixeli* map, int width, int height, int radius) {
    if (map == nullptr || radius <= 0)
        return 0;
    long count = 0;
    if (!keyerPixelCount(width, height, &count))
        return -1;
    KeyerDefocusPlan plan;
    makeDefocusPlan(radius, &plan);
    return defocusChannels(map, map, width, height, plan, kKeyerColour);
}

int doDefocusMask(pixeli* map, int width, int height, int radius, int inward, float shrink) {
    if (radius < 0)
        radius = 0;
    if (map == nullptr || defocusMaskChangesNothing(radius, shrink))
        return 0;
    long count = 0;
    if (!keyerPixelCount(width, height, &count))
        return -1;
    const KeyerMatteFinish finish = makeMatteFinish(radius, inward, shrink);
    const bool finishing = finish.inward || finish.shrink;
    if (radius > 0) {
        // The filter pulls in and shrinks the alpha as it writes it.
        KeyerDefocusPlan plan;
        makeDefocusPlan(radius, &plan);
        return defocusChannels(map, map, width, height, plan, kKeyerAlpha, finishing ? &finish : nullptr);
    }
    if (!finishing)
        return 0;
    runKeyerBands(count, [&](long begin, long end, int) {
        for (long i = begin; i < end; ++i)
            map[i].a = finishMatteAlpha(map[i].a, finish);
    });
    return 0;
}

// Composite

namespace {

std::once_flag gAlphaFractionsOnce;
float gAlphaFractions[65536];

// float(a) / 65535 for every alpha, so that the composite divides once per alpha value instead of once per pixel.
const float* alphaFractions() {
    std::call_once(gAlphaFractionsOnce, [] {
        for (int a = 0; a < 65536; ++a)
            gAlphaFractions[a] = float(a) / 65535.0f;
    });
    return gAlphaFractions;
}

} // namespace

namespace {

// The composite of pixels [begin, end): eight or four at a time in lanes where the vectorised passes are on (the same
// float operations, so the same bits), the rest one at a time.
void compositePixels(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, long begin,
                     long end, const float* fractions) {
    long i = begin;
    if (keyerVectorPath()) {
        if (keyerWideLanes())
            i += compositeLanesWide(keyed + i, background + i, composite + i, matte + i, end - i);
        i += compositeLanesFour(keyed + i, background + i, composite + i, matte + i, end - i);
    }
    for (; i < end; ++i) {
        const pixeli k = keyed[i];
        const pixeli bg = background[i];
        const float a = fractions[k.a];
        const float rest = 1.0f - a;
        // Each sum lies in [0, 65536): a and rest add up to 1 within rounding, so the plain conversion truncates
        // exactly as keyerTruncate does.
        composite[i].r = UInt16(int(float(k.r) * a + float(bg.r) * rest));
        composite[i].g = UInt16(int(float(k.g) * a + float(bg.g) * rest));
        composite[i].b = UInt16(int(float(k.b) * a + float(bg.b) * rest));
        matte[i].r = k.a;
        matte[i].g = k.a;
        matte[i].b = k.a;
    }
}

// The composite of `count` pixels written into view pixels as copyMapToPixelView writes a composite map: in lanes
// where the vectorised passes are on, the rest one at a time with compositePixels' arithmetic.
void compositePixelsIntoView(const pixeli* keyed, const pixeli* background, UInt8* view, long count,
                             const float* fractions) {
    long i = 0;
    if (keyerVectorPath()) {
        if (keyerWideLanes())
            i += compositeLanesIntoViewWide(keyed, background, view, count);
        i += compositeLanesIntoViewFour(keyed + i, background + i, view + 4 * i, count - i);
    }
    for (; i < count; ++i) {
        const pixeli k = keyed[i];
        const pixeli bg = background[i];
        const float a = fractions[k.a];
        const float rest = 1.0f - a;
        UInt8* target = view + 4 * i;
        target[0] = 0;
        target[1] = UInt8(int(float(k.r) * a + float(bg.r) * rest) >> 8);
        target[2] = UInt8(int(float(k.g) * a + float(bg.g) * rest) >> 8);
        target[3] = UInt8(int(float(k.b) * a + float(bg.b) * rest) >> 8);
    }
}

// The composite of map pixels [begin, end) of rows `width` long into the view, row piece by row piece, within the
// rows and columns that both the view and the map cover.
void compositeSpanIntoView(const pixeli* keyed, const pixeli* background, const KeyerPixelView& view, long width,
                           long begin, long end, const float* fractions) {
    for (long at = begin; at < end;) {
        const long y = at / width, x = at % width;
        const long rowEnd = std::min(end, (y + 1) * width);
        if (y >= view.height)
            return;
        const long last = std::min(rowEnd, y * width + long(view.width));
        if (at < last)
            compositePixelsIntoView(keyed + at, background + at, view.baseAddr + y * view.rowBytes + 4 * x, last - at,
                                    fractions);
        at = rowEnd;
    }
}

bool sharesMemory(const void* a, const void* b, long count) {
    const auto start = reinterpret_cast<std::uintptr_t>(a), other = reinterpret_cast<std::uintptr_t>(b);
    const std::uintptr_t bytes = std::uintptr_t(count) * sizeof(pixeli);
    return a != nullptr && b != nullptr && start < other + bytes && other < start + bytes;
}

} // namespace

int doComposite(const pixeli* keyed, const pixeli* background, pixeli* composite, pixeli* matte, int width,
                int height) {
    if (keyed == nullptr || background == nullptr || composite == nullptr || matte == nullptr || width < 0 ||
        height < 0)
        return 0;
    const float* fractions = alphaFractions();
    runKeyerBands(long(width) * height, [&](long begin, long end, int) {
        compositePixels(keyed, background, composite, matte, begin, end, fractions);
    });
    return height;
}

int doPrimProcAndComposite(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask,
                           pixeli* composite, pixeli* matte, int width, int height, const fixcoef* block,
                           KeyerSoftenedBackground* softened) {
    long count = 0;
    const bool apart =
        keyerPixelCount(width, height, &count) && background != nullptr && composite != nullptr && matte != nullptr &&
        [&] {
            for (const pixeli* written : {static_cast<const pixeli*>(keyed), static_cast<const pixeli*>(composite),
                                          static_cast<const pixeli*>(matte)})
                for (const pixeli* other : {foreground, static_cast<const pixeli*>(keyed), background, mask,
                                            static_cast<const pixeli*>(composite), static_cast<const pixeli*>(matte)})
                    if (other != written && sharesMemory(written, other, count))
                        return false;
            return true;
        }();
    if (!apart) {
        const int keyedResult = doPrimProc(foreground, keyed, background, mask, width, height, block, softened);
        doComposite(keyed, background, composite, matte, width, height);
        return keyedResult;
    }
    const float* fractions = alphaFractions();
    const std::function<void(long, long)> piece = [&](long begin, long end) {
        compositePixels(keyed, background, composite, matte, begin, end, fractions);
    };
    const int keyedResult = keyingPass(foreground, keyed, background, mask, width, height, block, softened, &piece);
    // A keying that could not run leaves the keyed map as it was, which is composited as it stands.
    if (keyedResult != 0)
        doComposite(keyed, background, composite, matte, width, height);
    return keyedResult;
}

int doPrimProcIntoView(const pixeli* foreground, pixeli* keyed, const pixeli* background, const pixeli* mask,
                       const KeyerPixelView& view, int width, int height, const fixcoef* block,
                       KeyerSoftenedBackground* softened, KeyerKeptKey* kept) {
    long count = 0;
    // The keyings that do not keep their keying leave nothing kept.
    if (!keyerPixelCount(width, height, &count) || background == nullptr || view.baseAddr == nullptr ||
        view.width < 0 || view.height < 0 || view.rowBytes < 4L * view.width) {
        if (kept != nullptr)
            kept->Forget();
        return doPrimProc(foreground, keyed, background, mask, width, height, block, softened);
    }
    const float* fractions = alphaFractions();
    const auto intoView = [&](long begin, long end) {
        compositeSpanIntoView(keyed, background, view, width, begin, end, fractions);
    };
    const bool apart = [&] {
        for (const pixeli* other : {foreground, background, mask})
            if (sharesMemory(keyed, other, count))
                return false;
        return true;
    }();
    if (!apart) {
        if (kept != nullptr)
            kept->Forget();
        const int keyedResult = doPrimProc(foreground, keyed, background, mask, width, height, block, softened);
        runKeyerBands(count, [&](long begin, long end, int) { intoView(begin, end); });
        return keyedResult;
    }
    const std::function<void(long, long)> piece = intoView;
    const int keyedResult =
        keyingPass(foreground, keyed, background, mask, width, height, block, softened, &piece, kept);
    // A keying that could not run leaves the keyed map as it was, which is composited as it stands.
    if (keyedResult != 0)
        runKeyerBands(count, [&](long begin, long end, int) { intoView(begin, end); });
    return keyedResult;
}

// Final mix

pixeli computePixelWithJunkMask(const pixeli* foreground, const pixeli* composite, UInt8 weight) {
    const float e = getUInt8ToFloatTablePtr()[weight];
    const UInt16 fg[3] = {foreground->r, foreground->g, foreground->b};
    const UInt16 comp[3] = {composite->r, composite->g, composite->b};
    UInt16 mixed[3];
    for (int c = 0; c < 3; ++c) {
        const int f = fg[c] >> 8;
        const int k = comp[c] >> 8;
        // (1.0 − e) × K is a double product; F × e a float one; their sum is rounded to float before truncation.
        const float sum = float((1.0 - double(e)) * double(k) + double(float(f) * e));
        mixed[c] = UInt16((truncateToInt(sum) & 0xFF) << 8);
    }
    return pixeli{mixed[0], mixed[1], mixed[2], 0};
}

void finalMixPixels(const pixeli* foreground, const pixeli* composite, pixeli* out, long count) {
    for (long i = 0; i < count; ++i) {
        // Outside the junk mask's shapes (weight 0) the mix is the composite's bytes, inside (255) the camera
        // picture's, exactly as the arithmetic below gives them; most pixels are one or the other.
        const UInt8 weight = UInt8(foreground[i].a >> 8);
        const pixeli* whole = weight == 0 ? &composite[i] : weight == 255 ? &foreground[i] : nullptr;
        out[i] = whole != nullptr
                     ? pixeli{UInt16(whole->r & 0xFF00), UInt16(whole->g & 0xFF00), UInt16(whole->b & 0xFF00), 0}
                     : computePixelWithJunkMask(&foreground[i], &composite[i], weight);
    }
}

int doFinalComposite(const pixeli* foreground, const pixeli* composite, pixeli* out, int width, int height) {
    if (width < 0 || height < 0)
        return -1;
    if (foreground == nullptr || composite == nullptr || out == nullptr)
        return -1;
    initUInt8ToFloatTable();
    runKeyerBands(long(width) * height, [&](long begin, long end, int) {
        finalMixPixels(foreground + begin, composite + begin, out + begin, end - begin);
    });
    return 0;
}
