// The node ('node'): a small layout of its own (a node file, type 'trpr', in the nodes folder) placed on a template
// like one object, drawn as a preview of its layout and composed at print resolution for prints, turned, mirrored,
// greyed and toned as a whole.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "records/LayoutRecords.h"
#include "station/layout/TLayoutObject.h"

#include <functional>

class CList_AC;
struct tLayoutPage;
class TImageObject;
class TView;

// What writing a node into a background job asks of the input handler and the windows above the layout model;
// station/layoutkeying installs it. A call not installed does nothing.
struct NodeJobCalls {
    // Binds the frame to the job's picture file and gives it the colour adjustment of list picture imageNumber
    // (the handler prepares the picture first unless it is already processed).
    HookSlot<void(TImageObject& frame, const FSSpec& file, SInt16 imageNumber, bool alreadyProcessed)> bindPicture;
    // The keying settings that follow a keyed frame's record.
    HookSlot<void(const TImageObject& frame, CStream_AC* job)> writeChromaKeySettings;
    // Makes list picture imageNumber the handler's current one, unless the preview window shows a template mode.
    HookSlot<void(SInt16 imageNumber)> makeCurrentPicture;
    // The print server's folder, where the job's graphics are copied for the processor.
    HookSlot<FSSpec()> printServerFolder;
};
void InstallNodeJobCalls(NodeJobCalls calls);

// What composing a node for a print page asks of the print view and the input handler above the layout model;
// station/layoutkeying installs it. Without it a node's frames print the handler's current picture.
struct NodePrintCalls {
    // The list picture the node's frames print on the page: the page's next image, or in print mode 2 for a node
    // with an image number the marked picture that number and the page counter choose; below 1 for none.
    HookSlot<SInt16(TPrintView& page, SInt16 imageNumber)> imageToPrint;
    // Makes a list picture the handler's current one; answers the one it was.
    HookSlot<SInt16(SInt16 index)> makeCurrent;
};
void InstallNodePrintCalls(NodePrintCalls calls);

// The drag-and-drop page's drawing, print and job writing of a node are the page composition's (its drop view
// holds the node's objects as the operator arranged them).
// The layout editor draws the node through DrawContentInto and edits it in its settings window.
class TNodeViewObject : public TLayoutObject {
public:
    TNodeViewObject() = default;
    // Every setting; a copy starts without previews, so that no offscreen belongs to two objects.
    TNodeViewObject(const TNodeViewObject& other);
    TNodeViewObject& operator=(const TNodeViewObject&) = delete;
    ~TNodeViewObject() override;
    TNodeViewObject* Clone() const override { return new TNodeViewObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    // From a record: its bounds and settings; the background is always drawn transparently. No preview is made.
    static TNodeViewObject* New(const CNodeDesc* record);
    // Resolution 72, type 'node', the node file and the default settings. All-zero bounds (a node file placed on a
    // template) take the size of the node's layout.
    void INodeViewObject(const CLongRect_AC& bounds, const FSSpec& nodeFile, TView* view);

    void Set(const CNodeDesc* record);
    void Get(CNodeDesc* record) const;
    // Also sets the transparent flag.
    void WriteToNew(CStream_AC* stream) override;

    // The composed node at the print resolution (from the node cache for the selected picture's prints), turned,
    // mirrored, greyed and toned, copied into the page. False when the node file cannot be found or composed, or
    // a turned copy cannot be made (then it is printed unturned).
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) override;
    // A fresh preview of the node at 72 dpi, treated as for a print.
    void Draw4Preview(GWorldPtr destination) override;

    // The node's layout drawn at 72 dpi (its objects' previews); also takes the object's size in inches from the
    // node's page and its bounds' right and bottom from the preview's size. Null when the node file is missing
    // and none is chosen.
    GWorldPtr NodeFile2PreviewOffscreen();
    // The node's layout composed at the resolution: its objects printed into an offscreen of the node page's size,
    // over a copy of the page below it when the background is transparent, its frames with the picture the page
    // chooses for it (NodePrintCalls; the current picture is put back afterwards). Null as above, and for a node
    // that is already being composed (a node that includes itself) or nested too deep.
    GWorldPtr NodeFile2PrintOffscreen(SInt16 resolution, TPrintView* printView, GWorldPtr page);

    // The layout editor's drawing into the view's port at the object's view rectangle: the node's preview (made
    // when it has none, with its turned form for the rotation) for the rotation copied into the rectangle,
    // transparently when the background is transparent; then, when the node has an image number, the
    // number centred in a 20 by 20 box about the rectangle's centre in font 3 at 12 × the view's scaling factor.
    void DrawContentInto(GWorldPtr port, const Rect& rect, Float32 factor);
    // The turned previews: for a quarter turn the preview turned into its own offscreen (the bounds then take the
    // turned size), for a half turn a turned copy; each made once.
    void RotateNodeView();

    void SetTransparent(bool transparent) { fTransparent = transparent ? 1 : 0; }
    // The list picture the node prints on the drag-and-drop page: the one of the first frame among its objects
    // there; -1 when that frame shows none, the node holds no frame, or the node is not on such a page.
    SInt16 GetNextImageFile() const;
    // Turns, mirrors, greys and tones the composed node; the result replaces it. False when a turned copy could
    // not be made (the node stays unturned). The drag-and-drop page finishes the nodes it composes with it.
    bool ApplySettings(GWorldPtr& offscreen) const;

    // Writes the node into a background job for one picture: its own record, the 32-bit count of its node file's
    // objects (0 for an image number below 1 or a node file that cannot be read) and each object's record, filled
    // in for the picture: frames bound to the picture file, stamps given their printed text, editable texts and
    // database fields their resolved strings, file overlays and group photos their graphics in the print server's
    // folder, keyed frames followed by their keying settings, nodes written the same way with their own files'
    // objects. A node already being written (its file includes it) or nested deeper than kMaximumNodeDepth
    // carries an empty list.
    void FindImageInNodeAndSetFSSpec(const FSSpec& imageFile, CStream_AC* job, SInt16 imageNumber,
                                     bool alreadyProcessed);

    GWorldPtr fNodePreview = nullptr;    // owned
    GWorldPtr fNodePreview90 = nullptr;  // owned: the preview turned a quarter
    GWorldPtr fNodePreview180 = nullptr; // owned: the preview turned half
    SInt16 fNodeRotation = 3;            // 1 270 degrees, 2 90, 3 none, 4 180
    SInt16 fImageNumber = 0;
    bool fNodeMirror = false;
    bool fNodeColour = true;
    bool fNodeSepia = false;
    SInt16 fNodeOldTimeColour = 0;
    SInt16 fTransparent = 1;
    FSSpec fNodeFile{0, 0, {0}};
    bool fNodeDrawn = true;
    // The node's objects on the drag-and-drop page, as its drop view there holds them (that page owns them); null off
    // such a page and in a copy.
    const CList_AC* fNodeDropObjects = nullptr;

private:
    // The node file found (or chosen), read and drawn by `draw` into a white offscreen of its page's size at the
    // resolution; null when there is no node file, it cannot be read, or it is already being composed.
    GWorldPtr ComposeNodeLayout(SInt16 resolution,
                                const std::function<void(const tLayoutPage&, CList_AC&, GWorldPtr)>& draw);
};

// The node file of that name in the nodes folder (the reference completed), else the one the operator chooses;
// false when none is chosen.
bool getValidNodeFileSpec(FSSpec* file);

// What a background job carries of a text-like object: a stamp takes its printed text for the picture being printed,
// an editable text and a database field their strings resolved for printing (the processor prints the record's
// text). Other objects are left alone.
void ResolveTextForJob(TLayoutObject& object);

// The node cache: one composed node of the selected picture's print, keyed by the node file's name. The cache
// takes the offscreen given; getCurrentNodeGWorldPtr answers a copy (the caller's) when the name is the cached
// one's, and otherwise empties the cache and answers null.
void setCurrentNodeGWorldPtr(GWorldPtr offscreen, const FSSpec& nodeFile);
GWorldPtr getCurrentNodeGWorldPtr(const FSSpec& nodeFile);
// At the start of every print: a node composed for an earlier print's picture must not be printed for another.
void EmptyNodeCache();
