// The status window's page previews: a view that owns an offscreen of its own size and shows a page scaled into
// it, the largest rectangle of the page's proportions, centred, on white.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"

class TPrintPreview : public TView {
public:
    TPrintPreview() = default;
    // A copy makes its own offscreen when it is created.
    TPrintPreview(const TPrintPreview& other) : TView(other) {}
    TPrintPreview& operator=(const TPrintPreview&) = delete;
    ~TPrintPreview() override;
    TPrintPreview* Clone() const override { return new TPrintPreview(*this); }

    // The offscreen of the view's size, white.
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;

    // White, then the page (the caller's) scaled in, a smaller page enlarged; none leaves it white.
    void SetOffscreen(GWorldPtr page);
    GWorldPtr GetOffscreen() const { return fOffscreen; }

private:
    GWorldPtr fOffscreen = nullptr;
};

MA_DECLARE_CLASS(TPrintPreview)

// The processor's own view classes, for the view descriptions.
void RegisterProcessorClasses();
