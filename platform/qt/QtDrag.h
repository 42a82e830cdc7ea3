// Drag Manager drags as the window system's drags: a drag's flavours travel as MIME data, each flavour type under
// the program's own MIME type (kFlavorMimePrefix and the type's eight hexadecimal digits, holding every item that
// has it), files ('hfs ') as text/uri-list and texts ('TEXT') also as text/plain, so that the file manager and
// other programs take them. A drag that comes in from outside is read back the same way: the program's own types
// first, else one 'hfs ' item per local file of the URI list, else one 'TEXT' item of the plain text.
// Flavours only the sender may see (flavorSenderOnly) stay inside the program.
#pragma once

#include "platform/macapp/Drag.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

class QMimeData;

inline constexpr const char* kFlavorMimePrefix = "application/x-nelv-flavor-";

// The MIME type of a flavour type ("application/x-nelv-flavor-54455854" for 'TEXT').
QString FlavorMimeType(FlavorType type);

// New MIME data for the drag (the caller owns it).
QMimeData* MimeDataForDrag(DragRef drag);
// A new drag (the caller disposes of it) holding what the MIME data carries; it is marked as from outside.
DragRef DragFromMimeData(const QMimeData& mime);

// The drag's outline as a picture to show under the mouse: a grey frame of its bounds, and the mouse's place in it
// (`hotSpot`); a null pixmap when the drag has no outline.
QPixmap OutlinePixmap(DragRef drag, QPoint& hotSpot);
