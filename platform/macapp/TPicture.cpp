/*
 * Shows pictures and icons as controls, drawn to fill the view's extent. A TPicture draws a handle
 * it was given or, failing that, one it loads from its resource on the first request and owns from
 * then on. TIcon keeps only an id and passes it to DrawIconInView at each draw.
 */
#include "platform/macapp/TPicture.h"

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Icons.h"

PicHandle GetPictureResource(SInt16 pictID) {
    std::optional<cocoa::PlistValue> resource = GetResourcePlist(FOUR_CHAR_CODE("PICT"), pictID);
    // The size word and the frame come before any opcode.
    constexpr size_t kPictureHeader = 10;
    // A missing resource, one that is not data and one shorter than 10 bytes all end as
    // resNotFound.
    if (!resource || !resource->isData() || resource->data().size() < kPictureHeader) {
        SetResError(resNotFound);
        return nullptr;
    }
    Handle h = nullptr;
    if (PtrToHand(resource->data().data(), &h, long(resource->data().size())) != noErr)
        return nullptr;
    SetResError(noErr);
    return reinterpret_cast<PicHandle>(h);
}

TPicture::TPicture() {
    SetDefChoice(mPictureHit);
}

// The resource handle is left null in the copy, since two views holding it would both kill it in
// their destructors.
TPicture::TPicture(const TPicture& other) : TControl(other), fPictID(other.fPictID), fPicture(other.fPicture) {}

TPicture::~TPicture() {
    FreeResourcePicture();
}

void TPicture::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    const long pictID = fields.GetInteger("pictID", fPictID);
    // The test runs on the long: narrowed first, 65537 would become 1 and pass.
    if (pictID < -32768 || pictID > 32767)
        fields.Fail("\"pictID\" is not a 16-bit number");
    SetPictID(SInt16(pictID));
}

void TPicture::FreeResourcePicture() {
    if (fResourcePicture != nullptr)
        KillPicture(fResourcePicture);
    fResourcePicture = nullptr;
    fResourceRead = false;
}

void TPicture::SetPictID(SInt16 pictID, bool redraw) {
    // Setting the same id again keeps the picture already loaded. A picture given with SetPicture
    // still takes precedence over the new id.
    if (pictID != fPictID)
        FreeResourcePicture();
    fPictID = pictID;
    if (redraw)
        ForceRedraw();
}

void TPicture::SetPicture(PicHandle picture, bool redraw) {
    fPicture = picture;
    if (redraw)
        ForceRedraw();
}

PicHandle TPicture::GetPicture() {
    if (fPicture != nullptr)
        return fPicture;
    if (!fResourceRead && fPictID != -1) {
        // Set before the read, so a resource that cannot be loaded is not looked up again at every
        // draw. FreeResourcePicture clears it.
        fResourceRead = true;
        fResourcePicture = GetPictureResource(fPictID);
    }
    return fResourcePicture;
}

void TPicture::Draw(const CLongRect_AC&) {
    PicHandle picture = GetPicture();
    if (picture == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    DrawPicture(picture, &r);
    // Highlighting inverts the pixels just drawn, so it has to come after the picture.
    if (IsHilited())
        InvertRect(&r);
}

TIcon::TIcon() {
    SetDefChoice(mIconHit);
}

void TIcon::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    const long iconID = fields.GetInteger("iconID", fIconID);
    if (iconID < -32768 || iconID > 32767)
        fields.Fail("\"iconID\" is not a 16-bit number");
    fIconID = SInt16(iconID);
}

void TIcon::SetIconID(SInt16 iconID, bool redraw) {
    fIconID = iconID;
    if (redraw)
        ForceRedraw();
}

void DrawIconInView(const TView& view, SInt16 iconID, const CLongRect_AC& rect, bool selected) {
    if (iconID == -1)
        return;
    CRect_AC r = view.ViewToQD(rect);
    IconTransformType transform = selected ? ttSelected : ttNone;
    // The disabled flag is added to the transform, so a selected icon in a dimmed view gets both
    // effects.
    if (!view.IsEnabledInTree())
        transform = IconTransformType(transform | ttDisabled);
    PlotIconID(&r, kAlignAbsoluteCenter, transform, iconID);
}

void TIcon::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    DrawIconInView(*this, fIconID, extent, IsHilited());
}

MA_DEFINE_CLASS(TPicture)
MA_DEFINE_CLASS(TIcon)
