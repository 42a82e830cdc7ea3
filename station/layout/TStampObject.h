// The stamp ('stmp'): a piece of information about the print itself (the date or time, the picture's file name,
// its folder, the package and its quantities, the number of sheets). Editors and previews show a fixed sample
// text for its kind; a print shows the value for the picture and package being printed.
#pragma once

#include "records/LayoutRecords.h"
#include "station/layout/TBaseTextObject.h"

// The layout editor (above this library) edits the stamp in its own settings window and draws it through
// DrawContentInto.
class TStampObject : public TBaseTextObject {
public:
    TStampObject();
    TStampObject(const TStampObject&) = default;
    ~TStampObject() override = default;
    TStampObject* Clone() const override { return new TStampObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    // The kinds (the inherited string number).
    enum : SInt16 {
        kStampNone = 0,
        kStampDate = 1,
        kStampTime = 2,
        kStampFileName = 3,
        kStampFolderName = 4,
        kStampPackageName = 5,
        kStampPackageQuantity = 6,
        kStampPackageItems = 7,
        kStampSheets = 8,
        kStampFileNamePart = 9
    };

    // From a record: the text field goes into the text (which no drawing uses); the file name starts empty.
    static TStampObject* New(const CStampDesc* record);
    // For the editor and automatic nodes: a date stamp.
    static TStampObject* New(const CLongRect_AC& bounds);
    void IStampObject(const CLongRect_AC& bounds);

    void Set(const CStampDesc* record);
    // The record's text field carries the file name.
    void Get(CStampDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    void SetFileName(const CStr255_AC& name) { fFileName = name; }

    // The sample text of the kind (editor, previews, drag-and-drop page).
    CStr255_AC GetStringToDrawForPreview() const override;
    // The printed text for the current picture and package.
    CStr255_AC GetStringToDraw4Printing();
    // The file-name options and the spaces rule applied to a name (a name stamp on the drag-and-drop page).
    CStr255_AC GetFileNameStampString(const CStr255_AC& fileName);

    // The drag-and-drop page's printed text: as GetStringToDraw4Printing, but a file-name stamp starts from the
    // file name the page handed it ("No File" for none, empty for the current picture's).
    CStr255_AC GetStringToDraw4DragAndDropPrinting();
    // The drag-and-drop page's print: as Draw4Printing, the upright text not fitted. Answers true.
    Boolean Draw4DragAndDropPrinting(GWorldPtr page, SInt16 resolution);

    // The printed text at the print resolution, as the static text draws (rotated through the text offscreen,
    // copied transparently; upright fitted). Answers true.
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) override;
    // The sample text at 72 dpi in the stored size.
    void Draw4Preview(GWorldPtr destination) override;
    // The layout editor's drawing of the sample text into the view's port at the object's view rectangle and the
    // view's scaling factor: rotated through the text offscreen copied as it is, upright fitted from its size
    // truncated. Invalidating for the editor: a rotated stamp redrawn when its offscreen no longer has the view
    // rectangle's size; answers the view rectangle grown by 3 pixels.
    void DrawContentInto(GWorldPtr port, const Rect& rect, Float32 factor);
    Rect InvalidateForEditor(const Rect& rect, Float32 factor);

    CStr255_AC fFileName;
    bool fStripExtension = false;
    bool fStripNumber = false;
    SInt16 fDateFormat = 0;
    SInt16 fSwapNames = 0; // also turns both strip options on for good the first time a name is computed
    SInt16 fFolderPart = 1;
    SInt16 fFilePart = 1;
    SInt16 fSpacesToReturns = 0;

private:
    CStr255_AC ApplyFileNameRules(CStr255_AC name);
    CStr255_AC SpacesToReturns(CStr255_AC text) const;
};

// "LAST, FIRST" becomes "FIRST LAST"; a text without a comma is returned unchanged.
CStr255_AC swapFirstLastName(const CStr255_AC& name);
// The "_"-separated part of a name: 2 before the first "_" (the name without one), 3 between the first and the
// second (or all after the first), 4 between the second and the third (or all after the second); empty when the
// name has too few "_"; any other part the name itself.
CStr255_AC GetNamePart(const CStr255_AC& name, SInt16 part);
