/*
 * Folds a part of a window away or back when its disclosure control reports an event. DoEvent
 * recognises the control by its identifier, ReadControl turns its state into a number, and
 * Disclose compares the wanted state with what the part shows before it moves the neighbours and
 * resizes the window. The event is passed on to TBehavior whether or not it matched.
 */
#include "platform/macapp/TDisclosureBehavior.h"

#include "platform/macapp/TButton.h"
#include "platform/macapp/TWindow.h"

#include <algorithm>

TDisclosureBehavior::TDisclosureBehavior(IDType disclosedViewID, IDType disclosureControlID, long openValue,
                                         IDType identifier)
    : TBehavior(identifier), fDisclosedViewID(disclosedViewID), fDisclosureControlID(disclosureControlID),
      fOpenValue(openValue) {}

TWindow* TDisclosureBehavior::GetWindow() const {
    auto* view = dynamic_cast<TView*>(GetOwner());
    return view != nullptr ? view->GetWindow() : nullptr;
}

bool TDisclosureBehavior::ReadControl(TView* control, long& value) const {
    if (auto* box = dynamic_cast<TCheckBox*>(control)) {
        value = box->IsOn() ? 1 : 0;
        return true;
    }
    if (auto* ranged = dynamic_cast<TCtlMgr*>(control)) {
        value = ranged->GetValue();
        return true;
    }
    return false;
}

void TDisclosureBehavior::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* control = dynamic_cast<TView*>(source);
    long value = 0;
    if (control != nullptr && control->GetIdentifier() == fDisclosureControlID && ReadControl(control, value))
        Disclose(value == fOpenValue);
    TBehavior::DoEvent(eventNumber, source, event);
}

void TDisclosureBehavior::Disclose(bool open) {
    TWindow* window = GetWindow();
    TView* part = window != nullptr ? window->FindSubView(fDisclosedViewID) : nullptr;
    // Without a window or a matching view only the wanted state is noted; the next call that finds
    // the part replaces it with what the part really shows.
    if (part == nullptr) {
        fDisclosed = open;
        return;
    }
    // The part's state is what it shows, whatever this behaviour thought before.
    fDisclosed = part->IsShown();
    if (open == fDisclosed)
        return;
    fDisclosed = open;
    const long height = part->GetSize().v;
    const long delta = open ? height : -height;
    part->Show(open, true);
    // The views below the part, beside it in its superview, move down or up by its height.
    if (TView* super = part->GetSuperView()) {
        // Closed, the views below start where the part's top is.
        const long below = part->GetLocation().v + (open ? 0 : height);
        // The loop walks a copy of the list, so Locate may disturb the original. With a part at
        // 100 and 40 high, closing moves a sibling from 140 to 100, and opening moves it back from
        // 100 to 140.
        for (TView* sibling : std::vector<TView*>(super->GetSubViews()))
            if (sibling != part && sibling->GetLocation().v >= below)
                sibling->Locate(sibling->GetLocation() + CLongPoint_AC(0, delta), true);
    }
    // The window changes by the same delta as the siblings, and its height stops at 0 when the
    // part is taller than the window.
    const CLongPoint_AC size = window->GetSize();
    window->Resize(CLongPoint_AC(size.h, std::max(size.v + delta, 0L)), true);
}
