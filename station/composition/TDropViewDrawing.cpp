// The page on the screen: drawn from its offscreen, as a picture, cleaned up, and invalidated.
#include "station/composition/TDropView.h"

#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropTextView.h"
#include "station/preview/TPreviewImageWindow.h"

#include <cmath>
#include <cstring>
#include <vector>

// Drawing

void TDropView::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    // The bounds start at zero, so right and bottom are the page's width and height, and comparing
    // those two edges with the offscreen's is enough to notice a changed page size.
    const Rect bounds{0, 0, SInt16(extent.bottom - extent.top), SInt16(extent.right - extent.left)};
    if (fDrawOffscreen != nullptr &&
        (myGetPortRect(fDrawOffscreen).right != bounds.right || myGetPortRect(fDrawOffscreen).bottom != bounds.bottom))
        fDrawOffscreen = myDisposeGWorld(fDrawOffscreen, true);
    if (fDrawOffscreen == nullptr)
        fDrawOffscreen = myNewGWorld(&bounds);
    // Without an offscreen nothing is drawn and fDrawOffscreen stays null; AsPict tests for
    // exactly that after it has called Draw.
    if (fDrawOffscreen == nullptr)
        return;
    fillPixelMap(fDrawOffscreen, 0xFFFFFFFF);
    // The frames, overlays and texts draw into the offscreen at the display factor, in the page's order (later
    // objects over earlier ones); the offscreen then goes to the window at once. An overlay view draws itself into
    // this offscreen at its frame.
    for (TView* view : GetSubViews()) {
        if (auto* text = dynamic_cast<TDropTextView*>(view)) {
            text->DrawInto(fDrawOffscreen);
            continue;
        }
        const IDType id = view->GetIdentifier();
        if (id == dropview::kOverlayViewIdentifier) {
            if (view->IsShown())
                view->Draw(extent);
            continue;
        }
        auto* frame = id != dropview::kOverlayViewIdentifier && id != dropview::kTextViewIdentifier
                          ? dynamic_cast<TDropPreviewImage*>(view)
                          : nullptr;
        if (frame == nullptr)
            continue;
        const Rect at = frame->GetPageRect();
        // Each edge is scaled and rounded on its own, so frames that share an edge on the page
        // still share it on the screen. At a factor of 0.5, an edge at 101 becomes 50.5 and lands
        // on 51 for both neighbours.
        const Rect scaled{SInt16(std::lround(at.top * fFactor)), SInt16(std::lround(at.left * fFactor)),
                          SInt16(std::lround(at.bottom * fFactor)), SInt16(std::lround(at.right * fFactor))};
        frame->DrawInto(fDrawOffscreen, scaled);
    }
    // The offscreen is complete by now, so a page that cannot be focused or has no window still
    // gives AsPict its pixels.
    if (!Focus() || GetWindow() == nullptr)
        return;
    const Rect shown = ViewToQD(extent);
    CopyWorldBits(fDrawOffscreen, GetWindow()->GetMacWindow(), &shown);
}

// Draws the page afresh, then copies its offscreen into a second world while a picture is open,
// which turns that copy into the picture's content. The caller owns the returned handle; every
// failure is thrown as an exception.
PicHandle TDropView::AsPict() {
    CLongRect_AC extent;
    GetExtent(extent);
    if (extent.IsEmpty())
        throw CException_AC(memFullErr, 0, "the page has nothing to record");
    // The frames and texts draw into the page's own offscreen; the picture records that offscreen over the
    // page's extent.
    Draw(extent);
    if (fDrawOffscreen == nullptr)
        throw CException_AC(memFullErr, 0, "the page could not be drawn");
    const Rect frame{0, 0, SInt16(extent.bottom - extent.top), SInt16(extent.right - extent.left)};
    GWorldPtr work = myNewGWorld(&frame);
    if (work == nullptr)
        throw CException_AC(memFullErr, 0, "no room to record the page");
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(work, nullptr);
    // The picture is recorded at 72 dots per inch both ways, given as 16.16 fixed-point numbers;
    // OpenCPicture expects -2 as the version.
    OpenCPicParams params{frame, 72 << 16, 72 << 16, -2, 0, 0};
    PicHandle picture = OpenCPicture(&params);
    if (picture == nullptr) {
        SetGWorld(savedPort, savedDevice);
        myDisposeGWorld(work, false);
        throw CException_AC(memFullErr, 0, "the picture could not be opened");
    }
    try {
        // The clip is recorded too, so it is narrowed to the page before the copy; a port's very
        // wide default clip can spoil a picture that is later drawn scaled.
        ClipRect(&frame);
        const Rect whole = myGetPortRect(fDrawOffscreen);
        if (!myCopyBits(fDrawOffscreen, work, &whole, &frame, srcCopy, nullptr))
            throw CException_AC(memFullErr, 0, "the page could not be recorded");
        ClosePicture();
    } catch (...) {
        // Recording must end before the handle is killed, and the old port must be back before the
        // work world goes.
        ClosePicture();
        KillPicture(picture);
        SetGWorld(savedPort, savedDevice);
        myDisposeGWorld(work, false);
        // The port was switched without the view system's knowledge, so its remembered focus is
        // dropped.
        TView::InvalidateFocus();
        throw;
    }
    SetGWorld(savedPort, savedDevice);
    myDisposeGWorld(work, false);
    TView::InvalidateFocus();
    return picture;
}

void TDropView::CleanUp() {
    // The loop runs over a copy, because RemoveSubView changes the list it would be walking.
    for (TView* view : std::vector<TView*>(GetSubViews())) {
        RemoveSubView(view);
        delete view;
    }
    fLastFilledFrame = nullptr;
    // Must come before the objects are deleted: it reads and clears a field in each node that owns
    // a page.
    ReleaseNodePages();
    CList_AC& objects = const_cast<CList_AC&>(Objects());
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        delete dropview::objectAt(objects, i);
    objects.DeleteAll();
    if (fDrawOffscreen != nullptr)
        fDrawOffscreen = myDisposeGWorld(fDrawOffscreen, true);
}

void TDropView::MyInvalidate(const CLongRect_AC& rect) {
    if (fDrawOffscreen != nullptr) {
        // The offscreen holds the canvas's extent from its top-left corner.
        const Rect erase{SInt16(rect.top), SInt16(rect.left), SInt16(rect.bottom), SInt16(rect.right)};
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        GWorldPtr savedPort = nullptr;
        GDHandle savedDevice = nullptr;
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(fDrawOffscreen, nullptr);
        RGBForeColor(&white);
        PaintRect(&erase);
        SetGWorld(savedPort, savedDevice);
    }
    InvalidateRect(rect);
}
