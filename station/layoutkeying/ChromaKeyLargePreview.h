// The large preview of one keyed result of the chroma-key order window, posed modally from the result view: the
// result's template page laid out large with the result's picture in its frames, a tools view that moves and zooms
// the picture by steps and adjusts its colours, and the picture's file name. Nothing reaches the picture's file
// until OK, which stores the frames' placement and keying settings in it. The page is the page composition's drop
// view, which sits above this library: the window reaches it, and its picture views, through the preview's page
// interfaces (TPreviewPageView, TPreviewPictureView) and the preview image's operations.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "station/preview/TColorAdjustView.h"

#include <vector>

class TPreviewImage;

constexpr IDType kLargePreviewWindowID = ID("mdpv");
constexpr SInt16 cCorvanelLargePreview = 2207;

class TModalPreviewImageWindow : public TWindow {
public:
    TModalPreviewImageWindow();
    TModalPreviewImageWindow(const TModalPreviewImageWindow&) = default;
    TModalPreviewImageWindow* Clone() const override { return new TModalPreviewImageWindow(*this); }
    // The standard set-up, then idle every 10 ticks.
    void DoPostCreate(TDocument* itsDocument) override;
    // The picture keeps the target while the window is up (it refuses to give it up, so that the tools always
    // work on it), which would keep OK from dismissing the window: OK takes the target over first.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The template's page laid out in the page area, and picture `picture` (a position of the current input list)
    // in each of its frames; a position beyond the list leaves the frames empty. The tools work on the last frame,
    // which is selected and made the target, and the window shows the picture's file name.
    void SetNewCKTemplate(const FSSpec& chromaKeyTemplate, SInt16 picture);
    // Every frame's placement and keying settings into its picture's file.
    void SaveChanges();
    // The page's frames ('pict', at every depth of the page 'view').
    std::vector<TPreviewImage*> Frames();
};

// The tools view 'imtl': steps of 3 pixels and zoom steps for the picture it is attached to, its shift and zoom shown
// in 'hshi', 'vshi' and 'zmvl', and the colour sliders (in a TMyCKColorAdjustView inside it).
class TMyImageToolsView : public TView {
public:
    TMyImageToolsView() = default;
    TMyImageToolsView(const TMyImageToolsView&) = default;
    TMyImageToolsView* Clone() const override { return new TMyImageToolsView(*this); }
    // Hold buttons: 106 and 105 start and end the picture's dragging state; their repeats (104), and the steps of
    // plain picture buttons (10), move ('left', 'righ', 'up  ', 'down') or zoom ('zmin', 'zmot') it. 'rshz' takes
    // shift and zoom back to 0. After a move or zoom, and on event 26, the shift and zoom shown follow the picture.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The picture the tools work on (not owned; null for none): the colour sliders take its colour values and the
    // texts its shift and zoom.
    void SetPreviewImage(TPreviewImage* image);
    TPreviewImage* GetPreviewImage() const { return fImage.Get(); }
    // The picture's shift and zoom level in the texts.
    void ShowPlacement();

    static constexpr IDType kIdentifier = ID("imtl");

private:
    void ShowNumber(IDType identifier, long value);

    CHandlerRef_AC<TPreviewImage> fImage;
};

// The colour sliders of the tools view: they adjust the tools view's picture, which redraws itself with them.
class TMyCKColorAdjustView : public TColorAdjustView {
public:
    TMyCKColorAdjustView() = default;
    TMyCKColorAdjustView(const TMyCKColorAdjustView&) = default;
    TMyCKColorAdjustView& operator=(const TMyCKColorAdjustView&) = delete;
    TMyCKColorAdjustView* Clone() const override { return new TMyCKColorAdjustView(*this); }

    // The picture's colour values; false when the tools view has no picture or it shows none.
    bool GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) override;
    // The picture read again and adjusted by the sliders' values.
    void DrawWithNewSettings() override;

private:
    TPreviewImage* Picture() const;
};

MA_DECLARE_CLASS(TModalPreviewImageWindow)
MA_DECLARE_CLASS(TMyImageToolsView)
MA_DECLARE_CLASS(TMyCKColorAdjustView)
void RegisterLargePreviewClasses();

// The large preview of the template with picture `picture`, posed modally: true when it ended with OK, the changes
// then stored in the picture's file. False, with nothing stored, when it was cancelled or could not be made.
bool PoseLargePreview(const FSSpec& chromaKeyTemplate, SInt16 picture);
