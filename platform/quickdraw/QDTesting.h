// What tests need to bring about the drawing layer's failures without exhausting the machine's memory.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"

namespace qdtesting {

// The next NewGWorld calls: `successes` of them succeed, the one after answers memFullErr; -1 turns this off.
void FailNewGWorldAfter(int successes);
// Purges the pixels of a purgeable, unlocked world, as the Memory Manager would when memory runs short; true
// when it did.
bool PurgeGWorldPixels(GWorldPtr offscreen);
// How many worlds are alive, for leak checks.
int LiveGWorldCount();

} // namespace qdtesting
