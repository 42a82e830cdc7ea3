// The small floating window beside the preview that shows the picture on screen: its file name, its size in pixels
// and how it is turned. The preview image view fills it whenever it takes up a new picture.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "widgets/TAlignWindow.h"

#include <string_view>

class TFileInfoWindow : public TAlignWindow {
public:
    TFileInfoWindow() = default;
    TFileInfoWindow(const TFileInfoWindow&) = default;
    TFileInfoWindow* Clone() const override { return new TFileInfoWindow(*this); }

    // The name, the width (horizontal) and height (vertical), and the turn in whole degrees: 0, 90, 180 and 270
    // are named; any other angle leaves the turn shown as it was. `unicodeName`, where given, is the name in its
    // own letters (UTF-8), shown in place of the Mac OS Roman one.
    void SetFileInfo(const CStr255_AC& fileName, CPoint_AC pixelSize, float rotationDegrees,
                     std::string_view unicodeName = {});

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("fiin");
};

// The open file-information window, or null.
TFileInfoWindow* openFileInfoWindow();

void RegisterFileInfoWindowClass();
