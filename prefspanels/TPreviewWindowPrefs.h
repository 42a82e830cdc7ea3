// The "Operations Window" panel, which edits the preview window's settings (the mode it opens in, the print
// toolbar, thumbnails, what a change of the image list and the add-pictures button do, print previews and the
// purge of old sitting folders), the crop-mark window it opens, and the drag-and-drop dialog. The crop marks,
// their colour and the drag-and-drop switches are written by their dialogs at once, not by the panel.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRGBColor_AC.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefspanels/TPreferencesView.h"

// The menu of the 'ptmd' pop-up: its print-package item is not offered for the drag-and-drop mode.
constexpr SInt16 kPackageModeMenu = 2020;
constexpr SInt16 kCropMarkWindowID = 1215;
constexpr SInt16 kDragAndDropWindowID = 1248;
// The preview mode in which the window cannot open in print-package mode.
constexpr SInt16 kDragAndDropMode = 3;

// The colour picker posed for a crop-mark colour ("Pick color"); true with `color` changed on OK.
bool PickCropMarkColor(RGBColor& color);

class TPreviewWindowPrefs : public TPreferencesView {
public:
    TPreviewWindowPrefs() = default;
    TPreviewWindowPrefs(const TPreviewWindowPrefs& other) = default;
    // Writes the views back; optional views that are missing leave their fields alone.
    ~TPreviewWindowPrefs() override;
    TPreviewWindowPrefs* Clone() const override { return new TPreviewWindowPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // The bundle's factory value when it has one, else the code's.
    void SetFactorySettings() override;
    void Revert() override;
    // The window's own switches and pop-ups count; the dialogs' fields, the purge, the file names, the anchors
    // and the print-preview resolution do not.
    bool IsChanged() override;
    void ViewsEnable(bool enable) override;

    void SetSettings(const tPreviewPrefStruct* record);
    // The crop-mark window on the record's crop marks; OK stores them at once.
    void ChangeCropping();
    // The drag-and-drop dialog on the record's three switches; OK stores them at once.
    void GotoDragAndDropSettings();

private:
    tPreviewPrefStruct fSnapshot{};
};

class TCroppingMarkWindow : public TWindow {
public:
    TCroppingMarkWindow() = default;
    TCroppingMarkWindow(const TCroppingMarkWindow&) = default;
    ~TCroppingMarkWindow() override = default;
    TCroppingMarkWindow* Clone() const override { return new TCroppingMarkWindow(*this); }

    // 'clor' opens the colour picker; a radio turned on shows the ratio fields for 'othr' only.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // The ratio fields' format and limits; the colour starts as the record's.
    void DoPostCreate(TDocument* itsDocument) override;

    // Stores the colour and shows it in the swatch 'clor'.
    void SetCropMarkColor(const CRGBColor_AC& color);
    CRGBColor_AC GetCropMarkColor() const { return fColor; }

private:
    CRGBColor_AC fColor;
};

MA_DECLARE_CLASS(TPreviewWindowPrefs)
MA_DECLARE_CLASS(TCroppingMarkWindow)
