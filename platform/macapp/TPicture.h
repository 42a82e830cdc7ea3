// Pictures and icons of the framework: TPicture shows a picture (and reports mPictureHit when clicked), TIcon
// shows an icon resource by id (mIconHit). The programs give pictures their images; an id of -1 names none.
#pragma once

#include "platform/macapp/TControl.h"

class TPicture : public TControl {
public:
    TPicture();
    TPicture(const TPicture&) = default;
    TPicture* Clone() const override { return new TPicture(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;

    SInt16 GetPictID() const { return fPictID; }
    void SetPictID(SInt16 pictID) { fPictID = pictID; }
    // The picture drawn into the extent; the caller keeps it and frees it after the view.
    PicHandle GetPicture() const { return fPicture; }
    void SetPicture(PicHandle picture, bool redraw);

private:
    SInt16 fPictID = -1;
    PicHandle fPicture = nullptr;
};

class TIcon : public TControl {
public:
    TIcon();
    TIcon(const TIcon&) = default;
    TIcon* Clone() const override { return new TIcon(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;

    SInt16 GetIconID() const { return fIconID; }
    void SetIconID(SInt16 iconID, bool redraw);

private:
    SInt16 fIconID = -1;
};
