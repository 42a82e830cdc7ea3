/*
 * Shows a whole layout file as one object inside another layout. ComposeNodeLayout finds and reads
 * the file and has its objects drawn on a white offscreen; the preview and print forms supply the
 * drawing step, ApplySettings then turns, mirrors and tones the result, and copyInto places it.
 * Nodes inside nodes come back through the same path, and a shared list of the names in progress
 * stops the recursion. Printing keeps the last composed node in a one-entry cache. For a job, the
 * node's record is followed by a count and the records of the file's objects.
 */
#include "station/layout/TNodeViewObject.h"

#include "foundation/FileLookup.h"
#include "foundation/GrayScale.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Endian.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TextDrawing_AC.h"
#include "platform/quickdraw/Fonts.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/LayoutSources.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Built on the first call, so the table exists whichever static initialiser asks for it first.
NodeJobCalls& nodeJobCalls() {
    static NodeJobCalls calls;
    return calls;
}
// The value itself is of no interest: its initialiser carries out the registration during static
// initialisation.
[[maybe_unused]] const bool kNodeJobCallsRegistered =
    RegisterHookTable("NodeJobCalls", nodeJobCalls(), HookMemberOf("bindPicture", &NodeJobCalls::bindPicture),
                      HookMemberOf("writeChromaKeySettings", &NodeJobCalls::writeChromaKeySettings),
                      HookMemberOf("makeCurrentPicture", &NodeJobCalls::makeCurrentPicture),
                      HookMemberOf("printServerFolder", &NodeJobCalls::printServerFolder));

// The table has to stay above its registration, because static initialisers in one file run from
// top to bottom.
NodePrintCalls gNodePrintCalls;
[[maybe_unused]] const bool kNodePrintCallsRegistered =
    RegisterHookTable("NodePrintCalls", gNodePrintCalls, HookMemberOf("imageToPrint", &NodePrintCalls::imageToPrint),
                      HookMemberOf("makeCurrent", &NodePrintCalls::makeCurrent));

// The one-entry cache of printing: the node last composed, before its settings are applied, and
// the file it came from. The offscreen belongs to the cache, which disposes it when it is replaced
// or emptied.
GWorldPtr gNodeGWorld = nullptr;
FSSpec gNodeFS{0, 0, {0}};

// The node files being composed or written into a job, outermost first: a node that includes itself is not
// composed or written again.
std::vector<std::string>& composingPath() {
    static std::vector<std::string> path;
    return path;
}

// The name is a Pascal string: the length is in byte 0 and the characters start at byte 1.
std::string nameOf(const FSSpec& file) {
    return std::string(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
}

// The record's node file name into a reference's name: a length byte over what the name holds is cut to it, so that
// the name never claims bytes it does not have when it is read or written back.
void copyNodeFileName(StringPtr to, const Str63 from) {
    // A Str63 is a length byte and 63 characters, so a length of 200 becomes 63. The size is taken
    // from the type because the parameter is a pointer here, and its own sizeof would be that of
    // the pointer.
    to[0] = std::min<UInt8>(from[0], sizeof(Str63) - 1);
    std::memcpy(to + 1, from + 1, to[0]);
}

// Volume and folder take no part in the match. Comparing the lengths first means memcmp reads only
// what both names hold.
bool sameName(const FSSpec& a, const FSSpec& b) {
    return a.name[0] == b.name[0] && std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

// The node file's objects and page, freed at the end of the scope.
struct NodeLayout {
    NodeLayout() = default;
    // The destructor frees the objects in the list, so a copy would free them a second time.
    NodeLayout(const NodeLayout&) = delete;
    NodeLayout& operator=(const NodeLayout&) = delete;
    ~NodeLayout() { DeleteLayoutObjectList(&objects); }
    bool Read(const FSSpec& file) { return ReadLayoutFileObjects(file, page, &objects) == kLayoutFileRead; }
    // List positions start at 1, so loops run from 1 up to and including GetSize.
    TLayoutObject* At(ArrayIndex_AC i) const { return static_cast<TLayoutObject*>(objects.At(i)); }
    CList_AC objects;
    tLayoutPage page;
};

// One node on the composing path for a scope; refused when it is there already or the path is full.
class ComposingNode {
public:
    explicit ComposingNode(const FSSpec& file) : fName(nameOf(file)) {
        auto& path = composingPath();
        // With A including B and B including A, the path holds A and B when the second A arrives,
        // and that one is refused. The depth limit also ends long chains of different files.
        fAccepted = path.size() < size_t(kMaximumNodeDepth) && std::find(path.begin(), path.end(), fName) == path.end();
        if (fAccepted)
            path.push_back(fName);
    }
    // A refused node added nothing, so popping for it would take off an outer node still in
    // progress. The last entry is removed whatever its name, so these objects have to end in the
    // reverse order of their creation.
    ~ComposingNode() {
        if (fAccepted)
            composingPath().pop_back();
    }
    ComposingNode(const ComposingNode&) = delete;
    ComposingNode& operator=(const ComposingNode&) = delete;
    bool Accepted() const { return fAccepted; }

private:
    std::string fName;
    bool fAccepted = false;
};

// A white offscreen of the node page's size at the resolution.
GWorldPtr newNodeOffscreen(const tLayoutPage& page, SInt16 resolution) {
    const Rect bounds{0, 0, SInt16(double(page.heightInches) * resolution),
                      SInt16(double(page.widthInches) * resolution)};
    // A page that comes to less than one pixel in either direction has no offscreen;
    // ComposeNodeLayout passes the null on without drawing.
    if (bounds.bottom <= 0 || bounds.right <= 0)
        return nullptr;
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    return myNewColoredGWorld(&bounds, &white);
}

// The rectangle of the position at the resolution, truncated.
Rect truncatedRect(const TLayoutObject& object, SInt16 resolution) {
    // Cuts the fraction as newNodeOffscreen does for the page size, where GetPlacementRect rounds:
    // 2.51 inches at 72 is 180.72, which gives 180 here and 181 there.
    auto at = [resolution](Float32 inches) { return SInt16(double(inches) * resolution); };
    return Rect{at(object.fTop), at(object.fLeft), at(object.fTop + object.fHeight), at(object.fLeft + object.fWidth)};
}

// The whole offscreen copied into the page with its top left at the point.
void copyInto(GWorldPtr offscreen, GWorldPtr page, SInt16 top, SInt16 left) {
    const Rect whole = myGetPortRect(offscreen);
    // The target takes its size from the offscreen and not from the object's width and height, so
    // nothing is scaled and a quarter-turned node lands with its sides exchanged. Using bottom and
    // right as the size relies on an offscreen that starts at 0, 0.
    const Rect to{top, left, SInt16(top + whole.bottom), SInt16(left + whole.right)};
    myCopyBits(offscreen, page, &whole, &to, srcCopy, nullptr);
}

} // namespace

void InstallNodePrintCalls(NodePrintCalls calls) {
    gNodePrintCalls = std::move(calls);
}

// Replaces the whole table. A function left empty skips its step, since the job writer tests each
// one before calling it.
void InstallNodeJobCalls(NodeJobCalls calls) {
    nodeJobCalls() = std::move(calls);
}

// Changes the file only when it returns true with a newly chosen one; on false the caller's value
// is untouched. Without an installed chooser, a file that does not exist is simply a failure.
bool getValidNodeFileSpec(FSSpec* file) {
    if (IsExistingNodeFile(*file))
        return true;
    const FSSpec folder = StationNodesFolder();
    FSSpec chosen{folder.vRefNum, folder.parID, {0}};
    const LayoutSources& sources = GetLayoutSources();
    if (!sources.chooseNodeFile || !sources.chooseNodeFile(chosen))
        return false;
    *file = chosen;
    return true;
}

// Takes ownership of the offscreen. The kept one is disposed first, so it must not itself be
// passed in; callers hand over a duplicate. A null offscreen leaves the cache empty, as the lookup
// tests for it.
void setCurrentNodeGWorldPtr(GWorldPtr offscreen, const FSSpec& nodeFile) {
    myDisposeGWorld(gNodeGWorld, false);
    gNodeGWorld = offscreen;
    gNodeFS = nodeFile;
}

// A hit returns a duplicate that the caller owns and may alter, which Draw4Printing does when it
// applies the settings. A miss frees the kept offscreen before the caller composes another.
GWorldPtr getCurrentNodeGWorldPtr(const FSSpec& nodeFile) {
    if (gNodeGWorld != nullptr && sameName(gNodeFS, nodeFile))
        return myDuplicateGWorld(gNodeGWorld);
    EmptyNodeCache();
    return nullptr;
}

void EmptyNodeCache() {
    gNodeGWorld = myDisposeGWorld(gNodeGWorld, false);
    gNodeFS = FSSpec{0, 0, {0}};
}

// Leaves out the preview offscreens, because each object disposes its own and shared pointers
// would be disposed twice. The list of dropped objects is not carried over either.
TNodeViewObject::TNodeViewObject(const TNodeViewObject& other)
    : TLayoutObject(other), fNodeRotation(other.fNodeRotation), fImageNumber(other.fImageNumber),
      fNodeMirror(other.fNodeMirror), fNodeColour(other.fNodeColour), fNodeSepia(other.fNodeSepia),
      fNodeOldTimeColour(other.fNodeOldTimeColour), fTransparent(other.fTransparent), fNodeFile(other.fNodeFile),
      fNodeDrawn(other.fNodeDrawn) {}

// The first image frame in list order decides. The answer is -1 when there is no list or it holds
// no frame. The cast relies on the type code matching the object's class.
SInt16 TNodeViewObject::GetNextImageFile() const {
    if (fNodeDropObjects == nullptr)
        return -1;
    for (ArrayIndex_AC i = 1; i <= fNodeDropObjects->GetSize(); ++i) {
        const auto* object = static_cast<const TLayoutObject*>(fNodeDropObjects->At(i));
        if (object->fType == kImageObjectType)
            return static_cast<const TImageObject*>(object)->GetImageToPrint();
    }
    return -1;
}

TNodeViewObject::~TNodeViewObject() {
    myDisposeGWorld(fNodePreview, false);
    myDisposeGWorld(fNodePreview90, false);
    myDisposeGWorld(fNodePreview180, false);
}

// Fills the turned previews from fNodePreview, which itself stays unturned so that any other turn
// can still be made from it.
void TNodeViewObject::RotateNodeView() {
    if (fNodePreview == nullptr)
        return;
    const Rect size = myGetPortRect(fNodePreview);
    if (fNodePreview90 == nullptr && fNodeRotation != 4) {
        // A Rect lists top, left, bottom, right, so the old width becomes the height: a preview
        // 200 wide and 100 high gets an offscreen 100 wide and 200 high.
        const Rect turned{0, 0, SInt16(size.right - size.left), SInt16(size.bottom - size.top)};
        fNodePreview90 = myNewGWorld(&turned);
    }
    // Runs again even when the offscreen exists, so changing between codes 1 and 2 refills it. The
    // bounds take the exchanged sides only after the turn succeeded, and keep their top left; at
    // 72 pixels per inch one pixel is one point.
    if ((fNodeRotation == 1 || fNodeRotation == 2) && fNodePreview90 != nullptr &&
        rotateImage90Degrees(fNodeRotation, fNodePreview, fNodePreview90)) {
        const Rect turned = myGetPortRect(fNodePreview90);
        fBounds.right = fBounds.left + LayoutFixed(turned.right - turned.left);
        fBounds.bottom = fBounds.top + LayoutFixed(turned.bottom - turned.top);
    }
    // A half turn keeps the size, so it is done in place on a duplicate and the bounds stay as
    // they are.
    if (fNodeRotation == 4 && fNodePreview180 == nullptr) {
        fNodePreview180 = myDuplicateGWorld(fNodePreview);
        if (fNodePreview180 != nullptr)
            rotateImage180Degrees(fNodePreview180);
    }
}

void TNodeViewObject::DrawContentInto(GWorldPtr port, const Rect& rect, Float32 factor) {
    if (port == nullptr)
        return;
    // Composed on the first draw and kept; if composing fails the pointer stays null and the next
    // draw tries again. Once the preview exists no turn is made here, so after a change of
    // rotation RotateNodeView has to be called before drawing.
    if (fNodePreview == nullptr) {
        fNodePreview = NodeFile2PreviewOffscreen();
        if (fNodeRotation != 3)
            RotateNodeView();
    }
    // Code 3 is the unturned node. Any other unknown code, or a turned offscreen that could not be
    // made, shows no picture, but the image number is still drawn.
    GWorldPtr shown = fNodeRotation == 3                         ? fNodePreview
                      : fNodeRotation == 4                       ? fNodePreview180
                      : fNodeRotation == 1 || fNodeRotation == 2 ? fNodePreview90
                                                                 : nullptr;
    if (shown != nullptr) {
        const Rect whole = myGetPortRect(shown);
        myCopyBits(shown, port, &whole, &rect, fTransparent != 0 ? 36 : srcCopy, nullptr);
    }
    // Zero means no number to show. The label is centred on the rectangle: for one 200 wide and
    // 100 high at 0, 0 its box runs from 90 to 110 across and 40 to 60 down.
    if (fImageNumber != 0) {
        KeptGWorld kept;
        SetGWorld(port, nullptr);
        // Font and size are settings of the port, so they are noted here and put back after the
        // label, or later text in the port would take them on.
        const SInt16 font = GetPortTextFont(port), points = GetPortTextSize(port);
        TextFont(3);
        TextSize(SInt16(12 * factor));
        const SInt16 h = SInt16((rect.left + rect.right) / 2), v = SInt16((rect.top + rect.bottom) / 2);
        MADrawString(CStr255_AC(std::to_string(fImageNumber).c_str()),
                     CRect_AC(SInt16(h - 10), SInt16(v - 10), SInt16(h + 10), SInt16(v + 10)), teJustCenter);
        TextFont(font);
        TextSize(points);
    }
}

TNodeViewObject* TNodeViewObject::New(const CNodeDesc* record) {
    auto* object = new TNodeViewObject;
    FSSpec file{record->fileVRefNum, record->fileParID, {0}};
    copyNodeFileName(file.name, record->fileName);
    // Has to come before Set, because it resets rotation, image number and colour settings to
    // their defaults. It is also what hands over the bounds, as Set takes only the position in
    // inches from the record. The fields are used as they stand, so the record must already be in
    // host byte order.
    object->INodeViewObject(CLongRect_AC(record->info.left, record->info.top, record->info.right, record->info.bottom),
                            file, nullptr);
    object->Set(record);
    return object;
}

void TNodeViewObject::INodeViewObject(const CLongRect_AC& bounds, const FSSpec& nodeFile, TView*) {
    ILayoutObject();
    fType = kNodeObjectType;
    // Set before the preview is composed, since composing reads the file from this field.
    fNodeFile = nodeFile;
    fBounds = bounds;
    // All-zero bounds ask for the file's own size. The preview has 72 pixels per inch, so a page
    // of 4 by 6 inches gives 288 by 432 pixels and bounds of as many points from 0, 0.
    if (bounds == CLongRect_AC(0, 0, 0, 0)) {
        fNodePreview = myDisposeGWorld(fNodePreview, false);
        fNodePreview90 = myDisposeGWorld(fNodePreview90, false);
        fNodePreview180 = myDisposeGWorld(fNodePreview180, false);
        fNodePreview = NodeFile2PreviewOffscreen();
        if (fNodePreview != nullptr) {
            const Rect size = myGetPortRect(fNodePreview);
            fBounds = CLongRect_AC(0, 0, LayoutFixed(size.right), LayoutFixed(size.bottom));
        }
    }
    // Assigned again because composing may have replaced the field with a file picked in
    // getValidNodeFileSpec; the object ends up with the file it was given.
    fNodeFile = nodeFile;
    fNodeRotation = 3;
    fImageNumber = 0;
    fNodeMirror = false;
    fNodeColour = true;
    fNodeSepia = false;
    fNodeOldTimeColour = 0;
    fTransparent = 1;
}

// Leaves the bounds alone and sets the transparent flag to 1 whatever the record says.
void TNodeViewObject::Set(const CNodeDesc* record) {
    SetPositionFromLayoutInfo(record->info);
    fNodeFile.vRefNum = record->fileVRefNum;
    fNodeFile.parID = record->fileParID;
    copyNodeFileName(fNodeFile.name, record->fileName);
    fNodeRotation = record->rotation;
    fImageNumber = record->imageNumber;
    fNodeMirror = record->mirror != 0;
    fNodeColour = record->colour != 0;
    fNodeSepia = record->sepia != 0;
    fNodeOldTimeColour = record->oldTimeColour;
    fTransparent = 1;
}

void TNodeViewObject::Get(CNodeDesc* record) const {
    std::memset(record, 0, sizeof *record);
    GetLayoutInfo(record->info);
    record->fileVRefNum = fNodeFile.vRefNum;
    record->fileParID = fNodeFile.parID;
    // Copies the length byte and the characters in use; the rest of the field stays zero from the
    // clearing above. The length must not exceed 63, which copyNodeFileName ensures for names that
    // come from records.
    std::memcpy(record->fileName, fNodeFile.name, size_t(fNodeFile.name[0]) + 1);
    record->rotation = fNodeRotation;
    record->imageNumber = fImageNumber;
    record->mirror = fNodeMirror ? 1 : 0;
    record->colour = fNodeColour ? 1 : 0;
    record->sepia = fNodeSepia ? 1 : 0;
    record->transparent = 1;
    record->oldTimeColour = fNodeOldTimeColour;
}

void TNodeViewObject::WriteToNew(CStream_AC* stream) {
    fTransparent = 1;
    CNodeDesc record;
    Get(&record);
    // The swap changes the record in place, so it follows Get and works on the local copy; the
    // object keeps its values in host order.
    swapFromHost_CNodeDesc(&record, true);
    WriteFramedRecord(stream, kNodeObjectType, kRecordVersion, &record, SInt32(sizeof record));
}

GWorldPtr
TNodeViewObject::ComposeNodeLayout(SInt16 resolution,
                                   const std::function<void(const tLayoutPage&, CList_AC&, GWorldPtr)>& draw) {
    // Works on a copy, so a failed search leaves fNodeFile as it was. A file that was found or
    // chosen is stored, and later calls start from it.
    FSSpec file = fNodeFile;
    if (!getValidNodeFileSpec(&file))
        return nullptr;
    fNodeFile = file;
    // Must live until draw has returned: nodes among the objects call back into this method while
    // they draw, and find this file on the path.
    ComposingNode composing(file);
    NodeLayout layout;
    // Acceptance is tested first, so a refused node's file is not read at all.
    if (!composing.Accepted() || !layout.Read(file))
        return nullptr;
    GWorldPtr composed = newNodeOffscreen(layout.page, resolution);
    if (composed != nullptr)
        draw(layout.page, layout.objects, composed);
    return composed;
}

GWorldPtr TNodeViewObject::NodeFile2PreviewOffscreen() {
    // Besides drawing, sets the object's size to the page's, in inches and in the bounds, and
    // keeps the top left. If no offscreen can be made this step does not run and the size stays as
    // it was.
    return ComposeNodeLayout(72, [this](const tLayoutPage& page, CList_AC& objects, GWorldPtr preview) {
        fWidth = page.widthInches;
        fHeight = page.heightInches;
        const Rect size = myGetPortRect(preview);
        fBounds.right = fBounds.left + LayoutFixed(size.right);
        fBounds.bottom = fBounds.top + LayoutFixed(size.bottom);
        for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
            static_cast<TLayoutObject*>(objects.At(i))->Draw4Preview(preview);
    });
}

GWorldPtr TNodeViewObject::NodeFile2PrintOffscreen(SInt16 resolution, TPrintView* printView, GWorldPtr page) {
    const Rect rect = truncatedRect(*this, resolution);
    // The node's frames print the picture the page chooses for it; the current picture is put back afterwards.
    struct ChosenPicture {
        ChosenPicture(TPrintView* view, SInt16 imageNumber) {
            // Without a view or with either function missing, the current picture stays as it is
            // and nothing is put back.
            if (view == nullptr || !gNodePrintCalls.imageToPrint || !gNodePrintCalls.makeCurrent)
                return;
            previous = gNodePrintCalls.makeCurrent(gNodePrintCalls.imageToPrint(*view, imageNumber));
            chosen = true;
        }
        // Runs after ComposeNodeLayout has returned, also when it failed. For nested nodes each
        // one puts back what it replaced, so the outer node's picture is current again for its
        // remaining objects.
        ~ChosenPicture() {
            if (chosen)
                gNodePrintCalls.makeCurrent(previous);
        }
        ChosenPicture(const ChosenPicture&) = delete;
        ChosenPicture& operator=(const ChosenPicture&) = delete;
        bool chosen = false;
        SInt16 previous = 0;
    } picture(printView, fImageNumber);
    return ComposeNodeLayout(resolution, [&](const tLayoutPage&, CList_AC& objects, GWorldPtr composed) {
        // Done before the objects are drawn, or the copy would cover them. It is limited to code 3
        // because a turn is applied to the finished offscreen later and would turn the copied page
        // with it.
        if (fTransparent != 0 && page != nullptr && fNodeRotation == 3) {
            // The page below shows through where the node's objects leave the background.
            const Rect whole = myGetPortRect(composed);
            const Rect below{rect.top, rect.left, SInt16(rect.top + whole.bottom), SInt16(rect.left + whole.right)};
            myCopyBits(page, composed, &below, &whole, srcCopy, nullptr);
        }
        for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i)
            static_cast<TLayoutObject*>(objects.At(i))->Draw4Printing(composed, resolution, printView);
    });
}

bool TNodeViewObject::ApplySettings(GWorldPtr& offscreen) const {
    bool turned = true;
    if (fNodeRotation == 1 || fNodeRotation == 2) {
        // The turned picture is a new offscreen that replaces the caller's, hence the reference
        // parameter. If it cannot be made, the unturned one stays, the remaining settings still
        // apply and the answer is false.
        GWorldPtr rotated = rotateGWorld90DegreesDoNotDispose(fNodeRotation, offscreen);
        if (rotated != nullptr) {
            myDisposeGWorld(offscreen, false);
            offscreen = rotated;
        } else {
            turned = false;
        }
    } else if (fNodeRotation == 4) {
        rotateImage180Degrees(offscreen);
    }
    if (fNodeMirror)
        doMirrorTheImageInGWorld(offscreen);
    if (!fNodeColour)
        doGrayScaleTheImageInGWorld(offscreen);
    // Follows the grey step, which would otherwise take the tone out again. The old-time tone wins
    // when sepia is set too, so at most one toning is applied.
    if (fNodeOldTimeColour != 0)
        ApplyOverlayToning(offscreen, 98);
    else if (fNodeSepia)
        ApplyOverlayToning(offscreen, 99);
    return turned;
}

Boolean TNodeViewObject::Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) {
    if (page == nullptr)
        return false;
    const Rect rect = truncatedRect(*this, resolution);
    GWorldPtr composed = getCurrentNodeGWorldPtr(fNodeFile);
    if (composed == nullptr) {
        composed = NodeFile2PrintOffscreen(resolution, printView, page);
        const LayoutSources& sources = GetLayoutSources();
        const SInt16 printMode = sources.canvasPrintMode ? sources.canvasPrintMode() : 1;
        // Stored as a duplicate taken before ApplySettings alters the picture, so another node
        // with the same file can apply its own settings. With no print mode source the mode counts
        // as 1, and the cache is used. Nested nodes store theirs during composing, so the outer
        // node's entry comes last and stays.
        if (composed != nullptr && printMode == 1)
            setCurrentNodeGWorldPtr(myDuplicateGWorld(composed), fNodeFile);
    }
    if (composed == nullptr)
        return false;
    const bool result = ApplySettings(composed);
    // Copied even when the quarter turn failed; the caller learns of that from the result.
    copyInto(composed, page, rect.top, rect.left);
    myDisposeGWorld(composed, false);
    return result;
}

void TNodeViewObject::Draw4Preview(GWorldPtr destination) {
    if (destination == nullptr)
        return;
    const Rect rect = truncatedRect(*this, 72);
    // Composes a fresh offscreen and disposes it, because ApplySettings changes it in place; the
    // unturned fNodePreview is not touched.
    GWorldPtr preview = NodeFile2PreviewOffscreen();
    if (preview == nullptr)
        return;
    ApplySettings(preview);
    copyInto(preview, destination, rect.top, rect.left);
    myDisposeGWorld(preview, false);
}

void TNodeViewObject::FindImageInNodeAndSetFSSpec(const FSSpec& imageFile, CStream_AC* job, SInt16 imageNumber,
                                                  bool alreadyProcessed) {
    // Brings the inches in line with the bounds before the record is taken from them.
    SetConstants();
    WriteToNew(job);
    // Changed after the record went out, so the record holds the former volume and folder numbers,
    // while the objects are read from the nodes folder under the same name.
    const FSSpec folder = StationNodesFolder();
    fNodeFile.vRefNum = folder.vRefNum;
    fNodeFile.parID = folder.parID;
    // A node already being written (one whose file includes it) or nested too deep carries an empty list, so that
    // the job ends and stays readable.
    ComposingNode writing(fNodeFile);
    NodeLayout layout;
    const bool read = writing.Accepted() && layout.Read(fNodeFile);
    // The count has to equal the number of objects written below, so the loop runs on it and not
    // on the list's size. An image number below 1 gives an empty list.
    const UInt32 count = read && imageNumber >= 1 ? UInt32(layout.objects.GetSize()) : 0;
    UInt8 stored[4];
    StoreUInt32BE(stored, count);
    job->WriteBytes(stored, 4);
    const NodeJobCalls& calls = nodeJobCalls();
    for (ArrayIndex_AC i = 1; i <= ArrayIndex_AC(count); ++i) {
        TLayoutObject* object = layout.At(i);
        if (auto* inner = dynamic_cast<TNodeViewObject*>(object)) {
            // A node inside the node's file is written as any node of a job is, with its own file's objects: its
            // record alone would leave the job without the count the reader expects after it.
            inner->FindImageInNodeAndSetFSSpec(imageFile, job, imageNumber, alreadyProcessed);
            continue;
        }
        auto* frame = dynamic_cast<TImageObject*>(object);
        if (frame != nullptr && calls.bindPicture)
            calls.bindPicture(*frame, imageFile, imageNumber, alreadyProcessed);
        // The picture is made current before ResolveTextForJob asks the stamp for its string.
        if (auto* stamp = dynamic_cast<TStampObject*>(object);
            stamp != nullptr && stamp->fStringNumber == TStampObject::kStampFileName && calls.makeCurrentPicture)
            calls.makeCurrentPicture(imageNumber);
        ResolveTextForJob(*object);
        object->SetConstants();
        if (auto* overlay = dynamic_cast<TFileOverlayObject*>(object); overlay != nullptr && calls.printServerFolder)
            overlay->SetCurrentCategory(calls.printServerFolder());
        else if (auto* photo = dynamic_cast<TGroupPhotoObject*>(object); photo != nullptr && calls.printServerFolder)
            photo->SetCurrentCategory(calls.printServerFolder());
        // The record is taken from the object's state at this point, so text, inches and category
        // have to be settled above.
        object->WriteToNew(job);
        // The settings follow directly on the record of the composite frame they belong to, before
        // the next object.
        if (frame != nullptr && frame->fComposite && calls.writeChromaKeySettings)
            calls.writeChromaKeySettings(*frame, job);
    }
}

// Changes the object itself. The job writer calls it on objects it has read for the job and frees
// afterwards, so the node file keeps its own text. Text objects of other type codes are left as
// they are.
void ResolveTextForJob(TLayoutObject& object) {
    if (auto* stamp = dynamic_cast<TStampObject*>(&object)) {
        stamp->SetFileName(stamp->GetStringToDraw4Printing());
    } else if (auto* text = dynamic_cast<TTextObject*>(&object);
               text != nullptr && (text->fType == kEditTextObjectType || text->fType == kDatabaseObjectType)) {
        // The job carries the string as it is now; the processor prints that text.
        CStr255_AC resolved;
        text->GetStringToDraw(resolved, true);
        text->fText = resolved;
    }
}

MA_DEFINE_CLASS(TNodeViewObject)
