// The colour-settings files of the drag-and-drop tool palette, and how its "apply to all" carries one frame's
// shift and zoom over to frames turned another way or scaled differently.
//
// A colour-settings file (type 'hvkl', creator 'HVKz', data fork only) holds ten signed 16-bit values in the
// station's own byte order (little-endian), each a colour slider's value (the filter value times 100): red,
// green, blue, saturation, brightness, contrast, gamma, hue, sharpness, exposure. Stored files rely on that order.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <array>

constexpr OSType kColorSettingsFileType = FOUR_CHAR_CODE("hvkl");
constexpr OSType kColorSettingsFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr long kColorSettingsFileSize = 20;

// The slider values in file order.
enum : int {
    kColorFileRed,
    kColorFileGreen,
    kColorFileBlue,
    kColorFileSaturation,
    kColorFileBrightness,
    kColorFileContrast,
    kColorFileGamma,
    kColorFileHue,
    kColorFileSharpness,
    kColorFileExposure,
    kColorFileValueCount
};
using ColorSliderValues = std::array<SInt16, kColorFileValueCount>;

// The process-wide colour values as their sliders hold them (times 100, cut toward zero), and back (divided by 100).
ColorSliderValues CurrentColorSliderValues();
void SetCurrentColorSliderValues(const ColorSliderValues& values);

// Writes the file whole beside any old one and puts it in the old one's place only when complete, so a failed
// write leaves the old file as it was and no part-written file behind; noErr or the failing call's result.
OSErr WriteColorSettingsFile(const FSSpec& file, const ColorSliderValues& values);
// The ten values of a file; eofErr for a file shorter than 20 bytes (nothing is read from it then).
OSErr ReadColorSettingsFile(const FSSpec& file, ColorSliderValues& values);

// The current colour values saved to, or taken from, a chosen file. A failure tells the operator and changes
// nothing: the old file stays, the current values stay.
OSErr SaveCurrentColorSettings(const FSSpec& file);
OSErr LoadCurrentColorSettings(const FSSpec& file);

// One frame's shift and zoom as another frame takes them over: the offset turned by the frames' difference in
// rotation (degrees, whole, its remainder by 360 keeping its sign: 270 or -90, 90 or -270, 180 or -180), then,
// when the candidate's picture is scaled differently (t against the source's s), offset and zoom divided by t / s
// and cut toward zero.
struct ShiftAndZoom {
    SInt32 h = 0;
    SInt32 v = 0;
    SInt32 zoom = 0;
    bool operator==(const ShiftAndZoom&) const = default;
};
ShiftAndZoom TransferShiftAndZoom(const ShiftAndZoom& source, double sourceRotation, double candidateRotation,
                                  double sourceScale, double candidateScale);
