// Two small classes the station's windows lean on: an array of length-prefixed strings (the customer database's
// label and import lists), and an adorner that shows a number or text field padded with leading zeros to its
// maximum length.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CDynamicArray_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TAdorner.h"

// Elements of 256 bytes: a string's length byte and up to 255 characters. Starts empty.
class TStringArray : public CDynamicArray_AC {
public:
    TStringArray() : CDynamicArray_AC(256) {}
    ~TStringArray() override = default;

    // Appends the string: the array keeps no order and takes duplicates.
    void Insert(const CStr255_AC& text);
    // A copy of the string at the 1-based index; empty outside the array.
    CStr255_AC At(long index) const;
};

// Only on an edit text or a number text: while the field's text is shorter than its maximum length a "0" is put in
// front, and the padded text becomes the field's text (not only its picture), without a redraw.
class TLeadingZerosAdorner : public TAdorner {
public:
    TLeadingZerosAdorner() : TAdorner(FOUR_CHAR_CODE("    ")) {}
    TLeadingZerosAdorner* Clone() const override { return new TLeadingZerosAdorner(*this); }
    void Draw(TView* itsView, const CLongRect_AC& area) override;
};

MA_DECLARE_CLASS(TLeadingZerosAdorner)
