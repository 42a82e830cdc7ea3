// The ten colour values of the colour chain as integer controls (each value times 100) inside the station's own
// windows: the preview image's editing tools and the page-composition tool windows. The controls change the
// process-wide values directly; the owning preview image is told to redraw and keep them with its picture.
#pragma once

#include "platform/macapp/TEventHandler.h"
#include "platform/macapp/TView.h"

class TPreviewImage;

class TCIFilterColorAdjustView : public TView {
public:
    TCIFilterColorAdjustView() = default;
    TCIFilterColorAdjustView(const TCIFilterColorAdjustView&) = default;
    ~TCIFilterColorAdjustView() override = default;
    TCIFilterColorAdjustView* Clone() const override { return new TCIFilterColorAdjustView(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;

    // Tells the owner that the colour values changed (it re-renders its preview with them and stores them).
    void UpdateImage();
    // Every control from the current values.
    void SetAllValues();
    // The values back to neutral, the controls after them, and the owner told.
    void ResetAllValues();
    // Remembers the owner, shows its values and asks it to make sure its picture carries a colour record.
    void SetOwnerView(TPreviewImage* owner);
    TPreviewImage* GetOwnerView() const { return fOwner.Get(); }

private:
    void Notify(long change);

    CHandlerRef_AC<TPreviewImage> fOwner;
};

void RegisterCIFilterColorAdjustViewClass();

// The ten colour values (station/input keeps them) back to their neutral values, and whether they all are.
void ResetColorValuesToNeutral();
bool ColorValuesAreNeutral();
