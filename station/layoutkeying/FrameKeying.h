// The image frames' renderings that need the input handler's pictures and the keyer, which sit above the layout
// model: keying a frame's picture onto what the print page already shows behind the frame, the chroma-key preview
// of one picture of the list, and the print view's rendering of the current picture.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"
#include "station/input/TNELVFileHandler.h"
#include "station/keyer/KeyerCore.h"
#include "station/layout/TImageObject.h"

// Resizes sourceRect of the foreground (with the high-quality resize of the quality given) to destinationRect's
// size, keys it with the coefficients over what destinationRect of the destination holds, and copies the keyed
// picture there; when the keyer fails, the unkeyed resized picture goes there instead. The frame gives its free
// angle, picture file, last rendering's rectangles and garbage-mask record 2. The image cache is emptied afterwards
// and the work offscreens are freed on every path. False when the work offscreens cannot be made or the resize
// fails (nothing is drawn then). No copy of the customer's picture is ever written anywhere (whatever keys are
// held).
// A frame on a composed page sets its drop image keyer's defocus, inward and shrink as the keyer's process-wide
// values first. The picture file's stored chroma-key properties, when it has them, key it instead: their
// coefficients and matte values, and their masks (records 2 and 3, the exclusion mask and its points) at the
// full-size picture's scale replace the frame's.
bool DoChromaKeying(TImageObject& frame, GWorldPtr foreground, GWorldPtr destination, const Rect& sourceRect,
                    const Rect& destinationRect, SInt16 quality, const fixcoef& coefficients);

// Results of the renderings: drawn; nothing drawn; no picture index; the picture could not be read; the
// high-quality resize failed.
enum : SInt16 {
    kFrameDrawn = 1,
    kFrameNotDrawn = 0,
    kNoPictureIndex = -97,
    kPictureUnreadable = -98,
    kResizeFailed = -99
};

// The chroma-key preview of one picture of the current input handler's list in the frame: the picture becomes the
// current one, is read at the frame's rotation, cropped to fill the frame (centred), zoomed and shifted by the
// frame's own zoom and offset, drawn (keyed for a composite frame, turned for a free angle) and framed at 72. An
// index outside the list (below 1 or above the count, −1 aside) leaves the frame empty and answers −98, as a
// picture that cannot be read does. The picture read is freed on every path.
// The picture's stored chroma-key properties place and key it when it has them (TakeStoredChromaKeyProperties). A
// composite frame keys with the frame's own coefficients, else the station's default key, and draws unkeyed
// without either.
// The picture read gets its file's external mask in its alpha channel and is reported to the handler as printed
// (PrepareReadPicture). The crop sits where the preview settings' crop position puts it; the resize settings give
// the quality (ResizeQuality).
SInt16 Draw4CKPreview(TImageObject& frame, GWorldPtr destination, SInt16 pictureIndex, SInt16 resolution,
                      TNELVFileHandler* handler = getCurrentInputHandler());

// The handler's current picture at the frame's image size: for image size 2, while the preview settings hold their
// largest thumbnails (choice 3), a copy of the one the image list holds for it, when it holds one; otherwise the
// picture read whole (at the rotation set on the handler). The frame's scaling factor follows the handler. Null when
// it cannot be read.
GWorldPtr GetImageFromImageSize(TImageObject& frame, TNELVFileHandler& handler);

// The print view's rendering of the input handler's current picture in the frame: the picture at the frame's
// rotation plus its own, coloured by its own colour adjustment, taken from the image cache when the cache holds it
// for that index, rotation, colour and image size (else read, coloured in place, its external mask put into its
// alpha channel, reported to the handler as printed and put there; the cache owns it). In the preview window's
// one-up overlay mode the picture's stored image properties, when it has them, give the crop (position, mode and
// proportions), the colour, the offset and the zoom (TakeStoredImageProperties). When the preview settings ask to
// turn pictures to match and the picture and the frame differ in orientation, a turned copy is rendered (a
// quarter turn in the settings' direction, the offset turned with it and crop positions 2 and 3 swapped when the
// turned picture's sides ask). Rendered with the placement (the frame's RenderPicture), a composite frame keyed
// with its key. 1 when drawn; 0 without a current picture in the list, when it cannot be read or when nothing
// could be drawn (the frame then stays empty). The frame refers to the picture only while it renders.
// The preview window's offset and zoom come in the placement (InstallFramePrinting gives them).
SInt16 Draw4PrintingCurrentPicture(TImageObject& frame, GWorldPtr page, SInt16 resolution,
                                   const TImageObject::PrintPlacement& placement,
                                   TNELVFileHandler* handler = getCurrentInputHandler());

// The picture file's stored image properties as a print placement: crop position (their mode value), crop mode
// (their cropping kind), the two proportions (their scales), the colour adjustment, and offset and zoom, both at
// the full-size picture's scale (factor, truncated) when either is not zero. Values out of range take their
// defaults. False, placement and colour unchanged, when the file has none (or the input settings keep none).
bool TakeStoredImageProperties(const FSSpec& file, Float32 factor, TImageObject::PrintPlacement& placement,
                               myImageColorAdjustInfo& colour);

// The resize settings' quality for a reduction (the source at least as wide and as high as the destination: their
// first value) or otherwise (their second): 1 a plain scaled copy, any other the high-quality resize. A value below
// 1, which would leave the frame empty, takes the factory value.
inline constexpr SInt16 kFactoryResizeQuality = 2;
SInt16 ResizeQuality(bool reduction);

// The renderings' steps shown in the global progress indicator, when there is one: a status text, a file name
// (its third line), and a step of its bar.
void ShowRenderingStatus(const char* text);
void ShowRenderingFileName(const CStr255_AC& name);
void AdvanceRenderingProgress();

// The picture file's stored mask records 2 and 3 and its 25 garbage points, at the frame's scaling factor
// (truncated), taken over by the frame; false, the frame unchanged, when the file has no stored chroma-key
// properties.
bool TakeStoredMaskRecords(TImageObject& frame, const FSSpec& file);

// What follows reading a picture for a print: the file's external mask into the picture's alpha channel (at the
// handler's scaling factor) and the picture reported to the handler as printed.
void PrepareReadPicture(GWorldPtr picture, const FSSpec& file, SInt16 index, TNELVFileHandler& handler);

// Binds a picture file to a frame: the scaling factor from the input handler (unless it composes a print preview),
// the file, the preview window's placement (GetOffset), an overlay folder "CUT-OUT FILES" cleared. On a composed
// page (a drop image): the drop image's turn less the node's (plus 360 below 0), its offset turned by the node
// and its zoom when it holds a picture, else the one-up defaults, both at the full-size picture's scale, its angle,
// masks and resize mode. Off a composed page: the rotation from the input settings' default rotation (270 for code
// 1, 90 for code 2, else 0) while the handler has no current picture, else the frame's rotation plus the
// picture's own. Then whole degrees modulo 360 and the colour adjustment all zero.
// With both an overlay folder and a graphic name, the graphic is copied into the print server's folder (the
// installed printServerFolder) for the print processor.
// On a composed page in the preview window's template modes (5 and 6) the current picture's stored chroma-key
// properties take the place of the drop image's placement and masks when it has them (the frame then keys with
// them); without them the frame takes the picture's own rotation. A current picture outside the list changes
// nothing more.
void SetImageFSSpec(TImageObject& frame, const FSSpec& file, TNELVFileHandler* handler = getCurrentInputHandler());

// The picture file's stored chroma-key properties taken over by the frame: offset, rotation, zoom (three times the
// stored level), free angle, mask records 2 and 3, the exclusion mask and both sets of points, with the offset, the
// zoom and every mask coordinate at the full-size picture's scale (the frame's scaling factor, truncated); own
// keying on with the stored matte values and coefficients. False, the frame unchanged, when the file has none (or
// the one-up setting keeps none).
bool TakeStoredChromaKeyProperties(TImageObject& frame, const FSSpec& file);

// The key a composite frame is drawn with: its own, else its drop image keyer's, else the coefficients it carries,
// else the station's default key; false when there is none of them.
bool FrameKeyingCoefficients(const TImageObject& frame, fixcoef& block);

// A mask rectangle or point at the full-size picture's scale (each coordinate truncated).
Rect ScaledMaskRect(const Rect& r, Float32 factor);
Point ScaledMaskPoint(Point p, Float32 factor);
