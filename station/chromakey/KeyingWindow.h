// The keying window: the operator keys a frame's picture at full size over what lies below the frame on the page.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"

class TPrimatteMgr2;
class TView;

// Opens the keying window for the frame `owner` over its full-size picture (taken over) and its background, the
// keyer starting in the operation mode given.
// FIXME: the keying window is not built: the picture is freed and no window opens.
void TestChromaKey2(GWorldPtr fullSize, GWorldPtr background, TPrimatteMgr2* keyer, TView* owner, SInt16 startMode);
