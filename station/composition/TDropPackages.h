// The drag packages of the page: a picture dragged from one frame to another ('drim'), an overlay graphic dragged
// onto the page, and the drop of a picture package on a frame.
#pragma once

#include "platform/macapp/TView.h"
#include "widgets/TDataPackage.h"

class TImageFileObject;

// A picture dragged from one frame to another: its outline in global coordinates and its image file.
class TPIPackage : public TDataPackage {
public:
    // The frame is given in the source view's coordinates.
    void IPIPackage(TView* source, const CLongPoint_AC& click, OSType dataType, const CLongRect_AC& frame,
                    TImageFileObject* file);
    void Offset(const CLongPoint_AC& delta) override;
    void Draw() override;
    const CLongRect_AC& GetOutline() const { return fOutline; }
    TImageFileObject* GetImageFileObject() const { return fFile; }

private:
    CLongRect_AC fOutline;
    TImageFileObject* fFile = nullptr; // not owned
};

// An overlay graphic dragged onto the page: its cell's outline in global coordinates and its row in the list.
class TOverlayPackage : public TDataPackage {
public:
    void IOverlayPackage(TView* source, const CLongPoint_AC& click, OSType dataType, const CLongRect_AC& cell,
                         SInt16 row);
    void Offset(const CLongPoint_AC& delta) override;
    void Draw() override;
    const CLongRect_AC& GetOutline() const { return fOutline; }
    SInt16 GetRow() const { return fRow; }

private:
    CLongRect_AC fOutline;
    SInt16 fRow = 0;
};

// The drop of a picture package on a frame: moved there (the source frame emptied) or, with the option key held,
// copied (the source keeps it). Nothing when dropped on its own frame.
void handleDragImage(TView* target, const CLongPoint_AC& where, TDataPackage* package);
