// The entry view of the password window: it keeps what is typed hidden and shows one bullet per character in its
// static text 'text'.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"

class TPasswordView : public TView {
public:
    TPasswordView() = default;
    TPasswordView(const TPasswordView& other);
    ~TPasswordView() override;
    TPasswordView* Clone() const override { return new TPasswordView(*this); }

    // Keys
    // Characters from " " to "z" are added; Delete (virtual key 51) clears everything typed. Every key then goes on
    // to the framework, so Return, Enter and Escape still answer the window.
    void DoKeyEvent(TToolboxEvent* event) override;
    bool WantsToBeTarget() override { return true; }

    // Creation
    void DoPostCreate(TDocument* itsDocument) override;

    // The hidden text.
    void GetString(Str255 text) const;

private:
    void ShowBullets(bool redraw);

    Str255 fPassword = {0};
};

MA_DECLARE_CLASS(TPasswordView)
