// The image frames' renderings on composed pages and the print view's renderings of a composed page into a frame:
// the three drag-and-drop renderings of the page-composition views, the zoom and offset they apply, and the
// print view's n-up and template one-up paths. What they ask of the preview window and the print handler (both
// above this library) goes through calls the station installs.
#pragma once

#include "foundation/ReaderSlots.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TImageObject.h"
#include "station/layoutkeying/FrameKeying.h"

// The preview window's modes the renderings tell apart.
enum : SInt16 {
    kFramePreviewDragAndDrop = 3,
    kFramePreviewOneUpOverlay = 4,
    kFramePreviewTemplateOneUp = 5,
    kFramePreviewChromaKeyTemplate = 6
};

// What the renderings ask of the windows and the print handler. A call not installed answers as a closed window
// (mode 0, no page) and a canvas printing the selected picture (print mode 1).
struct FramePreviewCalls {
    // The preview window's mode; 0 when it is not open.
    HookSlot<SInt16()> previewMode;
    // The print mode of the canvas being printed: 1 the selected picture, 2 marked pictures, 3 all pictures.
    HookSlot<SInt16()> canvasPrintMode;
    // Template printing: the print view's next chroma-key picture (−1 for none); with raiseCounter its picture
    // counter is first raised to 1 when below 1.
    HookSlot<SInt16(bool raiseCounter)> nextChromaKeyPicture;
    // The n-up chroma-key window's page view composed for the current picture (the caller owns it); null when that
    // window is not open.
    HookSlot<GWorldPtr()> composeNUpPage;
    // The preview window's page view ('view') composed for printing (the caller owns it); null for none.
    HookSlot<GWorldPtr()> composeTemplatePage;
    // The preview window's placement of the current picture: offset, zoom, overlay folder and graphic name (only
    // its one-up mode 4 gives them; false, leaving them as they were, in the others or when it is closed).
    HookSlot<bool(Point& offset, SInt16& zoom, Str31 overlayFolder, Str31 graphicName)> offsetOfPreviewImage;
    // The print server's folder (a folder reference) where jobs find their graphics; volume 0 for none.
    HookSlot<FSSpec()> printServerFolder;
    // The resize mode of the page view's attribute object; 0 when it has none (the one-up settings' then hold).
    HookSlot<SInt16(bool nUpWindow)> pageAttributeResizeMode;
};
void InstallFramePreviewCalls(const FramePreviewCalls& calls);
const FramePreviewCalls& GetFramePreviewCalls();

// The preview window's placement of the current picture for the frame: zoom 0 unless the window gives one; the
// overlay folder and graphic name from it; an offset or zoom given is taken to the full-size picture's scale (the
// input handler's scaling factor, truncated). (0, 0) without a preview window.
Point GetOffset(TImageObject& frame, TNELVFileHandler* handler = getCurrentInputHandler());

// The keying settings a background job carries after a keyed frame's record: with the frame's own keying its own
// values; else the drop image keyer's values with the drop image's masks and points at the full-size picture's
// scale; defocus and shrink divided by the chroma-key templates' resolution over the canvas's (truncated). A frame
// without a drop image or whose drop image has no keyer writes the defaults given, else the station's default key
// (zero without one).
void WriteChromaKeySettings(const TImageObject& frame, CStream_AC* stream, SInt16 canvasResolution,
                            const tChromaKeySettings* defaults = nullptr,
                            TNELVFileHandler* handler = getCurrentInputHandler());

// The image cache's entry of a composed template page; the print view's template one-up path reads it.
inline constexpr SInt16 kComposedPageCacheEntry = 999;
// At the start of every print: a composed page left in the image cache by the last print and the cached node are
// dropped, so that the next print composes its own pictures.
void BeginLayoutPrint();

// The zoom and offset of the frame's picture (its fPicture) applied to a source and destination pair: from the
// drop image, or outside drag-and-drop mode from the picture file's stored chroma-key properties when it has them
// (their zoom times 3, their free angle and direction too); turned by the node rotation in drag-and-drop mode;
// zoom times the scaling factor and the offset likewise, both truncated.
void Calculate4ZoomAndInset(TImageObject& frame, Rect& source, Rect& destination, const Rect& frameRect);

// The composed-page renderings of the frame's drop image: the picture the drop image holds, a picture given, or
// the current picture with the plain scaled copy for enlargements. 1 drawn, 0 nothing drawn (no drop image or
// keying failed), −97 no picture index, −98 a picture that cannot be read or an index outside the list (the
// frame stays empty), −99 the high-quality resize failed. `name` receives the picture's file name.
SInt16 Draw4DragAndDropPrinting(TImageObject& frame, GWorldPtr page, SInt16 resolution, Str255 name,
                                TNELVFileHandler* handler = getCurrentInputHandler());
SInt16 Draw4DragAndDropPrintingWithFileToPrint(TImageObject& frame, GWorldPtr page, SInt16 resolution, Str255 name,
                                               SInt16 pictureIndex,
                                               TNELVFileHandler* handler = getCurrentInputHandler());
SInt16 Draw4DragAndDropPrintingAlwaysCurrent(TImageObject& frame, GWorldPtr page, SInt16 resolution, Str255 name,
                                             TNELVFileHandler* handler = getCurrentInputHandler());

// The print view's rendering of the frame: with the n-up chroma-key window open, its page composed for the current
// picture; with the preview window in a template mode (5 or 6), the template page of the image cache's entry 999
// (composed and put there when missing); otherwise the current picture (Draw4PrintingCurrentPicture). The page is
// turned to the frame's rotation (template page of a frame outside a node) and to the frame's orientation when the
// preview settings ask, placed by the resize mode (1 crops to fill, else fits), copied and framed. 1 or 0.
SInt16 Draw4PrintingFrame(TImageObject& frame, GWorldPtr page, SInt16 resolution,
                          const TImageObject::PrintPlacement& placement,
                          TNELVFileHandler* handler = getCurrentInputHandler());

// Installs the print view's rendering of image frames (TImageObject::Draw4Printing): Draw4PrintingFrame with the
// preview settings' crop (its crop-mark kind and custom proportions, crop positions) and the preview window's
// offset and zoom of the current picture; and the calls with which nodes written into background jobs bind their
// frames to the job's picture (InstallNodeJobCalls); the picture a node's frames print on a page
// (InstallNodePrintCalls: NodeImageToPrint, made the handler's current picture while the node is composed); and the
// toning of overlays and nodes (InstallOverlayToning): old-time colour (98) or sepia (99) with the sepia-tone
// settings' colour values; the pictures' external masks for frames at a free angle (InstallExternalMaskReader); and
// the file overlays' display copies from their cache files (InstallFileOverlayDisplayOfTheStation).
void InstallFramePrinting();

// The picture a node prints on a page: the page's next image (which it takes, as a frame does); in print mode 2 a
// node with an image number n prints marked picture n + u × (p − 1), u the page's groups of nodes with equal image
// numbers and p its page counter (from 1), or none (0) when fewer pictures are marked.
class TPrintView;
SInt16 NodeImageToPrint(TPrintView& page, SInt16 imageNumber);

// The toning overlays and nodes are printed and shown with: the preview's sepia conversion of the offscreen in place
// with the sepia-tone settings' colour values and the tone given. False when it could not run.
bool ToneLayoutOffscreen(GWorldPtr offscreen, SInt16 tone);
