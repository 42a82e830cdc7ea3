// What the drop page's sources share: the identifiers of its views, the input list's counts and positions, the
// layout objects' kinds, and the calls of its neighbours.
#pragma once

#include "platform/carbon/Events.h"
#include "platform/macapp/CList_AC.h"
#include "records/LayoutRecords.h"
#include "station/composition/TDropView.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TNodeViewObject.h"

#include <string>

class TFileOverlayObject;

namespace dropview {

inline constexpr OSType kOverlayViewIdentifier = FOUR_CHAR_CODE("ovly");
inline constexpr OSType kTextViewIdentifier = FOUR_CHAR_CODE("text");

inline TLayoutObject* objectAt(const CList_AC& list, ArrayIndex_AC i) {
    return static_cast<TLayoutObject*>(list.At(i));
}

inline bool templateMode(SInt16 mode) {
    return mode == 5 || mode == 6;
}

inline void beep() {
    SysBeep(1);
}

inline SInt16 markedCount(TNELVFileHandler* handler) {
    return handler != nullptr ? handler->GetNumberOfMarkedImages() : 0;
}

inline SInt16 fileCount(TNELVFileHandler* handler) {
    return handler != nullptr ? handler->GetNumberOfFiles() : 0;
}

inline bool isStaticImage(TNELVFileHandler* handler, SInt16 index) {
    TImageFileObject* image = handler != nullptr ? handler->ImageAt(index) : nullptr;
    return image != nullptr && image->IsStaticImage();
}

// The list position of an image object, 0 when it is not in the current list.
inline SInt16 positionOf(TNELVFileHandler* handler, const void* image) {
    for (SInt16 i = 1; handler != nullptr && i <= handler->GetNumberOfFiles(); ++i)
        if (handler->ImageAt(i) == image)
            return i;
    return 0;
}

inline std::string pascalText(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

inline bool isTextType(OSType type) {
    return type == kTextObjectType || type == kStampObjectType || type == kDatabaseObjectType ||
           type == kEditTextObjectType;
}

// The tone a node gives the graphics of its page: old-time colour wins over sepia.
inline SInt16 nodeTone(const TNodeViewObject& node) {
    return node.fNodeOldTimeColour != 0 ? SInt16(98) : node.fNodeSepia ? SInt16(99) : SInt16(1);
}

// The calls installed by InstallDropViewNeighbourCalls (one table for every source of the page).
DropViewNeighbourCalls& neighbourCalls();
// A file overlay on the page (or a node's part of it) as an overlay view; null when it shows no graphic.
TView* PlaceFileOverlay(TView* target, TFileOverlayObject& overlay, float scale, CPoint_AC offset, SInt16 rotation,
                        CPoint_AC nodeSize, bool colour, bool mirror, SInt16 tone);

} // namespace dropview
