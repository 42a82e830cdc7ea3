// Graphics placed on a layout: the overlay base (never stored) with its display offscreen and its rotation,
// mirror, grey and tone settings, the file overlay ('fovl') that names a graphic of a category folder of the
// graphics folder, and the group photo ('grou') that names a "Group Photo n" file beside the sitting's pictures.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "records/LayoutRecords.h"
#include "station/layout/TLayoutObject.h"

// The overlay settings the overlay browsers fill (150 bytes); carried, not read here.
struct tNewOverlaySettings {
    SInt32 id = 0;
    FSSpec file{};
    Str31 name1{0};
    Str31 name2{0};
    SInt16 value1 = 0;
    SInt16 value2 = 0;
    Rect rect{};
};

class TView;
class TOverlayObject;

// The overlay views of the page composition (view resource 1306), which sit above the layout model: the station
// installs their maker (no object for a background colour) and the call that hands a view its offscreen (the view
// owns it then; mode 10 as it is, 4 scaled into the view's frame).
struct OverlayViewCalls {
    HookSlot<TView*(TView* dropView, const Rect& frame, bool maskedCopy, TOverlayObject* object)> create;
    HookSlot<void(TView* view, GWorldPtr offscreen, SInt16 mode)> setOffscreen;
};
void InstallOverlayViewCalls(const OverlayViewCalls& calls);

// The layout editor's view (above this library) draws the objects through DrawContentInto.
class TOverlayObject : public TLayoutObject {
public:
    TOverlayObject() = default;
    // Every setting; a copy starts without a display offscreen, so that no offscreen belongs to two objects.
    TOverlayObject(const TOverlayObject& other);
    TOverlayObject& operator=(const TOverlayObject&) = delete;
    ~TOverlayObject() override;
    TOverlayObject* Clone() const override { return new TOverlayObject(*this); }

    // Bounds, resolution 72, type 'ovly', proportional.
    void IOverlayObject(const CLongRect_AC& bounds);
    // The overlay base is not printed.
    Boolean Draw4Printing(GWorldPtr, SInt16, TPrintView*) override { return false; }
    void Draw4Preview(GWorldPtr) override {}
    // A new display offscreen for the object, kept as its overlay offscreen; the base has none.
    virtual GWorldPtr GetOverlayOffscreenFromRecordNumber() { return nullptr; }

    GWorldPtr GetOverlayOffscreen() const { return fOverlayOffscreen; }
    // The layout editor's drawing into the view's port at the view rectangle: the display offscreen through its
    // mask (made when the object has none, and kept), or without one a cross from corner to corner (one pixel
    // inside the far corners).
    virtual void DrawContentInto(GWorldPtr port, const Rect& rect);

    // The position at a resolution, each edge truncated.
    Rect GetPositionRect(SInt16 resolution) const;

    // The overlay settings applied to an offscreen; the answer replaces it (a quarter turn makes a new one and
    // frees the old): rotation 1 or 2 a quarter turn (270 or 90 degrees), 4 a half turn, grey unless colour,
    // mirrored when asked, toned for tone 98 or 99 through the installed toning (not applied without one).
    GWorldPtr ApplySettingsToOffscreen(GWorldPtr offscreen) const;
    // The layout editor's real size, in page coordinates: with a display offscreen, the object keeps its top-left
    // corner and takes its graphic's size in points (originalSize at resolution 72, else the display offscreen's
    // pixels over resolution / 72, rounded). False, with the bounds kept, without a display offscreen or when the
    // new bounds would leave the page (0, 0 to the page's width and height in points); the editor then shows its
    // message.
    bool RealSize(SInt16 resolution, Float32 pageWidth, Float32 pageHeight);

    // The overlay on the drag-and-drop page: its position at 72 (rounded) mapped into a node turned by any code
    // but 3, scaled (truncated) and moved by the offset, becomes a new overlay view in the drop view; the node
    // rotation, mirror, colour and tone given become the object's settings and are applied to the display
    // offscreen (made by `display` when the object has none; toned only when `toneAlways` or not a cut-out), which
    // the view then owns (mode 10, or 4 unless exactly 70 by 70 when `scaledUnless70`). Null without an offscreen.
    struct DropPageOptions {
        bool maskedCopy = true;
        bool tone = true;
        bool scaledUnless70 = false;
    };
    TView* PlaceOnDropPage(TView* dropView, Float32 scale, CPoint_AC offset, SInt16 nodeRotation, CPoint_AC nodeSize,
                           bool colour, bool mirror, SInt16 tone, const DropPageOptions& options,
                           GWorldPtr (*display)(TOverlayObject&));

    tNewOverlaySettings fOverlaySettings;
    Rect fOriginalSize{};        // the graphic's size in points, at the origin
    SInt16 fOverlayRotation = 3; // 1: 270 degrees, 2: 90, 3: none, 4: 180
    bool fOverlayMirror = false;
    bool fOverlayColour = true;            // false turns the graphic grey
    SInt16 fOverlayTone = 0;               // 98 old-time colour, 99 sepia
    GWorldPtr fOverlayOffscreen = nullptr; // owned

protected:
    void DisposeOverlayOffscreen();
};

// The category whose graphics image frames draw over their pictures; never printed by the print view.
inline constexpr char kCutOutCategory[] = "CUT-OUT FILES";
inline constexpr char kGroupPhotoCategory[] = "GROUP PHOTO FILES";

class TFileOverlayObject : public TOverlayObject {
public:
    TFileOverlayObject() = default;
    TFileOverlayObject(const TFileOverlayObject&) = default;
    TFileOverlayObject* Clone() const override { return new TFileOverlayObject(*this); }

    static constexpr SInt32 kRecordVersion = 1102;
    enum : SInt16 { kOwnCategory = 1, kCurrentCategory = 2, kStaticGraphic = 3 };

    static TFileOverlayObject* New(const COverlayDesc* record);
    static TFileOverlayObject* New(const CLongRect_AC& bounds);
    // Type 'fovl', graphic -999/-999 without a name, kind 1, no category.
    void IFileOverlayObject(const CLongRect_AC& bounds);
    // A stored kind 0 (records older than the kind) comes from the flags: 3 static, else 2 current category, else 1.
    void Set(const COverlayDesc* record);
    void Get(COverlayDesc* record) const;
    void WriteToNew(CStream_AC* stream) override;

    void SetNewFile(const FSSpec& file, ConstStr255Param category);
    bool IsCutOut() const;

    // Prepares the overlay for a background job: a kind-2 overlay takes the current category, the cut-out category
    // becomes empty, and the graphic is copied into the print server's folder (CopyOverlayFileToSpoolerFolder).
    void SetCurrentCategory(const FSSpec& printServerFolder);
    // The graphic's copy into the print server's folder; nothing for the cut-out category. noErr when in place.
    OSErr CopyOverlayFileToSpoolerFolder(const FSSpec& printServerFolder) const;

    // The graphic at full size (its resolution kept, originalSize its pixel rectangle); null when it is missing or
    // cannot be read.
    GWorldPtr GetFullSizeOverlayOffscreen();
    // The full-size graphic through its mask into the page at the position ("Reading Overlay From File…" shown in
    // the progress indicator); the cut-out category is not printed. True also when the graphic cannot be read (the
    // print goes on without it).
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) override;
    // The display offscreen (kept as the overlay offscreen, originalSize the graphic's size in points): the reduced
    // copy from the installed display maker (InstallFileOverlayDisplay), else the graphic at full size. Null when
    // the graphic is missing or cannot be read.
    GWorldPtr GetOverlayOffscreenFromRecordNumber() override;
    // The preview form: a fresh display offscreen through its mask into the position at the preview resolution
    // (72, or the preview settings' own while the input handler composes a print preview at high resolution),
    // then freed. A missing graphic is left out.
    void Draw4Preview(GWorldPtr destination) override;
    // The print view's 72-dpi preview and layout thumbnail pages: the preview form, always at 72.
    void Draw4Thumbnail(GWorldPtr destination);
    // originalSize, read at full size as the graphic's pixels, becomes its size in points at the file's resolution.
    void SetOriginalSizeInPoints();

    FSSpec fOverlayFile{-999, -999, {0}};
    Str31 fCategory{0};
    bool fUseCurrentCategory = false;
    bool fStaticGraphic = false;
    SInt16 fOverlayKind = kOwnCategory;
    SInt16 fFileResolution = 72;
};

class TGroupPhotoObject : public TOverlayObject {
public:
    TGroupPhotoObject() = default;
    TGroupPhotoObject(const TGroupPhotoObject&) = default;
    TGroupPhotoObject* Clone() const override { return new TGroupPhotoObject(*this); }

    static constexpr SInt32 kRecordVersion = 1101;

    static TGroupPhotoObject* New(const CGroupPhotoDesc* record);
    static TGroupPhotoObject* New(const CLongRect_AC& bounds);
    // Type 'grou', category "GROUP PHOTO FILES", file -999/-999 without a name, number 1.
    void IGroupPhotoObject(const CLongRect_AC& bounds);
    void Set(const CGroupPhotoDesc* record);
    void Get(CGroupPhotoDesc* record) const;
    // The record's file reference is the group photo found in the pictures' folder, or the stored one.
    void WriteToNew(CStream_AC* stream) override;

    // The photo at full size, or null when it is not found.
    GWorldPtr GetFullSizeOverlayOffscreen();
    // Prepares the group photo for a background job: the photo found is copied afresh into the print server's
    // folder. noErr when copied, fnfErr when no photo is found.
    OSErr SetCurrentCategory(const FSSpec& printServerFolder);
    // The display offscreen: the photo at full size with originalSize in points (over resolution / 72), else the
    // placeholder (a grey card with a cross) at its own size.
    GWorldPtr GetOverlayOffscreenFromRecordNumber() override;
    // The layout preview: the group photo's symbol (a stand-in card with a cross) in the position at 72.
    void Draw4Preview(GWorldPtr destination) override;
    // The layout editor shows the symbol too; no photo is read there.
    void DrawContentInto(GWorldPtr port, const Rect& rect) override;
    // The print view's layout thumbnail: the placeholder as the display offscreen, copied into the position at 72.
    void Draw4Thumbnail(GWorldPtr destination);
    // On the drag-and-drop page as a file overlay is, toned whatever the category, without masked copy, handed over
    // scaled into the view unless exactly 70 by 70.
    TView* Draw4DragAndDrop(TView* dropView, Float32 scale, CPoint_AC offset, SInt16 nodeRotation, CPoint_AC nodeSize,
                            bool colour, bool mirror, SInt16 tone);
    // The photo fitted and centred in the position (enlarged when smaller; "Reading Group Photo From File…" shown
    // in the progress indicator); true also when none is found (the frame stays empty).
    Boolean Draw4Printing(GWorldPtr page, SInt16 resolution, TPrintView* printView) override;

    FSSpec fOverlayFile{-999, -999, {0}};
    Str31 fCategory{0};
    SInt16 fFileResolution = 72;
    SInt16 fGroupPhotoNumber = 1;
};

// The folders the overlays look in. The graphics folder ("NELV GRAPHICS FOLDER ƒ", a folder reference: its own
// directory ID in the parent field) holds the category folders; group photos lie in the folder of the sitting's
// pictures. Both are empty (volume 0) until the station's start-up and the input handler name them.
void SetOverlayGraphicsFolder(const FSSpec& folder);
FSSpec GetOverlayGraphicsFolder();
void SetGroupPhotoFolder(const FSSpec& folder);
FSSpec GetGroupPhotoFolder();

// Whether the graphic exists: in the category folder of the graphics folder named by the category given (kind 1,
// or while a layout editor is open: `layoutEditorOpen`, or a window 'tmpd' or 'dswd' of the application) or by the
// current category (other kinds). A category is one folder name of
// the graphics folder, found without regard to case; a name that is no single folder name ("", ".", "..", a NUL,
// or "." or ".." between slashes, as in "../x") finds nothing. When found, `file` becomes the graphic's reference.
bool IsExistingOverlayFile(FSSpec* file, ConstStr255Param category, SInt16 kind, bool layoutEditorOpen = false);
// The dates (seconds since 1904) and data length of a file; false when it cannot be read.
bool getCreationAndModDate(const FSSpec& file, UInt32& creation, UInt32& modification, SInt32& length);
bool setCreationAndModDateForFile(const FSSpec& file, UInt32 creation, UInt32 modification);
// The file's Mac file type; '????' when it cannot be read.
OSType getFileTypeFromFSSpec(const FSSpec& file);

// The copies a background job needs in the print server's folder (a folder reference): "NELV GRAPHICS FOLDER ƒ"
// there and in it the folder named by the category, made when missing. A category that is no single folder name
// is refused (bdNamErr) before anything is made. A graphic is copied once and kept while its dates and length stay
// the same; a group photo is copied afresh for every job. noErr when the copy is in place.
OSErr copyOverlayFileToSpoolerFolder(const FSSpec& graphic, ConstStr255Param category, SInt16 kind,
                                     const FSSpec& printServerFolder);
OSErr copyGroupPhotoFileToSpoolerFolder(const FSSpec& photo, ConstStr255Param category,
                                        const FSSpec& printServerFolder);

// Every file of type 'cach' in the folder (a folder reference: its own directory ID in the parent field) and in
// all its sub-folders made visible or invisible; entries that cannot be read are skipped, a folder that cannot be
// read ends its walk.
void showHideCacheFilesInFolder(const FSSpec& folder, bool show);

// The toning of an offscreen in place for tone 98 (old-time colour) or 99 (sepia), with the sepia-tone settings;
// the preview's toning sits above the layout model and is installed by the station. False when it could not run.
using OverlayToning = bool (*)(GWorldPtr offscreen, SInt16 tone);
void InstallOverlayToning(OverlayToning toning);
// Tones an offscreen in place through the installed toning (nodes are toned as overlays are); false without one.
bool ApplyOverlayToning(GWorldPtr offscreen, SInt16 tone);

// What a file overlay's display copy takes from above the layout model: the reduced copy of its graphic, kept in
// the cache file beside the graphic (the input handlers' cache files), and the resolution its preview form is drawn
// at (the input handler's print-preview state and the preview settings). The station installs them; without them a
// file overlay shows its graphic at full size (no cache file) and previews at 72.
struct FileOverlayDisplayCalls {
    // The overlay's new display offscreen, set as its overlay offscreen with originalSize in points; null when the
    // graphic is missing.
    HookSlot<GWorldPtr(TFileOverlayObject& overlay)> displayOffscreen;
    HookSlot<SInt16()> previewResolution;
};
void InstallFileOverlayDisplay(const FileOverlayDisplayCalls& calls);

// The group photo of a stored reference in the group-photo folder, without regard to case; a name longer than 13
// characters whose 14th is a blank is looked up by its first 13 ("Group Photo 1 …" finds "Group Photo 1").
bool IsExistingGroupPhotoFile(FSSpec* file);
