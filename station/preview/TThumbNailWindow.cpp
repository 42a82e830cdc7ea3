/*
 * Handles the controls on a thumbnail cell and lays the strip out in whole cells. A pop-up choice
 * is tried in turn as a posted command, as a shared image action and as a direct command to the
 * picture view beside the control. A mark box sets the mark of the image with that picture's
 * number and tells the file list. The layout is worked out in DoPostCreate from the size the
 * window has after the base class has run.
 */
#include "station/preview/TThumbNailWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TPopup.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewImageActions.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"

#include <algorithm>
#include <utility>

namespace {

constexpr IDType kPicture = FOUR_CHAR_CODE("pict");
constexpr long kImageMarkChanged = 1341;

bool progressShown() {
    const TMyProgressIndicator* progress = getTMyProgressIndicator();
    return progress != nullptr && progress->IsVisible();
}

// The picture view of the cell part that holds the control.
TThumbNailView* pictureBeside(TEventHandler* control) {
    // Control and picture share a superview, so the search goes one level up and then down by
    // identifier. A null control, or one that is not a view, gives null.
    auto* view = dynamic_cast<TView*>(control);
    TView* holder = view != nullptr ? view->GetSuperView() : nullptr;
    return holder != nullptr ? dynamic_cast<TThumbNailView*>(holder->FindSubView(kPicture)) : nullptr;
}

// The pop-up items that turn or show the picture, as the picture's menu commands.
constexpr std::pair<SInt16, CommandNumber> kPopupCommands[] = {
    {7, 1151}, {8, 1152}, {9, 1153}, {10, 1166}, {21, 1167}, {22, 1185}, {25, 1200},
};
// The pop-up items that change the list: posted, so that the cell is not removed under its own event.
constexpr std::pair<SInt16, CommandNumber> kPostedPopupCommands[] = {{31, 1333}, {33, 1355}, {35, 1154}};

} // namespace

void THideNameView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* popup = dynamic_cast<TPopup*>(source);
    // While the progress indicator is visible a choice is left to the base class, and the pop-up
    // is not put back to item 1.
    if (eventNumber != mPopupHit || popup == nullptr || popup->GetIdentifier() != FOUR_CHAR_CODE("popu") ||
        progressShown()) {
        TView::DoEvent(eventNumber, source, event);
        return;
    }
    // The choice must be read before the next step, which puts the pop-up back on item 1.
    const SInt16 item = popup->GetCurrentItem();
    popup->SetCurrentItem(1, true);
    TThumbNailView* picture = pictureBeside(popup);
    if (picture == nullptr) {
        TView::DoEvent(eventNumber, source, event);
        return;
    }
    for (auto [choice, command] : kPostedPopupCommands)
        if (item == choice) {
            if (gApplication != nullptr)
                gApplication->PostCommand(new TPostViewMenuCommand(picture, command, 0));
            // The choice counts as handled here even when there was no application to post to.
            return;
        }
    // This is asked before the table below: a choice it answers true for never reaches the picture
    // as a menu command.
    if (DoImagePopupMenuChoice(item, picture->GetThumbNailNumber()))
        return;
    for (auto [choice, command] : kPopupCommands)
        if (item == choice) {
            picture->DoMenuCommand(command);
            return;
        }
    // Items that none of the steps above took go on to the base class.
    TView::DoEvent(eventNumber, source, event);
}

void TThumbNailWindow::DoPostCreate(TDocument* itsDocument) {
    TTopBarWindow::DoPostCreate(itsDocument);
    // The bar stays where it was put.
    SetDragBounds(CLongRect_AC(0, 0, 1, 1));
    const CLongPoint_AC size = GetSize();
    if (TView* whole = FindSubView(FOUR_CHAR_CODE("tntl")))
        whole->SetFrame(CLongRect_AC(0, 0, size.h, size.v), false);
    TView* container = FindSubView(FOUR_CHAR_CODE("cont"));
    TView* scroller = FindSubView(FOUR_CHAR_CODE("scrl"));
    if (container == nullptr || scroller == nullptr)
        return;
    // With thumbnails 98 wide a cell takes 100. A window 1024 wide then holds (1024 - 100) / 100 =
    // 9 cells and has 1024 - 900 = 124 left over. The 100 held back leaves room beside the strip,
    // and a very narrow window still gets one cell.
    const long cell = getThumbnailWidth() + 2;
    const long cells = std::max<long>((size.h - 100) / cell, 1);
    const long leftover = size.h - cells * cell;
    CLongRect_AC frame;
    scroller->GetFrame(frame);
    const long height = frame.bottom - frame.top;
    // Continuing with 124 left over and a scroller that starts at 0, the container runs from 62 -
    // 6 = 56 to 900 + 62 + 6 = 968. Its width of 912 is the nine cells plus a margin of 6 at each
    // end. The left edge is added to the scroller's own, while the right edge is set outright.
    frame.left += leftover / 2 - 6;
    frame.right = cells * cell + leftover / 2 + 6;
    container->SetFrame(frame, false);
    // The strip shows whole cells only: its width is the cells', inside the container's margins.
    scroller->SetFrame(CLongRect_AC(6, 0, 6 + cells * cell, height), false);
    // The strip view sits inside the scroller, so its frame starts at 0 and not at the margin.
    if (TView* strip = FindSubView(FOUR_CHAR_CODE("n_up")))
        strip->SetFrame(CLongRect_AC(0, 0, cells * cell, height), false);
    if (TView* separator = FindSubView(FOUR_CHAR_CODE("sep1")))
        separator->Locate(CLongPoint_AC(frame.left - 2, frame.top), false);
    if (TView* separator = FindSubView(FOUR_CHAR_CODE("sep2")))
        separator->Locate(CLongPoint_AC(frame.right - 5, frame.top), false);
    // The paging buttons beside the strip are placed by the separators: laid out again now that they are there.
    if (TView* whole = FindSubView(FOUR_CHAR_CODE("tntl")))
        whole->SetFrame(CLongRect_AC(0, 0, size.h, size.v), false);
}

void TThumbNailWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mCheckBoxHit)
        if (auto* box = dynamic_cast<TCheckBox*>(source))
            if (TThumbNailView* picture = pictureBeside(box)) {
                TNELVFileHandler* handler = getCurrentInputHandler();
                TImageFileObject* image =
                    handler != nullptr ? handler->ImageAt(picture->GetThumbNailNumber()) : nullptr;
                // A non-null image implies a handler, so the list can be asked for without another
                // test.
                if (image != nullptr) {
                    image->MarkImage(box->IsOn());
                    if (TImageFileList* list = handler->GetFileList())
                        list->Changed(kImageMarkChanged, image);
                    // The cell is two levels above the box. The first superview exists, since the
                    // picture was found through it; only the second needs the null test.
                    if (TView* cell = box->GetSuperView()->GetSuperView())
                        cell->ForceRedraw();
                }
            }
    // The base class gets the event as well, whether or not a mark was changed.
    TTopBarWindow::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(THideNameView)
MA_DEFINE_CLASS(TThumbNailWindow)

void RegisterThumbnailWindowClasses() {
    RegisterClass_THideNameView();
    RegisterClass_TThumbNailWindow();
}
