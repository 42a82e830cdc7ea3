// Views for the Drag Manager's tests, headless and on a display: a source that starts a drag of one flavour when it
// is pressed and the mouse moves, and a target that takes drags carrying its flavour (or files) and records what
// was dropped on it, by the drop command it makes.
#pragma once

#include "platform/macapp/Drag.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QuickDraw.h"

#include <string>
#include <vector>

namespace dragtest {

inline constexpr FlavorType kPictureNumberFlavor = FOUR_CHAR_CODE("imag");

// Fills its extent with a colour, so that screenshots show where it is.
class TColouredView : public TView {
public:
    explicit TColouredView(RGBColor colour) : fColour(colour) {}
    void Draw(const CLongRect_AC&) override {
        CLongRect_AC extent;
        GetExtent(extent);
        const Rect r = ViewToQD(extent);
        RGBForeColor(&fColour);
        PaintRect(&r);
        ForeColor(blackColor);
        FrameRect(&r);
    }

private:
    RGBColor fColour;
};

// Starts a drag of one item ('imag' with the number as its flags and bytes, and a text) at a press that moves.
class TDragSourceView : public TColouredView {
public:
    explicit TDragSourceView(UInt32 number) : TColouredView(RGBColor{0xFFFF, 0xD000, 0x6000}), fNumber(number) {}
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent*, CPoint_AC) override {
        const Point start = LocalToGlobal(theMouse).ToPoint();
        if (!WaitMouseMoved(start))
            return;
        DragRef drag = nullptr;
        NewDrag(&drag);
        AddDragItemFlavor(drag, 1, kPictureNumberFlavor, &fNumber, sizeof fNumber, fNumber);
        const std::string text = "Picture " + std::to_string(fNumber);
        AddDragItemFlavor(drag, 1, kScrapFlavorTypeText, text.data(), Size(text.size()), 0);
        CLongRect_AC extent;
        GetExtent(extent);
        const Point topLeft = LocalToGlobal(extent.GetTopLeft()).ToPoint();
        const Point botRight = LocalToGlobal(extent.GetBotRight()).ToPoint();
        const Rect bounds{topLeft.v, topLeft.h, botRight.v, botRight.h};
        SetDragItemBounds(drag, 1, &bounds);
        RgnHandle outline = NewRgn();
        RectRgn(outline, &bounds);
        EventRecord event{};
        event.what = mouseDown;
        event.where = start;
        fResults.push_back(TrackDrag(drag, &event, outline));
        DisposeRgn(outline);
        DisposeDrag(drag);
    }
    std::vector<OSErr> fResults;

private:
    UInt32 fNumber;
};

struct Drop {
    std::string what; // "imag 7" for a picture number, "file NAME" for each file
    CLongPoint_AC where;
};

// Takes drags whose first item has its flavour, or files when it takes files; records each drop by a command.
class TDropTargetView : public TColouredView {
public:
    TDropTargetView(FlavorType flavor, std::vector<Drop>& drops)
        : TColouredView(RGBColor{0xB000, 0xE000, 0xB000}), fFlavor(flavor), fDrops(drops) {}
    bool WillAcceptDrop(DragRef drag) override {
        DragItemRef item = 0;
        FlavorFlags flags = 0;
        return GetDragItemReferenceNumber(drag, 1, &item) == noErr &&
               GetFlavorFlags(drag, item, fFlavor, &flags) == noErr;
    }
    TCommand* DoMakeDragDropCommand(CommandNumber itsCommandNumber, DragRef drag) override {
        Point mouse;
        GetDragMouse(drag, &mouse, nullptr);
        std::vector<std::string> what;
        UInt16 count = 0;
        CountDragItems(drag, &count);
        for (UInt16 i = 1; i <= count; ++i) {
            DragItemRef item = 0;
            GetDragItemReferenceNumber(drag, i, &item);
            FlavorFlags flags = 0;
            if (fFlavor == kDragFlavorTypeHFS) {
                HFSFlavor hfs;
                Size size = sizeof hfs;
                if (GetFlavorData(drag, item, kDragFlavorTypeHFS, &hfs, &size, 0) == noErr && size == sizeof hfs)
                    what.push_back("file " + std::string(reinterpret_cast<const char*>(hfs.fileSpec.name + 1),
                                                         hfs.fileSpec.name[0]));
            } else if (GetFlavorFlags(drag, item, fFlavor, &flags) == noErr) {
                what.push_back("imag " + std::to_string(flags));
            }
        }
        return new TRecordDrop(itsCommandNumber, fDrops, what, GlobalToLocal(CLongPoint_AC(mouse)));
    }

private:
    class TRecordDrop : public TCommand {
    public:
        TRecordDrop(CommandNumber number, std::vector<Drop>& drops, std::vector<std::string> what, CLongPoint_AC where)
            : TCommand(number, nullptr, false, false, nullptr), fDrops(drops), fWhat(std::move(what)), fWhere(where) {}
        void DoIt() override {
            for (const std::string& w : fWhat)
                fDrops.push_back(Drop{w, fWhere});
        }

    private:
        std::vector<Drop>& fDrops;
        std::vector<std::string> fWhat;
        CLongPoint_AC fWhere;
    };
    FlavorType fFlavor;
    std::vector<Drop>& fDrops;
};

// A window of the given global content rectangle holding the view at (10, 10), 150 × 100; shown and open.
inline TWindow* OpenWindowWith(TView* view, const CLongRect_AC& content, bool floating) {
    auto* window = new TWindow;
    window->SetFloating(floating);
    window->SetFrame(content, false);
    view->SetFrame(CLongRect_AC(10, 10, 160, 110), false);
    window->AddSubView(view);
    window->Open();
    return window;
}

} // namespace dragtest
