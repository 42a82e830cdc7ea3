/*
 * Keeps the output settings record, its factory values, repairs and stream form, and the current
 * save-as type, which is a separate global outside the record. The legacy swap functions use the
 * layout in memory order, while the stream object writes the crop width before the height, so the
 * two forms are not interchangeable. The dialog function works only on its caller's variables,
 * apart from reading the ask-before-saving switch.
 */
#include "prefs/OutputPrefs.h"

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"

#include <cstring>

SInt16 gCurrentSaveFileType = 1;

namespace {
constexpr SInt16 kFileTypeAndCropWindowID = 1246;
tOutputPrefStruct gOutputPrefs{};

// The stream form keeps the order earlier versions wrote: the width (offset 10) before the height (offset 8).
const RecordLayout& streamLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tOutputPrefStruct));
        // Eleven words and the reserved bytes: 22 + 128 = 150, the record's size.
        l.Int16().Int16().Int16().Int16().Int16().Int16().Int16().Int16().Int16().Int16().Int16().Bytes(128);
        return l;
    }();
    return layout;
}
const RecordLayout& numberLayout() {
    static const RecordLayout layout = RecordLayout(sizeof(SInt16)).Int16();
    return layout;
}
} // namespace

tOutputPrefStruct* getMyOutputPrefs() {
    return &gOutputPrefs;
}

bool setMyOutputPrefToFactoryDefaults(tOutputPrefStruct* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->spareChoice = 5;
    record->secondCheckBox = 1;
    record->jpegQuality = 75;
    record->panelFileType = 1;
    record->cropHeight = 512;
    record->cropWidth = 768;
    record->saveAllFileType = 1;
    record->saveAsFileType = 1;
    record->printToFileType = 3;
    return true;
}

void validateOutputPrefs(tOutputPrefStruct* record) {
    if (record == nullptr)
        return;
    if (record->jpegQuality <= 0)
        record->jpegQuality = 75;
    if (record->saveAllFileType < 1 || record->saveAllFileType > 10)
        record->saveAllFileType = 1;
    if (record->saveAsFileType < 1 || record->saveAsFileType > 10)
        record->saveAsFileType = 1;
    // The range starts at 2 here, so a stored 1 becomes 3, while the two save types above keep a
    // 1.
    if (record->printToFileType < 2 || record->printToFileType > 10)
        record->printToFileType = 3;
}

const RecordLayout& OutputPrefsLayout() {
    return streamLayout();
}

void swap_MyOutputPrefStruct(tOutputPrefStruct& record, bool flag) {
    SwapRecordFieldsToHost(&record, OutputPrefsLayout(), flag);
}
void swapFromHost_MyOutputPrefStruct(tOutputPrefStruct& record, bool flag) {
    SwapRecordFieldsFromHost(&record, OutputPrefsLayout(), flag);
}

void TOutputPrefObject::WriteTo(CStream_AC& stream) const {
    const tOutputPrefStruct* record = getMyOutputPrefs();
    // The byte pointer lets the runs on either side of the crop size be addressed by offset.
    const auto* bytes = reinterpret_cast<const UInt8*>(record);
    // 0 to 6, then the width and the height, then 12 to 20 and the reserved bytes.
    WriteRecordFields(stream, bytes, RecordLayout(8).Int16().Int16().Int16().Int16());
    // Width at 10 and height at 8 go out one number at a time, since a single run would follow
    // memory order.
    WriteRecordFields(stream, &record->cropWidth, numberLayout());
    WriteRecordFields(stream, &record->cropHeight, numberLayout());
    // Five words and the reserved bytes make 138, and 12 + 138 = 150 reaches the end of the
    // record.
    WriteRecordFields(stream, bytes + 12, RecordLayout(138).Int16().Int16().Int16().Int16().Int16().Bytes(128));
}

// Must mirror WriteTo call for call. With the width and height calls exchanged, a stored 768 by
// 512 crop would come back as 512 wide and 768 high. Stream exceptions aren't caught here and
// reach the caller.
void TOutputPrefObject::ReadFrom(CStream_AC& stream) {
    tOutputPrefStruct* record = getMyOutputPrefs();
    auto* bytes = reinterpret_cast<UInt8*>(record);
    ReadRecordFields(stream, bytes, RecordLayout(8).Int16().Int16().Int16().Int16());
    ReadRecordFields(stream, &record->cropWidth, numberLayout());
    ReadRecordFields(stream, &record->cropHeight, numberLayout());
    ReadRecordFields(stream, bytes + 12, RecordLayout(138).Int16().Int16().Int16().Int16().Int16().Bytes(128));
}

CStr255_AC getExtensionStringForSaveAsType(short type) {
    switch (type) {
    // Two types share this extension, so a type can't be recovered from the file name.
    case 2:
    case 6:
        return CStr255_AC(".TIF");
    case 3:
        return CStr255_AC(".JPG");
    case 4:
        return CStr255_AC(".PCT");
    case 5:
        return CStr255_AC(".RAW");
    case 7:
        return CStr255_AC(".TARGA");
    case 8:
        return CStr255_AC(".PSD");
    case 9:
        return CStr255_AC(".PNG");
    // Types 1 and 10 also end here, although validation accepts both as save types.
    default:
        return CStr255_AC();
    }
}

void setCurrentSaveAsType(short type) {
    gCurrentSaveFileType = type;
}
short getCurrentSaveAsType() {
    return gCurrentSaveFileType;
}

bool getFileTypeAndCropSettings(short& type, CPoint_AC& size, bool& crop) {
    // The caller's type, size and crop stand as they came in.
    if (getMyOutputPrefs()->askBeforeSaving == 0)
        return true;
    TWindow* window = gViewServer->NewTemplateWindow(kFileTypeAndCropWindowID, nullptr);
    if (window == nullptr)
        return false;
    // A view that is missing or of another class gives null. Each one is optional: without it the
    // matching argument keeps the caller's value.
    auto* popup = dynamic_cast<TPopup*>(window->FindSubView(FOUR_CHAR_CODE("type")));
    auto* box = dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("crop")));
    auto* width = dynamic_cast<TNumberText*>(window->FindSubView(FOUR_CHAR_CODE("hsiz")));
    auto* height = dynamic_cast<TNumberText*>(window->FindSubView(FOUR_CHAR_CODE("vsiz")));
    if (popup != nullptr)
        popup->SetCurrentItem(type, true);
    if (box != nullptr)
        box->SetState(crop, true);
    if (width != nullptr)
        width->SetValue(size.h, true);
    if (height != nullptr)
        height->SetValue(size.v, true);
    // Any other result counts as cancelled and leaves all three arguments untouched.
    const bool ok = window->PoseModally() == FOUR_CHAR_CODE("ok  ");
    if (ok) {
        if (box != nullptr)
            crop = box->IsOn();
        // The item number is used directly as the save-as type, so the pop-up's items must stay in
        // the order of the type numbers.
        if (popup != nullptr)
            type = popup->GetCurrentItem();
        if (width != nullptr)
            size.h = SInt16(width->GetValue());
        if (height != nullptr)
            size.v = SInt16(height->GetValue());
    }
    // Closing now also frees the window and its views, so the values have to be read before this
    // point.
    window->SetFreeOnClosing(true);
    window->Close();
    return ok;
}
