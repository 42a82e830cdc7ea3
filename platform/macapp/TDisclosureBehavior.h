// A behaviour of a window that shows and hides a part of it with a disclosure control: when the control of the
// given identifier reports a hit, the view of the other identifier is shown while the control stands at the open
// value (a check box counts 1 while on and 0 while off; other controls with a value their value) and hidden
// otherwise; the views below it in its superview move down or up by its height and the window grows or shrinks
// by as much. The event goes on to the window afterwards.
#pragma once

#include "platform/macapp/TBehavior.h"

class TView;
class TWindow;

class TDisclosureBehavior : public TBehavior {
public:
    TDisclosureBehavior(IDType disclosedViewID, IDType disclosureControlID, long openValue, IDType identifier);
    TDisclosureBehavior* Clone() const override { return new TDisclosureBehavior(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Shows or hides the part now, as a hit of the control would.
    void Disclose(bool open);
    bool IsDisclosed() const { return fDisclosed; }
    IDType GetDisclosedViewID() const { return fDisclosedViewID; }
    IDType GetDisclosureControlID() const { return fDisclosureControlID; }

private:
    TWindow* GetWindow() const;
    // The control's present value, or false when it has none.
    bool ReadControl(TView* control, long& value) const;

    IDType fDisclosedViewID;
    IDType fDisclosureControlID;
    long fOpenValue;
    bool fDisclosed = true;
};
