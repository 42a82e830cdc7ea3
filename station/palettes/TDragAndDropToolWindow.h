// The drag-and-drop tool palette ('ddtw', view 1204) of the page canvas: its option pop-up 'opti' chooses one of
// seven panels (information, zoom and shift, shift, zoom, colour, rotation, the key), each acting on the page's
// selected frame; the panel's settings can be carried over to the page's other frames, and the colour settings kept
// in small files. The page makes it on first use and frees it with itself.
#pragma once

#include "platform/macapp/TEventHandler.h"
#include "station/preview/TColorAdjustView.h"
#include "widgets/TAlignWindow.h"

#include <functional>
#include <vector>

class TDropPreviewImage;
class TDropView;

class TDragAndDropToolWindow : public TAlignWindow {
public:
    TDragAndDropToolWindow() = default;
    TDragAndDropToolWindow(const TDragAndDropToolWindow&) = default;
    TDragAndDropToolWindow* Clone() const override { return new TDragAndDropToolWindow(*this); }

    // The base's placement, the disclosure behaviour, the keying panel; the palette opens on zoom and shift.
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // On activation the pop-up follows the selected frame: the key for the one frame of a template one-up page
    // with a picture, the information otherwise.
    void Activate(bool activating) override;
    // Hiding returns the palette to the information panel first.
    void Show(bool show, bool redraw) override;
    // Below the thumbnail window and the print toolbar.
    CPoint_AC GetOffset() const override;

    // The page the palette acts on: the resize pop-up shows its selected frame's mode.
    void SetDropView(TView* page);
    TDropView* GetDropView() const;
    TDropPreviewImage* GetSelectedView() const;
    SInt16 GetCurrentItem() const { return fCurrentItem; }
    // The tool the page's frames use while the palette shows.
    OSType GetCurrentTool() const;
    // The information panel from the selected frame.
    void UpdateInfo();

    // The selected frame's shift, zoom or both, or its colour, carried over to the page's other frames (with
    // `all` false only to those that show the same picture at the same size).
    void ApplyShiftOptionsToAll(bool all);
    void ApplyZoomOptionsToAll(bool all);
    void ApplyShiftAndZoomOptionsToAll(bool all);
    void ApplyColorSettingsToAll(bool all);

    // The colour sliders saved to, or set from, a colour-settings file the operator chooses.
    void SaveColorAdjustSetting();
    void LoadColorAdjustSetting();

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("ddtw");
    static constexpr SInt16 kViewID = 1204;
    static constexpr SInt16 kPanelCount = 7;

private:
    // The item's panel placed where 'dflt' lies, the other panels out of sight.
    void ArrangePanels(SInt16 item);
    // Each frame that takes the selected frame's settings gets them and is drawn again, behind the progress
    // indicator with that title.
    void ApplyToFrames(bool all, const char* title,
                       const std::function<void(const TDropPreviewImage& source, TDropPreviewImage& frame)>& apply);
    void ChooseItem(SInt16 item);

    CHandlerRef_AC<TView> fDropView;
    SInt16 fCurrentItem = 1;
};

// The frames of the page that take the source frame's settings, in page order: every other frame, or with `all`
// false those that show the same picture at the same size (with `needsFile` only those whose picture is one of
// the input list's).
std::vector<TDropPreviewImage*> ApplyCandidates(TView* page, const TDropPreviewImage& source, bool all, bool needsFile);

// The palette's classic colour sliders ('clad'): the six values of the palette's selected frame.
class TDragDropColorAdjustView : public TColorAdjustView {
public:
    TDragDropColorAdjustView() = default;
    TDragDropColorAdjustView(const TDragDropColorAdjustView&) = default;
    ~TDragDropColorAdjustView() override = default;
    TDragDropColorAdjustView* Clone() const override { return new TDragDropColorAdjustView(*this); }
    // 'appl' applies the sliders to the frame, 'apsm' to the frames that show the same picture at the same size
    // (all of them with the Option key).
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    bool GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) override;
    GWorldPtr GetOriginalImage() override;
    void DrawWithNewSettings() override;
    void ResetValuesForOffscreen() override;

    void ApplyColorSettingsToAll(bool all);

private:
    TDropPreviewImage* Frame() const;
};
