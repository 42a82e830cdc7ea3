// The printer kinds and their canvases: every print destination of the station is a printer kind (1 to 47) that
// owns 40 canvases, one named print layout each. Here are the canvas record, the canvas lists of every kind, the
// current kind and canvas, the one-byte tables kept per kind, and the lookups that turn menu items into kinds and
// canvases.
#pragma once

#include "foundation/PrinterKindTable.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <cstddef>
#include <type_traits>

constexpr int kCanvasesPerPrinter = 40;
constexpr int kPrinterFlagCount = 100; // bytes of gUsePrinter and gCanvasChanged, one per kind code

// String lists and menus the lookups read.
enum : SInt16 {
    kPrinterNameStrings = 4002,
    kInputTypeStrings = 4003,
    kPreferencePanelStrings = 4000,
    kPrinterMenuID = 1008,
    kCanvasMenuID = 1004,
};

// Print modes of a canvas.
enum : SInt16 { kPrintSelected = 1, kPrintMarked = 2, kPrintAll = 3 };
// Tones; any other value prints in normal tone.
enum : SInt16 { kToneSepia = 99, kToneOldTimeColor = 98 };

#pragma pack(push, 2)

// One canvas. The layout is also the 178-byte image kept in the legacy preference files (big-endian there).
struct tNewCanvasSizesVersion14 {
    UInt8 inUse; // only enabled canvases appear in the canvas menus and count for canvas numbers
    UInt8 pad1;
    Str31 name; // a name beginning with "-" is a separator entry
    SInt16 tone;
    UInt8 mirror;
    UInt8 color;      // 1 colour, 0 grey
    Str31 secondName; // carried along unchanged
    SInt16 carried70; // initialised 2, read by nobody
    SInt16 printMode;
    SInt16 reserved74;
    SInt16 minimumMarked; // for print mode 2
    SInt16 page;          // zero-based page of the template
    SInt16 reserved80;
    SInt16 carried82[3]; // initialised 1, read by nobody
    Float32 reserved88[2];
    SInt16 reserved96;
    SInt16 resolution; // dots per inch
    SInt16 reserved100[3];
    FSSpec templateFile; // the volume and folder are replaced by the templates folder before every use
    UInt8 repeat;        // fill every frame by repeating the pictures
    UInt8 pad177;
};

#pragma pack(pop)

static_assert(sizeof(tNewCanvasSizesVersion14) == 178);
static_assert(offsetof(tNewCanvasSizesVersion14, name) == 2 && offsetof(tNewCanvasSizesVersion14, tone) == 34);
static_assert(offsetof(tNewCanvasSizesVersion14, mirror) == 36 && offsetof(tNewCanvasSizesVersion14, color) == 37);
static_assert(offsetof(tNewCanvasSizesVersion14, secondName) == 38);
static_assert(offsetof(tNewCanvasSizesVersion14, carried70) == 70);
static_assert(offsetof(tNewCanvasSizesVersion14, printMode) == 72);
static_assert(offsetof(tNewCanvasSizesVersion14, minimumMarked) == 76);
static_assert(offsetof(tNewCanvasSizesVersion14, page) == 78);
static_assert(offsetof(tNewCanvasSizesVersion14, carried82) == 82);
static_assert(offsetof(tNewCanvasSizesVersion14, reserved88) == 88);
static_assert(offsetof(tNewCanvasSizesVersion14, reserved96) == 96);
static_assert(offsetof(tNewCanvasSizesVersion14, resolution) == 98);
static_assert(offsetof(tNewCanvasSizesVersion14, templateFile) == 106);
static_assert(offsetof(tNewCanvasSizesVersion14, repeat) == 176);
static_assert(std::is_trivially_copyable_v<tNewCanvasSizesVersion14>);

// Lists of retired Sony models: no kind yields them, but the factory reset and the legacy reader fill them.
extern tNewCanvasSizesVersion14 g2500CanvasSizes[kCanvasesPerPrinter];
extern tNewCanvasSizesVersion14 g2550CanvasSizes[kCanvasesPerPrinter];
extern tNewCanvasSizesVersion14 gM55CanvasSizes[kCanvasesPerPrinter];

// One flag per kind code: the kind is offered to the operator; the kind's list changed since the legacy writer
// last wrote it.
extern UInt8 gUsePrinter[kPrinterFlagCount];
extern UInt8 gCanvasChanged[kPrinterFlagCount];

// Freshly initialised canvas values; the name is not touched.
void initializeCanvasStruct(tNewCanvasSizesVersion14* canvas);

// The current kind, canvas and canvas number
tPrinterType getMyPrinterType();
void setMyPrinterType(tPrinterType kind);
tNewCanvasSizesVersion14* getCurrentCanvas();
void SetCurrentCanvas(tNewCanvasSizesVersion14* canvas);
SInt16 getCurrentCanvasNumber();
void setCurrentCanvasNumber(SInt16 number);
// The current canvas menu item (stored with the kind under "generalDefaultsPref").
SInt16 getMyCanvasSize();
void setMyCanvasSize(SInt16 item);

// The private copy printed through the system print dialog. Setting clears all 178 bytes and copies the canvas
// given (none leaves it cleared).
tNewCanvasSizesVersion14* getChooserCanvas();
void setChooserCanvas(const tNewCanvasSizesVersion14* canvas);

// The kind's list (slot 1 first), or null: kind 14, below 0 and above 47 have none; kind 0 is read as 1 and makes
// 1 the current kind.
tNewCanvasSizesVersion14* getThePrinterCanvas(tPrinterType kind);

// Canvas numbers count the enabled canvases of a kind in slot order (item n of a canvas menu is number n). A number
// that no slot answers (larger than the enabled canvases) gives the last enabled canvas, or slot 1 when none is
// enabled, so the answer always lies in the list.
// Makes current the canvas of that number; nothing for a kind without a list.
void GetCurrentCanvas(tPrinterType kind, SInt16 canvasNumber);
// Copies the canvas of that number; kind 0 copies kind 1's slot 1. The kind must have a list (callers guarantee it).
void GetCanvas(tPrinterType kind, SInt16 canvasNumber, tNewCanvasSizesVersion14* canvas);
// Copies the canvas in the raw slot 1..40; kind 0 copies kind 1's slot 1. Answers the kind. The kind must have a
// list and the slot lie in 1..40 (callers guarantee it; the package readers check their items first).
tPrinterType GetCanvasByIndex(tPrinterType kind, SInt16 slot, tNewCanvasSizesVersion14* canvas);
void getCanvasFromMasterList(tPrinterType kind, SInt16 slot, tNewCanvasSizesVersion14* canvas);
// The slot (1..40) that canvas number `canvasNumber` of the list stands for.
SInt16 SlotOfCanvasNumber(const tNewCanvasSizesVersion14* list, SInt16 canvasNumber);

// Names
// The kind whose name (string list 4002) equals the text; a name not found gives the first kind without a name,
// at most 48.
tPrinterType GetPrinterTypeFromMenu(ConstStr255Param text);
// The same for the text of a menu item; raises the framework's missing-resource failure without the menu.
tPrinterType GetPrinterTypeFromMenu(SInt16 menuID, SInt16 item);
void GetStringFromPrinterType(tPrinterType kind, StringPtr text);
void GetStringFromInputType(SInt16 inputType, StringPtr text);
// The first item (1-based) of the menu whose text equals the text; 0 when none. Raises without the menu.
SInt16 FindStringInResourceMenu(ConstStr255Param text, SInt16 menuID);
// Keeps gUsePrinter set only for the kinds whose name is an item of the printer menu 1008.
void initializePrinterPopupSettings();
// The message alert with the string as its first parameter.
void MessageAlert(SInt16 listID, SInt16 index);
