// The two text objects whose string comes from outside the layout at print time: the editable text ('edtx'),
// which prints one of the twenty predefined strings, and the database field ('dtbs'), which prints one field of
// the customer of the picture being printed. Both draw as the static text does.
#pragma once

#include "records/LayoutRecords.h"
#include "station/layout/TTextObject.h"

// The layout editor edits both in settings windows of their own.
class TEditTextObject : public TTextObject {
public:
    TEditTextObject();
    TEditTextObject(const TEditTextObject&) = default;
    ~TEditTextObject() override = default;
    TEditTextObject* Clone() const override { return new TEditTextObject(*this); }

    static constexpr SInt32 kRecordVersion = 1102;

    // From a record: its fields, then the text becomes the current predefined string of its number.
    static TEditTextObject* New(const CEditTextDesc* record);
    // For the editor: predefined string 1.
    static TEditTextObject* New(const CLongRect_AC& bounds);
    void IEditTextObject(const CLongRect_AC& bounds);

    void Set(const CEditTextDesc* record);
    void Get(CEditTextDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    // Editor: the text; print: the current predefined string.
    void GetStringToDraw(CStr255_AC& out, bool forPrinting) const override;
    // Layout preview: the predefined string's label; otherwise the text.
    void GetStringToDraw4Preview(CStr255_AC& out, bool forPreview) const override;

    SInt16 fLoadFlag = 0; // an editable text with the flag is not counted among the layout's editable texts
};

class TDatabaseObject : public TTextObject {
public:
    TDatabaseObject();
    TDatabaseObject(const TDatabaseObject&) = default;
    ~TDatabaseObject() override = default;
    TDatabaseObject* Clone() const override { return new TDatabaseObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    static TDatabaseObject* New(const CDatabaseDesc* record);
    static TDatabaseObject* New(const CLongRect_AC& bounds);
    void IDatabaseObject(const CLongRect_AC& bounds);

    void Set(const CDatabaseDesc* record);
    void Get(CDatabaseDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    // Editor: "Database Field n"; print: the customer's field (empty when it cannot be found). The print look-up
    // empties the object's own text first, as every print does.
    void GetStringToDraw(CStr255_AC& out, bool forPrinting) const override;
    // On the drag-and-drop page: the field of the customer of the picture put into the page last.
    CStr255_AC GetStringToDrawForPreview() const override;

    // The customer field: from the database window when it is open with data, else from the customer file
    // "<customer>.info" in the picture's folder (fields 1 to 20); `out` unchanged when neither has it.
    static void LookUpCustomerField(const CStr255_AC& pictureFileName, SInt16 field, CStr255_AC& out);
};

// The customer of a picture file: the part before the first "_", else the part before the last ".", else the whole
// name. Empty when that is no plain file name (empty, "." or "..", holding ':' '/' or a control character, or too
// long for "<customer>.info"), so that a picture's name never leads the look-up outside the picture's folder.
CStr255_AC getCustomerNameFromFileName(const CStr255_AC& fileName);
