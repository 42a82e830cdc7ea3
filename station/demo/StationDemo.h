// The station's end of the demonstration road, without an operator: the station's own code, headless, takes the
// pictures of a folder into a sitting through its hot-folder input, and prints a package of a sample template on a
// photo printer through the print dispatcher, as the preview window's package print asks it; the background jobs
// are left in the spool folder's print-jobs folder for the print processor. The steps are apart so that a test can
// look between them.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "prefs/PrinterKinds.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDummyCameraHandler;

struct StationDemoFolders {
    std::filesystem::path spool;    // the print server's spool folder (made when missing)
    std::filesystem::path pictures; // the pictures of the sitting; read, never changed
    std::filesystem::path work;     // the station's application folder for the run: settings, templates, sittings
};

// The printer kind of the sample package: a Sony UP-D8800 dye-sublimation printer, which the print center's
// demonstration simulates (its printer type 1).
constexpr tPrinterType kStationDemoPrinterKind = kSonyUPD8800Kind;

// The printer kind of the upload road: print-to-file set 1, which the print processor writes into the set's folder
// and, with the set's web-upload option on, as a web-upload copy for the uploader.
constexpr tPrinterType kStationDemoUploadKind = kPrintToFileSet1Kind;

// The sample canvases of the package, slots 1 and 2 of the printer's canvas list: two frames showing the selected
// picture, and three frames showing all pictures in turn (printed twice).
inline constexpr const char* kDemoPairCanvas = "4x6 Pair";
inline constexpr const char* kDemoTrioCanvas = "4x6 Trio";
inline constexpr const char* kDemoPackageName = "Demo Package";

class StationDemo {
public:
    // Installs the station's hook tables and the processor's launch, which is only reported (the print processor
    // is another program, started by whoever runs the demonstration), and the station's settings in the work
    // folder, never in the user's.
    explicit StationDemo(StationDemoFolders folders);
    ~StationDemo();
    StationDemo(const StationDemo&) = delete;
    StationDemo& operator=(const StationDemo&) = delete;

    // The folders, the settings from their factory values, the spool folder and its working folders, the sample
    // templates, canvases and package. False, with the reason, when a folder cannot be made or a file written.
    bool Prepare(std::string* failure);
    // A sitting of the pictures folder through the hot-folder input handler, which copies each picture into the
    // sitting folder; polls until every picture is taken or the time is up. The number of pictures taken.
    int TakeSitting(double timeoutSeconds);
    // The package printed through the processor with the first picture selected, as the preview window asks for
    // it: the dispatcher's result (0 printed).
    SInt16 PrintPackage();
    // The canvas of that slot (1: the pair, 2: the trio) made the current one and printed through the processor
    // with the picture of that number selected, as the preview window's print command asks for it.
    SInt16 PrintCanvas(SInt16 slot, SInt16 picture);
    // The pair canvas printed through the processor on print-to-file set 1 with the picture of that number
    // selected, as the preview window's print command asks for it.
    SInt16 PrintToFileSet(SInt16 picture);
    // The yearbook of the sitting as the compile command makes it: each picture of the sitting folder made its
    // customer's yearbook picture, then printed to file through the processor on the pair canvas, with the customer
    // database on (its window loaded and the confirmation answered by the caller) or off. The number of job files
    // it left.
    size_t CompileYearbook(bool withDatabase = false);

    // What the run left and asked for.
    std::filesystem::path PrintJobsFolder() const;
    std::filesystem::path ImagesFolder() const;
    std::filesystem::path SittingFolder() const;
    // The visible files of a folder, sorted.
    static std::vector<std::string> FilesIn(const std::filesystem::path& folder);
    int ProcessorLaunchRequests() const { return fLaunchRequests; }
    SInt16 PackageNumber() const { return fPackage; }

    // Where the report lines go (standard output when empty).
    std::function<void(const std::string&)> report;

private:
    void say(const std::string& line) const;
    SInt16 printRequest(const struct PreviewPrintRequest& request, const std::string& what);
    SInt16 printCanvasOf(tPrinterType kind, SInt16 slot, SInt16 picture, const std::string& what);
    // The frames side by side; with a caption, on a pale blue ground with the caption beneath them.
    bool writeTemplate(const char* name, int frames, const char* caption, std::string* failure);

    StationDemoFolders fFolders;
    std::filesystem::path fSitting;
    TDummyCameraHandler* fHandler = nullptr;
    SInt16 fPackage = 0;
    int fLaunchRequests = 0;
};
