#include "platform/macapp/TPicture.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TViewServer.h"

TPicture::TPicture() {
    SetDefChoice(mPictureHit);
}

void TPicture::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    fPictID = SInt16(fields.GetInteger("pictID", fPictID));
}

void TPicture::SetPicture(PicHandle picture, bool redraw) {
    fPicture = picture;
    if (redraw)
        ForceRedraw();
}

void TPicture::Draw(const CLongRect_AC&) {
    if (fPicture == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    DrawPicture(fPicture, &r);
}

TIcon::TIcon() {
    SetDefChoice(mIconHit);
}

void TIcon::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    fIconID = SInt16(fields.GetInteger("iconID", fIconID));
}

void TIcon::SetIconID(SInt16 iconID, bool redraw) {
    fIconID = iconID;
    if (redraw)
        ForceRedraw();
}

// FIXME: icon resources are not drawn; only the highlight is.
void TIcon::Draw(const CLongRect_AC&) {
    if (!IsHilited())
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    InvertRect(&r);
}

MA_DEFINE_CLASS(TPicture)
MA_DEFINE_CLASS(TIcon)
