// The page's nodes and texts: each node's own drop page, drawn for printing, and the edit texts placed again.
#include "station/composition/TDropView.h"

#include "station/composition/DropViewInternals.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropTextView.h"
#include "station/layout/TStampObject.h"
#include "widgets/PredefinedStrings.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// Texts and nodes

void TDropView::PlaceNode(TNodeViewObject& node) {
    // The place is multiplied by 72 and the fraction cut off: an fLeft of 1.3 gives 93.6 and so
    // 93.
    const CPoint_AC at(SInt16(double(node.fLeft) * 72), SInt16(double(node.fTop) * 72));
    // The check works on a copy, and the node's own file spec is replaced only once the check has
    // succeeded.
    FSSpec file = node.fNodeFile;
    if (!getValidNodeFileSpec(&file))
        return;
    node.fNodeFile = file;
    auto page = std::make_unique<TDropView>();
    // On a failed read the unique_ptr deletes the new page and the node stays without one, which
    // DrawNodeForPrinting answers with false.
    if (page->ReadObjects(file) != 0)
        return;
    // ResetEditText follows this pointer from the node's page to the outer page, where the text
    // views lie.
    page->fNodeOwner = this;
    page->Draw4DragAndDrop(this, at, node.fNodeRotation, node.fNodeColour, node.fNodeMirror, file.name,
                           node.fImageNumber, dropview::nodeTone(node));
    // The node answers for the page found first for it (GetNodeDropView).
    if (GetNodeDropView(&node) == nullptr)
        node.fNodeDropObjects = &page->Objects();
    // Moving the unique_ptr does not move the page itself, so the address of its object list,
    // stored in the node above, stays valid. The pair is added after that lookup, so a second page
    // for the same node does not displace the first.
    fNodePages.emplace_back(&node, std::move(page));
}

// Clears a node's pointer only if it refers to the page about to go, then deletes the pages. The
// nodes must still exist, because they are reached through plain pointers.
void TDropView::ReleaseNodePages() {
    for (const auto& [node, page] : fNodePages)
        if (node->fNodeDropObjects == &page->Objects())
            node->fNodeDropObjects = nullptr;
    fNodePages.clear();
}

TDropView* TDropView::GetNodeDropView(const TNodeViewObject* node) const {
    for (const auto& [object, page] : fNodePages)
        if (object == node)
            return page.get();
    return nullptr;
}

// Returns false when the node has no page or its composition fails, and otherwise the result of
// ApplySettings. A node left out for a missing picture returns true, with fNodeDrawn set to false
// to tell the two apart.
bool TDropView::DrawNodeForPrinting(TNodeViewObject& node, GWorldPtr page, SInt16 resolution) {
    TDropView* nodePage = GetNodeDropView(&node);
    if (nodePage == nullptr)
        return false;
    // A node whose frames do not all show a picture is left out of the print.
    node.fNodeDrawn = true;
    const CList_AC& objects = nodePage->Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
        if (dropview::objectAt(objects, i)->fType == kImageObjectType &&
            static_cast<TImageObject*>(dropview::objectAt(objects, i))->GetImageToPrint() == -1) {
            node.fNodeDrawn = false;
            return true;
        }
    // Far edges come from the sum of place and size: at a resolution of 300, an fTop of 1.5 and an
    // fHeight of 2 give 450 and 1050.
    const Rect rect{SInt16(double(node.fTop) * resolution), SInt16(double(node.fLeft) * resolution),
                    SInt16(double(node.fTop + node.fHeight) * resolution),
                    SInt16(double(node.fLeft + node.fWidth) * resolution)};
    GWorldPtr composed = nodePage->Draw4DragAndDropPrinting(page, resolution, CRect_AC(rect), node.fTransparent);
    if (composed == nullptr)
        return false;
    const bool turned = node.ApplySettings(composed);
    const Rect whole = myGetPortRect(composed);
    // The target takes its size from the composed world, read after ApplySettings, so the copy is
    // placed at the node's top-left corner without scaling.
    const Rect to{rect.top, rect.left, SInt16(rect.top + whole.bottom), SInt16(rect.left + whole.right)};
    myCopyBits(composed, page, &whole, &to, srcCopy, nullptr);
    myDisposeGWorld(composed, false);
    return turned;
}

void TDropView::ResetEditText(CPoint_AC offset) {
    const CList_AC& objects = Objects();
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        TLayoutObject* object = dropview::objectAt(objects, i);
        // A node has no text view of its own here; its page repeats this method for its objects,
        // with the same product and cut-off as in PlaceNode.
        if (object->fType == kNodeObjectType) {
            auto* node = static_cast<TNodeViewObject*>(object);
            // The node's texts lie on this page at the node's place.
            if (TDropView* nodePage = GetNodeDropView(node))
                nodePage->ResetEditText(CPoint_AC(SInt16(double(node->fLeft) * 72), SInt16(double(node->fTop) * 72)));
            continue;
        }
        if (object->fType != kEditTextObjectType && object->fType != kDatabaseObjectType)
            continue;
        auto* text = static_cast<TBaseTextObject*>(object);
        {
            TPredefinedStringHandler strings;
            // The handler is here only to read the string, so its destructor is told not to save.
            strings.SetSaveOnDelete(false);
            strings.GetString(text->fStringNumber, text->fText);
        }
        // The text's view lies on the outer page when this page holds a node's objects.
        TDropView* canvas = fNodeOwner != nullptr ? fNodeOwner : this;
        for (TView* view : canvas->GetSubViews()) {
            auto* textView = dynamic_cast<TDropTextView*>(view);
            if (textView == nullptr || textView->GetObject() != text)
                continue;
            textView->Rerender(offset);
            // A keyed frame keys over what lies below it, the text included.
            for (TDropPreviewImage* frame : canvas->Frames())
                frame->Prepare4Drawing(false);
            // Read after Rerender, so the area redrawn is the one the new text takes up.
            const Rect& shown = textView->GetShownRect();
            canvas->MyInvalidate(CLongRect_AC(shown.left, shown.top, shown.right, shown.bottom));
            canvas->Update();
        }
    }
}

void TDropView::UpdateRelativeGraphics() {
    const DropViewNeighbourCalls& calls = dropview::neighbourCalls();
    // A copy is walked, so a call that adds or removes subviews cannot upset the loop.
    for (TView* view : std::vector<TView*>(GetSubViews()))
        if (view->GetIdentifier() == dropview::kOverlayViewIdentifier && calls.updateRelativeGraphics)
            calls.updateRelativeGraphics(view);
}
