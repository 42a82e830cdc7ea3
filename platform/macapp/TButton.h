// The framework's buttons: TButton (a titled push button), TIconButton (a button showing an icon), TCheckBox and
// TRadio (on/off controls with a title), and TCluster, the group that keeps one radio of its own on.
#pragma once

#include "platform/macapp/TControl.h"

class TButton : public TControl {
public:
    TButton();
    TButton(const TButton&) = default;
    TButton* Clone() const override { return new TButton(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;

    void GetTitle(CStr255_AC& title) const { title = fTitle; }
    void SetTitle(const CStr255_AC& title, bool redraw);

private:
    CStr255_AC fTitle;
};

class TIconButton : public TButton {
public:
    TIconButton() = default;
    TIconButton(const TIconButton&) = default;
    TIconButton* Clone() const override { return new TIconButton(*this); }
    void ReadFields(CViewFields_AC& fields) override;

    // The icon resource shown; -1 for none.
    // FIXME: icon resources are not drawn; the button draws as a plain button.
    SInt16 GetIconID() const { return fIconID; }
    void SetIconID(SInt16 iconID, bool redraw);

private:
    SInt16 fIconID = -1;
};

// A check box: a hit turns it over, then reports mCheckBoxHit. mTurnOn and mTurnOff sent to it set its state
// without reporting anything.
class TCheckBox : public TControl {
public:
    TCheckBox();
    TCheckBox(const TCheckBox&) = default;
    TCheckBox* Clone() const override { return new TCheckBox(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;
    void DoControlHit(TToolboxEvent* event) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    bool IsOn() const { return fOn; }
    virtual void SetState(bool on, bool redraw);
    void GetTitle(CStr255_AC& title) const { title = fTitle; }
    void SetTitle(const CStr255_AC& title, bool redraw);

private:
    bool fOn = false;
    CStr255_AC fTitle;
};

// A radio button: a hit turns it on and reports mRadioHit; its cluster turns the others off.
class TRadio : public TCheckBox {
public:
    TRadio();
    TRadio(const TRadio&) = default;
    TRadio* Clone() const override { return new TRadio(*this); }
    void DoControlHit(TToolboxEvent* event) override;
};

class TCluster : public TControl {
public:
    TCluster();
    TCluster(const TCluster&) = default;
    TCluster* Clone() const override { return new TCluster(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;
    // A radio of its own turned on turns the cluster's other radios off before the hit goes on.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The identifier of the first radio of the cluster that is on, or kNoIdentifier.
    IDType ReportCurrent() const;
    void GetTitle(CStr255_AC& title) const { title = fTitle; }

private:
    CStr255_AC fTitle;
};
