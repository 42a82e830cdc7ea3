// The roads of a print, each program a process of its own as an operator runs them. The printer road: the
// station's scripted operator prints a package into the print processor's spool folder; Nelv-Processor, started
// headless beside it, renders each job into a printer-data file in the print center's "Jobs To Be Printed"; the
// print center's demonstration program prints those on a simulated printer. The page bytes the printer received
// must be the pages the processor rendered, each once. The upload road: a canvas printed on a print-to-file set
// whose web-upload option is on; the processor writes the set's file and its web-upload copy; Nelv-FTPUploader
// sends the copy to a photo web service of the test's own, which must get it once, with the customer data.
#include "cmake/TestPaths.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/testsupport/WhileModal.h"
#include "platform/quickdraw/FixMath.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/PrintPackages.h"
#include "records/JobFileFormat.h"
#include "station/app/ShellGlobals.h"
#include "station/app/StationClasses.h"
#include "station/composition/TDropView.h"
#include "station/demo/StationDemo.h"
#include "station/demo/tests/YearbookSupport.h"
#include "station/editor/PackageWindows.h"
#include "station/editor/TDesignWindow.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/TTemplateView.h"
#include "station/editor/ToolPalette.h"
#include "station/layout/TImageObject.h"
#include "station/layoutkeying/ChromaKeyOrderWindow.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// A namespace of its own: the tests of this folder are compiled together in one unit.
namespace print_road {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of a folder that are whole: no sidecar, no file still being written under its temporary name.
std::vector<fs::path> wholeFilesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("._", 0) != 0 && name.rfind("Tempfile", 0) != 0 &&
            name.rfind("TempFile", 0) != 0)
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

template <class Condition> bool waitUntil(Condition condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// The same checksum the simulated printer writes in its journal (32-bit FNV-1a).
UInt32 checksum(const std::string& bytes, size_t from, size_t count) {
    UInt32 hash = 2166136261u;
    for (size_t i = from; i < from + count; ++i) {
        hash ^= UInt8(bytes[i]);
        hash *= 16777619u;
    }
    return hash;
}

UInt32 bigEndian32(const std::string& bytes, size_t offset) {
    return UInt32(UInt8(bytes[offset])) << 24 | UInt32(UInt8(bytes[offset + 1])) << 16 |
           UInt32(UInt8(bytes[offset + 2])) << 8 | UInt32(UInt8(bytes[offset + 3]));
}

size_t NodeCount(TLayoutView& view) {
    size_t count = 0;
    for (void* entry : *view.GetLayoutObjects())
        count += static_cast<TLayoutObject*>(entry)->fType == FOUR_CHAR_CODE("node") ? 1 : 0;
    return count;
}

class PrintRoad : public ::testing::Test {
protected:
    PrintRoad() {
        for (const char* folder : {"home", "config", "data", "run", "Pictures"})
            fs::create_directories(fTemp.path() / folder);
        fs::permissions(fTemp.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(applications());
        fs::copy(nelvTestPath("NELV_PROCESSOR_BUNDLE"), applications() / "Nelv-Processor.app",
                 fs::copy_options::recursive);
    }
    ~PrintRoad() override {
        for (pid_t pid : fRunning) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    fs::path applications() const { return fTemp.path() / "Applications"; }
    fs::path spool() const { return applications() / files::MacNameToDiskName("Nelv-Processor Folder \xC4"); }
    fs::path centerFolder() const { return applications() / "Nelv-PrintCenter Folder"; }

    // Starts a program with the test's own home and folder registry, its output into `log`.
    pid_t start(const std::vector<std::string>& arguments, const fs::path& log) {
        std::vector<std::string> env = {
            "HOME=" + (fTemp.path() / "home").string(), "XDG_CONFIG_HOME=" + (fTemp.path() / "config").string(),
            "XDG_DATA_HOME=" + (fTemp.path() / "data").string(), "XDG_STATE_HOME=" + (fTemp.path() / "data").string(),
            "XDG_RUNTIME_DIR=" + (fTemp.path() / "run").string(),
            "NELV_FOLDER_REGISTRY=" + (fTemp.path() / "folder-ids").string(), "NELV_PRESENTER=headless",
            // No session bus: a password goes to the 0600 file, never into a keyring.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (fTemp.path() / "no-bus").string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> copy = arguments;
        std::vector<char*> argv;
        for (std::string& argument : copy)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0)
            return -1;
        fRunning.push_back(pid);
        return pid;
    }
    // Waits for the program to end (after SIGTERM when `stop`); its exit status, -1 when it did not end by itself.
    int finish(pid_t pid, bool stop) {
        if (stop)
            ::kill(pid, SIGTERM);
        int status = 0;
        const bool ended = waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60s);
        if (!ended)
            return -1;
        std::erase(fRunning, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Three pictures of different sizes, so that the pages differ; written an hour ago, so settled at the first
    // look.
    fs::path writePictures() {
        const fs::path pictures = fTemp.path() / "Pictures";
        for (int i = 1; i <= 3; ++i) {
            const std::vector<unsigned char> bytes = testing_support::EncodeGrayJPEG(32 + 8 * i, 24);
            const fs::path file = pictures / ("IMG_000" + std::to_string(i) + ".JPG");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        return pictures;
    }

    // The demonstration's pair template in the work folder's templates.
    static bool demoPairTemplate(const fs::path& work, FSSpec* pair) {
        SInt32 dirID = 0;
        if (!files::FolderID(work / "Templates", &pair->vRefNum, &dirID))
            return false;
        pair->parID = dirID;
        const std::string name = "Demo Pair";
        pair->name[0] = UInt8(name.size());
        std::memcpy(pair->name + 1, name.data(), name.size());
        return true;
    }
    fs::path printJobs() const { return spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4"); }
    // The layout of the job printed on the demonstration's pair template; none when there is no such job or it
    // cannot be read.
    std::optional<tJobFileSummary> pairJob() const {
        for (const fs::path& job : wholeFilesIn(printJobs())) {
            if (job.filename().string().find("Pair") == std::string::npos)
                continue;
            const std::string bytes = readFile(job);
            tJobFileSummary summary;
            if (ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary) == kJobFileRead)
                return summary;
        }
        return std::nullopt;
    }
    // Nelv-Processor started on the spool folder renders every job into the print center's folder, none unknown.
    void renderedByTheProcessor(size_t jobs) {
        const fs::path processorLog = fTemp.path() / "processor.log";
        const pid_t processor =
            start({(applications() / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string()}, processorLog);
        ASSERT_GT(processor, 0);
        EXPECT_TRUE(waitUntil([&] { return wholeFilesIn(centerFolder() / "Jobs To Be Printed").size() == jobs; }, 60s))
            << readFile(processorLog);
        EXPECT_EQ(finish(processor, true), 0) << readFile(processorLog);
        EXPECT_TRUE(wholeFilesIn(spool() / files::MacNameToDiskName("UNKNOWN JOBS FOLDER \xC4")).empty())
            << readFile(processorLog);
    }
    // Pictures of those names for a yearbook's sitting, written an hour ago.
    fs::path writeYearbookPictures(std::initializer_list<const char*> names) {
        const fs::path pictures = fTemp.path() / "Yearbook Pictures";
        fs::create_directories(pictures);
        for (const char* name : names) {
            const std::vector<unsigned char> bytes = testing_support::EncodeGrayJPEG(40, 30);
            std::ofstream(pictures / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            fs::last_write_time(pictures / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        return pictures;
    }
    // The processor's yearbook folder of the sitting, wherever the desktop is; empty while there is none.
    fs::path yearbookFolder() const {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(fTemp.path() / "home", error);
             it != fs::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory() && it->path().parent_path().filename() == "Yearbook Photos")
                return it->path();
        return {};
    }
    // The pictures written into it, its log left out.
    std::vector<fs::path> yearbookFiles() const {
        std::vector<fs::path> files;
        const fs::path folder = yearbookFolder();
        for (const fs::path& file : folder.empty() ? std::vector<fs::path>{} : wholeFilesIn(folder))
            if (file.filename().string().front() != '.' && file.filename() != "Yearbook.read me")
                files.push_back(file);
        return files;
    }

    TempFolder fTemp;
    std::vector<pid_t> fRunning;
};

TEST_F(PrintRoad, APackagePrintedAtTheStationReachesTheSimulatedPrinterAsTheProcessorRenderedIt) {
    const fs::path pictures = writePictures();

    // 1. The station's operator prints the package: two job files in the spool folder.
    const pid_t station = start({nelvTestPath("NELV_STATION_DEMO_EXECUTABLE"), spool().string(), pictures.string(),
                                 (fTemp.path() / "Work").string()},
                                fTemp.path() / "station.log");
    ASSERT_GT(station, 0);
    ASSERT_EQ(finish(station, false), 0) << readFile(fTemp.path() / "station.log");
    const fs::path printJobs = spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4");
    ASSERT_EQ(wholeFilesIn(printJobs).size(), 2u) << readFile(fTemp.path() / "station.log");

    // 2. The processor renders both into printer-data files for the print center.
    const fs::path processorLog = fTemp.path() / "processor.log";
    const pid_t processor =
        start({(applications() / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string()}, processorLog);
    ASSERT_GT(processor, 0);
    const fs::path toBePrinted = centerFolder() / "Jobs To Be Printed";
    EXPECT_TRUE(waitUntil([&] { return wholeFilesIn(toBePrinted).size() == 2; }, 60s)) << readFile(processorLog);
    EXPECT_TRUE(waitUntil([&] { return wholeFilesIn(printJobs).empty(); }, 10s));
    EXPECT_EQ(finish(processor, true), 0) << readFile(processorLog);
    EXPECT_TRUE(wholeFilesIn(spool() / files::MacNameToDiskName("UNKNOWN JOBS FOLDER \xC4")).empty())
        << readFile(processorLog);
    EXPECT_EQ(readFile(processorLog).find("was read while empty"), std::string::npos) << readFile(processorLog);

    // What the processor rendered: each page's image data, by its checksum.
    std::map<std::pair<size_t, UInt32>, int> rendered;
    for (const fs::path& file : wholeFilesIn(toBePrinted)) {
        const std::string bytes = readFile(file);
        ASSERT_GT(bytes.size(), 12945u);
        ASSERT_EQ(bigEndian32(bytes, 0), 12940u);
        const size_t size = bigEndian32(bytes, 4 + 24);
        ASSERT_EQ(bytes.size(), 12945u + size) << file;
        ++rendered[{size, checksum(bytes, 12945, size)}];
    }
    ASSERT_EQ(rendered.size(), 2u) << "the two canvases' pages are alike";

    // 3. The print center prints them on a simulated printer of the station's printer kind.
    std::ofstream(fTemp.path() / "config" / "com.nelv.printcenter.demo.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>spool folder</key>\n\t<string>"
        << centerFolder().string()
        << "</string>\n\t<key>deleteJobMode</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n";
    const fs::path journal = fTemp.path() / "journal.txt";
    const fs::path centerLog = fTemp.path() / "printcenter.log";
    const pid_t center = start({nelvTestPath("NELV_PRINTCENTER_DEMO_EXECUTABLE"), "--printers", "1", "--printer-type",
                                "1", "--print-seconds", "0.2", "--journal", journal.string()},
                               centerLog);
    ASSERT_GT(center, 0);
    const auto journalLines = [&] {
        std::vector<std::string> lines;
        std::istringstream in(readFile(journal));
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    };
    EXPECT_TRUE(waitUntil([&] { return journalLines().size() >= 2; }, 60s)) << readFile(centerLog);
    EXPECT_TRUE(waitUntil([&] { return wholeFilesIn(centerFolder() / "Jobs Printed").size() == 2; }, 20s))
        << readFile(centerLog);
    EXPECT_EQ(finish(center, true), 0) << readFile(centerLog);

    // Each page the printer received is one the processor rendered, and each rendered page was printed once.
    std::map<std::pair<size_t, UInt32>, int> printed;
    for (const std::string& line : journalLines()) {
        std::istringstream fields(line);
        std::string unit, label, count, sum;
        std::getline(fields, unit, '\t');
        std::getline(fields, label, '\t');
        std::getline(fields, count, '\t');
        std::getline(fields, sum, '\t');
        ++printed[{size_t(std::stoull(count)), UInt32(std::stoul(sum))}];
    }
    EXPECT_EQ(printed, rendered) << readFile(journal);
}

// Percent-escapes undone, as the service reads a file location.
std::string percentDecoded(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            plain += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

TEST_F(PrintRoad, APrintOnASetWithWebUploadReachesThePhotoServiceOnceWithTheCustomerData) {
    const fs::path pictures = writePictures();
    // The set's folder, and the web-upload folder named after the customer inside the uploader's source folder.
    const fs::path setFolder = fTemp.path() / "Set Files";
    const fs::path source = fTemp.path() / "Uploads";
    const fs::path webUpload = source / "Lincoln School";
    const fs::path mirror = fTemp.path() / "Mirror";
    for (const fs::path& folder : {setFolder, webUpload, mirror})
        fs::create_directories(folder);

    // 1. The station's operator prints the pair canvas on print-to-file set 1: one job of the set's kind.
    const pid_t station = start({nelvTestPath("NELV_STATION_DEMO_EXECUTABLE"), spool().string(), pictures.string(),
                                 (fTemp.path() / "Work").string(), "--print-to-file-set"},
                                fTemp.path() / "station.log");
    ASSERT_GT(station, 0);
    ASSERT_EQ(finish(station, false), 0) << readFile(fTemp.path() / "station.log");
    const fs::path printJobs = spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4");
    ASSERT_EQ(wholeFilesIn(printJobs).size(), 1u) << readFile(fTemp.path() / "station.log");

    // 2. The processor's settings: set 1 writes JPEG files with the upload metadata, its web-upload option on.
    const pid_t settings =
        start({nelvTestPath("NELV_UPLOAD_ROAD_SETTINGS_EXECUTABLE"), setFolder.string(), webUpload.string()},
              fTemp.path() / "settings.log");
    ASSERT_GT(settings, 0);
    ASSERT_EQ(finish(settings, false), 0) << readFile(fTemp.path() / "settings.log");

    // 3. The processor writes the set's file and the web-upload copy, and takes the job off the queue.
    const fs::path processorLog = fTemp.path() / "processor.log";
    const pid_t processor =
        start({(applications() / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string()}, processorLog);
    ASSERT_GT(processor, 0);
    const auto webCopies = [&] {
        std::vector<fs::path> copies;
        for (const fs::path& file : wholeFilesIn(webUpload))
            if (file.filename().string().front() != '.')
                copies.push_back(file);
        return copies;
    };
    EXPECT_TRUE(waitUntil([&] { return webCopies().size() == 1; }, 60s)) << readFile(processorLog);
    EXPECT_TRUE(waitUntil([&] { return wholeFilesIn(printJobs).empty(); }, 10s));
    EXPECT_EQ(finish(processor, true), 0) << readFile(processorLog);
    EXPECT_EQ(readFile(processorLog).find("was read while empty"), std::string::npos) << readFile(processorLog);
    const fs::path setFile = setFolder / "IMG_0001.jpg";
    ASSERT_TRUE(fs::is_regular_file(setFile)) << readFile(processorLog);
    ASSERT_EQ(webCopies().size(), 1u);
    const fs::path webCopy = webCopies().front();
    EXPECT_EQ(webCopy.filename(), "IMG_0001_0001.JPG");
    const std::string copyBytes = readFile(webCopy);

    // 4. The uploader sends it to the photo web service of the test's own and files it in its mirror folder.
    testing_support::LoopbackHttpServer service;
    service.addReply({200, "<reply><status>OK</status><message>Picture saved</message></reply>"});
    std::ofstream(fTemp.path() / "config" / "com.nelv.ftpuploader.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "\t<key>prefLocalSourceUploadFolder</key><string>" << source.string() << "</string>\n"
        << "\t<key>prefLocalMasterMirrorSiteFolder</key><string>" << mirror.string() << "</string>\n"
        << "\t<key>userLoginName</key><string>road</string>\n"
        << "\t<key>userLoginPassword</key><string>road-password</string>\n"
        << "\t<key>userEnteredEventName</key><string>Spring Pictures</string>\n"
        << "\t<key>prefQelURL</key><string>" << service.url("/upload") << "</string>\n"
        << "\t<key>prefAllowPlainHttpLogin</key><true/>\n"
        << "\t<key>prefAutoStartUploadAtStartup</key><true/>\n"
        << "\t<key>prefShowWindowAtStartup</key><false/>\n"
        << "\t<key>prefDoCopyOldFtpPref</key><true/>\n"
        << "</dict>\n</plist>\n";
    const fs::path uploaderLog = fTemp.path() / "uploader.log";
    const pid_t uploader = start({nelvTestPath("NELV_UPLOADER_EXECUTABLE")}, uploaderLog);
    ASSERT_GT(uploader, 0);
    EXPECT_TRUE(service.waitForRequests(1, 90)) << readFile(uploaderLog);
    const fs::path mirrored = mirror / "Lincoln School" / "IMG_0001_0001.JPG";
    EXPECT_TRUE(waitUntil([&] { return fs::is_regular_file(mirrored); }, 20s)) << readFile(uploaderLog);
    EXPECT_EQ(finish(uploader, true), 0) << readFile(uploaderLog);
    EXPECT_TRUE(webCopies().empty());

    // The picture arrived once, as the processor wrote it, with the customer, the event and the location of the
    // set's file it was made from.
    const std::vector<testing_support::RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 1u) << readFile(uploaderLog);
    const auto fields =
        testing_support::ParseMultipartFormData(requests[0].headers.at("content-type"), requests[0].body);
    ASSERT_TRUE(fields.has_value());
    std::map<std::string, std::string> texts;
    int pictureFields = 0;
    for (const testing_support::MultipartField& field : *fields) {
        if (!field.fileName) {
            texts[field.name] = field.data;
            continue;
        }
        ++pictureFields;
        EXPECT_EQ(field.name, "imgfile");
        EXPECT_EQ(*field.fileName, "IMG_0001_0001.JPG");
        EXPECT_EQ(field.contentType.value_or(""), "image/jpeg");
        EXPECT_TRUE(field.data == copyBytes) << "the picture is not the web-upload copy";
    }
    EXPECT_EQ(pictureFields, 1);
    EXPECT_EQ(texts["client"], "Lincoln School");
    EXPECT_EQ(texts["event"], "Spring Pictures");
    EXPECT_EQ(texts["username"], "road");
    EXPECT_EQ(percentDecoded(texts["localfilelocation"]), setFile.string());
    EXPECT_EQ(readFile(mirrored), copyBytes);
}

// The editor's road: a template made in the layout editor (a background colour and a text dropped from its
// palette, two picture frames) and saved over the demonstration's pair template is what the station prints and
// the processor renders.
TEST_F(PrintRoad, ATemplateSavedInTheLayoutEditorIsPrintedAndRenderedByTheProcessor) {
    const fs::path pictures = writePictures();
    files::ScopedFolderRegistry registry(fTemp.path() / "folder-ids");
    const fs::path work = fTemp.path() / "Work";
    std::vector<OSType> made;
    {
        StationDemo demo({spool(), pictures, work});
        demo.report = [](const std::string&) {};
        std::string failure;
        ASSERT_TRUE(demo.Prepare(&failure)) << failure;
        // The station's application with its resources, as the operator has it when the editor is open.
        const std::vector<fs::path> resources = GetResourcesFolders();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        auto application = std::make_unique<TApplication>();
        {
            TDesignWindow* editor = OpenNewLayoutEditor(FOUR_CHAR_CODE("tmpl"), 1112, 432, 288, 72);
            ASSERT_NE(editor, nullptr);
            TLayoutView& view = *editor->GetLayoutView();
            for (const auto& [tool, h, v] :
                 {std::tuple{FOUR_CHAR_CODE("bkco"), 10L, 10L}, std::tuple{FOUR_CHAR_CODE("text"), 150L, 240L}}) {
                TNewObjectPackage package;
                package.INewObjectPackage(&view, CLongPoint_AC(), kLayoutDropTarget, CLongRect_AC(), tool, 0);
                CLongPoint_AC point(Long2Fix(SInt32(h)), Long2Fix(SInt32(v)));
                view.Real2ViewPt(point);
                HandleDropLayoutObjects(&view, point, &package);
                application->PollEvent(false); // the background colour goes to the back
            }
            view.AddObject(TImageObject::New(CLongRect_AC(Long2Fix(12), Long2Fix(12), Long2Fix(210), Long2Fix(230))));
            view.AddObject(TImageObject::New(CLongRect_AC(Long2Fix(222), Long2Fix(12), Long2Fix(420), Long2Fix(230))));
            for (void* entry : *view.GetLayoutObjects())
                made.push_back(static_cast<TLayoutObject*>(entry)->fType);
            FSSpec pair{};
            ASSERT_TRUE(demoPairTemplate(work, &pair));
            view.doSave(pair);
            EXPECT_FALSE(view.IsChanged());
            editor->Close();
        }
        ASSERT_EQ(made, (std::vector<OSType>{FOUR_CHAR_CODE("bkco"), FOUR_CHAR_CODE("text"), FOUR_CHAR_CODE("imag"),
                                             FOUR_CHAR_CODE("imag")}));
        EXPECT_EQ(demo.TakeSitting(10), 3);
        EXPECT_EQ(demo.PrintPackage(), 0);
        application.reset();
        SetResourcesFolders(resources);
        // Saving made the station's progress indicator; the demonstration's other prints run without one.
        delete gProgressIndicator;
        gProgressIndicator = nullptr;
    }
    ASSERT_EQ(wholeFilesIn(printJobs()).size(), 2u);
    const std::optional<tJobFileSummary> pair = pairJob();
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->objectTypes, made) << "the job holds the editor's objects in its order";

    // The processor renders both pages for the print center.
    renderedByTheProcessor(2);
}

// The chroma-key order window's road: one package ordered for each of two keyed results goes out through the
// print dispatcher as a print of its own, each on its result's picture, and the processor renders the jobs.
TEST_F(PrintRoad, TwoPackagesOrderedInTheChromaKeyOrderWindowAreRenderedByTheProcessor) {
    const fs::path pictures = writePictures();
    files::ScopedFolderRegistry registry(fTemp.path() / "folder-ids");
    const fs::path work = fTemp.path() / "Work";
    {
        StationDemo demo({spool(), pictures, work});
        demo.report = [](const std::string&) {};
        std::string failure;
        ASSERT_TRUE(demo.Prepare(&failure)) << failure;
        ASSERT_GE(demo.PackageNumber(), 1);
        ASSERT_LE(demo.PackageNumber(), kOrderPackageFields);
        const std::vector<fs::path> resources = GetResourcesFolders();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        auto application = std::make_unique<TApplication>();
        EXPECT_EQ(demo.TakeSitting(10), 3);

        FSSpec pair{};
        ASSERT_TRUE(demoPairTemplate(work, &pair));
        auto* orders = new T_NUPCKViewWindow;
        for (SInt16 n = 1; n <= 2; ++n) {
            auto* result = new TCKView;
            result->SetTemplate(pair);
            result->SetPictureNumber(n);
            orders->AddSubView(result);
            auto* shown = new TOffscreenPicture;
            shown->SetIdentifier(ResultPictureID(n));
            result->AddSubView(shown);
            for (int i = 0; i < kOrderPackageFields; ++i) {
                auto* field = new TEditText;
                field->SetIdentifier(IDType(ID("qty0") + i));
                field->SetText(CStr255_AC(i + 1 == demo.PackageNumber() ? "1" : "0"), false);
                result->AddSubView(field);
            }
        }
        auto* drop = new TDropView;
        drop->SetIdentifier(ID("drop"));
        drop->SetFrame(CLongRect_AC(0, 0, 300, 200), false);
        orders->AddSubView(drop);
        orders->Open();
        EXPECT_EQ(orders->CalculateTotal(), 2);
        orders->PrintAllOrders();
        orders->SetFreeOnClosing(true);
        orders->Close();
        application.reset();
        SetResourcesFolders(resources);
        delete gProgressIndicator;
        gProgressIndicator = nullptr;
    }
    // The package's two canvases for each of the two pictures.
    const std::vector<fs::path> jobs = wholeFilesIn(printJobs());
    ASSERT_EQ(jobs.size(), 4u);
    // The pictures the pair jobs carry, by the picture they were copied from (a second job of one file takes a
    // copy of its own).
    std::multiset<std::string> pairPictures;
    for (const fs::path& job : jobs) {
        if (job.filename().string().find("Pair") == std::string::npos)
            continue;
        const std::string bytes = readFile(job);
        tJobFileSummary summary;
        ASSERT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary),
                  kJobFileRead);
        for (const std::string& picture : summary.imageNames)
            pairPictures.insert(picture.substr(0, 8));
    }
    EXPECT_EQ(pairPictures.count("IMG_0001"), 2u) << "the pair of the first result";
    EXPECT_EQ(pairPictures.count("IMG_0002"), 2u) << "the pair of the second";
    renderedByTheProcessor(4);
}

// The template editor's road with automatic nodes: a template laid out with two automatic nodes (each an image
// frame over its file-name stamp, designed in the node editor the template view opens) and saved over the
// demonstration's pair template is what the station prints, one picture to each node, and the processor renders.
TEST_F(PrintRoad, AnAutomaticNodeLaidOutNUpIsPrintedAndRenderedByTheProcessor) {
    const fs::path pictures = writePictures();
    files::ScopedFolderRegistry registry(fTemp.path() / "folder-ids");
    const fs::path work = fTemp.path() / "Work";
    const auto folderIn = [](const fs::path& folder, const std::string& name) {
        FSSpec file{};
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(folder, &file.vRefNum, &dirID));
        file.parID = dirID;
        file.name[0] = UInt8(name.size());
        std::memcpy(file.name + 1, name.data(), name.size());
        return file;
    };
    size_t nodesPlaced = 0;
    {
        StationDemo demo({spool(), pictures, work});
        demo.report = [](const std::string&) {};
        std::string failure;
        ASSERT_TRUE(demo.Prepare(&failure)) << failure;
        fs::create_directories(work / "Nodes");
        const FSSpec savedNodes = gNodeFSSpec;
        gNodeFSSpec = folderIn(work / "Nodes", "");
        const std::vector<fs::path> resources = GetResourcesFolders();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        auto application = std::make_unique<TApplication>();
        {
            TDesignWindow* editor = OpenNewLayoutEditor(FOUR_CHAR_CODE("tmpl"), 1112, 432, 288, 72);
            ASSERT_NE(editor, nullptr);
            auto* view = dynamic_cast<TTemplateView*>(editor->GetLayoutView());
            ASSERT_NE(view, nullptr);
            // One row of two nodes, 12 points apart, each with the picture's file name below its frame.
            application->PostCommand(new TWhileModal(
                [] {
                    TWindow* window = gApplication->GetModalWindow();
                    if (window == nullptr || window->GetIdentifier() != FOUR_CHAR_CODE("auto"))
                        return false;
                    for (const auto& [id, value] : {std::pair{FOUR_CHAR_CODE("rows"), 1L},
                                                    {FOUR_CHAR_CODE("cols"), 2L},
                                                    {FOUR_CHAR_CODE("prow"), 12L},
                                                    {FOUR_CHAR_CODE("pcol"), 12L}})
                        if (auto* field = dynamic_cast<TNumberText*>(window->FindSubView(id)))
                            field->SetValue(value, false);
                    if (auto* stamp = dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("addf"))))
                        stamp->SetState(true, false);
                    window->Dismiss(FOUR_CHAR_CODE("ok  "));
                    return true;
                },
                std::chrono::steady_clock::now() + 20s));
            input::SetModifiers(optionKey);
            view->DoMenuCommand(cLayoutPlaceNodes);
            input::SetModifiers(0);
            auto* nodeEditor = dynamic_cast<TDesignWindow*>(FindWindowWithIdentifier(FOUR_CHAR_CODE("nodd")));
            ASSERT_NE(nodeEditor, nullptr);
            EXPECT_EQ(nodeEditor->GetLayoutView()->GetLayoutObjects()->GetSize(), 2u) << "the frame and its stamp";
            nodeEditor->GetLayoutView()->doSave(folderIn(work / "Nodes", "Auto Pair"));
            nodeEditor->Close();
            nodesPlaced = NodeCount(*view);
            view->doSave(folderIn(work / "Templates", "Demo Pair"));
            EXPECT_FALSE(view->IsChanged());
            editor->Close();
        }
        EXPECT_EQ(nodesPlaced, 2u);
        EXPECT_EQ(demo.TakeSitting(10), 3);
        EXPECT_EQ(demo.PrintPackage(), 0);
        application.reset();
        SetResourcesFolders(resources);
        gNodeFSSpec = savedNodes;
        delete gProgressIndicator;
        gProgressIndicator = nullptr;
    }
    const std::optional<tJobFileSummary> pair = pairJob();
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->objectTypes, (std::vector<OSType>{FOUR_CHAR_CODE("node"), FOUR_CHAR_CODE("node")}));
    EXPECT_EQ(pair->nodeImageNames.size(), 2u) << "each node's frame holds a picture";

    renderedByTheProcessor(2);
}

// The package road: a package of three canvases and their quantities set up in the package windows, as the
// operator does from the utilities window, is printed by the station as one job per canvas with its quantity, and
// the processor renders each for the print center.
TEST_F(PrintRoad, APackageSetUpInThePackageWindowsIsPrintedAndRenderedByTheProcessor) {
    const fs::path pictures = writePictures();
    files::ScopedFolderRegistry registry(fTemp.path() / "folder-ids");
    const fs::path work = fTemp.path() / "Work";
    SInt16 number = 0;
    {
        StationDemo demo({spool(), pictures, work});
        demo.report = [](const std::string&) {};
        std::string failure;
        ASSERT_TRUE(demo.Prepare(&failure)) << failure;
        // A third canvas of the printer: the pair's template, printing the selected picture.
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kStationDemoPrinterKind);
        list[2] = list[0];
        const std::string third = "4x6 Pair Again";
        list[2].name[0] = UInt8(third.size());
        std::memcpy(list[2].name + 1, third.data(), third.size());

        const std::vector<fs::path> resources = GetResourcesFolders();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        auto application = std::make_unique<TApplication>();
        {
            auto* window =
                dynamic_cast<TPackageWindow*>(gViewServer->NewTemplateWindow(kPackageListWindowView, nullptr));
            ASSERT_NE(window, nullptr);
            bool edited = false;
            application->PostCommand(new TWhileModal(
                [&edited] {
                    TWindow* editor = gApplication->GetModalWindow();
                    auto* printers =
                        editor != nullptr ? dynamic_cast<TPopup*>(editor->FindSubView(ID("prtr"))) : nullptr;
                    auto* canvases =
                        editor != nullptr ? dynamic_cast<TPopup*>(editor->FindSubView(ID("size"))) : nullptr;
                    if (printers == nullptr || canvases == nullptr)
                        return false;
                    Str255 name;
                    GetStringFromPrinterType(kStationDemoPrinterKind, name);
                    printers->SetCurrentItem(FindStringInResourceMenu(name, kPrinterMenuID), false);
                    editor->DoEvent(mPopupHit, printers, nullptr);
                    auto* grid = dynamic_cast<TPackageItemGridView*>(editor->FindSubView(ID("pack")));
                    // Slot 1 once, slot 2 twice, slot 3 three times.
                    for (SInt16 slot = 1; slot <= 3; ++slot) {
                        canvases->SetCurrentItem(slot, false);
                        editor->DoEvent(mPopupHit, canvases, nullptr);
                        editor->DoEvent(mButtonHit, editor->FindSubView(ID("addi")), nullptr);
                        gPrintPackage.items[slot - 1].quantity = slot; // as the quantity window sets it
                    }
                    edited = grid != nullptr && grid->GetNumberOfRows() == 3;
                    editor->Dismiss(ID("ok  "));
                    return true;
                },
                std::chrono::steady_clock::now() + std::chrono::seconds(20)));
            window->DoEvent(mButtonHit, window->FindSubView(ID("nwpc")), nullptr);
            EXPECT_TRUE(edited);
            delete window;
        }
        number = GetNumberOfPackages();
        tPrintPackage stored;
        ASSERT_TRUE(GetPackage(number, stored));
        ASSERT_EQ(stored.itemCount, 3);
        EXPECT_EQ(getNumberOfItemsInPackage(number), 6);
        EXPECT_EQ(demo.TakeSitting(10), 3);
        // The preview window's package print through the processor, the first picture selected.
        PreviewWindowCalls calls = SetPreviewWindowCalls({});
        SetPreviewWindowCalls(calls);
        ASSERT_TRUE(calls.print);
        PreviewPrintRequest request;
        request.what = 1;
        request.throughProcessor = true;
        request.packageNumber = number;
        request.imageNumber = 1;
        EXPECT_EQ(calls.print(request), 0);
        application.reset();
        SetResourcesFolders(resources);
    }
    const fs::path printJobs = spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4");
    const std::vector<fs::path> jobs = wholeFilesIn(printJobs);
    ASSERT_EQ(jobs.size(), 3u);
    std::map<std::string, UInt16> quantities;
    for (const fs::path& job : jobs) {
        const std::string bytes = readFile(job);
        tJobFileSummary summary;
        ASSERT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary),
                  kJobFileRead);
        EXPECT_EQ(summary.packageName, "Package " + std::to_string(number)) << job;
        quantities[summary.canvasName] = summary.quantity;
    }
    EXPECT_EQ(quantities,
              (std::map<std::string, UInt16>{{kDemoPairCanvas, 1}, {kDemoTrioCanvas, 2}, {"4x6 Pair Again", 3}}));

    const fs::path processorLog = fTemp.path() / "processor.log";
    const pid_t processor =
        start({(applications() / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string()}, processorLog);
    ASSERT_GT(processor, 0);
    EXPECT_TRUE(waitUntil([&] { return wholeFilesIn(centerFolder() / "Jobs To Be Printed").size() == 3; }, 60s))
        << readFile(processorLog);
    EXPECT_EQ(finish(processor, true), 0) << readFile(processorLog);
    EXPECT_TRUE(wholeFilesIn(spool() / files::MacNameToDiskName("UNKNOWN JOBS FOLDER \xC4")).empty())
        << readFile(processorLog);
}

// The yearbook's road: the station compiles the yearbook of a sitting of three customers, one print-to-file job
// each; the processor writes each picture as a JPEG named after it into the desktop's "Yearbook Photos" folder of
// the sitting and lists it in that folder's "Yearbook.read me", under a header of the database labels.
TEST_F(PrintRoad, AYearbookCompiledAtTheStationIsWrittenByTheProcessorAsOneJPEGAPicture) {
    const fs::path pictures = writeYearbookPictures({"ADAMS_1.JPG", "BAKER_1.JPG", "CLARK_1.JPG"});
    const pid_t station = start({nelvTestPath("NELV_STATION_DEMO_EXECUTABLE"), spool().string(), pictures.string(),
                                 (fTemp.path() / "Work").string(), "--yearbook"},
                                fTemp.path() / "station.log");
    ASSERT_GT(station, 0);
    ASSERT_EQ(finish(station, false), 0) << readFile(fTemp.path() / "station.log");
    const fs::path printJobs = spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4");
    ASSERT_EQ(wholeFilesIn(printJobs).size(), 3u) << readFile(fTemp.path() / "station.log");

    const fs::path processorLog = fTemp.path() / "processor.log";
    const pid_t processor =
        start({(applications() / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string()}, processorLog);
    ASSERT_GT(processor, 0);
    const auto written = [&] { return yearbookFiles(); };
    EXPECT_TRUE(waitUntil([&] { return written().size() == 3 && wholeFilesIn(printJobs).empty(); }, 90s))
        << readFile(processorLog);
    EXPECT_EQ(finish(processor, true), 0) << readFile(processorLog);
    ASSERT_FALSE(yearbookFolder().empty()) << readFile(processorLog);
    EXPECT_EQ(yearbookFolder().filename(), files::MacNameToDiskName("Demo Sitting \xC4"));
    ASSERT_EQ(written().size(), 3u) << readFile(processorLog);
    std::vector<std::string> names;
    for (const fs::path& file : written())
        names.push_back(file.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"ADAMS_1_0001.jpg", "BAKER_1_0001.jpg", "CLARK_1_0001.jpg"}))
        << "each file named after its picture";
    if (std::system("command -v djpeg >/dev/null 2>&1") == 0)
        for (const fs::path& file : written()) {
            const std::string open = "djpeg '" + file.string() + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(open.c_str()), 0) << file << " opens as a JPEG";
        }
    // The log: its header, then a line for each picture written.
    const std::string log = readFile(yearbookFolder() / "Yearbook.read me");
    size_t lines = 0;
    for (char c : log)
        lines += c == '\r';
    EXPECT_EQ(lines, 4u) << log;
    EXPECT_EQ(log.rfind("File Name\t", 0), 0u) << log;
}

// The yearbook's road with the school's database: the station, its database loaded and confirmed, sends each
// yearbook picture with its customer's record; the processor names the file of a customer the database holds from
// the record's fields (first name, "-", the key), and keeps the picture's name for one it does not hold.
TEST_F(PrintRoad, AYearbookWithTheSchoolsDatabaseIsNamedFromTheCustomersFields) {
    const fs::path pictures = writeYearbookPictures({"ADAMS1_1.JPG", "BAKER1_1.JPG"});
    files::ScopedFolderRegistry registry(fTemp.path() / "folder-ids");
    {
        StationDemo demo({spool(), pictures, fTemp.path() / "Work"});
        demo.report = [](const std::string&) {};
        std::string failure;
        ASSERT_TRUE(demo.Prepare(&failure)) << failure;
        const std::vector<fs::path> resources = GetResourcesFolders();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        auto application = std::make_unique<TApplication>();
        {
            yearbooktest::SchoolDatabase database(fTemp.path() / "Databases", "ADAMS1\tAnn\tAdams\t7B\r");
            ASSERT_NE(database.Window(), nullptr);
            ASSERT_NE(database.Window()->GetDataList(), nullptr);
            ASSERT_EQ(demo.TakeSitting(10), 2);
            tDatabasePrefs& naming = *getMyDatabasePrefs();
            naming.nameByFields = 1;
            const SInt16 fields[4] = {3, 2, 1, 1}; // the first name, then the key
            std::memcpy(naming.nameField, fields, sizeof fields);
            std::memset(naming.namePart, 0, sizeof naming.namePart);
            naming.namePart[0][0] = 1;
            naming.namePart[0][1] = '-';
            int confirmed = 0;
            gApplication->PostCommand(new yearbooktest::TConfirmDatabase(&confirmed, 0));
            EXPECT_EQ(demo.CompileYearbook(true), 2u);
            EXPECT_EQ(confirmed, 1);
        }
        application.reset();
        SetResourcesFolders(resources);
        delete gProgressIndicator;
        gProgressIndicator = nullptr;
    }
    const fs::path printJobs = spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4");
    ASSERT_EQ(wholeFilesIn(printJobs).size(), 2u);

    const fs::path processorLog = fTemp.path() / "processor.log";
    const pid_t processor =
        start({(applications() / "Nelv-Processor.app/Contents/MacOS/Nelv-Processor").string()}, processorLog);
    ASSERT_GT(processor, 0);
    const auto names = [&] {
        std::vector<std::string> found;
        for (const fs::path& file : yearbookFiles())
            found.push_back(file.filename().string());
        return found;
    };
    EXPECT_TRUE(waitUntil([&] { return names().size() == 2 && wholeFilesIn(printJobs).empty(); }, 90s))
        << readFile(processorLog);
    EXPECT_EQ(finish(processor, true), 0) << readFile(processorLog);
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann-ADAMS1.jpg", "BAKER1_1_0001.jpg"})) << readFile(processorLog);
    // The log lists each file under its name.
    const std::string log = readFile(yearbookFolder() / "Yearbook.read me");
    std::vector<std::string> listed;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line, '\r');)
        listed.push_back(line.substr(0, line.find('\t')));
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"File Name", "Ann-ADAMS1.jpg", "BAKER1_1_0001.jpg"})) << log;
}

} // namespace print_road
