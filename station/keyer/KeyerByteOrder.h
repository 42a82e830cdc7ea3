// The coefficient block's stored byte order. Settings, picture resources and print jobs keep the block big-endian,
// with one quirk every stored block depends on: the three option words and the twelve wipe words are turned as
// 16-bit values (only their first two bytes are exchanged), so a value below 65536 is stored as its low half,
// big-endian, followed by two zero bytes.
#pragma once

#include "station/keyer/KeyerCore.h"

// Stored (big-endian) to host order, in place; nothing on a big-endian processor.
void swapfixcoef(fixcoef* block);
// The same exchange on the block's 10696 bytes where they lie inside another record (either direction).
void swapfixcoefBytes(void* bytes);
// Host order to stored, in place; nothing on a big-endian processor. The same exchange as swapfixcoef.
void swapFromHost_fixcoef(fixcoef* block);

// The block's bytes in host order to little-endian and back (the stores kept in the writer's own order): every
// multi-byte field reversed whole on a big-endian processor, nothing on a little-endian one.
void fixcoefHostToLittleEndian(void* bytes);
