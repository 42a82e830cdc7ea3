// The station's print road end to end: a sitting taken from a folder of pictures through the hot-folder input, a
// package of two canvases printed on a photo printer through the print dispatcher as the preview window asks for
// it, and what lands in the spool folder: the job files under their final names, the image copies, and the jobs
// read back whole. Then the demonstration program itself, run once as a process.
#include "station/demo/StationDemo.h"
#include "cmake/TestPaths.h"
#include "platform/files/Files.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "records/JobFileFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

#define NELV_STATION_DEMO_EXECUTABLE (nelvTestPath("NELV_STATION_DEMO_EXECUTABLE"))

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures IMG_0001.JPG … of different sizes, written an hour ago (settled: taken at the first look).
void writePictures(const fs::path& folder, int count) {
    fs::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
        const std::vector<unsigned char> bytes = testing_support::EncodeGrayJPEG(32 + 8 * i, 24);
        const fs::path file = folder / ("IMG_000" + std::to_string(i) + ".JPG");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
}

tJobFileSummary readJob(const fs::path& file, SInt16* result) {
    const std::string bytes = readFile(file);
    tJobFileSummary summary;
    *result = ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary);
    return summary;
}

class StationPrintRoad : public ::testing::Test {
protected:
    StationPrintRoad() : fRegistry(fTemp.path() / "registry") {
        writePictures(pictures(), 3);
        for (int i = 1; i <= 3; ++i)
            fOriginals.push_back(readFile(pictures() / ("IMG_000" + std::to_string(i) + ".JPG")));
    }
    fs::path pictures() const { return fTemp.path() / "Pictures"; }
    fs::path spool() const { return fTemp.path() / "Spool"; }
    fs::path work() const { return fTemp.path() / "Work"; }

    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    ScopedScriptedAlerts fAlerts;
    std::vector<std::string> fOriginals;
};

// The package of the "4x6 Pair" (print mode 1: the selected picture in both frames, once) and the "4x6 Trio"
// (print mode 3: all pictures in turn, twice) on a Sony UP-D8800.
TEST_F(StationPrintRoad, APackagePrintedFromThePreviewLeavesWholeJobsAndTheirCopiesInTheSpoolFolder) {
    StationDemo demo({spool(), pictures(), work()});
    std::vector<std::string> said;
    demo.report = [&](const std::string& line) { said.push_back(line); };
    std::string failure;
    ASSERT_TRUE(demo.Prepare(&failure)) << failure;
    ASSERT_EQ(demo.TakeSitting(10), 3);
    // The sitting folder holds the copies of the pictures; the pictures folder is left as it was.
    EXPECT_EQ(StationDemo::FilesIn(demo.SittingFolder()), (Names{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(readFile(demo.SittingFolder() / ("IMG_000" + std::to_string(i) + ".JPG")), fOriginals[size_t(i - 1)]);

    ASSERT_EQ(demo.PrintPackage(), 0);

    // One job per canvas under its final name, nothing left under a temporary one (hidden sidecars aside).
    const fs::path jobs = demo.PrintJobsFolder();
    EXPECT_EQ(StationDemo::FilesIn(jobs), (Names{"001_IMG_0003.JPG_4x6 Trio", "IMG_0001.JPG_4x6 Pair"}));
    for (const auto& entry : fs::directory_iterator(jobs))
        EXPECT_EQ(entry.path().filename().string().find("TempFile"), std::string::npos) << entry.path();
    // Each job has its own copy of each picture it shows: the pair's one picture, the trio's three.
    EXPECT_EQ(StationDemo::FilesIn(demo.ImagesFolder()),
              (Names{"IMG_0001 copy.JPG", "IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    EXPECT_EQ(readFile(demo.ImagesFolder() / "IMG_0001 copy.JPG"), fOriginals[0]);
    EXPECT_EQ(readFile(demo.ImagesFolder() / "IMG_0003.JPG"), fOriginals[2]);

    struct Expected {
        const char* job;
        const char* canvas;
        UInt16 quantity;
        std::vector<OSType> objects;
        Names images;
    };
    const OSType back = FOUR_CHAR_CODE("bkco"), image = FOUR_CHAR_CODE("imag"), text = FOUR_CHAR_CODE("text");
    const Expected expected[] = {
        {"IMG_0001.JPG_4x6 Pair", "4x6 Pair", 1, {back, image, image}, {"IMG_0001.JPG", "IMG_0001.JPG"}},
        {"001_IMG_0003.JPG_4x6 Trio",
         "4x6 Trio",
         2,
         {back, image, image, image, text},
         {"IMG_0001 copy.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.job);
        SInt16 result = -1;
        const tJobFileSummary summary = readJob(jobs / e.job, &result);
        ASSERT_EQ(result, kJobFileRead);
        EXPECT_EQ(summary.printerKind, kStationDemoPrinterKind);
        EXPECT_EQ(summary.quantity, e.quantity);
        EXPECT_EQ(summary.canvasName, e.canvas);
        EXPECT_EQ(summary.packageName, kDemoPackageName);
        EXPECT_FALSE(summary.hasSubJob);
        EXPECT_EQ(summary.pageObjects, e.objects.size());
        EXPECT_EQ(summary.objectTypes, e.objects);
        EXPECT_EQ(summary.imageNames, e.images);
        // The trailer names the source of the picture copied last, in the sitting folder.
        EXPECT_NE(summary.currentPath.find("IMG_000"), std::string::npos) << summary.currentPath;
    }
    // The processor's start was asked for by the first job; for the second it runs already.
    EXPECT_EQ(demo.ProcessorLaunchRequests(), 1);
    for (const AlertRequest& request : fAlerts->requests())
        ADD_FAILURE() << "shown: " << request.message;
}

// A canvas printed from the preview with the second picture selected: one job, one copy, the processor asked once.
TEST_F(StationPrintRoad, ACanvasPrintedFromThePreviewLeavesOneJob) {
    StationDemo demo({spool(), pictures(), work()});
    demo.report = [](const std::string&) {};
    std::string failure;
    ASSERT_TRUE(demo.Prepare(&failure)) << failure;
    ASSERT_EQ(demo.TakeSitting(10), 3);
    ASSERT_EQ(demo.PrintCanvas(1, 2), 0);
    EXPECT_EQ(StationDemo::FilesIn(demo.PrintJobsFolder()), Names{"IMG_0002.JPG_4x6 Pair"});
    EXPECT_EQ(StationDemo::FilesIn(demo.ImagesFolder()), Names{"IMG_0002.JPG"});
    SInt16 result = -1;
    const tJobFileSummary summary = readJob(demo.PrintJobsFolder() / "IMG_0002.JPG_4x6 Pair", &result);
    ASSERT_EQ(result, kJobFileRead);
    EXPECT_EQ(summary.quantity, 1);
    EXPECT_EQ(summary.packageName, "");
    EXPECT_EQ(summary.imageNames, (Names{"IMG_0002.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(demo.ProcessorLaunchRequests(), 1);
    for (const AlertRequest& request : fAlerts->requests())
        ADD_FAILURE() << "shown: " << request.message;
}

// The pair canvas on print-to-file set 1: a background job of the set's kind for the processor to write as files.
TEST_F(StationPrintRoad, ACanvasPrintedOnAPrintToFileSetLeavesOneJobOfTheSetsKind) {
    StationDemo demo({spool(), pictures(), work()});
    demo.report = [](const std::string&) {};
    std::string failure;
    ASSERT_TRUE(demo.Prepare(&failure)) << failure;
    ASSERT_EQ(demo.TakeSitting(10), 3);
    ASSERT_EQ(demo.PrintToFileSet(1), 0);
    EXPECT_EQ(StationDemo::FilesIn(demo.PrintJobsFolder()), Names{"IMG_0001.JPG_4x6 Pair"});
    SInt16 result = -1;
    const tJobFileSummary summary = readJob(demo.PrintJobsFolder() / "IMG_0001.JPG_4x6 Pair", &result);
    ASSERT_EQ(result, kJobFileRead);
    EXPECT_EQ(summary.printerKind, kStationDemoUploadKind);
    EXPECT_EQ(summary.canvasName, kDemoPairCanvas);
    EXPECT_EQ(summary.imageNames, (Names{"IMG_0001.JPG", "IMG_0001.JPG"}));
    EXPECT_EQ(demo.ProcessorLaunchRequests(), 1);
    for (const AlertRequest& request : fAlerts->requests())
        ADD_FAILURE() << "shown: " << request.message;
}

// The program, run once on its own folders: it ends with 0, says what it did and leaves the jobs.
TEST_F(StationPrintRoad, TheDemonstrationProgramLeavesTheJobFilesAndSaysSo) {
    for (const char* folder : {"home", "config", "data", "run"})
        fs::create_directories(fTemp.path() / folder);
    std::vector<std::string> env = {"HOME=" + (fTemp.path() / "home").string(),
                                    "XDG_CONFIG_HOME=" + (fTemp.path() / "config").string(),
                                    "XDG_DATA_HOME=" + (fTemp.path() / "data").string(),
                                    "XDG_RUNTIME_DIR=" + (fTemp.path() / "run").string(),
                                    "NELV_FOLDER_REGISTRY=" + (fTemp.path() / "folder-ids").string(),
                                    "NELV_PRESENTER=headless",
                                    "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = {NELV_STATION_DEMO_EXECUTABLE, spool().string(), pictures().string(),
                                          work().string()};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path log = fTemp.path() / "demo.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(started, 0) << argv[0];
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string output = readFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    const fs::path jobs = spool() / files::MacNameToDiskName("PRINT JOBS FOLDER \xC4");
    EXPECT_EQ(StationDemo::FilesIn(jobs), (Names{"001_IMG_0003.JPG_4x6 Trio", "IMG_0001.JPG_4x6 Pair"}));
    EXPECT_NE(output.find("job file: IMG_0001.JPG_4x6 Pair"), std::string::npos) << output;
    EXPECT_NE(output.find("3 of 3 pictures taken"), std::string::npos) << output;
    EXPECT_NE(output.find("Asked to start the print processor"), std::string::npos) << output;
    EXPECT_EQ(StationDemo::FilesIn(pictures()).size(), 3u);
}

} // namespace
