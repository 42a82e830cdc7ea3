// Filling the page's frames from the input list and paging through it, and the page following the list's changes.
#include "station/composition/TDropView.h"

#include "foundation/Messages.h"
#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/input/ImageListChanges.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Filling and paging

std::vector<TDropPreviewImage*> TDropView::Frames() const {
    std::vector<TDropPreviewImage*> frames;
    // The frames come out in subview order, and LoadPage hands out pictures in that same order, so
    // reordering the subviews changes which frame gets which picture.
    for (TView* view : GetSubViews()) {
        const IDType id = view->GetIdentifier();
        if (id == dropview::kOverlayViewIdentifier || id == dropview::kTextViewIdentifier)
            continue;
        if (auto* frame = dynamic_cast<TDropPreviewImage*>(view))
            frames.push_back(frame);
    }
    return frames;
}

// The result is whether the frame holds a picture afterwards; LoadPage stops filling at the first
// false.
bool TDropView::LoadInto(TDropPreviewImage* frame, SInt16 image) {
    if (getAppMode() == 3)
        frame->LoadImage(image, false);
    else
        frame->PreviewImage(image, true);
    return frame->HasPicture();
}

SInt16 TDropView::PrintModeNow() const {
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    // Without a canvas the mode counts as 1, for which LoadNextPage and LoadPreviousPage do
    // nothing.
    return canvas != nullptr ? canvas->printMode : 1;
}

void TDropView::FillAsDefault() {
    fCurrentPage = 1;
    fNextMarkedImage = 1;
    LoadPage(1);
    // With the page filled, CheckFirstDrag must no longer spread a single dragged picture over the
    // frames.
    fFirstDragDone = true;
}

// Mode 3 fills the frames by position in the list and mode 2 from the marked images; in other
// modes no picture is loaded and the page is only redrawn. Mode 2 also depends on
// fNextMarkedImage, which the caller must have set to suit the page.
void TDropView::LoadPage(SInt16 page) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    const SInt16 mode = canvas != nullptr ? canvas->printMode : 1;
    const bool repeat = canvas != nullptr && canvas->repeat != 0;
    const std::vector<TDropPreviewImage*> frames = Frames();
    const SInt16 perPage = GetNumberNodes();
    const SInt16 files = dropview::fileCount(handler);
    const bool dragAndDrop = getAppMode() == 3;
    if (dragAndDrop && gProgressIndicator != nullptr) {
        // The indicator's total shrinks when pictures run short and do not repeat: 12 frames with
        // 5 files give 5 steps.
        long total = perPage;
        if (mode == 3 && files < total && !repeat)
            total = files;
        if (mode == 2 && dropview::markedCount(handler) < total && !repeat)
            total = dropview::markedCount(handler);
        gProgressIndicator->Start(total, 9003, CStr255_AC("Loading Page\xC9"), 0);
    }
    // The alert appears only after a command-period, and only the answer 1 stops the loading; the
    // frames already filled keep their pictures.
    auto stopped = [] { return checkForCmdDot(false) && MacAppAlert(1036) == 1; };
    if (mode == 3) {
        // The first file of the page: with 4 frames a page, page 3 starts at 4 * 2 + 1 = 9.
        SInt16 i = SInt16(perPage * (page - 1) + 1);
        for (TDropPreviewImage* frame : frames) {
            // Past the end: stop, or wrap to the first file; a static image is skipped once.
            auto bounded = [&] {
                if (i > files) {
                    if (!repeat)
                        return false;
                    i = 1;
                }
                return true;
            };
            if (!bounded())
                break;
            if (dropview::isStaticImage(handler, i)) {
                ++i;
                // Skipping may have passed the end, so the bound is tested again: with 5 files and
                // a static image at 5, i becomes 6 and then wraps to 1 or ends the page.
                if (!bounded())
                    break;
            }
            if (!LoadInto(frame, i))
                break;
            ++i;
            if (dragAndDrop && gProgressIndicator != nullptr)
                gProgressIndicator->Continue(1);
            if (stopped())
                break;
        }
    } else if (mode == 2) {
        if (dropview::markedCount(handler) == 0) {
            dropview::beep();
            if (gProgressIndicator != nullptr)
                gProgressIndicator->Stop();
            DisplayNormalMessage("This canvas requires images to be marked\xC9");
            return;
        }
        const SInt16 numbered = GetNumberOfDifferentMarkedImageNumberNodes();
        for (TDropPreviewImage* frame : frames) {
            SInt16 m = 0;
            if (const SInt16 k = frame->GetMarkedImageNumber(); k > 0) {
                // Frames that carry a number take a fixed place within the page's share of marked
                // images, and frames with the same number get the same image. With 3 different
                // numbers, the frame numbered 2 takes the fifth marked image on page 2. Past the
                // last marked image m is 0 and the frame is left as it is.
                const SInt16 nth = SInt16(k + numbered * (page - 1));
                m = nth <= dropview::markedCount(handler) ? handler->GetMarkedImageNumber(nth) : SInt16(0);
            } else {
                // Frames without a number continue from where the last loaded picture left off;
                // with repeat on, the search starts over at the first file.
                m = handler->FindNextMarkedFile(fNextMarkedImage);
                if (m <= 0 && repeat)
                    m = handler->FindNextMarkedFile(1);
            }
            if (m > 0) {
                if (!LoadInto(frame, m))
                    break;
                // Frames with a number move this mark as well, so an unnumbered frame after them
                // goes on behind their image.
                fNextMarkedImage = SInt16(m + 1);
            }
            if (dragAndDrop && gProgressIndicator != nullptr)
                gProgressIndicator->Continue(1);
            if (stopped())
                break;
        }
    }
    if (gProgressIndicator != nullptr) {
        gProgressIndicator->SetTitle(CStr255_AC("Finishing\xC9"));
        gProgressIndicator->Stop();
    }
    // The frames draw through the canvas's offscreen, so the canvas is drawn again.
    ForceRedraw();
}

void TDropView::LoadNextPage() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const SInt16 mode = PrintModeNow();
    if (mode != 2 && mode != 3)
        return;
    const SInt16 total = mode == 3 ? dropview::fileCount(handler) : dropview::markedCount(handler);
    // Compares what the pages so far can hold with what there is: with 4 frames, page 2 leads on
    // to page 3 if there are 9 pictures, but 8 only cause a beep.
    if (GetNumberNodes() * fCurrentPage < total) {
        ClearTemplate();
        ++fCurrentPage;
        LoadPage(fCurrentPage);
    } else {
        dropview::beep();
    }
}

void TDropView::LoadPreviousPage() {
    const SInt16 mode = PrintModeNow();
    if (mode != 2 && mode != 3)
        return;
    if (fCurrentPage < 2) {
        dropview::beep();
        return;
    }
    ClearTemplate();
    --fCurrentPage;
    // The mark stands behind the page being left, so it is set back to the first marked image of
    // the earlier page before LoadPage reads it.
    if (mode == 2)
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            if (const SInt16 first = handler->FindFirstMarkedFileForPage(GetNumberNodes(), fCurrentPage); first > 0)
                fNextMarkedImage = first;
    LoadPage(fCurrentPage);
}

// Empties the frames but keeps the page number and the mark, which the paging methods still need;
// ResetTemplate sets those back too.
void TDropView::ClearTemplate() {
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Start(0, 9003, CStr255_AC("Clearing Template\xC9"), 0);
    for (TDropPreviewImage* frame : Frames()) {
        frame->ResetView();
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Continue(0);
    }
    if (gProgressIndicator != nullptr)
        gProgressIndicator->Stop();
    ForceRedraw();
    Update();
}

void TDropView::ResetTemplate() {
    if (MacAppAlert(1003) != 1)
        return;
    for (TDropPreviewImage* frame : Frames())
        frame->ResetView();
    // Back to the state before any filling: page 0 means none is loaded, and the next first drag
    // may fill all frames again.
    fFirstDragDone = false;
    fCurrentPage = 0;
    fNextMarkedImage = 1;
    fLastFilledFrame = nullptr;
    ForceRedraw();
}

void TDropView::DoUpdate(long change, MDependable_AC* changed, void* object, CDependencySpace_AC* space) {
    if (change == kImageAdded) {
        // Only a picture that has just come from acquisition, and not while a progress window is up.
        if ((gProgressIndicator != nullptr && gProgressIndicator->IsVisible()) || fLastChange != kAcquiringImage)
            return;
        // Recording the change uses up the acquisition: another added picture is ignored until
        // kAcquiringImage has been seen again. The return above leaves fLastChange alone.
        fLastChange = change;
        TWindow* window = GetWindow();
        TNELVFileHandler* handler = getCurrentInputHandler();
        if (window == nullptr || window->GetIdentifier() != FOUR_CHAR_CODE("prev") ||
            getMyPreviewPrefs()->dropViewFollowsList == 0 || handler == nullptr)
            return;
        auto* image = static_cast<TImageFileObject*>(object);
        // A picture of the other orientation opens the partner template, whose page shows it: the switch rebuilds
        // the window's page, this view with it, so it waits for the next pass of the event loop.
        if (TakePictureIntoTemplate(image))
            return;
        const std::vector<TView*>& views = GetSubViews();
        const bool emptyOnly = getMyPreviewPrefs()->fillEmptyFramesFirst != 0;
        // The search starts at the selected frame itself, or else one past the frame filled last,
        // or else at the first subview. A frame no longer in the list yields the end position,
        // which the loop wraps to 0.
        size_t at = 0;
        if (TDropPreviewImage* selected = GetSelectedView())
            at = size_t(std::find(views.begin(), views.end(), selected) - views.begin());
        else if (fLastFilledFrame != nullptr)
            at = size_t(std::find(views.begin(), views.end(), fLastFilledFrame) - views.begin()) + 1;
        TDropPreviewImage* found = nullptr;
        // Two wraps past the last subview end the search, so a page without a frame to take cannot hang it.
        for (int wraps = 0; !views.empty();) {
            // With 3 subviews and a start at 1, the search visits 1, 2, 0, 1, 2 and ends at the
            // second wrap, so each subview is looked at at least once.
            if (at >= views.size()) {
                at = 0;
                if (++wraps >= 2)
                    break;
            }
            TView* view = views[at];
            const IDType id = view->GetIdentifier();
            if (id != dropview::kOverlayViewIdentifier && id != dropview::kTextViewIdentifier)
                if (auto* frame = dynamic_cast<TDropPreviewImage*>(view);
                    frame && (!emptyOnly || !frame->HasPicture())) {
                    found = frame;
                    break;
                }
            ++at;
        }
        // Remembered even when the picture is not shown below, so the next one still moves on a
        // frame; null makes the next search start at the front.
        fLastFilledFrame = found;
        if (found == nullptr) {
            dropview::beep();
            dropview::beep();
        } else if (window->IsShown() && handler->IsStartSitting()) {
            found->PreviewImage(dropview::positionOf(handler, image), true);
        }
        return;
    }
    // This is where kAcquiringImage is noted, which lets the next kImageAdded through.
    fLastChange = change;
    // Pages step back only for a change that names this very view, never below 0, and the
    // inherited handler does not see it.
    if (change == kPageStepBack) {
        if (object == this && fCurrentPage > 0)
            --fCurrentPage;
        return;
    }
    TView::DoUpdate(change, changed, object, space);
}

void TDropView::CheckFirstDrag(TDropPreviewImage* frame) {
    if (fFirstDragDone || dropview::templateMode(getAppMode()) || PrintModeNow() != 1 || frame == nullptr)
        return;
    // Set before the other frames are filled, so a call that comes back here during the filling
    // returns at once.
    fFirstDragDone = true;
    for (TDropPreviewImage* other : Frames()) {
        if (other == frame)
            continue;
        // A frame that shows pictures as the source does takes a copy of its picture; any other reads it itself.
        if (other->ShowsPicturesAs(*frame)) {
            other->TakePictureOf(*frame);
            continue;
        }
        other->PreviewImage(frame->GetImageNumber(), true);
        // The frames that read for themselves all ask for the same image number, so one that stays
        // empty ends the round.
        if (!other->HasPicture())
            break;
    }
}
