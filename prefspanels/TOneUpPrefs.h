// The "  ChromaKey Prefs" panel, which edits the template-mode settings (the chroma-key template folder and
// template, the fitting of a picture, the keyed zoom preview), and the "Preview Images" panel, which chooses what
// the start window's preview-images button does.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "prefs/OneUpPrefs.h"
#include "prefspanels/TPreferencesView.h"

// The menu the chroma-key folder pop-up is built in at run time.
constexpr SInt16 kChromaKeyFolderMenu = 2040;
// Prompt item 5 of list 4112 asks for the chroma-key and layout templates, as for the canvases' templates.
constexpr SInt16 kChooseKeyTemplatePrompt = 5;

class TNewOneUpPrefs : public TPreferencesView {
public:
    TNewOneUpPrefs() = default;
    TNewOneUpPrefs(const TNewOneUpPrefs& other) = default;
    // Writes the views back; the two template names were written when they were chosen.
    ~TNewOneUpPrefs() override;
    TNewOneUpPrefs* Clone() const override { return new TNewOneUpPrefs(*this); }

    // 'link' and 'psel' choose the chroma-key and the zoom template; a zoom kind radio shows or hides 'view'.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The bundle's factory value when it has one, else the code's.
    void SetFactorySettings() override;
    void Revert() override;
    // Only 'matc' and 'resi' count.
    bool IsChanged() override;
    // Every control follows `enable` (a locked panel changes nothing); 'nwca' stays disabled.
    void ViewsEnable(bool enable) override;

    void SetSettings(const tNewOneUpPrefStruct* record);

private:
    tNewOneUpPrefStruct fSnapshot{};
};

class TPreviewImagePrefs : public TPreferencesView {
public:
    TPreviewImagePrefs() = default;
    TPreviewImagePrefs(const TPreviewImagePrefs& other) = default;
    ~TPreviewImagePrefs() override;
    TPreviewImagePrefs* Clone() const override { return new TPreviewImagePrefs(*this); }

    // 'pich' shows the explanation of its choice; 'buta' and 'butb' switch the window to another panel.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

private:
    void ShowExplanation();

    tPreviewImagePrefStruct fSnapshot{};
    CLongPoint_AC fTextLocation{0, 0};
};

MA_DECLARE_CLASS(TNewOneUpPrefs)
MA_DECLARE_CLASS(TPreviewImagePrefs)
