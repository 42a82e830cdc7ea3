// The start window's logo: its picture resource drawn once, at the view's size, into an image of its own, which is
// then copied onto the window through a mask made from the picture, so that the picture's background leaves the
// window as it is.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TPicture.h"
#include "platform/quickdraw/QDOffscreen.h"

class TQuendrelPicture : public TPicture {
public:
    TQuendrelPicture() = default;
    // The copy takes the original's image over (the original gives it up), so that only one view frees it.
    TQuendrelPicture(const TQuendrelPicture& other);
    TQuendrelPicture& operator=(const TQuendrelPicture&) = delete;
    ~TQuendrelPicture() override;
    TQuendrelPicture* Clone() const override { return new TQuendrelPicture(*this); }

    // Renders the picture resource the view description names into a 32-bit image of the view's extent.
    void DoPostCreate(TDocument* itsDocument) override;
    void Draw(const CLongRect_AC& area) override;

    // The rendered image (the view's), null before it is made or when the picture is missing.
    GWorldPtr GetRenderedImage() const { return fRendered; }

private:
    mutable GWorldPtr fRendered = nullptr;
};
MA_DECLARE_CLASS(TQuendrelPicture)
