// The white-balance test window: a picture the operator chooses, scaled into the window, with a plain layout view
// laid over it that holds one rectangle. Its Test button looks the rectangle and the scaled picture up and changes
// nothing; no command of the station opens it (the view description that holds it is view 2096).
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/editor/TLayoutView.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TResizeToScreenWindow.h"

class TLayoutObject;

constexpr SInt16 kWhiteBalanceTestView = 2096;

// The chosen picture (owned) and, as the offscreen picture's own, that picture scaled to the view.
class TChooseImageView : public TOffscreenPicture {
public:
    TChooseImageView() = default;
    // A copy holds no chosen picture of its own: it asks again when it is made.
    TChooseImageView(const TChooseImageView& other);
    ~TChooseImageView() override;
    TChooseImageView* Clone() const override { return new TChooseImageView(*this); }
    // Asks for a picture (any file) and reads it.
    void DoPostCreate(TDocument* itsDocument) override;
    // The first time with a chosen picture: the largest rectangle of its proportions centred in the view becomes
    // the frame of the window's 'layo' view and the scaled picture's size; then the scaled picture is drawn.
    void Draw(const CLongRect_AC& area) override;
    // The chosen picture (true) or the scaled one (false).
    GWorldPtr GetOffscreen(bool chosen) const { return chosen ? fChosen : TOffscreenPicture::GetOffscreen(); }

private:
    GWorldPtr fChosen = nullptr;
};

class TWhiteBalanceView : public TLayoutView {
public:
    TWhiteBalanceView() = default;
    TWhiteBalanceView(const TWhiteBalanceView& other) : TLayoutView(other) {}
    TWhiteBalanceView* Clone() const override { return new TWhiteBalanceView(*this); }
    // A plain layout with one rectangle from (150, 150) to (350, 350) of the view.
    void DoPostCreate(TDocument* itsDocument) override;
    TLayoutObject* GetMyObject() const { return fObject; }

private:
    TLayoutObject* fObject = nullptr;
};

class TWhiteBalanceWindow : public TResizeToScreenWindow {
public:
    TWhiteBalanceWindow() = default;
    TWhiteBalanceWindow(const TWhiteBalanceWindow&) = default;
    TWhiteBalanceWindow* Clone() const override { return new TWhiteBalanceWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

MA_DECLARE_CLASS(TChooseImageView)
MA_DECLARE_CLASS(TWhiteBalanceView)
MA_DECLARE_CLASS(TWhiteBalanceWindow)

void RegisterWhiteBalanceTestClasses();
