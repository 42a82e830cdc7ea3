// The framework's cursors on the display. A cursor resource ('CURS', read as `CURS/<id>.plist`) is a dictionary:
// `data` and `mask`, 32 bytes each (16 rows of 16 pixels, two bytes a row, the leftmost pixel in the high bit),
// and `hotSpot`, two integers, horizontal then vertical, within the 16 x 16 square. As on the Mac, a pixel with
// data and mask set is black, mask alone white, neither transparent, data alone inverts what lies below (where
// the window system can). Qt reads the bits the same way.
#pragma once

#include "platform/carbon/Cursors.h"

#include <QCursor>

#include <map>
#include <optional>

// The cursor of resource `cursorID`, or nothing when the program has none or it is not a cursor as above.
std::optional<QCursor> QtCursorFromResource(SInt16 cursorID);

// The Qt cursor that shows a current cursor: the watch is Qt's wait cursor, every other theme cursor the arrow,
// a resource cursor its own bitmap (the arrow when the resource cannot be read). Resource cursors are read once
// per id.
class QtCursorCache {
public:
    QCursor CursorFor(const CursorState& cursor);

private:
    std::map<SInt16, std::optional<QCursor>> fResourceCursors;
};
