/*
 * Keeps a text stamp on a layout and works out its wording from a kind number: date, time, file or
 * folder name, package figures or sheet count. A stamp is made from bounds or a stored record, and
 * Get and WriteToNew turn its settings back into a record. Printing asks the installed layout
 * sources for live values, while the editor and preview draw sample wording, with only date and
 * time taken from the sources. File names pass through the stripping and swapping rules before
 * blanks may become line breaks, and the base class's text drawing does the rest.
 */
#include "station/layout/TStampObject.h"

#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "prefs/PrintPackages.h"
#include "station/layout/LayoutSources.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

CStr255_AC decimal(long value) {
    return CStr255_AC(std::to_string(value).c_str());
}

// The text before the last "."; the text itself without one.
CStr255_AC withoutExtension(const CStr255_AC& name) {
    // The View index counts from 0 and Copy from 1, so the index of the dot is also the number of
    // characters before it: "a.b.txt" gives 3 and "a.b". A name that starts with its only dot
    // becomes empty.
    const size_t dot = name.View().rfind('.');
    return dot == std::string_view::npos ? name : name.Copy(1, dot);
}

// The sitting's date or time for the kind (1 the date, 2 the time) in the date format.
CStr255_AC dateOrTime(SInt16 kind, SInt16 dateFormat) {
    CStr255_AC date;
    CStr255_AC time;
    // One call fills both texts and the kind picks one; without an installed source both stay
    // empty.
    if (const LayoutSources& sources = GetLayoutSources(); sources.dateAndTime)
        sources.dateAndTime(dateFormat, date, time);
    return kind == TStampObject::kStampDate ? date : time;
}

// Calling an empty std::function throws, so a source that is not installed gives the fallback
// instead.
template <class T> T askOr(const std::function<T()>& source, T otherwise) {
    return source ? source() : otherwise;
}

} // namespace

// "Smith, Anna" becomes "Anna Smith": the comma at 6 ends the last name, and the blanks after it
// are skipped. A name without a comma comes back unchanged.
CStr255_AC swapFirstLastName(const CStr255_AC& name) {
    const size_t comma = name.Pos(",");
    if (comma == 0)
        return name;
    const CStr255_AC last = name.Copy(1, comma - 1);
    size_t first = comma + 1;
    while (first <= name.Length() && name[first] == ' ')
        ++first;
    CStr255_AC result = name.Copy(first, name.Length());
    result += " ";
    result += last;
    return result;
}

// Splits at the first three underscores. "Smith_Anna_12" gives "Smith" for part 2, "Anna" for 3
// and "12" for 4; other part numbers give the whole name. Without an underscore part 2 is still
// the whole name, while a missing part 3 or 4 is empty.
CStr255_AC GetNamePart(const CStr255_AC& name, SInt16 part) {
    const std::string_view text = name.View();
    const size_t first = text.find('_');
    const size_t second = first == std::string_view::npos ? first : text.find('_', first + 1);
    const size_t third = second == std::string_view::npos ? second : text.find('_', second + 1);
    auto between = [&](size_t from, size_t to) {
        // Without a closing underscore the part runs to the end of the name.
        const std::string_view cut = text.substr(from + 1, to == std::string_view::npos ? to : to - from - 1);
        return CStr255_AC(std::string(cut).c_str());
    };
    switch (part) {
    case 2:
        return first == std::string_view::npos ? name : name.Copy(1, first);
    case 3:
        return first == std::string_view::npos ? CStr255_AC() : between(first, second);
    case 4:
        return second == std::string_view::npos ? CStr255_AC() : between(second, third);
    default:
        return name;
    }
}

TStampObject::TStampObject() {
    fText = "";
    fStringNumber = kStampDate;
}

TStampObject* TStampObject::New(const CStampDesc* record) {
    auto* object = new TStampObject;
    object->IStampObject(CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom));
    object->Set(record);
    return object;
}

TStampObject* TStampObject::New(const CLongRect_AC& bounds) {
    auto* object = new TStampObject;
    object->IStampObject(bounds);
    return object;
}

void TStampObject::IStampObject(const CLongRect_AC& bounds) {
    // The base settings come first, so that the bounds and type set below stand.
    ILayoutObject();
    fBounds = bounds;
    fType = kStampObjectType;
    fText = "";
    fStringNumber = kStampDate;
}

void TStampObject::Set(const CStampDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fText = ConstStr255Param(record->fileName);
    // An empty name makes drag-and-drop printing fall back to the current file name.
    fFileName = "";
    fTextInfo = record->textInfo;
    fRotation = record->rotation;
    fStringNumber = record->kind;
    fStripExtension = record->stripExtension != 0;
    fStripNumber = record->stripNumber != 0;
    fDateFormat = record->dateFormat;
    fSwapNames = record->swapNames;
    fFolderPart = record->folderPart;
    fFilePart = record->filePart;
    fSpacesToReturns = record->spacesToReturns;
    // The settings above decide how the text looks, so an offscreen kept from earlier ones is
    // dropped.
    DisposeTextOffscreen();
}

void TStampObject::Get(CStampDesc* record) const {
    // Zeroed first, so that bytes no setting fills are stored as 0.
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    // One byte more than the length, for the Pascal string's leading length byte.
    std::memcpy(record->fileName, fFileName.Ptr(), size_t(fFileName.Length()) + 1);
    record->textInfo = fTextInfo;
    record->rotation = fRotation;
    record->kind = fStringNumber;
    record->stripExtension = fStripExtension ? 1 : 0;
    record->stripNumber = fStripNumber ? 1 : 0;
    record->dateFormat = fDateFormat;
    record->swapNames = fSwapNames;
    record->folderPart = fFolderPart;
    record->filePart = fFilePart;
    record->spacesToReturns = fSpacesToReturns;
}

void TStampObject::WriteToNew(CStream_AC* stream) {
    CStampDesc record;
    Get(&record);
    // The byte order is changed in the local record only, after Get has filled it; the object
    // keeps host order.
    swapFromHost_CStampDesc(&record, true);
    WriteFramedRecord(stream, kStampObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

CStr255_AC TStampObject::GetStringToDrawForPreview() const {
    switch (fStringNumber) {
    case kStampDate:
    case kStampTime:
        return dateOrTime(fStringNumber, fDateFormat);
    case kStampFileName:
        return "Test Image File Name 0001.txt";
    case kStampFolderName:
        return "Test Folder Name";
    case kStampPackageName:
        return "Package Name";
    case kStampPackageQuantity:
        return "Package Quantity";
    case kStampPackageItems:
        return "Package - Total Items";
    case kStampSheets:
        return "Total Number of Sheets";
    case kStampFileNamePart:
        return "Test Image File Name 0001";
    default:
        return CStr255_AC();
    }
}

// The order matters: extension, number, then names. "Smith, Anna_00123.jpg" becomes "Smith,
// Anna_00123", "Smith, Anna" and at last "Anna Smith"; swapped earlier, the number would stand in
// the middle.
CStr255_AC TStampObject::ApplyFileNameRules(CStr255_AC name) {
    if (fSwapNames != 0) {
        // Swapping needs a bare name, so it turns on both strippings. They are set in the object
        // itself, so a later Get stores them too.
        fStripExtension = true;
        fStripNumber = true;
    }
    if (fStripExtension)
        name = withoutExtension(name);
    if (fStripNumber && !name.IsEmpty()) {
        const size_t underscore = name.View().rfind('_');
        // A text shorter than five characters is read whole.
        const size_t from = name.Length() > 5 ? name.Length() - 4 : 1;
        // The last five characters must convert to a number of 0 or more, yet the cut falls at the
        // last underscore: "Anna_000123" tests "00123" and keeps "Anna". A name whose last
        // underscore is its first character is not cut, as nothing would remain.
        if (underscore != std::string_view::npos && underscore + 1 >= 2 &&
            ConvertCStrToLong(name.Copy(from, 5), 5) >= 0)
            name.SetLength(UInt8(underscore));
    }
    if (fSwapNames != 0)
        name = swapFirstLastName(name);
    return name;
}

CStr255_AC TStampObject::SpacesToReturns(CStr255_AC text) const {
    if (fSpacesToReturns != 0)
        for (size_t i = 1; i <= text.Length(); ++i)
            if (text[i] == ' ')
                text[i] = 13;
    return text;
}

CStr255_AC TStampObject::GetFileNameStampString(const CStr255_AC& fileName) {
    return SpacesToReturns(ApplyFileNameRules(fileName));
}

CStr255_AC TStampObject::GetStringToDraw4Printing() {
    const LayoutSources& sources = GetLayoutSources();
    CStr255_AC text;
    switch (fStringNumber) {
    case kStampDate:
    case kStampTime:
        text = dateOrTime(fStringNumber, fDateFormat);
        break;
    case kStampFileName:
        text = ApplyFileNameRules(askOr(sources.currentFileName, CStr255_AC()));
        break;
    case kStampFolderName:
        text = GetNamePart(askOr(sources.folderName, CStr255_AC()), fFolderPart);
        break;
    case kStampPackageName:
        text = askOr(sources.packageName, CStr255_AC());
        break;
    case kStampPackageQuantity:
        text = decimal(askOr<SInt16>(sources.packageQuantity, 0));
        break;
    case kStampPackageItems:
        // The source gives only the package's number; the item count is looked up from it.
        text = decimal(getNumberOfItemsInPackage(askOr<SInt16>(sources.packageNumberToPrint, 0)));
        break;
    case kStampSheets:
        text = decimal(askOr<SInt16>(sources.totalNumberOfSheets, 0));
        break;
    case kStampFileNamePart:
        // The extension goes first, or the last part would carry it: part 3 of "Smith_Anna.jpg" is
        // "Anna".
        text = GetNamePart(withoutExtension(askOr(sources.currentFileName, CStr255_AC())), fFilePart);
        break;
    default:
        break;
    }
    // Applies to all kinds, so a date with blanks is broken into lines too.
    return SpacesToReturns(text);
}

Boolean TStampObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView*) {
    const CStr255_AC text = GetStringToDraw4Printing();
    // The size is scaled from 72 to the page resolution and truncated: 10 at 300 gives 41.
    DrawTextForPrinting(page, resolution, text, SInt16(double(resolution) / 72.0 * double(fTextInfo.size)),
                        RotatedCopy::transparent);
    return true;
}

// Only the file name kind differs from normal printing: the stamp's own file name goes before the
// current one, and "No File" leaves the text empty.
CStr255_AC TStampObject::GetStringToDraw4DragAndDropPrinting() {
    if (fStringNumber != kStampFileName)
        return GetStringToDraw4Printing();
    CStr255_AC name;
    if (fFileName.IsEmpty())
        name = askOr(GetLayoutSources().currentFileName, CStr255_AC());
    else if (fFileName != CStr255_AC("No File"))
        name = fFileName;
    return GetFileNameStampString(name);
}

Boolean TStampObject::Draw4DragAndDropPrinting(GWorldPtr page, SInt16 resolution) {
    const CStr255_AC text = GetStringToDraw4DragAndDropPrinting();
    DrawTextForPrinting(page, resolution, text, SInt16(double(resolution) / 72.0 * double(fTextInfo.size)),
                        RotatedCopy::transparent, false);
    return true;
}

void TStampObject::DrawContentInto(GWorldPtr port, const Rect& rect, Float32 factor) {
    DrawTextForEditor(port, rect, GetStringToDrawForPreview(), factor, srcCopy, false);
}

Rect TStampObject::InvalidateForEditor(const Rect& rect, Float32 factor) {
    // Uses the same wording as DrawContentInto; with another text the refresh would not match what
    // is drawn.
    return RefreshForEditor(rect, GetStringToDrawForPreview(), factor);
}

void TStampObject::Draw4Preview(GWorldPtr destination) {
    DrawTextForPreview(destination, GetStringToDrawForPreview());
}

MA_DEFINE_CLASS(TStampObject)
