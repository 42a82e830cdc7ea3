/*
 * Fills two base dash patterns, derives from each the walk pattern that advances it, and then
 * turns all four together, so that each walk pattern goes on matching its base.
 */
#include "station/editor/WalkingAnts.h"

Pattern gSelectionAnts{};
Pattern gWalkSelectionAnts{};
Pattern gFeedBackAnts{};
Pattern gWalkFeedBackAnts{};

namespace {

void rotateLeft(Pattern& pattern) {
    for (UInt8& b : pattern.pat)
        b = ROLB(b);
}

} // namespace

unsigned char ROLB(unsigned char b) {
    return static_cast<unsigned char>((b << 1) | (b >> 7));
}

unsigned char RORB(unsigned char b) {
    return static_cast<unsigned char>((b >> 1) | (b << 7));
}

unsigned char BXOR(unsigned char a, unsigned char b) {
    return static_cast<unsigned char>(a ^ b);
}

void InitUWalkPattern() {
    // The length byte, 16 hex digits for 8 bytes, stands in a literal of its own; joined to the
    // digits, the \x escape would swallow them.
    StuffHex(&gSelectionAnts, reinterpret_cast<ConstStr255Param>("\x10"
                                                                 "0F1E3C78F0E1C387"));
    StuffHex(&gFeedBackAnts, reinterpret_cast<ConstStr255Param>("\x10"
                                                                "77DDBBEE77DDBBEE"));
    MakeWalkPattern(gSelectionAnts, gWalkSelectionAnts);
    MakeWalkPattern(gFeedBackAnts, gWalkFeedBackAnts);
}

// For the byte 0F: turned left 1E, exclusive-or 11, turned right 88. RotateAnts later makes that
// 11, and 0F xor 11 is 1E, the dash one step on.
void MakeWalkPattern(Pattern const& pattern, Pattern& walk) {
    for (int i = 0; i < 8; ++i)
        walk.pat[i] = RORB(BXOR(ROLB(pattern.pat[i]), pattern.pat[i]));
}

void RotateAnts() {
    rotateLeft(gSelectionAnts);
    rotateLeft(gWalkSelectionAnts);
    rotateLeft(gFeedBackAnts);
    rotateLeft(gWalkFeedBackAnts);
}
