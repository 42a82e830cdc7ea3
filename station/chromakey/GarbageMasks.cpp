/*
 * Reads mask archives from a picture's resource fork, draws their shapes into offscreens and moves
 * the stored bytes between pictures and the user defaults. The resource helpers work on whichever
 * resource file is current, so an open MaskFork must be alive around them. Rendering decodes the
 * archive before it touches the target. Copying a mask, saving it as the default and applying the
 * default move the bytes undecoded, so an archive that does not decode travels unchanged.
 */
#include "station/chromakey/GarbageMasks.h"

#include "foundation/Masks.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/ResourceHandles.h"
#include "platform/quartz/CGContext.h"
#include "prefs/ResourceRecords.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr OSType kUnknownType = FOUR_CHAR_CODE("????");
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};

// The picture's resource fork as the current resource file for a scope; the previous current file is put back.
class MaskFork {
public:
    // The current file is noted before the open, because opening a fork makes it current. A null
    // file leaves open() false while error() stays noErr.
    MaskFork(const FSSpec* file, SInt8 permission, bool create) : fSaved(CurResFile()) {
        if (file == nullptr)
            return;
        // The result of creating is not looked at: a fork that already exists is no obstacle, and
        // the open below decides whether there is one to use.
        if (create)
            FSpCreateResFile(file, kUnknownType, kUnknownType, 0);
        fRefNum = FSpOpenResFile(file, permission);
        if (fRefNum == -1) {
            // A failed open must not report noErr, so fnfErr is used when ResError holds nothing.
            fError = ResError();
            if (fError == noErr)
                fError = fnfErr;
        }
    }
    ~MaskFork() {
        // A fork that was open before (and current) stays open for its owner.
        if (fRefNum != -1 && fRefNum != fSaved)
            CloseResFile(fRefNum);
        // Comes after the close, since closing the current resource file makes another one
        // current. With -1 there was no file to go back to.
        if (fSaved != -1)
            UseResFile(fSaved);
    }
    MaskFork(const MaskFork&) = delete;
    MaskFork& operator=(const MaskFork&) = delete;

    bool open() const { return fRefNum != -1; }
    OSErr error() const { return fError; }

private:
    SInt16 fSaved;
    SInt16 fRefNum = -1;
    OSErr fError = noErr;
};

std::optional<std::vector<UInt8>> currentResourceBytes(SInt16 id) {
    // Get1Resource looks in the current file only, so a picture without the mask does not pick up
    // the same id from another open resource file.
    Handle resource = Get1Resource(kMaskResourceType, id);
    if (resource == nullptr || *resource == nullptr)
        return std::nullopt;
    const Size size = GetHandleSize(resource);
    // The bytes are copied out before the release, which frees the handle's memory, and so they
    // also outlive the fork.
    std::vector<UInt8> bytes(reinterpret_cast<const UInt8*>(*resource),
                             reinterpret_cast<const UInt8*>(*resource) + (size > 0 ? size : 0));
    ReleaseResource(resource);
    return bytes;
}

void storeCurrentResource(const std::vector<UInt8>& bytes, SInt16 id, ConstStr255Param name) {
    SaveStruct(bytes.data(), id, name, long(bytes.size()), kMaskResourceType);
}

void logShape(const MaskShapeStrings& shape) {
    std::string text = "Read Object:\n[";
    for (std::size_t i = 0; i < shape.size(); ++i)
        text += (i == 0 ? "" : ", ") + shape[i];
    cocoa::NSLog(text + "]");
}

// The current port set to the offscreen for a scope.
class DrawingInto {
public:
    explicit DrawingInto(GWorldPtr offscreen) {
        SetGWorld(offscreen, nullptr);
        GetForeColor(&fFore);
        GetBackColor(&fBack);
    }
    // The offscreen's colours go back while it is current, then the kept port.
    ~DrawingInto() {
        RGBForeColor(&fFore);
        RGBBackColor(&fBack);
    }
    DrawingInto(const DrawingInto&) = delete;
    DrawingInto& operator=(const DrawingInto&) = delete;

private:
    // As a member it is built before the constructor's body switches the port and destroyed after
    // the destructor's body has put the colours back. Moving that work into other members would
    // upset this order.
    KeptGWorld fKept;
    RGBColor fFore{};
    RGBColor fBack{};
};

Rect boundsOf(GWorldPtr offscreen) {
    Rect bounds{};
    GetPortBounds(offscreen, &bounds);
    return bounds;
}

void fillWhole(GWorldPtr offscreen, const RGBColor& colour) {
    DrawingInto drawing(offscreen);
    const Rect bounds = boundsOf(offscreen);
    RGBForeColor(&colour);
    PaintRect(&bounds);
}

bool isFreeForm(const MaskShapeStrings& shape) {
    return !shape.empty() && shape[0] == "freeForm";
}

void drawShape(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale, bool exclusion) {
    Rect rect;
    // Free-forms are left to drawPath. Once maskShapeRect has succeeded the shape has at least two
    // strings, so shape[0] can be read below.
    if (offscreen == nullptr || isFreeForm(shape) || !maskShapeRect(shape, scale, &rect))
        return;
    DrawingInto drawing(offscreen);
    // Only "oval" is tested for: a shape that got this far with another first string is filled as
    // a rectangle.
    const bool oval = shape[0] == "oval";
    if (exclusion) {
        RGBForeColor(&kBlack);
        oval ? PaintOval(&rect) : PaintRect(&rect);
    } else {
        RGBBackColor(&kWhite);
        oval ? EraseOval(&rect) : EraseRect(&rect);
    }
}

// Free-form vertices are stored with y counted upward from the bottom edge, Quartz's own orientation.
void drawPath(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale, bool exclusion) {
    // A free-form without a vertex has no path to start: nothing to draw.
    if (offscreen == nullptr || !isFreeForm(shape) || shape.size() < 2)
        return;
    // All vertices are parsed before the context is made: one bad string drops the whole polygon
    // instead of drawing part of it, and the early return has no context to release.
    std::vector<MaskRectValues> vertices;
    for (std::size_t i = 1; i < shape.size(); ++i) {
        MaskRectValues v;
        if (!ParseMaskRectString(shape[i], &v))
            return;
        vertices.push_back(v);
    }
    CGContextRef context = nullptr;
    if (CreateCGContextForPort(offscreen, &context) != noErr || context == nullptr)
        return;
    // Exclusion shapes rely on the black fill that a new Quartz context starts with.
    if (!exclusion)
        CGContextSetRGBFillColor(context, 1, 1, 1, 1);
    CGContextBeginPath(context);
    // Vertices are scaled without truncation, unlike the edges in maskShapeRect: 10.5 at scale 2
    // lands on 21 here and on 20 there. The width and height of a parsed vertex are not used.
    CGContextMoveToPoint(context, vertices[0].x * scale, vertices[0].y * scale);
    for (std::size_t i = 1; i < vertices.size(); ++i)
        CGContextAddLineToPoint(context, vertices[i].x * scale, vertices[i].y * scale);
    CGContextClosePath(context);
    CGContextFillPath(context);
    CGContextRelease(context);
}

// The shapes of one call share one colour, so overlapping shapes merge and their order makes no
// difference.
void drawAll(GWorldPtr offscreen, const std::vector<MaskShapeStrings>& shapes, float scale, bool exclusion) {
    for (const MaskShapeStrings& shape : shapes) {
        if (isFreeForm(shape))
            drawPath(offscreen, shape, scale, exclusion);
        else
            drawShape(offscreen, shape, scale, exclusion);
    }
}

// Takes the bounds of the other offscreen, so that both share one coordinate system. The pixels
// are not set here: callers fill the scratch before drawing, and they own it.
GWorldPtr newScratch(GWorldPtr like) {
    const Rect bounds = boundsOf(like);
    GWorldPtr scratch = nullptr;
    if (NewGWorld(&scratch, 32, &bounds, nullptr, nullptr, 0) != noErr)
        return nullptr;
    return scratch;
}

} // namespace

std::optional<std::vector<UInt8>> readMaskResourceBytes(const FSSpec* file, SInt16 id) {
    MaskFork fork(file, fsRdPerm, false);
    if (!fork.open())
        return std::nullopt;
    return currentResourceBytes(id);
}

std::optional<std::vector<MaskShapeStrings>> readMaskShapes(const FSSpec* file, SInt16 id) {
    auto bytes = readMaskResourceBytes(file, id);
    if (!bytes)
        return std::nullopt;
    auto shapes = UnarchiveMaskShapes(bytes->data(), bytes->size());
    if (shapes)
        for (const MaskShapeStrings& shape : *shapes)
            logShape(shape);
    return shapes;
}

bool writeMaskShapes(const FSSpec* file, SInt16 id, const std::vector<MaskShapeStrings>& shapes,
                     ConstStr255Param name) {
    // Archived before the fork is opened, so shapes that cannot be archived leave the file
    // untouched and make no fork.
    auto bytes = ArchiveMaskShapes(shapes);
    if (!bytes)
        return false;
    MaskFork fork(file, fsRdWrPerm, true);
    if (!fork.open())
        return false;
    storeCurrentResource(*bytes, id, name);
    return true;
}

// The test is whether the archive decodes, not whether it holds shapes: one that decodes to an
// empty list still counts as a mask.
bool hasExternalMask(const FSSpec* file) {
    auto bytes = readMaskResourceBytes(file, kJunkMaskResourceID);
    return bytes && UnarchiveMaskShapes(bytes->data(), bytes->size()).has_value();
}

bool hasExclusionMask(const FSSpec* file) {
    auto bytes = readMaskResourceBytes(file, kExclusionMaskResourceID);
    return bytes && UnarchiveMaskShapes(bytes->data(), bytes->size()).has_value();
}

void copyMaskFromSrcToDstFile(const FSSpec* source, const FSSpec* destination, SInt16 id) {
    // The source is read before the destination is opened, so a source without the resource
    // neither creates a fork there nor replaces the destination's own mask.
    auto bytes = readMaskResourceBytes(source, id);
    if (!bytes)
        return;
    MaskFork fork(destination, fsRdWrPerm, true);
    if (!fork.open()) {
        std::fprintf(stderr, "2010-07-30 aFile->OpenFile error = % d\n", int(fork.error()));
        return;
    }
    storeCurrentResource(*bytes, id, reinterpret_cast<ConstStr255Param>("\x04mask"));
}

void removeObjectResource(const FSSpec* file, SInt16 id) {
    // Opened without creating: a file that has no fork has nothing to remove and should not gain
    // one.
    MaskFork fork(file, fsRdWrPerm, false);
    if (!fork.open())
        return;
    if (Handle resource = Get1Resource(kMaskResourceType, id)) {
        // RemoveResource takes the resource out of the file's map but leaves its memory allocated,
        // so the handle is then disposed as an ordinary one.
        RemoveResource(resource);
        DisposeHandle(resource);
    }
}

bool maskShapeRect(const MaskShapeStrings& shape, float scale, Rect* rect) {
    MaskRectValues v;
    // The rectangle is written only on success; after false the caller's value is as it was.
    if (shape.size() < 2 || !ParseMaskRectString(shape[1], &v))
        return false;
    // Each edge as a 16-bit whole number before it is scaled, as stored masks were always drawn.
    auto edge = [scale](double value) {
        const SInt16 whole = SInt16(SInt32(std::trunc(value)));
        return SInt16(SInt32(std::trunc(double(whole) * double(scale))));
    };
    // The right and bottom edges truncate the sum, not the size alone. With x 10.7, w 5.6 and
    // scale 1.5, left is 10 * 1.5 = 15 and right is 16.3 cut to 16, times 1.5 = 24.
    rect->left = edge(v.x);
    rect->top = edge(v.y);
    rect->right = edge(v.x + v.w);
    rect->bottom = edge(v.y + v.h);
    return true;
}

void drawArrayAsShapeToOffscreen(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale) {
    drawShape(offscreen, shape, scale, false);
}

void drawArrayAsPathToOffscreen(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale) {
    drawPath(offscreen, shape, scale, false);
}

void drawArrayAsShapeToOffscreenForExclusionMask(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale) {
    drawShape(offscreen, shape, scale, true);
}

void drawArrayAsPathToOffscreenForExclusionMask(GWorldPtr offscreen, const MaskShapeStrings& shape, float scale) {
    drawPath(offscreen, shape, scale, true);
}

void copyJunkMaskToAlphaChannelOffscreen(GWorldPtr target, const FSSpec* file, float scale) {
    if (target == nullptr)
        return;
    auto shapes = readMaskShapes(file, kJunkMaskResourceID);
    if (!shapes)
        return;
    // The mask is finished in a scratch of its own because the target holds the picture; without
    // memory for the scratch the target is left alone.
    GWorldPtr scratch = newScratch(target);
    if (scratch == nullptr)
        return;
    fillWhole(scratch, kBlack);
    drawAll(scratch, *shapes, scale, false);
    myClearOffscreen(target);
    myCopyMaskGworldToAlphaChannel(target, scratch);
    DisposeGWorld(scratch);
}

GWorldPtr getNewJunkMaskOffscreen(GWorldPtr sizeOffscreen, const FSSpec* file, float scale) {
    if (sizeOffscreen == nullptr)
        return nullptr;
    auto shapes = readMaskShapes(file, kJunkMaskResourceID);
    // Null stands for a missing mask, an archive that does not decode and a lack of memory alike,
    // so a caller cannot tell them apart.
    if (!shapes)
        return nullptr;
    GWorldPtr mask = newScratch(sizeOffscreen);
    if (mask == nullptr)
        return nullptr;
    fillWhole(mask, kBlack);
    drawAll(mask, *shapes, scale, false);
    return mask;
}

void copyExclusionMaskToOffscreen(GWorldPtr target, const FSSpec* file, float scale) {
    if (target == nullptr)
        return;
    auto shapes = readMaskShapes(file, kExclusionMaskResourceID);
    if (!shapes)
        return;
    // The polarity is the reverse of the junk mask's, white outside and black inside, and the
    // target itself serves as the canvas. An empty list of shapes leaves it all white.
    fillWhole(target, kWhite);
    drawAll(target, *shapes, scale, true);
}

bool saveCurrentImageSettingsToFactoryDefault(const FSSpec* file) {
    // A fork that cannot be opened also gives no bytes, and so clears the default just as a
    // picture without the mask does.
    auto bytes = readMaskResourceBytes(file, kExclusionMaskResourceID);
    cocoa::NSUserDefaults& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    // A picture without an exclusion mask makes "no mask" the default: the old default is deleted, not kept.
    if (bytes)
        defaults.setObject(cocoa::PlistValue(cocoa::PlistData(*bytes)), kExclusionMaskDefaultsKey);
    else
        defaults.removeObjectForKey(kExclusionMaskDefaultsKey);
    defaults.synchronize();
    return true;
}

void readFromDefaultAndSaveToImage(const FSSpec* file) {
    auto value = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(kExclusionMaskDefaultsKey);
    // A default stored as something other than data is treated as no default.
    if (!value || !value->isData()) {
        // Without a default the pictures it is applied to lose their exclusion mask: the default is "no mask".
        removeObjectResource(file, kExclusionMaskResourceID);
        return;
    }
    MaskFork fork(file, fsRdWrPerm, true);
    if (!fork.open())
        return;
    // The first byte is the Pascal length, 14. The literal is split because the E of "Exclusion"
    // is a hex digit and would otherwise be read as part of the escape.
    storeCurrentResource(value->data(), kExclusionMaskResourceID,
                         reinterpret_cast<ConstStr255Param>("\x0E"
                                                            "Exclusion mask"));
}
