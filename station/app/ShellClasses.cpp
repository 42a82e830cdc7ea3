/*
 * Stores length-prefixed strings in fixed slots for lists, and zero-pads an edit field's text when
 * its adorner is drawn.
 */
#include "station/app/ShellClasses.h"

#include "platform/macapp/TEditText.h"

#include <cstring>

MA_DEFINE_CLASS(TLeadingZerosAdorner)

void TStringArray::Insert(const CStr255_AC& text) {
    // Only the length byte and the characters are copied ("Ann" takes four bytes); the rest of the
    // slot stays zero.
    UInt8 element[256] = {};
    ConstStringPtr p = text;
    std::memcpy(element, p, size_t(p[0]) + 1);
    InsertInOrder(element);
}

CStr255_AC TStringArray::At(long index) const {
    const auto* element = static_cast<const UInt8*>(CDynamicArray_AC::At(ArrayIndex_AC(index)));
    return element != nullptr ? CStr255_AC(element) : CStr255_AC();
}

void TLeadingZerosAdorner::Draw(TView* itsView, const CLongRect_AC&) {
    // The edit texts, number texts among them; other views are left alone.
    auto* field = dynamic_cast<TEditText*>(itsView);
    if (field == nullptr)
        return;
    CStr255_AC text = field->GetText();
    const SInt16 maximum = field->GetMaxChars();
    if (text.Length() >= maximum)
        return;
    CStr255_AC padded;
    // "42" in a field of five gets three zeros and becomes "00042"; an empty text becomes all
    // zeros.
    for (SInt16 n = SInt16(text.Length()); n < maximum; ++n)
        padded += "0";
    padded += text;
    field->SetText(padded, false);
}
