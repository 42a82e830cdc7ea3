// What the renderer's tests share: a temporary print-server tree (spool, images, jobs, pictures), the station's job
// writer set up as the station uses it, a host that records what the view reports, pictures with a colour pattern,
// and page comparisons with PNGs of both pages in the test output folder.
#pragma once

#include "cmake/TestPaths.h"
#include "foundation/ImageImportExport.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/PrintServerPrefs.h"
#include "processor/JobPageView.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ImagingHooks.h"
#include "processor/output/PrintToFile.h"
#include "processor/render/OffscreenScopes.h"
#include "processor/render/PrinterDataDestination.h"
#include "processor/render/SpoolerImages.h"
#include "records/JobFileFormat.h"
#include "records/LayoutRecords.h"
#include "station/layout/TImageObject.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/printing/TPrintView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rendertest {

using Bytes = std::vector<UInt8>;

class RecordingHost : public TJobPageHost {
public:
    void AddFilesToDelete(const FSSpec& file) override { deleted.push_back(filetest::nameOf(file)); }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void SetJobFileName(const std::string& name) override { jobName = name; }
    void SetPrinterAndTemplate(SInt16 kind, const std::string& canvas, const std::string& package) override {
        printerKind = kind;
        canvasName = canvas;
        packageName = package;
    }
    void SetImage(GWorldPtr, const std::string&) override { ++images; }
    void PollEvent() override { ++polls; }
    void PollEventOnTicks() override { ++polls; }
    bool IsProcessingActive() const override { return active; }
    void SetJobInfo(const tJobInfo& info) override { jobInfo = info; }
    void ReportJobProblem(const std::string& text) override { problems.push_back(text); }
    void MarkOutputMade(const tHandOverCount& count) override { made.push_back(count); }

    std::optional<tJobInfo> jobInfo;
    std::vector<std::string> problems;
    std::vector<tHandOverCount> made;
    std::vector<std::string> deleted;
    std::vector<std::string> statuses;
    std::string jobName, canvasName, packageName;
    SInt16 printerKind = -1;
    int images = 0;
    int polls = 0;
    bool active = true;
};

// One pixel's red, green and blue.
struct RGB {
    UInt8 r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline RGB pixelAt(GWorldPtr offscreen, int h, int v) {
    LockedGWorldInfo locked(offscreen);
    const auto* p = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, v) + h);
    return RGB{p[1], p[2], p[3]};
}

inline bool isWhite(const RGB& p) {
    return p.r == 255 && p.g == 255 && p.b == 255;
}

using processor::boundsOf;

// A picture that shows where every part of it went: red grows to the right, green downwards, blue is a slow wave.
inline GWorldPtr patternPicture(SInt16 width, SInt16 height, UInt8 blue = 90) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr picture = myNewGWorld(&bounds);
    LockedGWorldInfo locked(picture);
    for (int v = 0; v < height; ++v) {
        auto* row = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, v));
        for (int h = 0; h < width; ++h) {
            UInt8* p = row + 4 * h;
            p[0] = 0xFF;
            p[1] = UInt8(40 + 200 * h / width);
            p[2] = UInt8(30 + 200 * v / height);
            p[3] = UInt8(blue + ((h + v) / 16) % 2 * 20);
        }
    }
    return picture;
}

// The difference of two pages of one size: the largest and the mean of the per-channel differences.
struct PageDifference {
    bool sameSize = false;
    int largest = 0;
    double mean = 0;
    long differing = 0; // pixels
};

inline PageDifference comparePages(GWorldPtr a, GWorldPtr b) {
    PageDifference d;
    const Rect ra = boundsOf(a), rb = boundsOf(b);
    d.sameSize = ra.right == rb.right && ra.bottom == rb.bottom;
    if (!d.sameSize)
        return d;
    LockedGWorldInfo la(a), lb(b);
    double sum = 0;
    for (int v = 0; v < ra.bottom; ++v) {
        const auto* pa = reinterpret_cast<const UInt8*>(GWorldInfoRow(la.info, v));
        const auto* pb = reinterpret_cast<const UInt8*>(GWorldInfoRow(lb.info, v));
        for (int h = 0; h < ra.right; ++h) {
            int worst = 0;
            for (int c = 1; c < 4; ++c) {
                const int diff = std::abs(int(pa[4 * h + c]) - int(pb[4 * h + c]));
                worst = std::max(worst, diff);
                sum += diff;
            }
            d.largest = std::max(d.largest, worst);
            d.differing += worst != 0;
        }
    }
    d.mean = sum / (3.0 * double(ra.right) * double(ra.bottom));
    return d;
}

inline std::filesystem::path outputFolder() {
    std::filesystem::path folder(NELV_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(folder);
    return folder;
}

inline tNewCanvasSizesVersion14 canvasNamed(const char* name, SInt16 printMode, bool repeat = false) {
    tNewCanvasSizesVersion14 canvas{};
    canvas.inUse = 1;
    canvas.name[0] = UInt8(std::strlen(name));
    std::memcpy(canvas.name + 1, name, canvas.name[0]);
    canvas.tone = 1;
    canvas.color = 1;
    canvas.printMode = printMode;
    canvas.resolution = 300;
    canvas.repeat = repeat ? 1 : 0;
    return canvas;
}

// A frame of the station's layout at a place in points.
inline ::TImageObject* frameAt(long left, long top, long width, long height) {
    ::TImageObject* frame = ::TImageObject::New(
        CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height)));
    frame->SetConstants();
    return frame;
}

// The settings part of a job header for a printer kind: every record at its size, zero-filled, the resize
// methods given, the crop settings that the station's foreground composition uses (crop kind 1, centred).
inline tJobHeader settingsHeader(UInt16 kind, UInt16 reduction, UInt16 enlargement) {
    tJobHeader h;
    h.printerKind = kind;
    h.canvasNumber = 1;
    const tKindRecordSizes sizes = JobRecordSizesForKind(kind);
    h.colorCorrection.assign(size_t(sizes.colorCorrection), 0);
    h.media.assign(size_t(sizes.media), 0);
    h.quantity = 1;
    h.widthInches = 6; // the writer sets the page's own size; jobs made by hand print 6 × 4 inches at 300 dpi
    h.heightInches = 4;
    h.resolution = 300;
    h.resizeOption1 = reduction;
    h.resizeOption2 = enlargement;
    h.colorSyncPrefs.assign(kColorSyncPrefsSize, 0);
    h.specialPrintToFile.assign(kSpecialPrintToFileSize, 0);
    h.cropWhere = 1;
    h.finalCropWhere = 1;
    h.cropMode = 1;
    h.previewMode = 1;
    h.oldTimePhoto.assign(kOldTimePhotoSize, 0);
    return h;
}

// Job bytes made by hand with the station's own format functions and record writers.
inline Bytes entryOf(::TLayoutObject* object) {
    std::unique_ptr<::TLayoutObject> owned(object);
    CBufferStream_AC stream;
    owned->WriteToNew(&stream);
    return stream.GetBuffer();
}

inline Bytes framed(OSType type, const Bytes& record) {
    CBufferStream_AC stream;
    WriteFramedRecord(&stream, type, 1101, record.data(), SInt32(record.size()));
    return stream.GetBuffer();
}

// A node's entry with the entries of its own layout behind it.
inline Bytes nodeEntry(const std::vector<Bytes>& inner) {
    Bytes entry = framed(kNodeObjectType, Bytes(496, 0));
    CBufferStream_AC count;
    WriteJobObjectCount(&count, UInt32(inner.size()));
    entry.insert(entry.end(), count.GetBuffer().begin(), count.GetBuffer().end());
    for (const Bytes& e : inner)
        entry.insert(entry.end(), e.begin(), e.end());
    return entry;
}

// A job written with the station's format functions: header, optional sub-job, the page's entries, trailer.
struct JobBytes {
    tJobHeader header = settingsHeader(1, 2, 2);
    bool subJob = false;
    tSubJobHeader subHead{};
    std::vector<Bytes> subEntries;
    std::vector<Bytes> entries;
    std::optional<UInt32> pageCount; // as written; the entries' number when not given
    std::string currentPath = "/pictures/IMG_0001.PNG";
    Bytes customer = Bytes{'c', 'u', 's', 't'};

    Bytes build() const {
        CBufferStream_AC s;
        WriteJobHeader(&s, header);
        if (subJob) {
            WriteSubJobHead(&s, subHead);
            WriteJobObjectCount(&s, UInt32(subEntries.size()));
            for (const Bytes& e : subEntries)
                s.WriteBytes(e.data(), long(e.size()));
        } else {
            WriteNoSubJob(&s);
        }
        WriteJobObjectCount(&s, pageCount.value_or(UInt32(entries.size())));
        for (const Bytes& e : entries)
            s.WriteBytes(e.data(), long(e.size()));
        WriteJobTrailer(&s, currentPath, header.specialPrintToFile, customer);
        return s.GetBuffer();
    }
};

// The print server's tree: Spool with its Jobs, Images and Unknown folders, and the pictures beside it.
class RenderTest : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-render");
        // The message alerts of the processor are those every program shares.
        SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        for (const char* name : {"Spool/Jobs", "Spool/Images", "Spool/Unknown", "Pictures", "Printed"})
            std::filesystem::create_directories(tree() / name);
        fSavedServer = *getMyPrintServerPrefs();
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "Spool/Jobs", &v, &id);
        fContext.folders.vRefNum = v;
        fContext.folders.jobsDirID = id;
        folderID(tree() / "Spool/Images", &v, &id);
        fContext.folders.imagesDirID = id;
        getMyPrintServerPrefs()->imagesVRefNum = v;
        getMyPrintServerPrefs()->imagesDirID = id;
        folderID(tree() / "Spool/Unknown", &v, &id);
        fContext.folders.unknownJobsDirID = id;
        fContext.now = [] { return 1.8e9; };
        gCurNum = 1;
        gCurTotal = 0;
        processor::InstallProcessorImagingHooks({[] {}, [] {}});
        ImageFileReaders readers;
        readers.jpegQuality = [] { return SInt16(75); };
        readers.applyEmbeddedProfile = [] { return SInt16(0); };
        readers.thumbnailSize = [] { return Point{0, 0}; };
        readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
        InstallImageFileReaders(readers);
        processor::DisposeCurrentImageGWorldPtr();
        // The four print-to-file sets write into "Printed" unless a test gives them folders of its own.
        processor::tPrintToFileDestination to;
        to.setOfNumber = [this](SInt16 set, tSpecialPrintToFilePref& record, FSSpec& folder) {
            record = tSpecialPrintToFilePref{};
            SInt16 v = 0;
            SInt32 id = 0;
            folderID(tree() / "Printed", &v, &id);
            folder = FSSpec{v, id, {}};
            return set >= 1 && set <= 4;
        };
        processor::SetPrintToFileDestination(to);
    }
    void TearDown() override {
        processor::SetPrintToFileDestination({});
        processor::DisposeCurrentImageGWorldPtr();
        processor::ResetProcessorImagingHooks();
        ResetImageFileReaders();
        *getMyPrintServerPrefs() = fSavedServer;
        SetResourcesFolders({});
        removeTree();
    }

    // Printer-data files go into "Printed"; no print center is there, so its launch fails at once.
    processor::tPrinterDataDestination printedDestination() {
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "Printed", &v, &id);
        processor::tPrinterDataDestination to;
        to.folder.vRefNum = v;
        to.folder.parID = id;
        to.applicationFolder = tree();
        return to;
    }

    // Pictures IMG_0001.PNG … in the pictures folder, each with its own blue.
    tPageImageSource pictures(int count, std::vector<bool> marked = {}) {
        for (int i = 1; i <= count; ++i) {
            GWorldPtr picture = patternPicture(SInt16(600 - 40 * i), SInt16(400 + 20 * i), UInt8(40 * i));
            FSSpec spec = specIn(tree() / "Pictures", name(i));
            ::writeGWorldToImageFile(picture, spec, kImageKindPNG, 72);
            myDisposeGWorld(picture, false);
        }
        tPageImageSource source;
        source.count = [count] { return SInt16(count); };
        source.isMarked = [marked](SInt16 i) { return size_t(i) <= marked.size() && marked[size_t(i - 1)]; };
        source.isStatic = [](SInt16) { return false; };
        source.file = [this](SInt16 i) { return specIn(tree() / "Pictures", name(i)); };
        // The station's foreground composition reads each picture through its own importer.
        source.picture = [this](SInt16 i) { return ::getGWorldFromFileSpec(specIn(tree() / "Pictures", name(i))); };
        return source;
    }
    // Saves a page as a PNG in the test output folder, for a person to look at.
    void savePage(GWorldPtr page, const std::string& file) {
        const std::filesystem::path path = outputFolder() / (file + ".png");
        std::filesystem::remove(path);
        const FSSpec spec = specIn(outputFolder(), file + ".png");
        // Saved opaque: what the printer gets are the colours, whatever the alpha bytes hold.
        GWorldPtr opaque = myDuplicateGWorld(page);
        myFillOffscreen(opaque);
        EXPECT_EQ(processor::writeGWorldToImageFile(opaque, &spec, 9, 72), noErr) << path;
        myDisposeGWorld(opaque, false);
    }

    static std::string name(int i) {
        char text[32];
        std::snprintf(text, sizeof text, "IMG_%04d.PNG", i);
        return text;
    }

    // The job's bytes as the station's writer makes them, each picture's copy named as the writer names it.
    Bytes composeJob(TPrintView& view, SInt16 firstImage) {
        std::string last;
        bool failed = false;
        return ComposeJobBytes(
            view, fContext, firstImage,
            [&](SInt16 image, FSSpec& copy) {
                std::filesystem::copy_file(tree() / "Pictures" / name(image), tree() / "Spool/Images" / name(image),
                                           std::filesystem::copy_options::overwrite_existing);
                copy = specIn(tree() / "Spool/Images", name(image));
                return true;
            },
            &last, &failed);
    }

    tJobContext fContext;
    RecordingHost fHost;
    ScopedScriptedAlerts alerts;

private:
    tPrintServerPrefs fSavedServer;
};

} // namespace rendertest
