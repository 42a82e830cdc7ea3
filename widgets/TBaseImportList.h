// The base of the picture lists (the overlay list and the layout-object list): a grid whose rows show a picture in
// column 1 and names in the other columns, selected a whole row at a time. The derived lists supply the pictures
// and the texts.
#pragma once

#include "platform/macapp/TGridView.h"
#include "platform/quickdraw/QuickDraw.h"

class TBaseImportList : public TGridView {
public:
    TBaseImportList() = default;
    TBaseImportList(const TBaseImportList&) = default;
    ~TBaseImportList() override = default;
    TBaseImportList* Clone() const override { return new TBaseImportList(*this); }

    // Drawing
    void DrawCell(const GridCell& cell, const CLongRect_AC& rect) override;
    // Mouse: a click on a cell that may be selected posts a row selection (shift extends it, command adds or
    // removes the row); anywhere else nothing happens.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    // What the derived lists supply. The picture is handed over: the list frees it after drawing.
    virtual PicHandle GetPictureHandle(const GridCell& cell);
    virtual void GetText(const GridCell& cell, CStr255_AC& text);
    virtual void AddRecord(PicHandle picture, PicHandle secondPicture, ConstStr255Param name, SInt32 number);
    virtual void Delete();

    // Geometry of a cell's contents
    // The picture of that size scaled down (never up) to fit the cell and centred in it.
    static Rect PictureRect(const Rect& cell, SInt16 width, SInt16 height);
    // The text's rectangle: centred on the line in the height of row 1, two lines high for a name wider than 120.
    static Rect TextRect(const Rect& cell, SInt16 lineHeight, SInt16 rowHeight, SInt16 textWidth);
};
