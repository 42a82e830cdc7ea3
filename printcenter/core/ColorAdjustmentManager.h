// The print-time colour adjustment of the DNP printers: the job's colour settings (saturation, brightness,
// contrast, the three gains, sharpness, gamma, exposure and hue) applied to the 8-bit interleaved RGB page, as the
// image filters in Core Image's place (platform/imaging), in a fixed order, each only when its values differ from
// neutral. The page comes back in one piece: as three planes (red, green, blue) when asked, else interleaved; a
// call that fails leaves the page as it was, and says so. No copy of the customer's page is written anywhere.
#pragma once

#include "platform/cocoa/PlistValue.h"
#include "records/PrintInfo.h"

#include <cstddef>
#include <string>

class MessageOwner;

class ColorAdjustmentManager {
public:
    // Reads "imageWidth", "imageHeight", "bitsPerColor", the ten colour values and "convertToPlanar" from the
    // settings dictionary (a missing number reads as 0) and adjusts the page in place. True when the page was
    // written back; false (the page untouched) when the settings describe no 8-bit page, the working copy could
    // not be had or a filter failed. `bufferSize` is the page buffer's length: settings describing a larger page
    // than it holds are refused, never read past its end.
    bool applyColorCorrection2(unsigned char* buffer, std::size_t bufferSize, const cocoa::PlistValue& settings);
};

// The settings dictionary the DNP drivers hand the manager: planar output, 3 samples, the page's width and
// height, 8 bits, and the ten values of the job's cocoaColorAdjustInfo.
cocoa::PlistValue DnpColorSettings(const tPrintInfoStruct& header);

// The DNP drivers' colour step: logs the step name, then, unless the "prefs_doNotUseDnpSettings" setting is on,
// adjusts the interleaved page; either way the page ends as the three planes the drivers send. When the
// adjustment could not run the page is made planar as it is. 0, or -1 when not even that was possible (the page
// then stays interleaved, and the job must not be sent). The page holds the header's dataSize bytes.
short ApplyDnpColorStep(MessageOwner* owner, const std::string& stepName, unsigned char* page,
                        const tPrintInfoStruct* header);

// Rewrites an interleaved RGB page of width × height pixels as three planes in the same bytes; false (the page
// untouched) when the working copy cannot be had.
bool MakeInterleavedPagePlanar(unsigned char* page, int width, int height);
