// The background job file: its bytes against the format's table, its temporary and final names, the priority
// date, the image copies, and that a writer killed at any moment never leaves a partial file under a final name.

#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/testing/SamplePictures.h"
#include "records/JobFileFormat.h"
#include "records/LayoutRecords.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/LayoutObjectLists.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/JobFileNames.h"
#include "station/printing/JobHeaderSettings.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "station/printing/TPrintView.h"
#include "station/printing/tests/PrintingTestSupport.h"
#include "widgets/TMyProgressIndicator.h"

#define NELV_JOB_WRITER_EXECUTABLE (nelvTestPath("NELV_JOB_WRITER_EXECUTABLE"))

#include <csignal>
#include <cstring>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<UInt8>;

struct Builder {
    Bytes b;
    Builder& u16(UInt16 v) { return raw({UInt8(v >> 8), UInt8(v)}); }
    Builder& u32(UInt32 v) { return raw({UInt8(v >> 24), UInt8(v >> 16), UInt8(v >> 8), UInt8(v)}); }
    Builder& f32(float v) {
        UInt32 bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Builder& byte(UInt8 v) { return raw({v}); }
    Builder& fill(size_t n, UInt8 v) {
        b.insert(b.end(), n, v);
        return *this;
    }
    Builder& str(const std::string& s) {
        byte(UInt8(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Builder& raw(std::initializer_list<UInt8> v) {
        b.insert(b.end(), v);
        return *this;
    }
    Builder& append(const Bytes& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
};

tNewCanvasSizesVersion14 canvasNamed(const char* name, SInt16 printMode) {
    tNewCanvasSizesVersion14 canvas{};
    canvas.inUse = 1;
    canvas.name[0] = UInt8(std::strlen(name));
    std::memcpy(canvas.name + 1, name, canvas.name[0]);
    canvas.tone = 1;
    canvas.color = 1;
    canvas.printMode = printMode;
    canvas.resolution = 300;
    return canvas;
}

TImageObject* frameAt(long left, long top, long width, long height) {
    TImageObject* frame = TImageObject::New(
        CLongRect_AC(LayoutFixed(left), LayoutFixed(top), LayoutFixed(left + width), LayoutFixed(top + height)));
    frame->SetConstants();
    return frame;
}

Bytes recordOf(TLayoutObject* object) {
    CBufferStream_AC stream;
    object->WriteToNew(&stream);
    return stream.GetBuffer();
}

// The settings part of a header with a pattern in every record, so that a field out of place shows.
tJobHeader settingsHeader(bool database) {
    tJobHeader h;
    h.printerKind = 1;
    h.canvasNumber = 3;
    h.printingOption = 6;
    h.printOptionByte = 1;
    h.colorCorrection.assign(176, 0xA1);
    h.quantity = 2;
    h.resizeOption1 = 2;
    h.resizeOption2 = 3;
    h.colorSyncPrefs.assign(kColorSyncPrefsSize, 0xC5);
    h.packageName = "Package";
    h.specialPrintToFile.assign(kSpecialPrintToFileSize, 0x5E);
    h.specialPrintToFile[kDatabaseFlagOffset] = 0;
    h.specialPrintToFile[kDatabaseFlagOffset + 1] = database ? 1 : 0;
    if (database) {
        h.databaseLabels.assign(kRecordStructSize, 0x1B);
        h.databaseValues.assign(kRecordStructSize, 0x2B);
    }
    h.matchRotation = 1;
    h.rotationForPrint = 2;
    h.cropWhere = 3;
    h.previewMode = 1;
    h.cropMode = 4;
    h.cropWidth = 5.5f;
    h.cropHeight = 3.5f;
    h.finalCropWhere = 6;
    h.sepiaColor.fill(0x11);
    h.outputOption = 7;
    h.oldTimePhoto.assign(kOldTimePhotoSize, 0x0D);
    return h;
}

class BackgroundJobTest : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        for (const char* name : {"Jobs", "Images", "Unknown", "Pictures"})
            std::filesystem::create_directories(spool() / name);
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(spool() / "Jobs", &v, &id);
        fContext.folders.vRefNum = v;
        fContext.folders.jobsDirID = id;
        folderID(spool() / "Images", &v, &id);
        fContext.folders.imagesDirID = id;
        folderID(spool() / "Unknown", &v, &id);
        fContext.folders.unknownJobsDirID = id;
        fContext.now = [] { return 1.8e9; };
        gCurNum = 1;
        gCurTotal = 0;
    }

    // Input pictures IMG_0001.JPG … with a few bytes each.
    tPageImageSource pictures(int count, std::vector<bool> marked = {}) {
        for (int i = 1; i <= count; ++i)
            filetest::writeFile(spool() / "Pictures" / name(i), "picture " + std::to_string(i));
        tPageImageSource source;
        source.count = [count] { return SInt16(count); };
        source.isMarked = [marked](SInt16 i) { return size_t(i) <= marked.size() && marked[size_t(i - 1)]; };
        source.isStatic = [](SInt16) { return false; };
        source.file = [this](SInt16 i) { return specIn(spool() / "Pictures", name(i)); };
        return source;
    }
    static std::string name(int i) {
        char text[32];
        std::snprintf(text, sizeof text, "IMG_%04d.JPG", i);
        return text;
    }
    std::vector<std::string> listing(const char* folder) {
        std::vector<std::string> names;
        // Sidecars and the file layer's own temporary files are hidden ("." names).
        for (auto& entry : std::filesystem::directory_iterator(spool() / folder))
            if (entry.path().filename().string()[0] != '.')
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    tJobContext fContext;
};

// The whole file, field by field, for a page of one image frame and one background colour: with and without the
// database blocks that the special print-to-file record's flag adds.
TEST_F(BackgroundJobTest, JobFileMatchesTheFormatTable) {
    for (bool database : {false, true}) {
        SCOPED_TRACE(database);
        tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(pictures(1));
        view.fPageWidth = 432;
        view.fPageHeight = 288;
        TImageObject* frame = frameAt(10, 10, 200, 100);
        view.AddObject(frame);
        view.AddObject(TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(432), LayoutFixed(288))));
        fContext.header = settingsHeader(database);
        fContext.currentPath = "/pics/IMG_0001.JPG";
        fContext.customerBuffer = {'c', 'u', 's', 't'};
        FSSpec copy = specIn(spool() / "Images", "IMG_0001.JPG");
        std::string last;
        bool failed = false;
        Bytes written = ComposeJobBytes(
            view, fContext, 1, [&](SInt16, FSSpec& c) { return c = copy, true; }, &last, &failed);

        Builder e;
        e.u16(47161).u16(1).u16(3).u16(6).byte(1).fill(176, 0xA1).u16(2).str("4x6").u32(288).u32(432).f32(6).f32(4);
        e.u16(300).byte(0).byte(1).u16(2).u16(3).fill(kColorSyncPrefsSize, 0xC5).str("Package");
        Bytes special = fContext.header.specialPrintToFile;
        e.append(special);
        if (database)
            e.fill(kRecordStructSize, 0x1B).fill(kRecordStructSize, 0x2B);
        e.str("Current").fill(31 - 7, 0).fill(32 + 2 + 4, 0).u16(0).u16(0).u16(0); // job information
        e.u16(1).u16(2).u16(3).u16(1).u16(4).f32(5.5f).f32(3.5f).u16(6).u16(1).fill(12, 0x11).u16(0).u16(7);
        e.str("").fill(kOldTimePhotoSize, 0x0D);
        e.byte(0); // no sub-job
        e.u32(2);  // the page's objects
        TImageObject expectedFrame(*frame);
        expectedFrame.fImageFile = copy;
        e.append(recordOf(&expectedFrame));
        e.append(recordOf(static_cast<TLayoutObject*>(view.Objects().At(2))));
        const std::string path = "/pics/IMG_0001.JPG";
        e.b.insert(e.b.end(), path.begin(), path.end());
        e.fill(1024 - path.size(), 0).append(special).raw({'c', 'u', 's', 't'}).fill(4092, 0);

        ASSERT_EQ(written.size(), e.b.size());
        for (size_t i = 0; i < written.size(); ++i)
            ASSERT_EQ(written[i], e.b[i]) << "byte " << i;
        // The trailer's path field starts with its characters (no length byte) and ends zero-terminated.
        EXPECT_FALSE(failed);
        EXPECT_EQ(last, "IMG_0001.JPG");
        // The records are framed as the layout file frames them.
        const size_t frameAtByte = e.b.size() - kJobTrailerSize - recordOf(&expectedFrame).size() -
                                   recordOf(static_cast<TLayoutObject*>(view.Objects().At(2))).size();
        EXPECT_EQ(LoadUInt32BE(&written[frameAtByte]), 1101u);
        EXPECT_EQ(LoadUInt32BE(&written[frameAtByte + 4]), UInt32(kImageObjectType));
        tJobFileSummary summary;
        ASSERT_EQ(ReadJobFileLayout(written.data(), written.size(), &summary), kJobFileRead);
        EXPECT_EQ(summary.imageNames, std::vector<std::string>{"IMG_0001.JPG"});
        EXPECT_EQ(summary.currentPath, "/pics/IMG_0001.JPG");
    }
}

TEST_F(BackgroundJobTest, TheTrailerPathIsNulTerminatedAndTheStringsCut) {
    // Fixing the trailer's path: the bytes start with the path itself, not a length byte.
    CBufferStream_AC stream;
    WriteJobTrailer(&stream, "/a", Bytes(kSpecialPrintToFileSize, 0), {});
    EXPECT_EQ(stream.GetBuffer()[0], '/');
    EXPECT_EQ(stream.GetBuffer()[2], 0);
    EXPECT_EQ(stream.GetBuffer().size(), size_t(kJobTrailerSize));
    // A 40-character canvas or package name is written as 31 characters behind the length byte.
    tJobHeader h = settingsHeader(false);
    h.canvasName = std::string(40, 'c');
    CBufferStream_AC header;
    WriteJobHeader(&header, h);
    EXPECT_EQ(header.GetBuffer()[9 + 176 + 2], 31);
    // A record of the wrong size never reaches the file.
    h.colorCorrection.resize(175);
    CBufferStream_AC refused;
    EXPECT_THROW(WriteJobHeader(&refused, h), CException_AC);
}

TEST_F(BackgroundJobTest, RecordSizesByPrinterKind) {
    struct Case {
        UInt16 kind;
        long color, media;
    } cases[] = {{1, 176, 0},    {5, 208, 0},     {8, 0, 0},        {9, 176, 134}, {11, 10296, 134},
                 {12, 282, 0},   {15, 380, 134},  {23, 10296, 148}, {25, 0, 130},  {28, 0, 130},
                 {30, 634, 134}, {45, 1308, 134}, {47, 10296, 134}, {48, 0, 0}};
    for (const Case& c : cases) {
        const tKindRecordSizes sizes = JobRecordSizesForKind(c.kind);
        EXPECT_EQ(sizes.colorCorrection, c.color) << c.kind;
        EXPECT_EQ(sizes.media, c.media) << c.kind;
    }
}

TEST_F(BackgroundJobTest, FinalNames) {
    const std::string roman = "\x80\x81\x82"; // Mac OS Roman letters that take two bytes each in UTF-8
    struct Case {
        SInt16 counter, mode;
        std::string picture, canvas;
        int attempt;
        std::string expected;
    } cases[] = {
        {7, 2, "IMG_0042.JPG", "4x6 Pair", 0, "007_IMG_0042.JPG_4x6 Pair"},
        {7, 2, "IMG_0042.JPG", "4x6 Pair", 1, "007_IMG_0042.JPG_4x6 Pair_1"},
        {7, 1, "IMG_0042.JPG", "4x6 Pair", 0, "IMG_0042.JPG_4x6 Pair"},
        {1234, 3, "a", "b", 500, "1234_a_b_500"},
        {1, 1, std::string("x\0y", 3), "c", 0, "x_y_c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobFinalName(c.counter, c.mode, c.picture, c.canvas, c.attempt), c.expected);
    // A slash in a name is one component on disk (':'), and a long name is cut in the picture's part only.
    EXPECT_EQ(files::MacNameToDiskName(JobFinalName(1, 1, "a/b", "c", 0)), "a:b_c");
    std::string longPicture;
    for (int i = 0; i < 100; ++i)
        longPicture += roman;
    const std::string name = JobFinalName(12, 2, longPicture, "Canvas 31 characters long.....", 17);
    EXPECT_LE(files::MacNameToDiskName(name).size(), kMaxDiskNameBytes);
    EXPECT_EQ(name.substr(0, 4), "012_");
    EXPECT_EQ(name.substr(name.size() - 34), "_Canvas 31 characters long....._17");
}

TEST_F(BackgroundJobTest, TemporaryNamesAndTheirLimit) {
    FSSpec spec{};
    ASSERT_EQ(MakeTemporaryJobSpec(fContext.folders.vRefNum, fContext.folders.jobsDirID, &spec, true), 0);
    EXPECT_EQ(filetest::nameOf(spec), "TempFile");
    filetest::writeFile(spool() / "Jobs" / "TempFile", "");
    ASSERT_EQ(MakeTemporaryJobSpec(fContext.folders.vRefNum, fContext.folders.jobsDirID, &spec, true), 0);
    EXPECT_EQ(filetest::nameOf(spec), "TempFile1");
    EXPECT_EQ(MakeTemporaryJobSpec(fContext.folders.vRefNum, fContext.folders.jobsDirID, &spec, false), -1);
    for (int i = 1; i <= 98; ++i)
        filetest::writeFile(spool() / "Jobs" / ("TempFile" + std::to_string(i)), "");
    EXPECT_EQ(MakeTemporaryJobSpec(fContext.folders.vRefNum, fContext.folders.jobsDirID, &spec, true), -1);
}

// Three frames showing the same picture: one copy, named by all three; the job is named after the picture and the
// canvas, and a priority job is back-dated by four hours.
TEST_F(BackgroundJobTest, WritesOneCopyPerPictureAndNamesThePriorityJob) {
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
    TPrintView view;
    view.SetCanvas(&canvas);
    tPageImageSource source = pictures(2);
    std::vector<SInt16> printed; // what the input handler is told was printed, frame by frame
    source.printed = [&](SInt16 i) { printed.push_back(i); };
    view.SetImageSource(source);
    view.fPageWidth = 432;
    view.fPageHeight = 288;
    for (int i = 0; i < 3; ++i)
        view.AddObject(frameAt(10 + 100 * i, 10, 90, 90));
    fContext.header = settingsHeader(false);
    fContext.priority = true;
    int told = 0;
    fContext.imageCopied = [&](const FSSpec& source) { return ++told, "/copied/" + filetest::nameOf(source); };
    filetest::writeFile(spool() / "Images" / "IMG_0002.JPG", "an older copy");
    tJobWritten written = WriteBackgroundJob(view, fContext, 2);
    ASSERT_EQ(written.result, noErr);
    EXPECT_EQ(written.copies.size(), 1u);
    EXPECT_EQ(listing("Images"), (std::vector<std::string>{"IMG_0002 copy.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(filetest::readFile(spool() / "Images" / "IMG_0002.JPG"), "an older copy");
    EXPECT_EQ(filetest::nameOf(written.job), "IMG_0002.JPG_4x6");
    const std::string bytes = filetest::readFile(spool() / "Jobs" / "IMG_0002.JPG_4x6");
    tJobFileSummary summary;
    ASSERT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary), kJobFileRead);
    EXPECT_EQ(summary.imageNames, std::vector<std::string>(3, "IMG_0002 copy.JPG"));
    EXPECT_EQ(summary.currentPath, "/copied/IMG_0002.JPG");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(printed, std::vector<SInt16>(3, 2));
    auto dates = files::GetFileDates(spool() / "Jobs" / "IMG_0002.JPG_4x6");
    ASSERT_TRUE(dates && dates->creation);
    EXPECT_NEAR(*dates->creation, 1.8e9 - 14400, 1);
    EXPECT_EQ(view.fJobCounter, 2);
    for (const std::string& n : listing("Jobs"))
        EXPECT_NE(n.rfind("TempFile", 0), 0u) << n;

    // The same page again takes the "_1" name; the first job is left as it was.
    tJobWritten second = WriteBackgroundJob(view, fContext, 2);
    ASSERT_EQ(second.result, noErr);
    EXPECT_EQ(filetest::nameOf(second.job), "IMG_0002.JPG_4x6_1");
    EXPECT_EQ(filetest::readFile(spool() / "Jobs" / "IMG_0002.JPG_4x6"), bytes);
}

// The customer a request prints for travels in the job information's second text, which the processor logs; cut
// between characters to the 31 bytes it holds. A job of a request without one, or of no request, carries none.
TEST_F(BackgroundJobTest, AJobCarriesTheCustomerOfItsRequest) {
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
    TPrintView view;
    view.SetCanvas(&canvas);
    view.SetImageSource(pictures(1));
    view.fPageWidth = 432;
    view.fPageHeight = 288;
    view.AddObject(frameAt(10, 10, 90, 90));
    fContext.header = settingsHeader(false);
    const auto customerOf = [&](const tJobWritten& written) {
        const std::string bytes = filetest::readFile(spool() / "Jobs" / filetest::nameOf(written.job));
        tJobFileSummary summary;
        EXPECT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary),
                  kJobFileRead);
        return std::string(reinterpret_cast<const char*>(summary.jobInfo.secondString + 1),
                           summary.jobInfo.secondString[0]);
    };
    // 28 letters and "é" then "ß": the "ß" would end past byte 31.
    const std::string longName = std::string(28, 'K') + "\xC3\xA9\xC3\x9F";
    struct Case {
        bool request;
        std::string customer, carried;
    } cases[] = {{false, "", ""}, {true, "", ""}, {true, "C-9", "C-9"}, {true, longName, longName.substr(0, 30)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer);
        std::unique_ptr<TGeneralPrintHandler> dispatcher;
        if (c.request) {
            dispatcher = std::make_unique<TGeneralPrintHandler>();
            dispatcher->SetCustomerID(CStr255_AC(c.customer));
        }
        const tJobWritten written = WriteBackgroundJob(view, fContext, 1);
        ASSERT_EQ(written.result, noErr);
        EXPECT_EQ(customerOf(written), c.carried);
    }
}

TEST_F(BackgroundJobTest, AllFinalNamesTakenDeletesTheTemporaryFile) {
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
    TPrintView view;
    view.SetCanvas(&canvas);
    view.SetImageSource(pictures(1));
    view.AddObject(frameAt(0, 0, 10, 10));
    fContext.header = settingsHeader(false);
    filetest::writeFile(spool() / "Jobs" / "IMG_0001.JPG_4x6", "");
    for (int i = 1; i <= 500; ++i)
        filetest::writeFile(spool() / "Jobs" / ("IMG_0001.JPG_4x6_" + std::to_string(i)), "");
    tJobWritten written = WriteBackgroundJob(view, fContext, 1);
    EXPECT_NE(written.result, noErr);
    EXPECT_FALSE(std::filesystem::exists(spool() / "Jobs" / "TempFile"));
    EXPECT_EQ(listing("Jobs").size(), 501u);
    EXPECT_EQ(messages().back(), "SaveJobFile: Unable to write to job file name to disk!!!");
    EXPECT_EQ(view.fJobCounter, 2);
}

TEST_F(BackgroundJobTest, AFailedCopyParksTheJobUnderItsTemporaryName) {
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 3);
    TPrintView view;
    view.SetCanvas(&canvas);
    tPageImageSource source = pictures(2);
    std::filesystem::remove(spool() / "Pictures" / name(2));
    view.SetImageSource(source);
    view.AddObject(frameAt(0, 0, 10, 10));
    view.AddObject(frameAt(20, 0, 10, 10));
    fContext.header = settingsHeader(false);
    tJobWritten written = WriteBackgroundJob(view, fContext, 1);
    EXPECT_TRUE(written.parked);
    EXPECT_NE(written.result, noErr);
    EXPECT_EQ(listing("Unknown"), std::vector<std::string>{"TempFile"});
    EXPECT_TRUE(listing("Jobs").empty());
    EXPECT_EQ(listing("Images"), std::vector<std::string>{"IMG_0001.JPG"}); // a parked job keeps its copies
}

// A writer killed at random moments (a program of its own, started and killed with SIGKILL): every file under a
// final name is a whole job, and only "TempFile" names can hold a partial one.
TEST_F(BackgroundJobTest, AKilledWriterNeverLeavesAPartialJobUnderAFinalName) {
    pictures(4);
    const std::string registry = files::FolderRegistryFile().string();
    std::mt19937 random(65);
    int kills = 0;
    size_t named = 0;
    // Twelve writers killed at random moments, then one killed only once it has named a job: how far a writer gets
    // in a given time depends on the machine's speed, so only the last one shows for certain that it names jobs.
    const auto namesAJob = [this] {
        for (const std::string& n : listing("Jobs"))
            if (n.rfind("TempFile", 0) != 0)
                return true;
        return false;
    };
    for (int round = 0; round < 13; ++round) {
        const bool lastRound = round == 12;
        const std::string run = std::to_string(round + 1);
        std::vector<std::string> arguments = {NELV_JOB_WRITER_EXECUTABLE,
                                              registry,
                                              (spool() / "Jobs").string(),
                                              (spool() / "Images").string(),
                                              (spool() / "Unknown").string(),
                                              (spool() / "Pictures").string(),
                                              run};
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (lastRound) {
            // Bounded generously: a writer that never names a job fails the check below.
            for (int waited = 0; waited < 1200 && !namesAJob(); ++waited)
                usleep(50000);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        } else {
            usleep(useconds_t(std::uniform_int_distribution<int>(20000, 120000)(random)));
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            kills += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
        }
        named = 0;
        for (const std::string& n : listing("Jobs")) {
            if (n.rfind("TempFile", 0) == 0)
                continue;
            ++named;
            const std::string bytes = filetest::readFile(spool() / "Jobs" / n);
            EXPECT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), nullptr),
                      kJobFileRead)
                << n;
        }
    }
    EXPECT_EQ(kills, 12);
    EXPECT_GT(named, 0u); // the writer got as far as naming jobs
}

// What the page loop shows in the progress window.
class RecordingProgress : public TMyProgressIndicator {
public:
    void Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32) override {
        events.push_back("start " + std::to_string(max) + " " + std::to_string(windowID) + " " + title.ToString());
    }
    bool Continue(long count) override {
        advanced += count;
        return false;
    }
    void Stop() override { events.push_back("stop"); }
    void SetStatus(const CStr255_AC& text) override {
        if (events.empty() || events.back() != text.ToString())
            events.push_back(text.ToString());
    }
    std::vector<std::string> events;
    long advanced = 0;
};

// The page loop: an "all images" canvas of 4 frames over 10 pictures with the multi-page option writes 3 jobs,
// numbered by the job counter, the third one's last two frames naming "No File"; the processor is started.
TEST_F(BackgroundJobTest, PageLoopWritesOneJobPerPage) {
    std::filesystem::create_directories(tree() / "Templates");
    StationFolderReaders readers;
    readers.applicationFolder = [this] { return specIn(tree(), ""); };
    readers.templatesFolder = [this] {
        FSSpec folder{};
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(tree() / "Templates", &v, &id);
        folder.vRefNum = v;
        folder.parID = id;
        return folder;
    };
    InstallStationFolderReaders(readers);
    int launches = 0;
    PrintServerLaunchCalls launch;
    launch.processorRunning = [] { return false; };
    launch.launchApplication = [&](const FSSpec&, bool, bool) { return ++launches, OSErr(noErr); };
    InstallPrintServerLaunchCalls(launch);
    CList_AC objects;
    for (int i = 0; i < 4; ++i)
        objects.InsertLast(frameAt(10 + 60 * i, 10, 50, 50));
    tLayoutPage page;
    page.pageWidth = 432;
    page.pageHeight = 288;
    page.widthInches = 6;
    page.heightInches = 4;
    CBufferStream_AC stream;
    WriteLayoutFile(&stream, page, objects);
    DeleteLayoutObjectList(&objects);
    filetest::writeFile(tree() / "Templates" / "four",
                        std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()));

    tNewCanvasSizesVersion14 canvas = canvasNamed("Sheet", 3);
    canvas.page = 1; // the multi-page option
    filetest::setName(canvas.templateFile, "four");
    std::unique_ptr<TNelvPrintHandler> handler(CreatePrintHandler(1, &canvas));
    tJobContext context;
    context.header = settingsHeader(false);
    RecordingProgress progress;
    TMyProgressIndicator* kept = gProgressIndicator;
    gProgressIndicator = &progress;
    EXPECT_EQ(handler->CreateJobFile4BackgroundPrinting(5, false, true, pictures(10), context), noErr);
    gProgressIndicator = kept;
    // One window for the three pages: each object written, each picture's copy announced, closed at the end.
    std::vector<std::string> expected{"start 4 9002 Preparing For Background Printing"};
    for (int picture = 0; picture < 10; ++picture) {
        expected.push_back("Writing Object");
        expected.push_back("Copying Image");
    }
    expected.insert(expected.end(), {"Writing Object", "stop"}); // the third page's last frame has no picture
    EXPECT_EQ(progress.events, expected);
    EXPECT_EQ(progress.advanced, 12);
    const std::vector<std::string> jobs = listing("PRINT JOBS FOLDER \xC6\x92");
    ASSERT_EQ(jobs,
              (std::vector<std::string>{"001_IMG_0004.JPG_Sheet", "002_IMG_0008.JPG_Sheet", "003_IMG_0010.JPG_Sheet"}));
    const std::string third = filetest::readFile(spool() / "PRINT JOBS FOLDER \xC6\x92" / jobs[2]);
    tJobFileSummary summary;
    ASSERT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(third.data()), third.size(), &summary), kJobFileRead);
    EXPECT_EQ(summary.imageNames, (std::vector<std::string>{"IMG_0009.JPG", "IMG_0010.JPG", "No File", "No File"}));
    EXPECT_EQ(listing("IMAGES FOLDER \xC6\x92").size(), 10u);
    EXPECT_EQ(launches, 1);
    ResetPrintServerLaunchCalls();
    ResetStationFolderReaders();
}

// A job for the system print dialog (kind 8) carries no colour or media bytes; the dialog's settings record is
// resource 'PRNT' 128 "PrintRec" of the job file, named with it. Other kinds carry none.
TEST_F(BackgroundJobTest, ASystemPrintJobCarriesThePrintRecordAsAResource) {
    const Bytes record = {'p', 'r', 'i', 'n', 't', 0, 1, 2, 3};
    for (UInt16 kind : {UInt16(8), UInt16(1)}) {
        SCOPED_TRACE(kind);
        tNewCanvasSizesVersion14 canvas = canvasNamed(kind == 8 ? "Letter" : "4x6", 1);
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(pictures(1));
        view.AddObject(frameAt(0, 0, 10, 10));
        fContext.header = settingsHeader(false);
        fContext.header.printerKind = kind;
        fContext.header.colorCorrection.assign(size_t(JobRecordSizesForKind(kind).colorCorrection), 0xA1);
        fContext.printRecord = record;
        tJobWritten written = WriteBackgroundJob(view, fContext, 1);
        ASSERT_EQ(written.result, noErr);
        const std::string bytes = filetest::readFile(*files::SpecPath(written.job));
        tJobFileSummary summary;
        ASSERT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary),
                  kJobFileRead);
        EXPECT_EQ(summary.printerKind, kind);
        const SInt16 ref = FSpOpenResFile(&written.job, fsRdPerm);
        if (kind != 8) {
            EXPECT_EQ(ref, -1) << "no resource fork";
            continue;
        }
        ASSERT_NE(ref, -1);
        Handle stored = Get1Resource(kPrintRecordType, kPrintRecordID);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(Bytes(reinterpret_cast<const UInt8*>(*stored),
                        reinterpret_cast<const UInt8*>(*stored) + GetHandleSize(stored)),
                  record);
        SInt16 id = 0;
        ResType type = 0;
        Str255 name{};
        GetResInfo(stored, &id, &type, name);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "PrintRec");
        CloseResFile(ref);
        // The same record read back as the handler reads the one saved in the preference file.
        EXPECT_EQ(ReadSavedPrintRecord(written.job), record);
    }
    EXPECT_TRUE(ReadSavedPrintRecord(specIn(spool() / "Pictures", name(1))).empty());
}

// The job's file preview, which the processor's job list shows: a 'pnot' id 0 whose word at byte 10 names a 'PICT'
// of the job's resource fork, the page's first picture reduced.
TEST_F(BackgroundJobTest, AJobCarriesThePreviewOfItsFirstPicture) {
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
    TPrintView view;
    view.SetCanvas(&canvas);
    view.SetImageSource(pictures(2));
    // The first picture a real one, 48 by 32 pixels.
    const std::vector<unsigned char> jpeg = testing_support::EncodeGrayJPEG(48, 32);
    filetest::writeFile(spool() / "Pictures" / name(1), std::string(jpeg.begin(), jpeg.end()));
    view.fPageWidth = 432;
    view.fPageHeight = 288;
    view.AddObject(frameAt(10, 10, 90, 90));
    fContext.header = settingsHeader(false);
    tJobWritten written = WriteBackgroundJob(view, fContext, 1);
    ASSERT_EQ(written.result, noErr);
    const SInt16 saved = CurResFile();
    const SInt16 ref = FSpOpenResFile(&written.job, fsRdPerm);
    ASSERT_NE(ref, -1);
    Handle note = Get1Resource(FOUR_CHAR_CODE("pnot"), 0);
    ASSERT_NE(note, nullptr);
    ASSERT_GE(GetHandleSize(note), 12);
    const auto* bytes = reinterpret_cast<const UInt8*>(*note);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 6), 4), "PICT");
    const SInt16 id = SInt16(bytes[10] << 8 | bytes[11]);
    Handle picture = Get1Resource(FOUR_CHAR_CODE("PICT"), id);
    ASSERT_NE(picture, nullptr);
    GWorldPtr shown = PicHandleToOffscreen(reinterpret_cast<PicHandle>(picture));
    ASSERT_NE(shown, nullptr);
    const Rect bounds = myGetPortRect(shown);
    ASSERT_GT(bounds.bottom - bounds.top, 0);
    EXPECT_NEAR(double(bounds.right - bounds.left) / double(bounds.bottom - bounds.top), 1.5, 0.05)
        << "the picture's proportions";
    myDisposeGWorld(shown, false);
    CloseResFile(ref);
    UseResFile(saved);
}

// Pages of nodes: a node's entry carries the entries of its own layout, its frames naming the copy of the node's
// picture (each picture copied once, whether a frame or a node shows it); a node without a picture carries an
// empty list. In print mode 2 a node of an image-number group shows the group's marked picture of its page.
class NodeJobTest : public BackgroundJobTest {
protected:
    void SetUp() override {
        BackgroundJobTest::SetUp();
        std::filesystem::create_directories(tree() / "Nodes");
        StationFolderReaders readers;
        readers.nodesFolder = [this] {
            FSSpec folder{};
            SInt16 v = 0;
            SInt32 id = 0;
            folderID(tree() / "Nodes", &v, &id);
            folder.vRefNum = v;
            folder.parID = id;
            return folder;
        };
        InstallStationFolderReaders(readers);
        // The station binds a node's frames to the job's picture through the calls its program installs.
        NodeJobCalls calls;
        calls.bindPicture = [](TImageObject& frame, const FSSpec& file, SInt16, bool) { frame.fImageFile = file; };
        InstallNodeJobCalls(calls);
        // The node: a background colour and two frames, 2 by 3 inches.
        CList_AC objects;
        objects.InsertLast(TBackColorObject::New(CLongRect_AC(0, 0, LayoutFixed(144), LayoutFixed(216))));
        objects.InsertLast(frameAt(10, 10, 124, 100));
        objects.InsertLast(frameAt(10, 120, 124, 80));
        writeNodeFile("Wallet", objects);
    }
    // A node file of 2 by 3 inches holding the objects; the list is emptied.
    void writeNodeFile(const char* name, CList_AC& objects) {
        tLayoutPage page;
        page.pageWidth = 144;
        page.pageHeight = 216;
        page.widthInches = 2;
        page.heightInches = 3;
        CBufferStream_AC stream;
        WriteLayoutFile(&stream, page, objects);
        DeleteLayoutObjectList(&objects);
        filetest::writeFile(tree() / "Nodes" / name, std::string(stream.GetBuffer().begin(), stream.GetBuffer().end()));
    }
    void TearDown() override {
        InstallNodeJobCalls({});
        ResetStationFolderReaders();
        BackgroundJobTest::TearDown();
    }
    TNodeViewObject* nodeAt(long left, SInt16 group, const char* file = "Wallet") {
        auto* node = new TNodeViewObject;
        node->INodeViewObject(CLongRect_AC(LayoutFixed(left), 0, LayoutFixed(left + 144), LayoutFixed(216)),
                              specIn(tree() / "Nodes", file), nullptr);
        node->fImageNumber = group;
        return node;
    }
    tJobFileSummary summaryOf(const tJobWritten& written) {
        const std::string bytes = filetest::readFile(*files::SpecPath(written.job));
        tJobFileSummary summary;
        EXPECT_EQ(ReadJobFileLayout(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), &summary),
                  kJobFileRead);
        return summary;
    }
};

TEST_F(NodeJobTest, ANodeCarriesItsLayoutWithThePicturesCopy) {
    struct Case {
        SInt16 printMode, firstImage;
        std::vector<std::string> copies, frames, nodeFrames;
        bool secondNodeEmpty;
    } cases[] = {
        // The selected picture everywhere: one copy for both nodes and the frame.
        {1, 1, {"IMG_0001.JPG"}, {"IMG_0001.JPG"}, std::vector<std::string>(4, "IMG_0001.JPG"), false},
        // All pictures from the second on: the list has ended when the second node comes.
        {3, 2, {"IMG_0002.JPG", "IMG_0003.JPG"}, {"IMG_0003.JPG"}, {"IMG_0002.JPG", "IMG_0002.JPG"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printMode);
        for (const std::string& n : listing("Images"))
            std::filesystem::remove(spool() / "Images" / n);
        tNewCanvasSizesVersion14 canvas = canvasNamed("Wallets", c.printMode);
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(pictures(3));
        view.fPageWidth = 432;
        view.fPageHeight = 288;
        view.AddObject(nodeAt(0, 0));
        view.AddObject(frameAt(150, 10, 100, 100));
        view.AddObject(nodeAt(288, 0));
        fContext.header = settingsHeader(false);
        tJobWritten written = WriteBackgroundJob(view, fContext, c.firstImage);
        ASSERT_EQ(written.result, noErr);
        EXPECT_EQ(listing("Images"), c.copies);
        tJobFileSummary summary = summaryOf(written);
        EXPECT_EQ(summary.objectTypes, (std::vector<OSType>{kNodeObjectType, kImageObjectType, kNodeObjectType}));
        EXPECT_EQ(summary.imageNames, c.frames);
        EXPECT_EQ(summary.nodeImageNames, c.nodeFrames);

        // The bytes of each node: its record, the count of its layout's objects, their entries (the background
        // colour first); a node without a picture has its record and an empty list.
        const std::string bytes = filetest::readFile(*files::SpecPath(written.job));
        const std::string node = std::string("\x00\x00\x04\x4D", 4) + "node";
        const auto* b = reinterpret_cast<const UInt8*>(bytes.data());
        size_t at = bytes.find(node);
        for (bool empty : {false, c.secondNodeEmpty}) {
            ASSERT_NE(at, std::string::npos);
            const size_t list = at + kRecordFrameSize + LoadUInt32BE(b + at + 40);
            EXPECT_EQ(LoadUInt32BE(b + list), empty ? 0u : 3u);
            if (!empty) {
                EXPECT_EQ(LoadUInt32BE(b + list + 4 + 4), UInt32(kBackColorObjectType));
            }
            at = bytes.find(node, at + 1);
        }
    }
}

// A node whose file holds nodes: each inner node is written with the objects of its own file, so that the job
// reads back whole however deep they are nested. A node file that includes itself, directly or through another,
// is written once: the repeated node carries an empty list and the job stays readable.
TEST_F(NodeJobTest, NodesInsideNodesAreWrittenWithTheirOwnFilesObjects) {
    struct File {
        const char* name;
        std::vector<const char*> nodes; // the node files its nodes show, after one frame of its own
    };
    struct Case {
        const char* label;
        std::vector<File> files;
        size_t nodeFrames;     // the frames written inside the page's node, at any depth
        size_t emptyNodes = 0; // nodes written with an empty list (repeats)
    } cases[] = {
        {"node in node", {{"Outer", {"Wallet"}}}, 1 + 2},
        {"three deep", {{"Outer", {"Middle"}}, {"Middle", {"Wallet", "Wallet"}}}, 1 + 1 + 2 * 2},
        {"includes itself", {{"Outer", {"Outer"}}}, 1, 1},
        {"includes itself through another", {{"Outer", {"Middle"}}, {"Middle", {"Outer"}}}, 1 + 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& n : listing("Images"))
            std::filesystem::remove(spool() / "Images" / n);
        for (const File& file : c.files) {
            CList_AC objects;
            objects.InsertLast(frameAt(0, 0, 72, 72));
            for (const char* inner : file.nodes)
                objects.InsertLast(nodeAt(0, 0, inner));
            writeNodeFile(file.name, objects);
        }
        tNewCanvasSizesVersion14 canvas = canvasNamed("Wallets", 1);
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(pictures(1));
        view.fPageWidth = 432;
        view.fPageHeight = 288;
        view.AddObject(nodeAt(0, 0, "Outer"));
        fContext.header = settingsHeader(false);
        tJobWritten written = WriteBackgroundJob(view, fContext, 1);
        ASSERT_EQ(written.result, noErr);
        tJobFileSummary summary = summaryOf(written);
        EXPECT_EQ(summary.objectTypes, std::vector<OSType>{kNodeObjectType});
        EXPECT_EQ(summary.nodeImageNames, std::vector<std::string>(c.nodeFrames, "IMG_0001.JPG"));

        const std::string bytes = filetest::readFile(*files::SpecPath(written.job));
        const std::string node = std::string("\x00\x00\x04\x4D", 4) + "node";
        const auto* b = reinterpret_cast<const UInt8*>(bytes.data());
        size_t empty = 0;
        for (size_t at = bytes.find(node); at != std::string::npos; at = bytes.find(node, at + 1))
            empty += LoadUInt32BE(b + at + kRecordFrameSize + LoadUInt32BE(b + at + 40)) == 0 ? 1 : 0;
        EXPECT_EQ(empty, c.emptyNodes);
    }
}

TEST_F(NodeJobTest, NodesOfMarkedImageGroupsShowTheirGroupsPicture) {
    // Marked pictures 2, 4, 5 and 7; nodes of groups 1, 1 and 2: two groups per page.
    tNewCanvasSizesVersion14 canvas = canvasNamed("Groups", 2);
    TPrintView view;
    view.SetCanvas(&canvas);
    view.SetImageSource(pictures(7, {false, true, false, true, true, false, true}));
    view.fPageWidth = 432;
    view.fPageHeight = 288;
    view.AddObject(nodeAt(0, 1));
    view.AddObject(nodeAt(144, 1));
    view.AddObject(nodeAt(288, 2));
    EXPECT_TRUE(view.IsSpecialMarkedLayout());
    EXPECT_EQ(view.SpecialCountImageObjects(), 2);
    EXPECT_EQ(view.GetNumberOfDifferentMarkedImageNumberNodes(), 2);
    EXPECT_EQ(view.GetTotalNumberOfPagesNew(), 2);
    struct Page {
        SInt16 index;
        std::vector<std::string> pictures; // per node (each node has two frames)
    } pages[] = {{1, {"IMG_0002.JPG", "IMG_0002.JPG", "IMG_0004.JPG"}},
                 {2, {"IMG_0005.JPG", "IMG_0005.JPG", "IMG_0007.JPG"}},
                 {3, {"", "", ""}}}; // beyond the marked pictures: no picture, empty lists
    for (const Page& page : pages) {
        SCOPED_TRACE(page.index);
        view.fPageIndex = page.index;
        fContext.header = settingsHeader(false);
        tJobWritten written = WriteBackgroundJob(view, fContext, 1);
        ASSERT_EQ(written.result, noErr);
        std::vector<std::string> expected;
        for (const std::string& picture : page.pictures)
            if (!picture.empty())
                expected.insert(expected.end(), 2, picture);
        EXPECT_EQ(summaryOf(written).nodeImageNames, expected);
    }
    // A page without groups counts no group pictures.
    TPrintView plain;
    plain.AddObject(nodeAt(0, 0));
    EXPECT_FALSE(plain.IsSpecialMarkedLayout());
    EXPECT_EQ(plain.SpecialCountImageObjects(), 0);
}

TEST_F(BackgroundJobTest, DispatcherSlotsAreFilled) {
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    ASSERT_TRUE(calls.canMakePrintHandler && calls.writeBackgroundJob && calls.printInForeground);
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
    tCanvasPrintJob job{};
    job.canvas = &canvas;
    job.kind = 1;
    EXPECT_TRUE(calls.canMakePrintHandler(job));
    job.kind = 19;
    EXPECT_FALSE(calls.canMakePrintHandler(job));
    EXPECT_NE(calls.writeBackgroundJob(job), noErr);
}

// The settings part taken from the station's settings has every record at its format's size for every kind.
TEST_F(BackgroundJobTest, SettingsHeaderFitsTheFormatForEveryKind) {
    tNewCanvasSizesVersion14 canvas = canvasNamed("4x6", 1);
    for (tPrinterType kind = 0; kind <= kMaxPrinterType; ++kind) {
        tJobHeader header;
        FillJobHeaderSettings(kind, canvas, header);
        CBufferStream_AC stream;
        EXPECT_NO_THROW(WriteJobHeader(&stream, header)) << kind;
        EXPECT_EQ(header.printerKind, kind);
    }
}

} // namespace
