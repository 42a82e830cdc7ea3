// Picture files in and out: the free functions through which the station reads camera pictures, overlays and
// graphics into 32-bit offscreen images (full size, reduced by a whole factor, or as QuickDraw pictures), makes
// preview and thumbnail pictures, and writes offscreens back as TIFF, JPEG, PICT, Targa, Photoshop or PNG
// files. The image services are the layer's picture-file readers and writers (platform/imaging/ImageFiles.h);
// they are always there, so the availability test always answers true.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>
#include <vector>

// File kinds of writeGWorldToImageFile.
enum : SInt16 {
    kImageKindTIFF = 2,
    kImageKindJPEG = 3,
    kImageKindPICT = 4,
    kImageKindTarga = 7,
    kImageKindPhotoshop = 8,
    kImageKindPNG = 9,
    kImageKindJPEG2 = 10,
};

// What the import and export read of the station around them: the output settings' JPEG quality, the colour
// settings' apply-embedded-profile switch, the preview's thumbnail size, and the colour match of an offscreen
// from its embedded profile. Their owners (the preference store, the preview window, the colour matching)
// install them at start-up; until then the quality is 75, the switch off, the thumbnail size 0 by 0 (so a
// thumbnail-sized import is full size) and the embedded profile goes to applyProfile of the colour matching.
// The preference store answers the quality and the switch; the preview window answers the thumbnail size; without
// applyProfile the colour matching here applies the profile.
struct ImageFileReaders {
    std::function<SInt16()> jpegQuality;
    std::function<SInt16()> applyEmbeddedProfile;
    std::function<Point()> thumbnailSize; // getThumbnailSize: (height, width)
    std::function<void(GWorldPtr, const std::vector<UInt8>&)> applyProfile;
};

// Installs each reader given; an empty one leaves the one installed before.
void InstallImageFileReaders(const ImageFileReaders& readers);
// Takes every reader away, back to the answers before start-up (tests).
void ResetImageFileReaders();

// Availability
Boolean IsQuickTimeAvail(long* version);
void CheckIfQuickTimeInstalled();
Boolean isValidQTFile(const FSSpec& file);

// Import. Offscreens and pictures belong to the caller.
GWorldPtr getGWorldFromFileSpec(const FSSpec& file, SInt16* resolution);
GWorldPtr getGWorldFromFileSpec(const FSSpec& file);
// Factor 8 asks for the thumbnail size; `size` receives the image's full size.
GWorldPtr getGWorldFromFileSpec(const FSSpec& file, SInt16 factor, CPoint_AC& size);
GWorldPtr getGWorldFromFileSpecWithoutColorsyncProfile(const FSSpec& file, SInt16 factor, CPoint_AC& size);
PicHandle getPicHandleFromFileSpec(const FSSpec& file);
PicHandle getScaledPicHandleFromFileSpec(const FSSpec& file);
PicHandle getTNGWorldFromFileSpec(const FSSpec& file);

// Export
PicHandle Offscreen2PicHandle(GWorldPtr offscreen, SInt16 dpi);
Boolean SaveAsPICTFile(const FSSpec& file, GWorldPtr offscreen, SInt16 dpi);
// 0 on success, -1 without the image services, else the error of the write. The quality argument is not used: the
// output settings' quality is, as callers have always relied on.
OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec& file, SInt16 kind, SInt16 dpi, SInt16 quality);
OSErr writeGWorldToImageFile(GWorldPtr offscreen, const FSSpec& file, SInt16 kind, SInt16 dpi);
// The export dialog for the picture file: the operator picks the kind (TIFF, JPEG, PNG, PICT, Targa or Photoshop)
// in an alert, then the destination in the save panel, and the picture is written there in that kind. Cancel at
// either step writes nothing (as the headless presenters answer). A file that cannot be read asks nothing and says
// so; a write that fails says so.
void saveFileWithQT(const FSSpec& file);

// The exporter's compression quality of a JPEG quality in per cent: trunc(percent / 100 × 1024), held between 0
// and 4294967295 (100 % is 1024, the lossless level).
UInt32 JPEGCompressionQuality(SInt16 percent);
