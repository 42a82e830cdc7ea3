/*
 * Draws the framework's buttons and keeps their on/off state. A hit on a check box or radio
 * changes the state first and then goes to TControl, so whoever receives the hit already reads the
 * new value. A radio's hit that reaches its cluster as mRadioHit makes the cluster turn the
 * sibling radios off before passing the event on. Setting a state from code reports nothing.
 */
#include "platform/macapp/TButton.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"

#include <algorithm>

namespace {

// Draws the text with its baseline placed for the rectangle's vertical middle, from the left or centred.
void DrawTextIn(const CRect_AC& r, const CStr255_AC& text, bool centred) {
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 width = StringWidth(text.Ptr());
    const SInt16 h = centred ? SInt16(r.left + (r.GetWidth() - width) / 2) : r.left;
    // The baseline sits so that ascent and descent together are centred: in a rectangle 20 high at
    // top 0, with ascent 9 and descent 2, it is (20 + 9 - 2) / 2 = 13, and the text spans 4 to 15.
    const SInt16 v = SInt16(r.top + (r.GetHeight() + info.ascent - info.descent) / 2);
    MoveTo(h, v);
    DrawString(text.Ptr());
}

} // namespace

// TButton

TButton::TButton() {
    SetDefChoice(mButtonHit);
}

void TButton::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    fTitle = fields.GetString("title", fTitle);
}

void TButton::SetTitle(const CStr255_AC& title, bool redraw) {
    fTitle = title;
    if (redraw)
        ForceRedraw();
}

void TButton::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    ApplyDimmedColor();
    FrameRect(&r);
    DrawTextIn(r, fTitle, true);
    // Inverting comes last so that it covers the title too; the inset of 1 leaves the frame as
    // drawn.
    if (IsHilited()) {
        CRect_AC inner = r;
        inner.Inset(1, 1);
        InvertRect(&inner);
    }
}

// TIconButton

namespace {
// The icon id of a view description: a 16-bit number.
SInt16 ReadIconID(CViewFields_AC& fields, SInt16 iconID) {
    const long value = fields.GetInteger("iconID", iconID);
    // The range is tested on the long, because the cast would turn 65535 into -1, the value
    // TIconButton takes as no icon.
    if (value < -32768 || value > 32767)
        fields.Fail("\"iconID\" is not a 16-bit number");
    return SInt16(value);
}
} // namespace

void TIconButton::ReadFields(CViewFields_AC& fields) {
    TButton::ReadFields(fields);
    fIconID = ReadIconID(fields, fIconID);
}

void TIconButton::Draw(const CLongRect_AC& area) {
    if (fIconID == -1) {
        TButton::Draw(area);
        return;
    }
    CLongRect_AC extent;
    GetExtent(extent);
    DrawIconInView(*this, fIconID, extent, IsHilited());
}

void TIconButton::SetIconID(SInt16 iconID, bool redraw) {
    fIconID = iconID;
    if (redraw)
        ForceRedraw();
}

// TCheckBox

TCheckBox::TCheckBox() {
    SetDefChoice(mCheckBoxHit);
}

void TCheckBox::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    fTitle = fields.GetString("title", fTitle);
    fOn = fields.GetBoolean("on", fOn);
}

void TCheckBox::SetState(bool on, bool redraw) {
    // An unchanged state costs no redraw.
    if (on == fOn)
        return;
    fOn = on;
    if (redraw)
        ForceRedraw();
}

void TCheckBox::SetTitle(const CStr255_AC& title, bool redraw) {
    fTitle = title;
    if (redraw)
        ForceRedraw();
}

void TCheckBox::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    ApplyDimmedColor();
    // The box is at most 12 high and shrinks with a lower view: a height of 16 gives a 12 box
    // placed 2 down, a height of 10 a box of 10 placed at the top.
    const SInt16 box = std::min<SInt16>(12, r.GetHeight());
    CRect_AC boxRect(r.left, SInt16(r.top + (r.GetHeight() - box) / 2), SInt16(r.left + box),
                     SInt16(r.top + (r.GetHeight() - box) / 2 + box));
    FrameRect(&boxRect);
    if (fOn) {
        CRect_AC mark = boxRect;
        mark.Inset(3, 3);
        PaintRect(&mark);
    }
    if (IsHilited()) {
        CRect_AC inner = boxRect;
        inner.Inset(1, 1);
        InvertRect(&inner);
    }
    CRect_AC text(SInt16(boxRect.right + 4), r.top, r.right, r.bottom);
    DrawTextIn(text, fTitle, false);
}

void TCheckBox::DoControlHit(TToolboxEvent* event) {
    SetState(!fOn, true);
    TControl::DoControlHit(event);
}

void TCheckBox::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mTurnOn || eventNumber == mTurnOff) {
        // Both events end here and are not passed on; mTurnOff is the case where the comparison
        // gives false.
        SetState(eventNumber == mTurnOn, true);
        return;
    }
    TControl::DoEvent(eventNumber, source, event);
}

// TRadio

TRadio::TRadio() {
    // The TCheckBox constructor has already run and set mCheckBoxHit, which this replaces.
    SetDefChoice(mRadioHit);
}

void TRadio::DoControlHit(TToolboxEvent* event) {
    // A hit on a radio that is already on leaves it on, yet is still reported.
    SetState(true, true);
    TControl::DoControlHit(event);
}

// TIconCheckBox and TIconRadio

void TIconCheckBox::ReadFields(CViewFields_AC& fields) {
    TCheckBox::ReadFields(fields);
    fIconID = ReadIconID(fields, fIconID);
}

void TIconCheckBox::SetIconID(SInt16 iconID, bool redraw) {
    fIconID = iconID;
    if (redraw)
        ForceRedraw();
}

void TIconCheckBox::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    // While pressed, the icon shows the state a release would give: an icon that is on is drawn
    // light, one that is off dark.
    DrawIconInView(*this, fIconID, extent, IsOn() != IsHilited());
}

void TIconRadio::ReadFields(CViewFields_AC& fields) {
    TRadio::ReadFields(fields);
    fIconID = ReadIconID(fields, fIconID);
}

void TIconRadio::SetIconID(SInt16 iconID, bool redraw) {
    fIconID = iconID;
    if (redraw)
        ForceRedraw();
}

void TIconRadio::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    // Pressing a radio can only turn it on, so unlike the check box one that is on stays dark
    // while pressed.
    DrawIconInView(*this, fIconID, extent, IsOn() || IsHilited());
}

// TCluster

TCluster::TCluster() {
    SetDefChoice(mClusterHit);
}

void TCluster::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    fTitle = fields.GetString("title", fTitle);
}

void TCluster::Draw(const CLongRect_AC&) {
    // A cluster without a title draws no frame either; it only groups its radios.
    if (fTitle.IsEmpty())
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    ApplyDimmedColor();
    FrameRect(&r);
    MoveTo(SInt16(r.left + 6), SInt16(r.top + 10));
    DrawString(fTitle.Ptr());
}

void TCluster::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mRadioHit) {
        auto* radio = dynamic_cast<TRadio*>(source);
        // Only a radio directly inside this cluster counts. One from a nested cluster, whose event
        // may pass through here, must not switch off this cluster's radios.
        if (radio != nullptr && radio->GetSuperView() == this && radio->IsOn()) {
            for (TView* sub : GetSubViews())
                if (auto* other = dynamic_cast<TRadio*>(sub); other != nullptr && other != radio)
                    other->SetState(false, true);
        }
    }
    TControl::DoEvent(eventNumber, source, event);
}

IDType TCluster::ReportCurrent() const {
    for (TView* sub : GetSubViews())
        if (auto* radio = dynamic_cast<TRadio*>(sub); radio != nullptr && radio->IsOn())
            return radio->GetIdentifier();
    return kNoIdentifier;
}

void TCluster::SetCurrentChoice(IDType choice, bool redraw) {
    // The radio is looked up before anything changes, so an unknown identifier leaves the present
    // choice alone. When two radios share the identifier, the first is turned on and the second
    // off, since the second loop compares pointers.
    TRadio* chosen = nullptr;
    for (TView* sub : GetSubViews())
        if (auto* radio = dynamic_cast<TRadio*>(sub); radio != nullptr && radio->GetIdentifier() == choice) {
            chosen = radio;
            break;
        }
    if (chosen == nullptr)
        return;
    for (TView* sub : GetSubViews())
        if (auto* radio = dynamic_cast<TRadio*>(sub))
            radio->SetState(radio == chosen, redraw);
}

MA_DEFINE_CLASS(TButton)
MA_DEFINE_CLASS(TIconButton)
MA_DEFINE_CLASS(TCheckBox)
MA_DEFINE_CLASS(TRadio)
MA_DEFINE_CLASS(TIconCheckBox)
MA_DEFINE_CLASS(TIconRadio)
MA_DEFINE_CLASS(TCluster)
