// The processor's view of one background print job: it reads the whole job file that the station wrote (the same
// format and record codecs as the station's writer), keeps every header value, builds the layout objects of the
// page and of the optional sub-job, renders the sub-job, and then serves as the page that the renderer
// (TSpoolerPrintView) and the object printers draw into.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/OldTimePhotoPrefs.h"
#include "processor/JobPageView.h"
#include "processor/render/ProcessorLayoutObjects.h"
#include "records/JobFileFormat.h"

#include <memory>
#include <string>
#include <vector>

class CStream_AC;

namespace processor {

// Result codes of the reader.
enum : SInt16 {
    kJobRead = 0,
    kJobBadVersion = 100,
    kJobUnreadable = 101,
    kSubJobObjectFailed = 102,
    kProcessingSwitchedOff = 103,
    kPrintToFileFolderInvalid = 109,
};

// Object counts beyond this are refused: the lists are indexed with 16-bit signed numbers.
constexpr UInt32 kMaxJobObjects = 32767;
// Nodes nest at most this deep in a job.
constexpr int kMaxJobNodeDepth = 8;

// The job header is read by the job file's own reader (ReadJobHeader, records/JobFileFormat.h).
using ::ReadJobHeader;

// The file's POSIX path as print to file records it: percent-escaped (other characters as their Mac OS Roman byte)
// and zero-terminated in the 1024-byte buffer, which is cleared first and stays empty when the path cannot be made
// or would not fit.
void fsSpecToCharArray(const FSSpec& file, char (&buffer)[1024]);
// The customer name in an image file name: the part before the first "_"; without one (or with one only as the
// last character), the part before the first " copy"; failing that the part before the last "."; failing that the
// whole name.
CStr255_AC getCustomerNameFromFileName(const CStr255_AC& name);

class TBGPrintView : public TJobPageView {
public:
    explicit TBGPrintView(TJobPageHost* host);
    ~TBGPrintView() override;
    TBGPrintView(const TBGPrintView&) = delete;
    TBGPrintView& operator=(const TBGPrintView&) = delete;

    // Reading
    SInt16 ReadObjects(const FSSpec& jobFile) override;
    // Reads a job from memory (what ReadObjects does with the file's bytes).
    SInt16 ReadObjectsFromBytes(const UInt8* bytes, size_t size);
    SInt16 ValidatePrintJob() const;

    // The sub-job
    bool HasSubJob() const override { return fHasSubJob; }
    SInt16 DrawSubJob() override;
    SInt16 DrawSpecialJob() override;
    void ProcessSubAsOutput() override;
    void SetSubJobOffscreen(GWorldPtr offscreen);
    GWorldPtr GetSubJobOffscreen() const { return fSubJobOffscreen; }
    bool IsDrawingSubJob() const { return fDrawingSubJob; }

    // The system printer's print of the finished page at the job's resolution, without a dialog, with the print
    // settings kept in the job file (else the printer's defaults). The page passes to the print and is gone after
    // the call. False (the status line and the log tell why) when the printer did not take it.
    bool DoChooserPrint(GWorldPtr page, SInt16 dpi);

    // Files to delete: the image copies the job used, until the list is handed over.
    void Insert(const FSSpec& file);
    const std::vector<FSSpec>& FilesToDelete() const { return fFilesToDelete; }

    // Header values the object printers read
    SInt16 PrinterKind() const override { return SInt16(fHeader.printerKind); }
    bool IgnoreOverlays() const override { return fIgnoreOverlays != 0; }
    bool SaveCKTemplateAsIs() const override { return fAsIs != 0; }
    SInt16 MatchRotationForPrint() const { return SInt16(fHeader.matchRotation); }
    SInt16 RotationForPrint() const { return SInt16(fHeader.rotationForPrint); }
    SInt16 CropWhere() const { return SInt16(fHeader.cropWhere); }
    SInt16 GetPrintMode() const { return SInt16(fHeader.previewMode); }
    SInt16 GetCropMode() const { return SInt16(fHeader.cropMode); }
    Float32 GetCropHSize() const { return fHeader.cropWidth; }
    Float32 GetCropVSize() const { return fHeader.cropHeight; }
    SInt16 FinalCropWhere() const { return SInt16(fHeader.finalCropWhere); }
    SInt16 SubjobResizeMode() const { return fSubJobResizeMode; }
    // The resize preference's first and second value.
    SInt16 ReductionMethod() const { return SInt16(fHeader.resizeOption1); }
    SInt16 EnlargementMethod() const { return SInt16(fHeader.resizeOption2); }
    // The print-to-file set item's first option flag (kinds 25 to 28), else 0.
    SInt16 AlphaOption() const;
    bool IsCurrentImageJob() const { return fCurrentImageJob; }
    bool HasChromaKey() const { return fHasChromaKey; }
    bool UseEmbeddedProfiles() const { return fUseEmbeddedProfiles; }
    // The long name of the picture drawn last; the file outputs' form of it follows each name as it arrives, so a
    // frame without a picture ("No File") leaves the name of the picture before it.
    void SetCurrentImageName(const std::string& name);
    const std::string& CurrentImageName() const { return fCurrentImageName; }
    const std::string& PrintToFileImageName() const { return fPrintToFileImageName; }
    TJobPageHost& Host() const { return *fHost; }

    // What was read
    const tJobHeader& Header() const { return fHeader; }
    const std::vector<std::unique_ptr<TLayoutObject>>& PageObjects() const { return fPageObjects; }
    const std::vector<std::unique_ptr<TLayoutObject>>& SubJobObjects() const { return fSubJobObjects; }
    Float32 SubJobWidthInches() const { return fSubJobWidth; }
    Float32 SubJobHeightInches() const { return fSubJobHeight; }
    UInt8 OneUpFlag() const { return fOneUpFlag; }
    SInt16 OneUpOption() const { return fOneUpOption; }
    const std::string& CurrentPath() const { return fCurrentPath; }
    const std::vector<UInt8>& CustomerBuffer() const { return fCustomerBuffer; }

    // The header's records in host order, one per record type (zero when the printer kind carries none).
    myUpdColorAdjustInfo2 fSonyColor{};
    myUpdColorAdjustInfo2 fKodakColor{};
    KodakSettings fKodakSettings{};
    myFujiColorAdjustInfo fFujiColor{};
    std::unique_ptr<tMitsubishiSettings> fMitsubishi;
    tShinkoPrinterSettings fShinko{};
    tNoritsuPrinterSettings fNoritsu{};
    tOlmecOP800PrinterSettings fOlmec{};
    tDNPPrinterSettings fDNP{};
    tMediaTypePref fMedia{};
    tMediaTypePref fKodakMedia{};
    tMitsubishiMediaPref fMitsubishiMedia{};
    tPrint2FileItem fPrint2File{};
    std::unique_ptr<tColorSyncPrefs> fColorSync;
    std::unique_ptr<tSpecialPrintToFilePref> fSpecial; // the trailer's copy once read
    tJobInfo fJobInfo{};
    myImageColorAdjustInfo fSepiaColor{};
    tOldTimePhotoPrefs fOldTimePhoto{};

protected:
    // The output page (owned until handed on).
    GWorldPtr fPage = nullptr;

private:
    void Clear();
    void ReadColorCorrectionValue(const tJobHeader& header);
    // Reads count entries into the list; false when the job must be refused (101).
    bool DoNewReadObjects(CStream_AC* stream, UInt32 count, std::vector<std::unique_ptr<TLayoutObject>>& list,
                          int depth);
    bool ReadEntry(CStream_AC* stream, std::vector<std::unique_ptr<TLayoutObject>>& list, int depth);
    void HandOverSubJob(CGrafPtr port, GDHandle device, GWorldPtr offscreen);

    TJobPageHost* fHost;
    // The job file read (its name and resources serve the system printer).
    FSSpec fJobFile{};
    bool fHasJobFile = false;
    tJobHeader fHeader;
    std::vector<std::unique_ptr<TLayoutObject>> fPageObjects;
    std::vector<std::unique_ptr<TLayoutObject>> fSubJobObjects;
    std::vector<FSSpec> fFilesToDelete;
    bool fHasFileList = true;

    bool fHasSubJob = false;
    Float32 fSubJobWidth = 0;
    Float32 fSubJobHeight = 0;
    UInt8 fOneUpFlag = 1;
    SInt16 fOneUpOption = 2;
    SInt16 fSubJobResizeMode = 0;
    GWorldPtr fSubJobOffscreen = nullptr;
    bool fDrawingSubJob = false;

    SInt16 fAsIs = 0;
    SInt16 fIgnoreOverlays = 0;
    bool fHasChromaKey = false;
    bool fCurrentImageJob = false;
    bool fUseEmbeddedProfiles = false;
    std::string fCurrentImageName;
    std::string fPrintToFileImageName;
    std::string fCurrentPath;
    std::vector<UInt8> fCustomerBuffer;
};

} // namespace processor
