// The page renderer: turns a job that TBGPrintView has read into one finished page at printer resolution, one
// layout object per step of the job state machine, then finishes the page (mirror, grey, sepia or old-time tone,
// colour matching) and hands it on.
#pragma once

#include "processor/render/TBGPrintView.h"

namespace processor {

// Results of the renderer's steps besides the reader's.
enum : SInt16 {
    kObjectDrawn = 1,
    kPageComplete = 99,
    kPageOutOfMemory = 105,
    kPrinterFileNotWritten = 107,
    // The hand-on to print to file and its sets (kinds 17, 25 to 28).
    kPrintToFileNotBuilt = 106,
    // The system printer (kind 8) did not take the page.
    kSystemPrinterFailed = 108,
};

// The largest page drawn, in pixels: the printers' largest media (long panoramas and large minilab prints, a few
// thousand pixels a side at their resolutions) with a wide margin. A larger page is refused.
constexpr double kMaxPageSide = 16384;
constexpr double kMaxPagePixels = 16384.0 * 10240.0;

class TSpoolerPrintView : public TBGPrintView {
public:
    explicit TSpoolerPrintView(TJobPageHost* host);
    ~TSpoolerPrintView() override;

    SInt16 CreateOffscreens() override;
    SInt16 DrawNextObject() override;
    SInt16 FinishJob() override;
    void ResetJob() override;

    // The hand-on by printer kind; 0 when the page went on.
    SInt16 PrepareForPrinter();

    // The page (owned by the view until it is handed on).
    GWorldPtr Page() const { return fPage; }
    SInt16 ObjectCount() const { return fObjectCount; }
    SInt16 CurrentObject() const { return fCurrentObject; }

private:
    // Print to file (kind 17) and the print-to-file sets (25 to 28): the page goes to the file outputs.
    SInt16 WritePrintToFileOutput(SInt16 kind);

    SInt16 fObjectCount = 0;
    SInt16 fCurrentObject = 0; // 1-based
};

} // namespace processor
