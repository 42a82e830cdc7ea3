// The separable recursive softening filter behind the background blur and the matte pass: running sums along every
// row, then along every column, a constant cost per pixel whatever the radius. The scalar path is the reference;
// the vectorised path filters many lines at once with the same operations in the same order and gives the same bits.
#pragma once

#include "station/keyer/KeyerCore.h"

// The filter's constants for one radius R ≥ 1: base = 0.04^(1/R), g = base^(R+1), 2T with T = base¹ + … + base^R.
struct KeyerDefocusPlan {
    int radius;
    float base;
    float g;
    float twoT;
};

void makeDefocusPlan(int radius, KeyerDefocusPlan* plan);

// Channel selection of a filter pass.
enum : unsigned {
    kKeyerRed = 0x1,
    kKeyerGreen = 0x2,
    kKeyerBlue = 0x4,
    kKeyerAlpha = 0x8,
    kKeyerColour = kKeyerRed | kKeyerGreen | kKeyerBlue,
};

// What the matte pass does to each softened alpha afterwards: pulled in by a twentieth of the radius at full
// transparency (inward) and shrunk so that shrink × 65535 becomes 0 (shrink). A filter given it applies it to the
// alpha as it writes its last results, while the lines are still in cache; the bits are those of a separate pass
// over the filtered map.
struct KeyerMatteFinish {
    int radius;
    bool inward;
    bool shrink;
    float shrinkLevel; // shrink × 65535
    float shrinkScale; // 65536 − shrinkLevel
};

KeyerMatteFinish makeMatteFinish(int radius, int inward, float shrink);

inline UInt16 finishMatteAlpha(int alpha, const KeyerMatteFinish& finish) {
    if (finish.inward) {
        // Nothing moves at full opacity.
        alpha = alpha + keyerTruncate(float(finish.radius * (alpha - 65535)) * 0.05f);
        alpha = alpha > 65534 ? 65534 : alpha < 0 ? 0 : alpha;
    }
    if (finish.shrink) {
        // Keeps full alpha nearly full.
        const int shrunk = keyerTruncate((float(alpha) - finish.shrinkLevel) * 65536.0f / finish.shrinkScale);
        alpha = shrunk >= 65535 ? 65534 : shrunk < 0 ? 0 : shrunk;
    }
    return UInt16(alpha);
}

// Filters the selected channels of a width × height map (samples beyond the edges count as 0; results are 0 to
// 65534, and the alpha then goes through the finish when one is given). The map is first given the source's pixels
// unless the source is the map itself, so a copy can be filtered into a map of the caller's. 0, or -1 when a
// working buffer cannot be had; the map is then unchanged. The implementation is chosen here, in one place.
int defocusChannels(const pixeli* source, pixeli* map, long width, long height, const KeyerDefocusPlan& plan,
                    unsigned channels, const KeyerMatteFinish* finish = nullptr);

// The two implementations, for tests and benchmarks.
int defocusChannelsScalar(const pixeli* source, pixeli* map, long width, long height, const KeyerDefocusPlan& plan,
                          unsigned channels, const KeyerMatteFinish* finish = nullptr);
int defocusChannelsVector(const pixeli* source, pixeli* map, long width, long height, const KeyerDefocusPlan& plan,
                          unsigned channels, const KeyerMatteFinish* finish = nullptr);

// The vectorised passes are on unless switched off (to compare against the reference or to rule them out).
void setKeyerVectorPath(bool on);
bool keyerVectorPath();
