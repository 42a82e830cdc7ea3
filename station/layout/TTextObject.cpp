#include "station/layout/TTextObject.h"

#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "platform/macapp/CClassRegistration_AC.h"

#include <cmath>
#include <cstring>

namespace {

constexpr RGBColor kBlack{0, 0, 0};

// The current port and device, put back at the end of the scope.
class SavedGWorld {
public:
    SavedGWorld() { GetGWorld(&fPort, &fDevice); }
    ~SavedGWorld() { SetGWorld(fPort, fDevice); }
    SavedGWorld(const SavedGWorld&) = delete;
    SavedGWorld& operator=(const SavedGWorld&) = delete;

private:
    CGrafPtr fPort = nullptr;
    GDHandle fDevice = nullptr;
};

} // namespace

TTextObject::TTextObject() {
    fText = "test String";
}

TTextObject* TTextObject::New(const CTextDesc* record) {
    auto* object = new TTextObject;
    object->ITextObject(CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    return object;
}

TTextObject* TTextObject::New(const CLongRect_AC& bounds) {
    auto* object = new TTextObject;
    object->ITextObject(bounds);
    return object;
}

void TTextObject::ITextObject(const CLongRect_AC& bounds) {
    ILayoutObject();
    fBounds = bounds;
    fType = kTextObjectType;
}

void TTextObject::Set(const CTextDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fText = ConstStr255Param(record->text);
    fTextInfo = record->textInfo;
    fRotation = record->rotation;
    DisposeTextOffscreen();
}

void TTextObject::Get(CTextDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    std::memcpy(record->text, fText.Ptr(), size_t(fText.Length()) + 1);
    record->textInfo = fTextInfo;
    record->rotation = fRotation;
}

void TTextObject::WriteToNew(CStream_AC* stream) {
    CTextDesc record;
    Get(&record);
    swapFromHost_CTextDesc(&record, true);
    WriteFramedRecord(stream, kTextObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

void TTextObject::GetStringToDraw(CStr255_AC& out, bool) const {
    out = fText;
}

void TTextObject::GetStringToDraw4Preview(CStr255_AC& out, bool) const {
    out = fText;
}

Boolean TTextObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView*) {
    if (page == nullptr)
        return true;
    CStr255_AC text;
    GetStringToDraw(text, true);
    const Rect rect = GetPlacementRect(resolution);
    SavedGWorld saved;
    if (IsRotated()) {
        DisposeTextOffscreen();
        DrawTextOnOffscreen(text, rect, 1.0f, resolution);
        if (fTextOffscreen != nullptr) {
            const RGBColor color{fTextInfo.red, fTextInfo.green, fTextInfo.blue};
            myCopyGWorldToGWorldPixelByPixel2(fTextOffscreen, page, &rect, &color);
        }
    } else {
        const SInt16 size = SInt16(std::lround(double(resolution) / 72.0 * double(fTextInfo.size)));
        SetGWorld(page, nullptr);
        DrawTextInRect(text, rect, size, size, true);
    }
    return true;
}

void TTextObject::Draw4Preview(GWorldPtr destination) {
    if (destination == nullptr)
        return;
    CStr255_AC text;
    GetStringToDraw4Preview(text, true);
    const Rect rect = GetPlacementRect(72);
    SavedGWorld saved;
    if (IsRotated()) {
        if (fTextOffscreen == nullptr)
            DrawTextOnOffscreen(text, rect, 1.0f, 72);
        if (fTextOffscreen != nullptr) {
            const Rect whole = myGetPortRect(fTextOffscreen);
            myCopyBits(fTextOffscreen, destination, &whole, &rect, 36, nullptr);
        }
    } else {
        SetGWorld(destination, nullptr);
        DrawTextInRect(text, rect, fTextInfo.size, fTextInfo.size, false);
    }
    PenNormal();
    RGBForeColor(&kBlack);
}

MA_DEFINE_CLASS(TTextObject)
