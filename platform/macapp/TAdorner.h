// Adorners: decorations a view draws after itself (a frame, a selection mark). An adorner with freeOnDeletion
// belongs to the view it is added to and is freed when it is deleted from it or the view is freed; one without is
// shared and never freed by a view.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TObject.h"

class TView;

class TAdorner : public TObject {
public:
    explicit TAdorner(IDType itsIdentifier = kNoIdentifier, bool freeOnDeletion = true);
    TAdorner* Clone() const override { return new TAdorner(*this); }

    IDType GetIdentifier() const { return fIdentifier; }
    bool FreeOnDeletion() const { return fFreeOnDeletion; }
    // Draws the decoration of the view; area is what is being drawn, in the view's coordinates. Called with the
    // view focused.
    virtual void Draw(TView* itsView, const CLongRect_AC& area);

private:
    IDType fIdentifier;
    bool fFreeOnDeletion;
};

// Frames the view's adorn extent with the current pen.
class TFrameAdorner : public TAdorner {
public:
    explicit TFrameAdorner(IDType itsIdentifier = ID("fram"), bool freeOnDeletion = true);
    TFrameAdorner* Clone() const override { return new TFrameAdorner(*this); }
    void Draw(TView* itsView, const CLongRect_AC& area) override;
};
