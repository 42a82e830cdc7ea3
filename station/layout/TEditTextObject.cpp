/*
 * Supplies the strings of two text objects whose content is looked up when it is printed, and
 * moves both objects to and from their records. The editable text asks for a predefined string by
 * number. The database field asks the hooks in LayoutSources first and then a customer file beside
 * the picture, whose name is derived from the picture's file name. Hooks may be unset, so each is
 * tested before it is called.
 */
#include "station/layout/TEditTextObject.h"

#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "station/layout/LayoutSources.h"
#include "widgets/PredefinedStrings.h"

#include <cstring>
#include <vector>

namespace {

// The customer record of a ".info" file: twenty length-prefixed 256-byte strings from offset 262.
constexpr long kCustomerStringsOffset = 262;
constexpr long kCustomerStringSize = 256;
constexpr SInt16 kCustomerStrings = 20;
// 262 + 20 × 256 = 5382 bytes, the least a customer file must hold to be accepted.
constexpr long kCustomerRecordEnd = kCustomerStringsOffset + kCustomerStrings * kCustomerStringSize;

// Copies the length byte and the characters. The target needs room for up to 256 bytes; Get has
// cleared it, so the rest stays zero.
void copyText(UInt8* to, const CStr255_AC& text) {
    std::memcpy(to, text.Ptr(), size_t(text.Length()) + 1);
}

// String `field` (1 to 20) of the customer file; false when the file is missing or cannot be read whole.
bool readCustomerString(const FSSpec& file, SInt16 field, CStr255_AC& out) {
    SInt16 ref = 0;
    if (FSpOpenDF(&file, fsRdPerm, &ref) != noErr)
        return false;
    long size = 0;
    std::vector<UInt8> bytes;
    bool read = GetEOF(ref, &size) == noErr && size >= kCustomerRecordEnd;
    if (read) {
        bytes.resize(size_t(kCustomerRecordEnd));
        long count = kCustomerRecordEnd;
        // A short read counts as a failure, so a partly filled buffer is never used.
        read = FSRead(ref, &count, bytes.data()) == noErr && count == kCustomerRecordEnd;
    }
    FSClose(ref);
    if (!read)
        return false;
    // Field 3 starts at 262 + 2 × 256 = 774. The field is not checked here; LookUpCustomerField
    // has already limited it to 1 to 20.
    out = ConstStr255Param(bytes.data() + kCustomerStringsOffset + (field - 1) * kCustomerStringSize);
    return true;
}

} // namespace

CStr255_AC getCustomerNameFromFileName(const CStr255_AC& fileName) {
    CStr255_AC name = fileName;
    if (const size_t underscore = name.Pos("_"); underscore > 0) {
        // Pos counts from 1 and gives 0 for no match. In "order7_02.jpg" it gives 7, which leaves
        // the 6 characters "order7"; a leading underscore leaves an empty name, rejected below.
        name.SetLength(UInt8(underscore - 1));
    } else {
        const std::string_view text = name.View();
        // rfind counts from 0, so the position is itself the length to keep: "order7.v2.jpg" gives
        // 9 and leaves "order7.v2".
        if (const size_t dot = text.rfind('.'); dot != std::string_view::npos)
            name.SetLength(UInt8(dot));
    }
    // The view is taken again because the name may just have been shortened.
    const std::string_view text = name.View();
    constexpr size_t kLongestName = 63 - 5; // room for ".info"
    bool plain = !text.empty() && text != "." && text != ".." && text.size() <= kLongestName;
    for (const char c : text)
        plain = plain && c != ':' && c != '/' && static_cast<unsigned char>(c) >= 0x20;
    return plain ? name : CStr255_AC();
}

// The editable text

TEditTextObject::TEditTextObject() {
    fStringNumber = 1;
}

TEditTextObject* TEditTextObject::New(const CEditTextDesc* record) {
    auto* object = new TEditTextObject;
    object->IEditTextObject(CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    // Has to follow Set, which supplies the number and also loads the text stored in the record;
    // that text is replaced here.
    object->fText = getPredefinedString(object->fStringNumber);
    return object;
}

TEditTextObject* TEditTextObject::New(const CLongRect_AC& bounds) {
    auto* object = new TEditTextObject;
    object->IEditTextObject(bounds);
    object->fText = getPredefinedString(1);
    return object;
}

void TEditTextObject::IEditTextObject(const CLongRect_AC& bounds) {
    ITextObject(bounds);
    // Set after ITextObject, so that the type of this class is the one that stays.
    fType = kEditTextObjectType;
    fStringNumber = 1;
    fLoadFlag = 0;
}

void TEditTextObject::Set(const CEditTextDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fText = ConstStr255Param(record->text);
    fTextInfo = record->textInfo;
    fRotation = record->rotation;
    fStringNumber = record->stringNumber;
    fLoadFlag = record->loadFlag;
    // A held offscreen still shows the earlier text, style or rotation.
    DisposeTextOffscreen();
}

void TEditTextObject::Get(CEditTextDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    copyText(record->text, fText);
    record->textInfo = fTextInfo;
    record->rotation = fRotation;
    record->stringNumber = fStringNumber;
    record->loadFlag = fLoadFlag;
}

void TEditTextObject::WriteToNew(CStream_AC* stream) {
    CEditTextDesc record;
    Get(&record);
    swapFromHost_CEditTextDesc(&record, true);
    WriteFramedRecord(stream, kEditTextObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

void TEditTextObject::GetStringToDraw(CStr255_AC& out, bool forPrinting) const {
    // The string is fetched anew for print, so it can differ from fText, which New filled when the
    // object was made.
    out = forPrinting ? getPredefinedString(fStringNumber) : fText;
}

void TEditTextObject::GetStringToDraw4Preview(CStr255_AC& out, bool forPreview) const {
    if (forPreview)
        getPredefinedLabel(fStringNumber, out);
    else
        out = fText;
}

// The database field

TDatabaseObject::TDatabaseObject() {
    fText = "";
    fStringNumber = 1;
}

TDatabaseObject* TDatabaseObject::New(const CDatabaseDesc* record) {
    auto* object = new TDatabaseObject;
    object->IDatabaseObject(CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    return object;
}

TDatabaseObject* TDatabaseObject::New(const CLongRect_AC& bounds) {
    auto* object = new TDatabaseObject;
    object->IDatabaseObject(bounds);
    return object;
}

void TDatabaseObject::IDatabaseObject(const CLongRect_AC& bounds) {
    ITextObject(bounds);
    fType = kDatabaseObjectType;
    fText = "";
    fStringNumber = 1;
}

void TDatabaseObject::Set(const CDatabaseDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fText = ConstStr255Param(record->text);
    fTextInfo = record->textInfo;
    fRotation = record->rotation;
    // The inherited string number serves as the customer field number in this class.
    fStringNumber = record->fieldNumber;
    DisposeTextOffscreen();
}

void TDatabaseObject::Get(CDatabaseDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    copyText(record->text, fText);
    record->textInfo = fTextInfo;
    record->rotation = fRotation;
    record->fieldNumber = fStringNumber;
}

void TDatabaseObject::WriteToNew(CStream_AC* stream) {
    CDatabaseDesc record;
    Get(&record);
    swapFromHost_CDatabaseDesc(&record, true);
    WriteFramedRecord(stream, kDatabaseObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

void TDatabaseObject::GetStringToDraw(CStr255_AC& out, bool forPrinting) const {
    if (!forPrinting) {
        out = "Database Field ";
        out += std::to_string(fStringNumber).c_str();
        return;
    }
    const LayoutSources& sources = GetLayoutSources();
    const CStr255_AC fileName = sources.currentFileName ? sources.currentFileName() : CStr255_AC();
    // Every print look-up starts from an empty text; the job writer sets the resolved one.
    const_cast<TDatabaseObject*>(this)->fText = "";
    // When neither source has the field, out stays as the caller passed it.
    LookUpCustomerField(fileName, fStringNumber, out);
}

CStr255_AC TDatabaseObject::GetStringToDrawForPreview() const {
    const LayoutSources& sources = GetLayoutSources();
    return sources.pageCustomerString ? sources.pageCustomerString(fStringNumber) : CStr255_AC();
}

void TDatabaseObject::LookUpCustomerField(const CStr255_AC& pictureFileName, SInt16 field, CStr255_AC& out) {
    const LayoutSources& sources = GetLayoutSources();
    // A hit in the database ends the search, so the file is read only when the hook is unset or
    // finds nothing.
    if (sources.findInDatabase && sources.findInDatabase(pictureFileName, field, out))
        return;
    // This check keeps the offset computed in readCustomerString inside the bytes it has read.
    if (field < 1 || field > kCustomerStrings || !sources.pictureFolder)
        return;
    const CStr255_AC customer = getCustomerNameFromFileName(pictureFileName);
    if (customer.IsEmpty())
        return;
    const FSSpec folder = sources.pictureFolder();
    FSSpec file{};
    file.vRefNum = folder.vRefNum;
    // The name in the folder's spec is not used; parID must be the directory that holds the
    // customer file.
    file.parID = folder.parID;
    const CStr255_AC name = customer + CStr255_AC(".info");
    // The customer name has at most 58 characters, so with ".info" it is at most 63 and fits the
    // name field with its length byte.
    std::memcpy(file.name, name.Ptr(), size_t(name.Length()) + 1);
    // Reading into a separate string leaves out untouched when the file is missing or too short.
    CStr255_AC found;
    if (readCustomerString(file, field, found))
        out = found;
}

MA_DEFINE_CLASS(TEditTextObject)
MA_DEFINE_CLASS(TDatabaseObject)
