// The processor's "Output Files" and "For Web Upload" panels: each edits a working copy of its record
// (processor/output/PanelStates.h), so nothing reaches the record before the panel is freed, and a folder chosen
// for the web upload is stored only when the window was closed with OK.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefspanels/TPreferencesView.h"
#include "processor/output/PanelStates.h"

#include <memory>

// The web-upload folder chooser's prompt.
constexpr SInt16 kWebUploadFolderPrompt = 23;

// 'scqu' (the quality slider, 10 to 100) and 'qual' (the quality shown).
class TOutputFilePrefs : public TPreferencesView {
public:
    TOutputFilePrefs() = default;
    // A copy has no working record until it is created in a window.
    TOutputFilePrefs(const TOutputFilePrefs& other) : TPreferencesView(other) {}
    // The slider's value is the record's whatever the window was closed with: the window's Cancel reads the
    // settings again, and a panel left for another before OK keeps its edit.
    ~TOutputFilePrefs() override;
    TOutputFilePrefs* Clone() const override { return new TOutputFilePrefs(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    bool IsChanged() override { return true; }

    void SetSettings();
    const processor::TOutputFilePanelState* State() const { return fState.get(); }

private:
    std::unique_ptr<processor::TOutputFilePanelState> fState;
};

// The web-upload folder ('fldr', 'volu', 'chng', 'defa'), file type and extension ('frmt', 'exte'), naming ('nmtp',
// the base name 'bsnm' in 'view'), orientation ('foor', 'clus' with 'land' and 'port', 'rota') and 'sapc'.
class TWebUploadPrefs : public TPreferencesView {
public:
    TWebUploadPrefs() = default;
    TWebUploadPrefs(const TWebUploadPrefs& other) : TPreferencesView(other) {}
    // The views become the record only with the do-save flag (the window closed with OK while it was shown).
    ~TWebUploadPrefs() override;
    TWebUploadPrefs* Clone() const override { return new TWebUploadPrefs(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    void SetFactorySettings() override;
    void Revert() override;
    // Revert stays dimmed for this panel.
    bool IsChanged() override { return false; }
    void ViewsEnable(bool enable) override;

    void SetSettings();
    void GetSettings();
    void UpdateFolderString();
    processor::TWebUploadPanelState* State() { return fState.get(); }

private:
    std::unique_ptr<processor::TWebUploadPanelState> fState;
};

void RegisterProcessorOutputPanelClasses();

MA_DECLARE_CLASS(TOutputFilePrefs)
MA_DECLARE_CLASS(TWebUploadPrefs)
