// Pictures and icons of the framework: TPicture shows a picture (and reports mPictureHit when clicked), TIcon
// shows an icon family of the resources by id (mIconHit), darkened while highlighted and faded while dimmed. A
// picture shows the PicHandle it was given, else its 'PICT' resource ("PICT/<id>.plist", the picture's bytes as
// data), scaled into its extent. An id of -1 names none.
#pragma once

#include "platform/macapp/TControl.h"

class TPicture : public TControl {
public:
    TPicture();
    // A copy shares a given picture and reads the resource picture again for itself.
    TPicture(const TPicture& other);
    ~TPicture() override;
    TPicture* Clone() const override { return new TPicture(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;

    SInt16 GetPictID() const { return fPictID; }
    void SetPictID(SInt16 pictID, bool redraw = false);
    // The picture drawn into the extent: the one given (the caller keeps it and frees it after the view), else
    // the resource picture, read once and freed with the view; null when there is neither.
    PicHandle GetPicture();
    void SetPicture(PicHandle picture, bool redraw);

private:
    void FreeResourcePicture();

    SInt16 fPictID = -1;
    PicHandle fPicture = nullptr;
    PicHandle fResourcePicture = nullptr;
    bool fResourceRead = false;
};

// The picture of the 'PICT' resource of that id as a new handle the caller frees with KillPicture; null (and
// ResError resNotFound) when the program has none or its data is too short to be a picture.
PicHandle GetPictureResource(SInt16 pictID);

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

// Draws the icon family of that id scaled into the rectangle (the view's coordinates), darkened when selected and
// faded while the view is dimmed or disabled; nothing for -1 or an id the resources lack.
void DrawIconInView(const TView& view, SInt16 iconID, const CLongRect_AC& rect, bool selected);
