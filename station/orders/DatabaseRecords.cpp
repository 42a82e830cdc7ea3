/*
 * Holds database records in memory as sorted lists and finds them by position, identity or text.
 * Texts are ordered in two steps, first with case and accents folded away and then by their bytes,
 * and sorting and insertion both rest on that order. Positions count from 1 throughout. TDataList
 * orders by a chosen field and then by field 1, while TNewDataList keeps log records by their
 * second field. A record list has to be in its current order before insertion or the quick key
 * search, since both bisect it.
 */
#include "station/orders/DatabaseRecords.h"

#include "foundation/FileLookup.h"
#include "station/orders/SchoolDatabase.h"

#include <algorithm>
#include <array>
#include <cstring>

tRecordStruct myDbTempStruct{};

namespace {

// Copies the length byte and the characters only; bytes of the field beyond them keep their old
// contents.
void StoreField(Str255& field, const CStr255_AC& value) {
    std::memcpy(field, value.Ptr(), size_t(value.Length()) + 1);
}

// Each Mac OS Roman character as the comparison's first order sees it: its capital without accents.
const std::array<unsigned char, 256>& FoldTable() {
    // Built once, by passing each byte through myUppercaseStripDiacritics as a one-character
    // string. A byte whose result is no longer one character stands for itself.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            Str255 one = {1, static_cast<unsigned char>(c)};
            myUppercaseStripDiacritics(one);
            t[size_t(c)] = one[0] == 1 ? one[1] : static_cast<unsigned char>(c);
        }
        return t;
    }();
    return table;
}

CStr255_AC Folded(const CStr255_AC& text) {
    CStr255_AC folded(text);
    const auto& table = FoldTable();
    for (size_t i = 1; i <= folded.Length(); ++i)
        folded[i] = table[folded[i]];
    return folded;
}

// The first order of two texts, without copying them.
SInt16 CompareFolded(std::string_view a, std::string_view b) {
    const auto& table = FoldTable();
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = table[static_cast<unsigned char>(a[i])];
        const unsigned char cb = table[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca < cb ? SInt16(-1) : SInt16(1);
    }
    // When one text begins the other, the shorter comes first.
    return a.size() < b.size() ? SInt16(-1) : (a.size() > b.size() ? SInt16(1) : SInt16(0));
}

std::string_view FieldView(const TRecordObject& record, SInt16 n) {
    return record.View(n);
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

// Changes only a to z; accented letters stay as they are, unlike in the folding table.
void convertStringToUpper(CStr255_AC& text) {
    for (size_t i = 1; i <= text.Length(); ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<unsigned char>(text[i] - 'a' + 'A');
}

SInt16 CompareStrings(const CStr255_AC& a, const CStr255_AC& b) {
    return CompareTexts(a.View(), b.View());
}

// Answers 0 only for identical bytes. "abc" and "ABC" fold alike, so the bytes decide and "ABC"
// comes first, 'A' being 65 and 'a' 97.
SInt16 CompareTexts(std::string_view a, std::string_view b) {
    if (const SInt16 primary = CompareFolded(a, b); primary != 0)
        return primary;
    return CompareBytes(a, b);
}

TRecordObject::TRecordObject(const tRecordStruct& record) {
    for (SInt16 n = 1; n <= kRecordFields; ++n)
        fFields[size_t(n - 1)] = CStr255_AC(ConstStr255Param(record.fields[n - 1])).ToString();
}

void TRecordObject::Set(SInt16 n, const CStr255_AC& value) {
    if (n >= 1 && n <= kRecordFields)
        fFields[size_t(n - 1)] = filterString(value).ToString();
}

// For text that has already been through filterString; it is cut to 255 characters, the most a
// CStr255_AC can hold.
void TRecordObject::SetFiltered(SInt16 n, std::string_view value) {
    if (n >= 1 && n <= kRecordFields)
        fFields[size_t(n - 1)] = value.substr(0, 255);
}

CStr255_AC TRecordObject::Get(SInt16 n) const {
    if (n < 1 || n > kRecordFields)
        return CStr255_AC();
    return CStr255_AC(std::string_view(fFields[size_t(n - 1)]));
}

// The record is zeroed first because StoreField writes only the used part of each field.
void TRecordObject::GetAll(tRecordStruct* out) const {
    *out = tRecordStruct{};
    for (SInt16 n = 1; n <= kRecordFields; ++n)
        StoreField(out->fields[n - 1], Get(n));
}

bool TRecordObject::HasNoShownField() const {
    for (SInt16 n = 0; n < kShownFields; ++n)
        if (!fFields[size_t(n)].empty())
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

// Field 1 breaks ties of the sort field. A sort field of 1, or one out of range, compares field 1
// alone.
SInt16 TDataList::Compare(const TRecordObject& a, const TRecordObject& b) const {
    if (fSortField != 1 && fSortField >= 1 && fSortField <= kRecordFields)
        if (const SInt16 result = CompareTexts(FieldView(a, fSortField), FieldView(b, fSortField)); result != 0)
            return result;
    return CompareTexts(FieldView(a, 1), FieldView(b, 1));
}

// Needed again after a change of the sort field or of a record's compared texts, because Insert
// and GetExactItemNo bisect the list. Records that compare equal keep their order.
void TDataList::SortList() {
    std::stable_sort(fRecords.begin(), fRecords.end(),
                     [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
}

// The list keeps ownership; the pointer dies with the record.
TRecordObject* TDataList::At(long position) const {
    if (position < 1 || position > GetSize())
        return nullptr;
    return fRecords[size_t(position - 1)].get();
}

// A record goes after those equal to it: a second B put into A, B, D lands at position 3. Answers
// 0 for a null record.
long TDataList::Insert(std::unique_ptr<TRecordObject> record) {
    if (record == nullptr)
        return 0;
    const auto place = std::upper_bound(fRecords.begin(), fRecords.end(), record,
                                        [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
    const auto inserted = fRecords.insert(place, std::move(record));
    return long(inserted - fRecords.begin()) + 1;
}

// Ownership passes to the caller, and each later record moves down one position.
std::unique_ptr<TRecordObject> TDataList::Remove(long position) {
    if (position < 1 || position > GetSize())
        return nullptr;
    std::unique_ptr<TRecordObject> record = std::move(fRecords[size_t(position - 1)]);
    fRecords.erase(fRecords.begin() + (position - 1));
    return record;
}

// Compares pointers, not contents, and answers 0 when the record is absent, where the text
// searches answer size + 1.
long TDataList::GetIdentityItemNo(const TRecordObject* record) const {
    for (size_t i = 0; i < fRecords.size(); ++i)
        if (fRecords[i].get() == record)
            return long(i) + 1;
    return 0;
}

// Finds the first record whose prefix is at or after the key, which is meaningful when the list is
// sorted by that field. Among ADAMS, BAKER, CLARK the key "bo" gives 3, as BA is before BO and CL
// after it.
long TDataList::GetEqualItemNo(const CStr255_AC& key, SInt16 field) const {
    CStr255_AC upper(key);
    convertStringToUpper(upper);
    for (size_t i = 0; i < fRecords.size(); ++i)
        if (CompareStrings(UpperPrefix(fRecords[i]->Get(field), upper.Length()), upper) >= 0)
            return long(i) + 1;
    return GetSize() + 1;
}

// Here the prefix must match: among ADAMS, BAKER, CLARK "ba" gives 2 and "bo" gives 4, one past
// the end.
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
    size_t first = 0;
    if (field == 1 && fSortField == 1) {
        // Sorted by key, the keys that equal this one in any case lie together among those of the same folded
        // text (the sort's first order): the search starts at the first of them.
        const CStr255_AC folded = Folded(key);
        // Bisecting by folded text works because the sort compares folded text first.
        first = size_t(std::lower_bound(fRecords.begin(), fRecords.end(), folded,
                                        [](const auto& record, const CStr255_AC& text) {
                                            return CompareFolded(FieldView(*record, 1), text.View()) < 0;
                                        }) -
                       fRecords.begin());
        // Keys differing only in accents share this run but not the upper-cased text, so each one
        // is tested; the first different folded text ends the search.
        for (size_t i = first; i < fRecords.size(); ++i) {
            const CStr255_AC value = fRecords[i]->Get(1);
            if (CompareFolded(value.View(), folded.View()) != 0)
                break;
            CStr255_AC upperValue(value);
            convertStringToUpper(upperValue);
            if (upperValue == upper)
                return long(i) + 1;
        }
        return GetSize() + 1;
    }
    // Any other field or sort order gives no run to bisect, so every record is tried from the
    // start.
    for (size_t i = first; i < fRecords.size(); ++i) {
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

// Only the second field counts, so log records with equal ones stay in the order they were
// inserted.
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
