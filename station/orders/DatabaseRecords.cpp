#include "station/orders/DatabaseRecords.h"

#include "foundation/FileLookup.h"
#include "station/orders/SchoolDatabase.h"

#include <algorithm>
#include <cstring>

tRecordStruct myDbTempStruct{};

namespace {

void StoreField(Str255& field, const CStr255_AC& value) {
    std::memcpy(field, value.Ptr(), size_t(value.Length()) + 1);
}

CStr255_AC Folded(const CStr255_AC& text) {
    CStr255_AC folded(text);
    myUppercaseStripDiacritics(folded.Ptr());
    return folded;
}

SInt16 Sign(int value) {
    return value < 0 ? SInt16(-1) : (value > 0 ? SInt16(1) : SInt16(0));
}

SInt16 CompareBytes(std::string_view a, std::string_view b) {
    return Sign(a.compare(b));
}

// The field's first `length` characters, upper-cased.
CStr255_AC UpperPrefix(const CStr255_AC& field, size_t length) {
    CStr255_AC prefix = field.Copy(1, length);
    convertStringToUpper(prefix);
    return prefix;
}

} // namespace

void convertStringToUpper(CStr255_AC& text) {
    for (size_t i = 1; i <= text.Length(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<unsigned char>(text[i] - 'a' + 'A');
}

SInt16 CompareStrings(const CStr255_AC& a, const CStr255_AC& b) {
    if (const SInt16 primary = CompareBytes(Folded(a).View(), Folded(b).View()); primary != 0)
        return primary;
    return CompareBytes(a.View(), b.View());
}

void TRecordObject::Set(SInt16 n, const CStr255_AC& value) {
    if (n >= 1 && n <= kRecordFields)
        StoreField(fRecord.fields[n - 1], filterString(value));
}

CStr255_AC TRecordObject::Get(SInt16 n) const {
    if (n < 1 || n > kRecordFields)
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(fRecord.fields[n - 1]));
}

bool TRecordObject::HasNoShownField() const {
    for (SInt16 n = 0; n < kShownFields; ++n)
        if (fRecord.fields[n][0] != 0)
            return false;
    return true;
}

void TLogRecordObject::Set(SInt16 n, const CStr255_AC& value) {
    if (n >= 1 && n <= 11)
        StoreField(fRecord.fields[n - 1], value);
}

CStr255_AC TLogRecordObject::Get(SInt16 n) const {
    if (n < 1 || n > 11)
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(fRecord.fields[n - 1]));
}

SInt16 TDataList::Compare(const TRecordObject& a, const TRecordObject& b) const {
    if (fSortField != 1)
        if (const SInt16 result = CompareStrings(a.Get(fSortField), b.Get(fSortField)); result != 0)
            return result;
    return CompareStrings(a.Get(1), b.Get(1));
}

void TDataList::SortList() {
    std::stable_sort(fRecords.begin(), fRecords.end(),
                     [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
}

TRecordObject* TDataList::At(long position) const {
    if (position < 1 || position > GetSize())
        return nullptr;
    return fRecords[size_t(position - 1)].get();
}

long TDataList::Insert(std::unique_ptr<TRecordObject> record) {
    if (record == nullptr)
        return 0;
    const auto place = std::upper_bound(fRecords.begin(), fRecords.end(), record,
                                        [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
    const auto inserted = fRecords.insert(place, std::move(record));
    return long(inserted - fRecords.begin()) + 1;
}

std::unique_ptr<TRecordObject> TDataList::Remove(long position) {
    if (position < 1 || position > GetSize())
        return nullptr;
    std::unique_ptr<TRecordObject> record = std::move(fRecords[size_t(position - 1)]);
    fRecords.erase(fRecords.begin() + (position - 1));
    return record;
}

long TDataList::GetIdentityItemNo(const TRecordObject* record) const {
    for (size_t i = 0; i < fRecords.size(); ++i)
        if (fRecords[i].get() == record)
            return long(i) + 1;
    return 0;
}

long TDataList::GetEqualItemNo(const CStr255_AC& key, SInt16 field) const {
    CStr255_AC upper(key);
    convertStringToUpper(upper);
    for (size_t i = 0; i < fRecords.size(); ++i)
        if (CompareStrings(UpperPrefix(fRecords[i]->Get(field), upper.Length()), upper) >= 0)
            return long(i) + 1;
    return GetSize() + 1;
}

long TDataList::GetEqualItemNoUnique(const CStr255_AC& key, SInt16 field) const {
    CStr255_AC upper(key);
    convertStringToUpper(upper);
    for (size_t i = 0; i < fRecords.size(); ++i)
        if (CompareStrings(UpperPrefix(fRecords[i]->Get(field), upper.Length()), upper) == 0)
            return long(i) + 1;
    return GetSize() + 1;
}

long TDataList::GetExactItemNo(const CStr255_AC& key, SInt16 field) const {
    CStr255_AC upper(key);
    convertStringToUpper(upper);
    for (size_t i = 0; i < fRecords.size(); ++i) {
        CStr255_AC value = fRecords[i]->Get(field);
        convertStringToUpper(value);
        if (value == upper)
            return long(i) + 1;
    }
    return GetSize() + 1;
}

TLogRecordObject* TNewDataList::At(long position) const {
    if (position < 1 || position > GetSize())
        return nullptr;
    return fRecords[size_t(position - 1)].get();
}

SInt16 TNewDataList::Compare(const TLogRecordObject& a, const TLogRecordObject& b) {
    return CompareStrings(a.Get(2), b.Get(2));
}

long TNewDataList::Insert(std::unique_ptr<TLogRecordObject> record) {
    if (record == nullptr)
        return 0;
    const auto place = std::upper_bound(fRecords.begin(), fRecords.end(), record,
                                        [](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
    const auto inserted = fRecords.insert(place, std::move(record));
    return long(inserted - fRecords.begin()) + 1;
}
