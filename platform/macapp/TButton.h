// The framework's buttons: TButton (a titled push button), TIconButton (a button showing an icon), TCheckBox and
// TRadio (on/off controls with a title), TIconCheckBox and TIconRadio (the same showing an icon, darkened while
// on), and TCluster, the group that keeps one radio of its own on.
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

    // The icon family shown in the button (darkened while pressed); -1 for none, which draws the title.
    void Draw(const CLongRect_AC& area) override;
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

class TIconCheckBox : public TCheckBox {
public:
    TIconCheckBox() = default;
    TIconCheckBox(const TIconCheckBox&) = default;
    TIconCheckBox* Clone() const override { return new TIconCheckBox(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;
    SInt16 GetIconID() const { return fIconID; }
    void SetIconID(SInt16 iconID, bool redraw);

private:
    SInt16 fIconID = -1;
};

class TIconRadio : public TRadio {
public:
    TIconRadio() = default;
    TIconRadio(const TIconRadio&) = default;
    TIconRadio* Clone() const override { return new TIconRadio(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;
    SInt16 GetIconID() const { return fIconID; }
    void SetIconID(SInt16 iconID, bool redraw);

private:
    SInt16 fIconID = -1;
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
    IDType GetCurrentChoice() const { return ReportCurrent(); }
    // Turns the cluster's radio of that identifier on and its others off, reporting nothing; an identifier no
    // radio of the cluster has changes nothing.
    void SetCurrentChoice(IDType choice, bool redraw = true);
    void GetTitle(CStr255_AC& title) const { title = fTitle; }

private:
    CStr255_AC fTitle;
};
