// The settings windows of the text-like layout objects (static texts, database fields, editable texts and stamps):
// one text-style panel in common (font, size, colour, style bits, justification) and a rotation pop-up, plus what
// each kind adds. The style controls change only the window's copy of the style; Apply takes it into the object
// with the text and the rotation, and Revert puts back the text and style the object had when the window was first
// filled (the rotation stays as applied).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/TButton.h"
#include "station/editor/SettingsWindows.h"

#include <memory>

class TBaseTextObject;
class TDatabaseObject;
class TEditTextObject;
class TStampObject;
class TTextObject;

constexpr SInt16 kTextSettingsView = 1111;
constexpr SInt16 kDatabaseSettingsView = 1134;
constexpr SInt16 kEditTextSettingsView = 1119;
constexpr SInt16 kStampSettingsView = 1109;

// A check box that other controls switch on (event 31) or off (event 32), with redraw.
class TRadioCheckBox : public TCheckBox {
public:
    TRadioCheckBox() = default;
    TRadioCheckBox(const TRadioCheckBox&) = default;
    TRadioCheckBox* Clone() const override { return new TRadioCheckBox(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// The style panel: 'Plai' (a TRadioCheckBox) and a check box per style bit ('Bold' 1, 'Ital' 2, 'Ulin' 4, 'Olin' 8,
// 'Shad' 16, 'Cond' 32, 'Xten' 64). 'Plai' is on exactly while no style box is.
class TStyleCluster : public TCluster {
public:
    TStyleCluster() = default;
    TStyleCluster(const TStyleCluster&) = default;
    TStyleCluster* Clone() const override { return new TStyleCluster(*this); }

    // 0 while 'Plai' is on, else the bits of the boxes that are on.
    unsigned char GetStyle();
    // 'Plai' on exactly for 0; the boxes of the bits set are switched on, the others left as they are.
    void SetStyle(unsigned char bits, bool redraw);
    // A style box switched off with none left on switches 'Plai' on; one switched on switches 'Plai' off. 'Plai'
    // itself, switched on, switches the style boxes off, and cannot be switched off while none is on.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// The panel that holds the style controls: its Apply and Revert buttons speak straight to its window.
class TFontStyleSettingsView : public TView {
public:
    TFontStyleSettingsView() = default;
    TFontStyleSettingsView(const TFontStyleSettingsView&) = default;
    TFontStyleSettingsView* Clone() const override { return new TFontStyleSettingsView(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

// A static text: its text ('ftxt'), style and rotation. The base of the other text windows.
class TTextSettingsWindow : public TSettingsWindow {
public:
    TTextSettingsWindow() = default;
    // The settings and the object, never the snapshot: a copy takes its own when it is first filled.
    TTextSettingsWindow(const TTextSettingsWindow& other);
    ~TTextSettingsWindow() override;
    TTextSettingsWindow* Clone() const override { return new TTextSettingsWindow(*this); }

    // The font pop-up 'PUFN' gets the fonts after its first three items (system font, application font, a line).
    void DoPostCreate(TDocument* itsDocument) override;
    void SetTextObject(TTextObject* object);
    // The window's style shown in the style controls.
    void SetTextStyleSettings();
    // The font number of the font pop-up's current item: 0 and 1 for items 1 and 2, -1 for item 3, else the
    // number of the font named by the item.
    static SInt16 GetFontNum(TView* fontPopup);
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void Draw(const CLongRect_AC& area) override;

    const tTextInfo& GetTextInfo() const { return fTextInfo; }

protected:
    // The common filling: the object kept, the snapshot taken the first time, the style copied and shown.
    void FillFrom(TBaseTextObject* object);
    // The text, style and rotation into the object, its picture released; change 1000 announced.
    void ApplyText();
    // The snapshot's text and style back into the object and the window; change 1000 announced.
    void RevertText();
    virtual void Apply();
    virtual void Revert();
    // A control of the kind's own; false for the common ones.
    virtual bool DoKindEvent(IDType id);

    TBaseTextObject* fObject = nullptr;
    std::unique_ptr<TBaseTextObject> fSnapshot;
    tTextInfo fTextInfo{0, 0, 0, 12, 3, 0, 0};
};

// A database field: the number of the customer field it prints ('prdf').
class TDatabaseSettingsWindow : public TTextSettingsWindow {
public:
    TDatabaseSettingsWindow() = default;
    TDatabaseSettingsWindow(const TDatabaseSettingsWindow&) = default;
    TDatabaseSettingsWindow* Clone() const override { return new TDatabaseSettingsWindow(*this); }

    void SetTextObject(TDatabaseObject* object);

protected:
    void Apply() override;
    void Revert() override;

private:
    SInt16 fFieldNumber = 1;
};

// An editable text: which of the twenty predefined strings it prints ('prdf'), edited in 'ftxt', and its 'load'
// flag. Choosing another string first saves the edited text under the one shown.
class TEditTextSettingsWindow : public TTextSettingsWindow {
public:
    TEditTextSettingsWindow() = default;
    TEditTextSettingsWindow(const TEditTextSettingsWindow&) = default;
    TEditTextSettingsWindow* Clone() const override { return new TEditTextSettingsWindow(*this); }

    // The pop-up 'prdf' is the layout view's menu of the predefined strings' labels.
    void SetTextObject(TEditTextObject* object);

protected:
    void Apply() override;
    void Revert() override;
    bool DoKindEvent(IDType id) override;

private:
    SInt16 fCurrentNumber = 1;
};

// A stamp: its kind and the options of the kind (the name rules, the date format, the parts of folder and file
// names); the controls of other kinds are hidden.
class TStampSettingsWindow : public TTextSettingsWindow {
public:
    TStampSettingsWindow() = default;
    TStampSettingsWindow(const TStampSettingsWindow&) = default;
    TStampSettingsWindow* Clone() const override { return new TStampSettingsWindow(*this); }

    void SetStampObject(TStampObject* object);

protected:
    void Apply() override;
    void Revert() override;
    bool DoKindEvent(IDType id) override;

private:
    // 'vw02' for file names, 'view' for dates, 'fosc' for folder names and 'fnch' for parts of file names.
    void ShowKindControls(SInt16 kind);
    void ShowSampleDate();
};

// Opens the settings window of a text-like object on the layout view; false for other objects.
bool OpenTextSettingsWindow(TLayoutObject& object, TView& layoutView);
