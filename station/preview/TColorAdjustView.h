// The six-slider colour view of the station's classic colour windows: red, green, blue, dark, light and gamma from
// -32 to 32 fill an image colour-adjust record, which a subclass applies to its own picture. The sliders apply at
// once only in the one-up overlay mode; in every other mode the picture changes on Apply, so that a large picture
// is not recomputed for every slider step.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"

class TColorAdjustView : public TView {
public:
    TColorAdjustView() = default;
    TColorAdjustView(const TColorAdjustView&) = default;
    TColorAdjustView& operator=(const TColorAdjustView&) = delete;
    TColorAdjustView* Clone() const override { return new TColorAdjustView(*this); }

    // What a subclass gives: its picture's colour values (true when it has a picture to work on), its unadjusted
    // picture (the caller owns it), the view's record applied to its picture and redrawn, the picture's adjustment
    // forgotten. The base has no picture and does nothing.
    virtual bool GetOffscreenAndColorSettings(myImageColorAdjustInfo* values);
    virtual GWorldPtr GetOriginalImage();
    virtual void DrawWithNewSettings();
    virtual void ResetValuesForOffscreen();

    // The sliders take the values of the subclass's picture.
    void StartColorAdjustSession();
    // The sliders' values into the record and applied, behind the progress window when asked; nothing without a
    // picture.
    void CalculateNewValues(bool showProgress);
    // Every value and every slider back to 0.
    void ResetAllScrollbars();
    const myImageColorAdjustInfo& GetValues() const { return fValues; }

    // Framework
    // The base set-up, then each slider's range -32 to 32.
    void DoPostCreate(TDocument* itsDocument) override;
    // A slider moved: its number field follows it, and in the one-up overlay mode the change applies at once.
    // Reset: every value 0, the picture's adjustment forgotten and applied. Apply: the sliders applied.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    static constexpr SInt16 kLimit = 32;
    static constexpr SInt16 kProgressView = 9007;

protected:
    myImageColorAdjustInfo fValues{};

private:
    // The slider of a record field, and the number field beside it (in the slider's enclosing view).
    void ShowSliderValue(TView* slider);
    void SetSliders();
};

// The six sliders in the record's order.
extern const IDType kColorAdjustSliders[6];
// The record field a slider stands for.
SInt16& ColorAdjustField(myImageColorAdjustInfo& values, std::size_t slider);

void RegisterColorAdjustViewClass();
