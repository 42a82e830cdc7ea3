// What is dragged between the station's own windows: a data package of a four-character type ('layo' layout
// objects, 'drim' and 'prim' pictures, 'ovly' overlays) that remembers where the drag started. Packages are freed
// through their base by the dragger, so the base has a virtual destructor.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TEventHandler.h"

class TImageFileObject;
class TView;
class TWindow;

// A view's point in global screen coordinates, through the root view of its window and then the window; and back.
CLongPoint_AC ViewToGlobalPt(const TView* view, const CLongPoint_AC& point);
CLongPoint_AC GlobalToViewPt(const TView* view, const CLongPoint_AC& point);

class TDataPackage {
public:
    TDataPackage() = default;
    TDataPackage(const TDataPackage&) = delete;
    TDataPackage& operator=(const TDataPackage&) = delete;
    virtual ~TDataPackage();

    // Stores the view, the point turned into global coordinates and the type; no current window yet.
    void IDataPackage(TView* view, const CLongPoint_AC& pointInView, OSType type);

    // Moves what the package shows by the mouse's movement; nothing in the base.
    virtual void Offset(const CLongPoint_AC& delta);
    // Null in the base.
    virtual void* GetData();
    virtual bool ContainsType(OSType type);
    // Nothing in the base.
    virtual void Draw();

    OSType GetDataType() const { return fDataType; }
    TView* GetSourceView() const { return fSourceView.Get(); }
    void GetGlobalClickPoint(CLongPoint_AC& point) const { point = fClickPoint; }
    // The window under the mouse when a drop target was last looked for.
    void SetCurrentWindow(TWindow* window) { fCurrentWindow = window; }
    TWindow* GetCurrentWindow() const { return fCurrentWindow; }

private:
    OSType fDataType = 0;
    CHandlerRef_AC<TView> fSourceView;
    CLongPoint_AC fClickPoint;
    TWindow* fCurrentWindow = nullptr;
};

// Layout objects dragged within the layout views: the object's frame in global coordinates, moved with the mouse.
class TLayoutObjectPackage : public TDataPackage {
public:
    TLayoutObjectPackage() = default;
    ~TLayoutObjectPackage() override;

    // IDataPackage, then the frame with both corners in global coordinates, the image file object (not owned) and
    // the node index.
    void ILayoutObjectPackage(TView* view, const CLongPoint_AC& pointInView, OSType type,
                              const CLongRect_AC& frameInView, TImageFileObject* imageFileObject, SInt16 nodeIndex);
    void Offset(const CLongPoint_AC& delta) override;
    // Frames the rectangle with the current pen in the current port.
    void Draw() override;

    const CLongRect_AC& GetObjectFrame() const { return fObjectFrame; }
    TImageFileObject* GetImageFileObject() const { return fImageFileObject; }
    SInt16 GetNodeIndex() const { return fNodeIndex; }

private:
    CLongRect_AC fObjectFrame;
    // Held at the size of a pointer: a 32-bit copy would lose the upper half of the address.
    TImageFileObject* fImageFileObject = nullptr;
    SInt16 fNodeIndex = 0;
};
