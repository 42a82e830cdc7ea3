// The drag packages of the page: a picture dragged from one frame to another and an overlay graphic dragged onto
// the page, and the drop of a picture package on a frame.
#include "station/composition/TDropPackages.h"

#include "station/composition/DropPreviewImageInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/input/ImageListChanges.h"
#include "widgets/TDataDragger.h"

// Each package carries an outline that follows the mouse and the payload its drop needs: an image
// file for one, a list row for the other. The init methods turn the source view's corners into
// global points, Offset shifts them and Draw frames the result. At the drop, handleDragImage
// settles the source frame first and then loads the file into the target frame.
void TPIPackage::IPIPackage(TView* source, const CLongPoint_AC& click, OSType dataType, const CLongRect_AC& frame,
                            TImageFileObject* file) {
    IDataPackage(source, click, dataType);
    const CLongPoint_AC topLeft = ViewToGlobalPt(source, CLongPoint_AC(frame.left, frame.top));
    const CLongPoint_AC bottomRight = ViewToGlobalPt(source, CLongPoint_AC(frame.right, frame.bottom));
    fOutline = CLongRect_AC(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
    fFile = file;
}

// Each delta adds to the current place, so calls accumulate: a left edge at 10 given 5 and then 3
// ends at 18. Opposite edges move alike, which keeps the size.
void TPIPackage::Offset(const CLongPoint_AC& delta) {
    fOutline.left += delta.h;
    fOutline.right += delta.h;
    fOutline.top += delta.v;
    fOutline.bottom += delta.v;
}

void TPIPackage::Draw() {
    // Rect lists top before left, unlike CLongRect_AC above: left 10, top 20, right 110, bottom 80
    // becomes {20, 10, 80, 110}.
    const Rect r{SInt16(fOutline.top), SInt16(fOutline.left), SInt16(fOutline.bottom), SInt16(fOutline.right)};
    FrameRect(&r);
}

void TOverlayPackage::IOverlayPackage(TView* source, const CLongPoint_AC& click, OSType dataType,
                                      const CLongRect_AC& cell, SInt16 row) {
    IDataPackage(source, click, dataType);
    const CLongPoint_AC topLeft = ViewToGlobalPt(source, CLongPoint_AC(cell.left, cell.top));
    const CLongPoint_AC bottomRight = ViewToGlobalPt(source, CLongPoint_AC(cell.right, cell.bottom));
    fOutline = CLongRect_AC(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
    fRow = row;
}

void TOverlayPackage::Offset(const CLongPoint_AC& delta) {
    fOutline.left += delta.h;
    fOutline.right += delta.h;
    fOutline.top += delta.v;
    fOutline.bottom += delta.v;
}

void TOverlayPackage::Draw() {
    // The long coordinates must fit SInt16, -32768 to 32767, to keep their values here.
    const Rect r{SInt16(fOutline.top), SInt16(fOutline.left), SInt16(fOutline.bottom), SInt16(fOutline.right)};
    FrameRect(&r);
}

void handleDragImage(TView* target, const CLongPoint_AC&, TDataPackage* package) {
    auto* picture = dynamic_cast<TPIPackage*>(package);
    auto* frame = dynamic_cast<TDropPreviewImage*>(target);
    // The null tests come first, so a null package never reaches GetSourceView.
    if (picture == nullptr || frame == nullptr || target == package->GetSourceView())
        return;
    if (auto* source = dynamic_cast<TDropPreviewImage*>(package->GetSourceView())) {
        if ((GetCurrentKeyModifiers() & optionKey) != 0) {
            source->SetSelected(false);
            if (TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")))
                tools->Show(false, true);
        } else {
            // This clears the source's own image pointer and number; the package holds the file
            // separately, so the load below still finds it.
            source->ResetView();
        }
        source->Redraw();
    }
    if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList() != nullptr)
        handler->GetFileList()->Changed(kImagePickedByHand, nullptr);
    // The list position is looked up only now, from the file the package carries.
    frame->PreviewImage(dropimage::ImageOfFile(picture->GetImageFileObject()), true);
}
