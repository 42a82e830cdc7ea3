/*
 * Drives the station's own code through a scripted run in place of an operator. The constructor
 * installs the hooks, and Prepare builds folders, settings, templates, canvases and the sample
 * package; it must succeed before anything else is called. TakeSitting then fills the sitting
 * folder that CompileYearbook reads, while both print paths fill a request and meet in
 * printRequest. Much of the state is global to the program (preferences, current input handler,
 * application folder, launch calls), so the destructor puts it back and two of these objects
 * should not live at once.
 */
#include "station/demo/StationDemo.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintingPrefs.h"
#include "station/app/OrderLogCommand.h"
#include "station/app/ShellGlobals.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TTextObject.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/PrintServerFolders.h"
#include "station/program/StationHooks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The folder names on disk (the station's Mac names, "ƒ" being 0xC4 of Mac OS Roman).
const char* const kMainImagesFolder = "MAIN IMAGES FOLDER \xC6\x92";
// The bytes C6 92 are the UTF-8 form of the ƒ in these names. Prepare nests this folder inside the
// main images folder to make the sitting's path.
const char* const kDemoSittingFolder = "Demo Sitting \xC6\x92";
const char* const kDemoDefaultsDomain = "com.nelv.station.demo";
// Each template name serves twice: as the file name writeTemplate creates under "Templates" and as
// the name stored in the canvas, so the two uses must stay equal.
const char* const kDemoPairTemplate = "Demo Pair";
const char* const kDemoTrioTemplate = "Demo Trio";
const char* const kDemoCaption = "Spring Pictures 2026";

// A 6 x 4 inch page (points).
constexpr long kPageWidth = 432;
constexpr long kPageHeight = 288;

// Writes a Pascal string: a length byte, then the characters without a terminator. Longer text is
// cut at the limit, so the field needs limit + 1 bytes and the limit may not pass 255. Bytes
// behind the text keep their old content.
void setPascal(unsigned char* field, const std::string& text, size_t limit) {
    const size_t n = std::min(text.size(), limit);
    field[0] = static_cast<unsigned char>(n);
    std::memcpy(field + 1, text.data(), n);
}

// Turns a path into a folder reference: the folder's own ID goes into parID and the name stays
// empty. Putting a file name into a copy of it then names a file inside that folder, as
// CompileYearbook does. On failure the caller's spec is left untouched.
bool folderReference(const fs::path& folder, FSSpec* spec) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!files::FolderID(folder, &vRefNum, &dirID))
        return false;
    *spec = FSSpec{};
    spec->vRefNum = vRefNum;
    spec->parID = dirID;
    return true;
}

// Names with a leading dot, such as .DS_Store, are left out so that they don't count as pictures
// or jobs.
bool isVisibleFile(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    return entry.is_regular_file() && !name.empty() && name.front() != '.';
}

} // namespace

// The launch calls capture this object, so it has to stay at its address until the destructor
// resets them; copying is deleted in the class for its part.
StationDemo::StationDemo(StationDemoFolders folders) : fFolders(std::move(folders)) {
    // The station's own start-up first: every hook table its folders read.
    InstallStationHooks();
    // The demonstration's operator settings of the hot-folder input are set here, not read from the input records.
    SetInputHandlerSettingsReader({});
    // The print processor is another program: its start is asked for and reported, and whoever runs the
    // demonstration starts it. Once asked, it counts as running, as a started processor would.
    InstallPrintServerLaunchCalls({[this] { return fLaunchRequests > 0; },
                                   [this](const FSSpec& application, bool, bool) {
                                       // The count is also the answer to "is it running?": it is
                                       // no before the first request and yes from then on, for the
                                       // life of this object.
                                       ++fLaunchRequests;
                                       const auto folder = files::FolderPath(application.vRefNum, application.parID);
                                       say("Asked to start the print processor (" +
                                           (folder ? (*folder / kProcessorBundleName).string() : "?") + ")");
                                       return OSErr(noErr);
                                   }});
}

// Undoes the global changes of the constructor, Prepare and TakeSitting. The handler is deleted
// only while it is still the current one; if other code has replaced it, fHandler may no longer be
// ours to delete.
StationDemo::~StationDemo() {
    if (fHandler != nullptr && getCurrentInputHandler() == fHandler)
        delete setCurrentInputHandler(nullptr);
    InputHandlerSettings() = tInputHandlerSettings{};
    // The installed calls hold a pointer to this object and must not outlive it.
    ResetPrintServerLaunchCalls();
    appvRefNum = 0;
    appDirID = 0;
    gTemplateFSSpec = FSSpec{};
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    cocoa::SetUserDefaultsFolder({});
    cocoa::SetApplicationDomain({});
}

void StationDemo::say(const std::string& line) const {
    if (report) {
        report(line);
        return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

fs::path StationDemo::PrintJobsFolder() const {
    return fFolders.spool / files::MacNameToDiskName(kPrintJobsFolderName);
}
fs::path StationDemo::ImagesFolder() const {
    return fFolders.spool / files::MacNameToDiskName(kImagesFolderName);
}
fs::path StationDemo::SittingFolder() const {
    return fSitting;
}

// A folder that is missing or cannot be opened gives an empty list, not an exception, because the
// iterator gets an error code. Directory order is unspecified, so the names are sorted, by byte
// value: "B" comes before "a".
std::vector<std::string> StationDemo::FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (isVisibleFile(entry))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the layout in memory, streams it into a buffer and writes that buffer to the "Templates"
// folder, replacing a file of the same name. The folder must exist already, and frames must be at
// least 1 because the width is divided by it.
bool StationDemo::writeTemplate(const char* name, int frames, const char* caption, std::string* failure) {
    // The frames side by side with a margin, on a white background; a caption takes a band beneath them.
    CList_AC objects;
    TBackColorObject* background =
        TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(kPageWidth), LayoutFixed(kPageHeight)));
    // The channels are 16 bits wide, so the 8-bit value D8 is written doubled as D8D8.
    background->fColor = caption != nullptr ? RGBColor{0xD8D8, 0xE8E8, 0xFFFF} : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    background->SetConstants();
    objects.InsertLast(background);
    const long margin = 12;
    const long captionHeight = caption != nullptr ? 36 : 0;
    // The margins are one more than the frames. Two frames get (432 - 36) / 2 = 198 points each,
    // with left edges at 12 and 222; three get (432 - 48) / 3 = 128, at 12, 152 and 292. Either
    // way the last frame ends at 420, one margin from the page edge.
    const long width = (kPageWidth - margin * (frames + 1)) / frames;
    for (int i = 0; i < frames; ++i) {
        const long left = margin + i * (width + margin);
        TImageObject* frame =
            TImageObject::New(CLongRect_AC(LayoutFixed(left), LayoutFixed(margin), LayoutFixed(left + width),
                                           LayoutFixed(kPageHeight - margin - captionHeight)));
        frame->SetConstants();
        objects.InsertLast(frame);
    }
    // With a caption the frames end at 288 - 12 - 36 = 240, and the text runs from 246 to 276,
    // which leaves a gap of 6 points between them.
    if (caption != nullptr) {
        TTextObject* text =
            TTextObject::New(CLongRect_AC(LayoutFixed(margin), LayoutFixed(kPageHeight - margin - captionHeight + 6),
                                          LayoutFixed(kPageWidth - margin), LayoutFixed(kPageHeight - margin)));
        text->fText = caption;
        text->fTextInfo = tTextInfo{0x1000, 0x2000, 0x8000, 20, 3, 1, 1}; // dark blue, 20 points, bold, centred
        text->SetConstants();
        objects.InsertLast(text);
    }
    tLayoutPage page;
    page.pageWidth = kPageWidth;
    page.pageHeight = kPageHeight;
    page.widthInches = Float32(kPageWidth) / 72;
    page.heightInches = Float32(kPageHeight) / 72;
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, page, objects);
    // The stream holds the finished bytes by now, so the objects can go before the file is opened,
    // and neither return below has to free them.
    DeleteLayoutObjectList(&objects);
    const fs::path file = fFolders.work / "Templates" / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::vector<UInt8>& bytes = stream.GetBuffer();
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the last bytes, so a full disk may show only here. The test comes after it
    // and also catches a file that could not be opened.
    out.close();
    if (!out) {
        *failure = "cannot write the template " + file.string();
        return false;
    }
    return true;
}

// The order matters: folders first, since references need them on disk; then the settings' place
// and factory values, which would overwrite anything set earlier; then the spool folder, canvases
// and package. A null failure pointer is allowed and sends the reason to a local string. An early
// return leaves the earlier steps in effect.
bool StationDemo::Prepare(std::string* failure) {
    std::string ignored;
    if (failure == nullptr)
        failure = &ignored;
    fSitting = fFolders.work / kMainImagesFolder / kDemoSittingFolder;
    std::error_code error;
    for (const fs::path& folder :
         {fFolders.work / "Preferences", fFolders.work / "Templates", fSitting, fFolders.spool}) {
        // The error code is not read; the check below decides instead, so a folder that exists
        // from an earlier run passes and a plain file of that name does not.
        fs::create_directories(folder, error);
        if (!files::IsFolderPath(folder)) {
            *failure = "cannot make the folder " + folder.string();
            return false;
        }
    }
    if (!files::IsFolderPath(fFolders.pictures)) {
        *failure = "no pictures folder " + fFolders.pictures.string();
        return false;
    }
    // The station's settings live in the work folder for the run, starting from their factory values.
    cocoa::SetUserDefaultsFolder(fFolders.work / "Preferences");
    cocoa::SetApplicationDomain(kDemoDefaultsDomain);
    // Drops the shared defaults object after the folder and domain have changed, so that the
    // factory values set next go to the work folder's settings and not to an object made before.
    cocoa::NSUserDefaults::resetStandardUserDefaults();
    setAllMyDefaults();

    // The work folder stands for the station's application folder, its "Templates" folder for the templates.
    FSSpec work{}, templates{};
    if (!folderReference(fFolders.work, &work) || !folderReference(fFolders.work / "Templates", &templates)) {
        *failure = "no folder reference for the work folder";
        return false;
    }
    appvRefNum = work.vRefNum;
    appDirID = work.parID;
    gTemplateFSSpec = templates;

    // The print server: the given spool folder, background printing with the processor started for each job.
    tPrintServerPrefs* server = getMyPrintServerPrefs();
    // Must come before the spool fields are filled in, or the factory values would replace them.
    setMyPrintServerPrefToFactoryDefaults(server);
    FSSpec spool{};
    if (!folderReference(fFolders.spool, &spool)) {
        *failure = "no folder reference for the spool folder";
        return false;
    }
    server->spoolVRefNum = spool.vRefNum;
    server->spoolDirID = spool.parID;
    server->autoLaunchProcessor = 1;
    // Needs the spool reference stored just above, since the working folders are made inside the
    // spool folder those preferences name.
    if (createImageAndJobFolders() != noErr) {
        *failure = "cannot make the working folders of the spool folder " + fFolders.spool.string();
        return false;
    }

    // No prompt: the package's own quantities, the package given.
    getMyPrintingPrefs()->askQuantity = 0;
    getMyPrintingPrefs()->askPackageNumber = 0;
    getMyAdvanced2Prefs()->printAllCKTemplates = 0;

    if (!writeTemplate(kDemoPairTemplate, 2, nullptr, failure) ||
        !writeTemplate(kDemoTrioTemplate, 3, kDemoCaption, failure))
        return false;
    struct CanvasRow {
        const char* name;
        const char* templateName;
        SInt16 printMode;
    };
    const CanvasRow canvases[] = {{kDemoPairCanvas, kDemoPairTemplate, 1}, {kDemoTrioCanvas, kDemoTrioTemplate, 3}};
    // Starts from an initialized record, so fields not named here hold the same values for each
    // canvas, whatever the slot held before.
    auto setCanvas = [](tNewCanvasSizesVersion14& canvas, const CanvasRow& row) {
        initializeCanvasStruct(&canvas);
        canvas.inUse = 1;
        // One byte of the field is kept for the length; the 63 below is likewise what a Str63 file
        // name holds beside its length byte.
        setPascal(canvas.name, row.name, sizeof canvas.name - 1);
        setPascal(canvas.templateFile.name, row.templateName, 63);
        canvas.printMode = row.printMode;
        canvas.resolution = 300;
        canvas.color = 1;
        canvas.tone = 1;
    };
    // Slots count from 1 and the list from 0: the pair lands in list[0], which is slot 1, and the
    // trio in list[1], slot 2. The package items and PrintCanvas rely on this order.
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kStationDemoPrinterKind);
    for (size_t i = 0; i < std::size(canvases); ++i)
        setCanvas(list[i], canvases[i]);
    // Print-to-file set 1 has the pair canvas too; its set item names set 1 from the factory values.
    setCanvas(getThePrinterCanvas(kStationDemoUploadKind)[0], canvases[0]);

    tPrintPackage package;
    setPascal(package.name, kDemoPackageName, 31);
    package.itemCount = 2;
    package.items[0] = tPackageItem{kStationDemoPrinterKind, 1, 1, {}};
    package.items[1] = tPackageItem{kStationDemoPrinterKind, 2, 2, {}};
    // The package file has to be chosen before the packages in it are counted.
    if (!SpecifyPackageFile()) {
        *failure = "the package settings cannot be read";
        return false;
    }
    // Takes the number after the last package, so existing ones are kept: with 3 stored, the
    // sample becomes number 4. PrintPackage uses this number later.
    fPackage = SInt16(GetNumberOfPackages() + 1);
    if (!writePackage(package, fPackage, true)) {
        *failure = "the sample package cannot be stored";
        return false;
    }
    say("Station prepared: spool folder " + fFolders.spool.string() + ", package " + std::to_string(fPackage) + " \"" +
        kDemoPackageName + "\" (\"" + kDemoPairCanvas + "\" once, \"" + kDemoTrioCanvas +
        "\" twice) for printer kind " + std::to_string(kStationDemoPrinterKind) + " (Sony UP-D8800)");
    return true;
}

// Returns 0 when either folder has no reference, which includes a call before Prepare, as the
// sitting path is then empty. Each call replaces the current handler with a new one and begins a
// new count.
int StationDemo::TakeSitting(double timeoutSeconds) {
    FSSpec hot{}, sitting{};
    if (!folderReference(fFolders.pictures, &hot) || !folderReference(fSitting, &sitting))
        return 0;
    tInputHandlerSettings& settings = InputHandlerSettings();
    settings = tInputHandlerSettings{};
    settings.sourceIsHotFolder = true;
    settings.copyIntoSittingFolder = true;
    settings.deleteAfterCopy = false;
    settings.trimHotFolder = false;
    // Setting a handler hands back the previous one, which is deleted here, so a second sitting
    // does not leak the first one's handler.
    delete setCurrentInputHandler(nullptr);
    fHandler = new TDummyCameraHandler;
    setCurrentInputHandler(fHandler);
    fHandler->SetHotFolderFSSpec(hot);
    fHandler->SetStartSitting(true);
    fHandler->SetStartSittingFSSpec(sitting);

    // Counts every visible file, whatever its type, and only once. If the handler takes 2 of 3
    // files, the loop runs until the time is up and the result is 2; an empty folder skips the
    // loop and gives 0.
    const size_t wanted = FilesIn(fFolders.pictures).size();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // A picture is taken once it has stood still for a moment, so the poll goes on until all are in.
    while (size_t(fHandler->GetNumberOfFiles()) < wanted && std::chrono::steady_clock::now() < end) {
        fHandler->Check4NewFiles();
        // Asked again after the poll so that the last picture doesn't cost another 200 ms. The
        // time is tested only between rounds, so a call can overrun its limit by one poll and one
        // pause.
        if (size_t(fHandler->GetNumberOfFiles()) < wanted)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const int taken = fHandler->GetNumberOfFiles();
    say("Sitting \"" + fSitting.filename().string() + "\": " + std::to_string(taken) + " of " + std::to_string(wanted) +
        " pictures taken from " + fFolders.pictures.string());
    return taken;
}

// Shared end of the print methods. The job and copy lists in the report show all files now in the
// folders, including those of earlier prints.
SInt16 StationDemo::printRequest(const PreviewPrintRequest& request, const std::string& what) {
    // Handed to the dispatcher through the call the station's start-up installed for the preview window.
    PreviewWindowCalls calls = SetPreviewWindowCalls({});
    SetPreviewWindowCalls(calls);
    if (!calls.print) {
        say("No print call installed");
        return -1;
    }
    const SInt16 result = calls.print(request);
    say(what + " printed through the print processor: result " + std::to_string(result));
    for (const std::string& job : FilesIn(PrintJobsFolder()))
        say("  job file: " + job);
    for (const std::string& copy : FilesIn(ImagesFolder()))
        say("  image copy: " + copy);
    return result;
}

SInt16 StationDemo::PrintPackage() {
    // The preview window's package print through the processor, the first picture selected.
    PreviewPrintRequest request;
    // A request with 1 here names a package; printCanvasOf sends 0 for a single canvas.
    request.what = 1;
    request.throughProcessor = true;
    request.packageNumber = fPackage;
    request.imageNumber = 1;
    return printRequest(request, "Package " + std::to_string(fPackage));
}

// The slot counts from 1, so slot 2 reads entry 1 of the list; 0 is not a valid slot. The printer
// type and canvas chosen here stay current after the print.
SInt16 StationDemo::printCanvasOf(tPrinterType kind, SInt16 slot, SInt16 picture, const std::string& what) {
    // The operator's choice of printer and canvas, as the canvas menu makes it.
    setMyPrinterType(kind);
    setCurrentCanvasNumber(slot);
    SetCurrentCanvas(&getThePrinterCanvas(kind)[slot - 1]);
    PreviewPrintRequest request;
    request.what = 0;
    request.throughProcessor = true;
    request.setsCanvas = true;
    request.imageNumber = picture;
    return printRequest(request, what);
}

SInt16 StationDemo::PrintCanvas(SInt16 slot, SInt16 picture) {
    return printCanvasOf(kStationDemoPrinterKind, slot, picture, "Canvas " + std::to_string(slot));
}

// Slot 1 of this printer kind holds the pair canvas because Prepare put it there.
SInt16 StationDemo::PrintToFileSet(SInt16 picture) {
    return printCanvasOf(kStationDemoUploadKind, 1, picture,
                         "Canvas \"" + std::string(kDemoPairCanvas) + "\" on print-to-file set 1");
}

// Works in three steps: registers each picture as a yearbook photo, points the database
// preferences at a print-to-file canvas, then runs the station's yearbook compile. The preferences
// and the canvas keep these values afterwards.
size_t StationDemo::CompileYearbook(bool withDatabase) {
    const size_t before = FilesIn(PrintJobsFolder()).size();
    FSSpec sitting{};
    if (!folderReference(fSitting, &sitting))
        return 0;
    for (const std::string& name : FilesIn(fSitting)) {
        // A name over 63 bytes would be cut by setPascal and then name a different file, so it is
        // skipped, as are student order files and names containing ".info", which share the folder
        // with the pictures.
        if (name.size() > 63 || isStudentOrderFileName(CStr255_AC(std::string_view(name))) ||
            name.find(".info") != std::string::npos)
            continue;
        FSSpec picture = sitting;
        setPascal(picture.name, name, 63);
        setYearbookPhotoFileName(picture, CStr255_AC(std::string_view(name)));
    }
    // The yearbook canvas: slot 1 of print to file, the pair canvas's layout.
    getMyDatabasePrefs()->useDatabase = withDatabase ? 1 : 0;
    getMyDatabasePrefs()->yearbookCanvas = 1;
    // Copies the whole canvas record, print mode included, as it stands now, so a change made to
    // the pair canvas after Prepare carries over.
    getThePrinterCanvas(kPrintToFileKind)[0] = getThePrinterCanvas(kStationDemoPrinterKind)[0];
    // The handler still lists the pictures of the sitting, and the compile should start from an
    // empty list. There is no handler when TakeSitting has not run.
    if (fHandler != nullptr)
        fHandler->ClearFileList();
    // The sitting folder by its own ID, as a folder the operator chose.
    getYearbookPhotosAndProcess(sitting);
    // Only the growth counts: 2 files before and 7 after make 5 jobs. The report lines below still
    // list all 7.
    const size_t jobs = FilesIn(PrintJobsFolder()).size() - before;
    say("Yearbook of \"" + fSitting.filename().string() + "\": " + std::to_string(jobs) + " print-to-file jobs");
    for (const std::string& job : FilesIn(PrintJobsFolder()))
        say("  job file: " + job);
    return jobs;
}
