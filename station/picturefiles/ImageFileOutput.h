// The station's image file helpers below the input handlers and the printing code: an offscreen written as a file
// of a save-as type, the program's own uncompressed TIFF and raw RGB writers, the JPEG writer of named copies, and
// a picture file read back into an offscreen. Every writer answers whether the file was written.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CFSSpec_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <cstddef>
#include <vector>

// Save-as types: the format of an output image file.
enum : SInt16 {
    kSaveAsTIFF = 2,
    kSaveAsJPEG = 3,
    kSaveAsPICT = 4,
    kSaveAsRaw = 5,
    kSaveAsOwnTIFF = 6,
    kSaveAsTarga = 7,
    kSaveAsPhotoshop = 8,
    kSaveAsPNG = 9,
};

// The header of SaveAsTIFFFile: a big-endian TIFF with one directory of 16 entries; the pixels follow it.
constexpr std::size_t kOwnTIFFHeaderSize = 242;

// Writes the offscreen as a file of the save-as type. An existing file of that name is replaced with `replace`,
// else the target gets a free name with " copy" before its extension. Types 2, 3, 4, 7, 8 and 9 go through the
// image exporter at the current canvas's resolution (JPEG at the output settings' quality), 5 is raw RGB, 6 the
// program's own TIFF; any other type writes nothing (and touches no file) and answers true. False when the file
// could not be written.
bool NewSaveOffscreenToFile(SInt16 saveAsType, GWorldPtr offscreen, CFSSpec_AC file, bool replace);
// The program's own TIFF: 242-byte header and 3 bytes per pixel (red, green, blue), rows from the top, no padding.
// A negative resolution is taken as 72.
bool SaveAsTIFFFile(CFSSpec_AC file, GWorldPtr offscreen, long resolution);
// Raw RGB: only the pixels, 3 bytes each, rows from the top, no header.
bool SaveAsRawFile(CFSSpec_AC file, GWorldPtr offscreen);
// A JPEG at 72 dots per inch named `fileName` in the folder of `spec` (an existing one replaced with `replace`,
// else a free name counted up from its trailing number); `spec` receives the file written. False when it was not.
bool SaveAsJPEGFile(ConstStr255Param fileName, GWorldPtr offscreen, FSSpec& spec, bool replace);
// True for a file that starts with the JPEG signature (FF D8 FF).
bool CheckIfJPEGFile(const FSSpec* file);

// The picture file at full size (with colour matching when the settings ask for it), or null.
GWorldPtr ReadFileNew(const FSSpec* file);
// True when the image importer reads the file.
bool isValidFile(TFile* file);

// Replaces the file by the bytes through the atomic writer, then gives it its type and creator; false when the
// bytes could not be written (the old file, if any, is then as it was).
bool writeFileWithType(const FSSpec& file, const std::vector<UInt8>& bytes, OSType type, OSType creator);
// The bytes SaveAsTIFFFile writes before the pixels.
std::vector<UInt8> makeOwnTIFFHeader(UInt16 width, UInt16 height, UInt32 resolution);
// The offscreen's pixels as 3 bytes each (red, green, blue), rows from the top; empty for no offscreen.
std::vector<UInt8> offscreenRGBBytes(GWorldPtr offscreen);
