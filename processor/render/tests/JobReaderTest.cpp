// The job file reader against jobs made with the station's own writer and format codecs: the header read back field
// by field, the records by printer kind, the object entries (unknown, oversized, keyed, nested), the sub-job and
// attribute values, and the refusals: a wrong version, a damaged or cut file, counts that cannot be a job's, names
// that would leave the images folder, a print-to-file set that does not exist.
#include "foundation/StringUtils.h"
#include "platform/carbon/Endian.h"
#include "processor/render/TBGPrintView.h"
#include "processor/render/TSpoolerPrintView.h"
#include "processor/render/tests/RenderTestSupport.h"
#include "records/ChromaKeySettingsRecord.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TTextObject.h"

#include <memory>

using namespace rendertest;
// The reader is exercised through the renderer, the view the processor makes for every job.
using TBGPrintView = processor::TSpoolerPrintView;

namespace {

Bytes imageEntry(const std::string& name, long left = 36) {
    ::TImageObject* frame = frameAt(left, 36, 144, 144);
    filetest::setName(frame->fImageFile, name);
    return entryOf(frame);
}

Bytes textEntry(const std::string& text) {
    ::TTextObject* object = ::TTextObject::New(CLongRect_AC(0, 0, LayoutFixed(100), LayoutFixed(20)));
    object->fText = CStr255_AC(text.c_str());
    return entryOf(object);
}

Bytes attributeEntry(SInt16 resizeMode, SInt16 asIs, SInt16 ignoreOverlays) {
    ::TAttributeObject* object = ::TAttributeObject::New(CLongRect_AC(0, 0, LayoutFixed(10), LayoutFixed(10)));
    object->fResizeMode = resizeMode;
    object->fAsIsFlag = asIs;
    object->fIgnoFlag = ignoreOverlays;
    return entryOf(object);
}

class JobReaderTest : public RenderTest {
protected:
    SInt16 read(processor::TBGPrintView& view, const Bytes& job) {
        return view.ReadObjectsFromBytes(job.data(), job.size());
    }
    std::vector<std::string> messages() {
        std::vector<std::string> shown;
        for (const AlertRequest& r : alerts->requests())
            shown.push_back(r.message);
        return shown;
    }
};

} // namespace

// Every header field the writer writes comes back as written, with and without the database blocks.
TEST_F(JobReaderTest, HeaderReadsBackEveryFieldTheWriterWrote) {
    for (bool database : {false, true}) {
        SCOPED_TRACE(database);
        tJobHeader h = settingsHeader(23, 3, 4);
        for (size_t i = 0; i < h.colorCorrection.size(); ++i)
            h.colorCorrection[i] = UInt8(i * 7);
        for (size_t i = 0; i < h.media.size(); ++i)
            h.media[i] = UInt8(i * 3 + 1);
        h.canvasNumber = 3;
        h.printingOption = 6;
        h.printOptionByte = 2;
        h.quantity = 4;
        h.canvasName = "Wallet 4 up";
        h.pageHeight = 288;
        h.pageWidth = 432;
        h.widthInches = 6;
        h.heightInches = 4;
        h.resolution = 300;
        h.mirror = 1;
        h.color = 0;
        h.colorSyncPrefs.assign(kColorSyncPrefsSize, 0xC5);
        h.packageName = "Package";
        h.specialPrintToFile.assign(kSpecialPrintToFileSize, 0x5E);
        h.specialPrintToFile[kDatabaseFlagOffset] = 0;
        h.specialPrintToFile[kDatabaseFlagOffset + 1] = database ? 1 : 0;
        if (database) {
            h.databaseLabels.assign(kRecordStructSize, 0x1B);
            h.databaseValues.assign(kRecordStructSize, 0x2B);
        }
        h.jobInfo = MakeJobInfo(true, 2, 5);
        h.matchRotation = 1;
        h.rotationForPrint = 2;
        h.cropWhere = 3;
        h.previewMode = 4;
        h.cropMode = 5;
        h.cropWidth = 5.5f;
        h.cropHeight = 3.5f;
        h.finalCropWhere = 2;
        h.tone = 99;
        h.sepiaColor.fill(0x11);
        h.printToFileFlag = 1;
        h.outputOption = 7;
        h.graphicsName = "frame.gold.png";
        h.oldTimePhoto.assign(kOldTimePhotoSize, 0x0D);
        CBufferStream_AC stream;
        WriteJobHeader(&stream, h);
        stream.SetPosition(0);
        tJobHeader back;
        ASSERT_TRUE(processor::ReadJobHeader(&stream, back));
        EXPECT_EQ(stream.GetPosition(), stream.GetSize());
        EXPECT_EQ(back.printerKind, h.printerKind);
        EXPECT_EQ(back.canvasNumber, h.canvasNumber);
        EXPECT_EQ(back.printingOption, h.printingOption);
        EXPECT_EQ(back.printOptionByte, h.printOptionByte);
        EXPECT_EQ(back.colorCorrection, h.colorCorrection);
        EXPECT_EQ(back.media, h.media);
        EXPECT_EQ(back.quantity, h.quantity);
        EXPECT_EQ(back.canvasName, h.canvasName);
        EXPECT_EQ(back.pageHeight, h.pageHeight);
        EXPECT_EQ(back.pageWidth, h.pageWidth);
        EXPECT_EQ(back.widthInches, h.widthInches);
        EXPECT_EQ(back.heightInches, h.heightInches);
        EXPECT_EQ(back.resolution, h.resolution);
        EXPECT_EQ(back.mirror, h.mirror);
        EXPECT_EQ(back.color, h.color);
        EXPECT_EQ(back.resizeOption1, h.resizeOption1);
        EXPECT_EQ(back.resizeOption2, h.resizeOption2);
        EXPECT_EQ(back.colorSyncPrefs, h.colorSyncPrefs);
        EXPECT_EQ(back.packageName, h.packageName);
        EXPECT_EQ(back.specialPrintToFile, h.specialPrintToFile);
        EXPECT_EQ(back.databaseLabels, h.databaseLabels);
        EXPECT_EQ(back.databaseValues, h.databaseValues);
        EXPECT_EQ(std::memcmp(&back.jobInfo, &h.jobInfo, sizeof h.jobInfo), 0);
        EXPECT_EQ(back.matchRotation, h.matchRotation);
        EXPECT_EQ(back.rotationForPrint, h.rotationForPrint);
        EXPECT_EQ(back.cropWhere, h.cropWhere);
        EXPECT_EQ(back.previewMode, h.previewMode);
        EXPECT_EQ(back.cropMode, h.cropMode);
        EXPECT_EQ(back.cropWidth, h.cropWidth);
        EXPECT_EQ(back.cropHeight, h.cropHeight);
        EXPECT_EQ(back.finalCropWhere, h.finalCropWhere);
        EXPECT_EQ(back.tone, h.tone);
        EXPECT_EQ(back.sepiaColor, h.sepiaColor);
        EXPECT_EQ(back.printToFileFlag, h.printToFileFlag);
        EXPECT_EQ(back.outputOption, h.outputOption);
        EXPECT_EQ(back.graphicsName, h.graphicsName);
        EXPECT_EQ(back.oldTimePhoto, h.oldTimePhoto);
    }
}

// What the view keeps of a whole job: the values the object printers read, the records in host order, the trailer.
TEST_F(JobReaderTest, TheViewKeepsTheJobsValues) {
    JobBytes job;
    job.header.printerKind = 9;
    const tKindRecordSizes sizes = JobRecordSizesForKind(9);
    job.header.colorCorrection.assign(size_t(sizes.colorCorrection), 0);
    job.header.colorCorrection[3] = 1; // the Sony record's second word: 1
    job.header.media.assign(size_t(sizes.media), 0);
    job.header.media[3] = 4; // the media type
    job.header.printOptionByte = 0;
    job.header.canvasName = "4x6";
    job.header.packageName = "Package B";
    job.header.jobInfo = MakeJobInfo(true, 0, 0);
    ctopStrcpy(job.header.jobInfo.secondString, "Smith 0042");
    job.header.jobInfo.flag64 = 0x0100; // stored order: 1
    job.header.graphicsName = "frame.gold.png";
    job.header.widthInches = 6;
    job.header.heightInches = 4;
    job.header.resolution = 300;
    ::TImageObject* bordered = frameAt(36, 36, 144, 144);
    filetest::setName(bordered->fImageFile, "IMG_0001.PNG");
    bordered->fBorder = 1;
    bordered->fBorderColor = RGBColor{0x1234, 0x5678, 0x9ABC};
    job.entries = {entryOf(bordered)};
    TBGPrintView view(&fHost);
    ASSERT_EQ(read(view, job.build()), 0);
    // A kind 9 job takes its print option from the Sony record's second word.
    EXPECT_EQ(view.Header().printOptionByte, 1);
    EXPECT_EQ(view.fSonyColor.useSettings, 1);
    EXPECT_EQ(view.fMedia.mediaType, 4);
    EXPECT_TRUE(view.IsCurrentImageJob());
    EXPECT_EQ(view.Header().graphicsName, "frame.gold");
    EXPECT_EQ(view.CurrentPath(), "/pictures/IMG_0001.PNG");
    ASSERT_EQ(view.CustomerBuffer().size(), size_t(kCustomerBufferSize));
    EXPECT_EQ(view.CustomerBuffer()[0], 'c');
    EXPECT_EQ(fHost.printerKind, 9);
    EXPECT_EQ(fHost.canvasName, "4x6");
    EXPECT_EQ(fHost.packageName, "Package B");
    // The job's information goes to the host for the job's line of the print log.
    ASSERT_TRUE(fHost.jobInfo.has_value());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fHost.jobInfo->firstString + 1), fHost.jobInfo->firstString[0]),
              "Current");
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(fHost.jobInfo->secondString + 1), fHost.jobInfo->secondString[0]),
        "Smith 0042");
    EXPECT_NE(fHost.jobInfo->flag64, 0);
    ASSERT_EQ(view.PageObjects().size(), 1u);
    const auto* frame = static_cast<const processor::TImageObject*>(view.PageObjects()[0].get());
    EXPECT_EQ(filetest::nameOf(frame->fImageFile), "IMG_0001.PNG");
    // The border colour travels least significant byte first and comes back as written.
    EXPECT_EQ(frame->fBorderColor.red, 0x1234);
    EXPECT_EQ(frame->fBorderColor.green, 0x5678);
    EXPECT_EQ(frame->fBorderColor.blue, 0x9ABC);
    const Rect f = frame->GetFrameRect(300);
    EXPECT_EQ(f.left, 150);
    EXPECT_EQ(f.right, 750);
}

// A file that is not a job is refused with 100 and leaves the view as it was; a damaged job is refused with 101.
TEST_F(JobReaderTest, WrongVersionAndDamagedJobsAreRefused) {
    JobBytes job;
    job.subJob = true;
    job.subEntries = {imageEntry("IMG_0002.PNG")};
    job.entries = {imageEntry("IMG_0001.PNG"), textEntry("Hello"), nodeEntry({imageEntry("IMG_0003.PNG")})};
    const Bytes whole = job.build();
    TBGPrintView view(&fHost);
    ASSERT_EQ(read(view, whole), 0);
    ASSERT_EQ(view.PageObjects().size(), 3u);

    // A layout file ("hvk…") and a job of another version: 100, the view untouched.
    const Bytes layout{'h', 'v', 'k', 'M', 'M', 0, 0, 4, 0x4F};
    EXPECT_EQ(read(view, layout), processor::kJobBadVersion);
    Bytes otherVersion = whole;
    otherVersion[1] ^= 1;
    EXPECT_EQ(read(view, otherVersion), processor::kJobBadVersion);
    EXPECT_EQ(view.PageObjects().size(), 3u);

    // Cut anywhere, including inside the customer record at the end: 101.
    std::vector<size_t> cuts = {
        0, 1, 2, 9, 200, whole.size() - kJobTrailerSize, whole.size() - 1, whole.size() - kCustomerBufferSize};
    for (size_t cut = 3; cut < whole.size(); cut += 1999)
        cuts.push_back(cut);
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        TBGPrintView cutView(&fHost);
        EXPECT_EQ(cutView.ReadObjectsFromBytes(whole.data(), cut), processor::kJobUnreadable);
        EXPECT_TRUE(cutView.PageObjects().empty());
    }
}

// The page and sub-job counts: below 1, or more than a 16-bit signed index can hold, refuse the job; a count is
// never taken by its low 16 bits (65537 would read as one object).
TEST_F(JobReaderTest, ObjectCountsThatCannotBeAJobsAreRefused) {
    struct Case {
        UInt32 written;
        SInt16 result;
    } cases[] = {{1, 0}, {0, 101}, {32768, 101}, {65537, 101}, {0xFFFFFFFF, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        JobBytes job;
        job.entries = {imageEntry("IMG_0001.PNG")};
        job.pageCount = c.written;
        TBGPrintView view(&fHost);
        EXPECT_EQ(read(view, job.build()), c.result);
    }
    // A sub-job without objects makes the whole job invalid.
    JobBytes job;
    job.subJob = true;
    job.entries = {imageEntry("IMG_0001.PNG")};
    TBGPrintView view(&fHost);
    EXPECT_EQ(read(view, job.build()), 101);
}

// A job file in the jobs folder that is a link (to a job elsewhere) or a FIFO is not read, and reading never waits.
TEST_F(JobReaderTest, AJobFileThatIsALinkOrAFifoIsNotRead) {
    JobBytes job;
    job.entries = {imageEntry("IMG_0001.PNG")};
    const Bytes bytes = job.build();
    filetest::writeFile(tree() / "Pictures/job", std::string(bytes.begin(), bytes.end()));
    filetest::writeFile(tree() / "Spool/Jobs/plain", std::string(bytes.begin(), bytes.end()));
    std::filesystem::create_symlink(tree() / "Pictures/job", tree() / "Spool/Jobs/link");
    ASSERT_EQ(::mkfifo((tree() / "Spool/Jobs/fifo").c_str(), 0600), 0);
    for (const auto& [name, result] : {std::pair{"plain", 0}, {"link", 101}, {"fifo", 101}}) {
        SCOPED_TRACE(name);
        TBGPrintView view(&fHost);
        EXPECT_EQ(view.ReadObjects(specIn(tree() / "Spool/Jobs", name)), result);
    }
}

// A page or a sub-job whose every object is of an unknown kind would print blank: the job is refused (and so goes
// to the unknown jobs folder) with a message.
TEST_F(JobReaderTest, AJobOfUnknownObjectsOnlyIsRefusedWithAMessage) {
    const Bytes unknown = framed(FOUR_CHAR_CODE("zzzz"), Bytes(40, 0x77));
    struct Case {
        const char* what;
        bool subJob;
        std::vector<Bytes> subEntries, entries;
    } cases[] = {
        {"page", false, {}, {unknown, unknown}},
        {"sub-job", true, {unknown}, {imageEntry("IMG_0001.PNG")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobBytes job;
        job.subJob = c.subJob;
        job.subEntries = c.subEntries;
        job.entries = c.entries;
        TBGPrintView view(&fHost);
        EXPECT_EQ(read(view, job.build()), 101);
        EXPECT_TRUE(view.PageObjects().empty());
        const std::vector<std::string> shown = messages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "The job holds no object of a known kind; it is not printed");
    }
}

// Entries: an unknown type is skipped whole with its messages; a record larger than its kind's is read up to the
// kind's size and the rest skipped; a size past the file's end refuses the job; a keyed frame's settings block is
// read with the keyer's own codec, so the text after it is read correctly.
TEST_F(JobReaderTest, EntriesOfEveryShapeKeepTheReaderInStep) {
    // An unknown object of 6000 bytes.
    {
        JobBytes job;
        job.entries = {framed(FOUR_CHAR_CODE("zzzz"), Bytes(6000, 0x77)), imageEntry("IMG_0001.PNG")};
        TBGPrintView view(&fHost);
        ASSERT_EQ(read(view, job.build()), 0);
        ASSERT_EQ(view.PageObjects().size(), 1u);
        EXPECT_EQ(view.PageObjects()[0]->fType, kImageObjectType);
        const std::vector<std::string> shown = messages();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], "Unknown Object; object will be ignored\u2026");
        EXPECT_EQ(shown[1], "Object type is: [0x7a7a7a7a] with size [0x1770]");
    }
    // An image record stored 100 bytes longer than the kind's 592, then a text.
    {
        Bytes longer = imageEntry("IMG_0001.PNG");
        StoreUInt32BE(&longer[kClassIDSize], 592 + 100);
        longer.insert(longer.end(), 100, 0xEE);
        JobBytes job;
        job.entries = {longer, textEntry("after")};
        TBGPrintView view(&fHost);
        ASSERT_EQ(read(view, job.build()), 0);
        ASSERT_EQ(view.PageObjects().size(), 2u);
        EXPECT_EQ(view.PageObjects()[1]->fType, kTextObjectType);
        const auto* stored = static_cast<const processor::TTextObject*>(view.PageObjects()[1].get());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored->fText.text + 1), stored->fText.text[0]), "after");
    }
    // A record size beyond the file.
    {
        Bytes entry = imageEntry("IMG_0001.PNG");
        StoreUInt32BE(&entry[kClassIDSize], 0x7FFFFFF0);
        JobBytes job;
        job.entries = {entry};
        TBGPrintView view(&fHost);
        EXPECT_EQ(read(view, job.build()), 101);
    }
    // A keyed frame followed by a text.
    {
        ::TImageObject* frame = frameAt(36, 36, 144, 144);
        filetest::setName(frame->fImageFile, "IMG_0001.PNG");
        frame->fComposite = true;
        Bytes keyed = entryOf(frame);
        auto settings = std::make_unique<tChromaKeySettings>();
        std::memset(settings.get(), 0, sizeof *settings);
        settings->defocus = 3;
        settings->shrink = 1.5f;
        CBufferStream_AC block;
        WriteChromaKeySettingsStream(&block, *settings);
        keyed.insert(keyed.end(), block.GetBuffer().begin(), block.GetBuffer().end());
        JobBytes job;
        job.entries = {keyed, textEntry("after")};
        TBGPrintView view(&fHost);
        ASSERT_EQ(read(view, job.build()), 0);
        EXPECT_TRUE(view.HasChromaKey());
        ASSERT_EQ(view.PageObjects().size(), 2u);
        const auto* image = static_cast<const processor::TImageObject*>(view.PageObjects()[0].get());
        ASSERT_NE(image->fKeySettings, nullptr);
        EXPECT_EQ(image->fKeySettings->defocus, 3);
        EXPECT_EQ(image->fKeySettings->shrink, 1.5f);
        EXPECT_EQ(view.PageObjects()[1]->fType, kTextObjectType);
    }
    // Nodes nest, but not without end.
    {
        Bytes nested = imageEntry("IMG_0001.PNG");
        for (int depth = 0; depth <= processor::kMaxJobNodeDepth + 1; ++depth)
            nested = nodeEntry({nested});
        JobBytes job;
        job.entries = {nested};
        TBGPrintView view(&fHost);
        EXPECT_EQ(read(view, job.build()), 101);
        job.entries = {nodeEntry({nodeEntry({imageEntry("IMG_0001.PNG")})})};
        EXPECT_EQ(read(view, job.build()), 0);
        const auto* node = static_cast<const processor::TNodeViewObject*>(view.PageObjects()[0].get());
        ASSERT_EQ(node->fObjects.size(), 1u);
        EXPECT_EQ(node->fObjects[0]->fType, kNodeObjectType);
    }
}

// The sub-job head and the attribute object: an attribute in the page list overrides the sub-job's resize mode and
// brings the as-is and ignore-overlays options.
TEST_F(JobReaderTest, AttributeOverridesTheSubJobResizeMode) {
    JobBytes job;
    job.subJob = true;
    job.subHead = tSubJobHeader{3.5f, 5.0f, 0, 4, 2};
    job.subEntries = {imageEntry("IMG_0002.PNG")};
    {
        job.entries = {imageEntry("IMG_0001.PNG")};
        TBGPrintView view(&fHost);
        ASSERT_EQ(read(view, job.build()), 0);
        EXPECT_TRUE(view.HasSubJob());
        EXPECT_EQ(view.SubJobWidthInches(), 3.5f);
        EXPECT_EQ(view.SubJobHeightInches(), 5.0f);
        EXPECT_EQ(view.OneUpFlag(), 0);
        EXPECT_EQ(view.OneUpOption(), 4);
        EXPECT_EQ(view.SubjobResizeMode(), 2);
        EXPECT_FALSE(view.IgnoreOverlays());
        EXPECT_EQ(view.SubJobObjects().size(), 1u);
    }
    job.entries = {attributeEntry(1, 1, 1), imageEntry("IMG_0001.PNG")};
    TBGPrintView view(&fHost);
    ASSERT_EQ(read(view, job.build()), 0);
    EXPECT_EQ(view.SubjobResizeMode(), 1);
    EXPECT_TRUE(view.SaveCKTemplateAsIs());
    EXPECT_TRUE(view.IgnoreOverlays());
}

// Unknown printer kinds show their message and are read to the end; kinds without records read nothing silently.
TEST_F(JobReaderTest, PrinterKindsWithoutRecords) {
    struct Case {
        UInt16 kind;
        bool message;
    } cases[] = {{14, true}, {0, true}, {48, true}, {8, false}, {34, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        alerts->clear();
        JobBytes job;
        job.header = settingsHeader(c.kind, 2, 2);
        job.entries = {imageEntry("IMG_0001.PNG")};
        TBGPrintView view(&fHost);
        EXPECT_EQ(read(view, job.build()), 0);
        EXPECT_EQ(messages(), c.message ? std::vector<std::string>{"TBGPrintView::ReadColorCorrectionValue: Unknown "
                                                                   "Printer Type"}
                                        : std::vector<std::string>{});
    }
}

// A print-to-file set job names its set by the first word of its item: outside 1 to 4 there is no such set and its
// folder cannot be valid (109), after the whole file has been read.
TEST_F(JobReaderTest, PrintToFileSetNumbersOutsideOneToFourAreInvalidFolders) {
    struct Case {
        UInt16 kind;
        UInt8 set;
        SInt16 result;
    } cases[] = {{25, 1, 0}, {28, 4, 0}, {25, 0, 109}, {26, 5, 109}, {27, 7, 109}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.set));
        JobBytes job;
        job.header = settingsHeader(c.kind, 2, 2);
        job.header.media[1] = c.set;
        job.entries = {imageEntry("IMG_0001.PNG")};
        TBGPrintView view(&fHost);
        EXPECT_EQ(read(view, job.build()), c.result);
        EXPECT_EQ(view.PageObjects().size(), 1u); // read whole either way
    }
}

// A set whose stored folder no longer resolves (or a processor that knows no sets) has no valid output folder: its
// jobs are invalid (109) when read, not failed when their page is done.
TEST_F(JobReaderTest, PrintToFileSetsWhoseFolderIsGoneAreInvalidFolders) {
    struct Case {
        const char* what;
        bool withSets;
        bool found;
        SInt16 result;
    } cases[] = {{"found", true, true, 0}, {"folder gone", true, false, 109}, {"no sets known", false, false, 109}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        processor::tPrintToFileDestination to;
        std::vector<SInt16> asked;
        if (c.withSets)
            to.setOfNumber = [&](SInt16 set, tSpecialPrintToFilePref&, FSSpec& folder) {
                asked.push_back(set);
                folder = c.found ? FSSpec{-1, 2, {}} : FSSpec{};
                return c.found;
            };
        processor::SetPrintToFileDestination(to);
        JobBytes job;
        job.header = settingsHeader(27, 2, 2);
        job.header.media[1] = 3;
        job.entries = {imageEntry("IMG_0001.PNG")};
        TBGPrintView view(&fHost);
        EXPECT_EQ(read(view, job.build()), c.result);
        EXPECT_EQ(asked, c.withSets ? std::vector<SInt16>{3} : std::vector<SInt16>{});
    }
}

// Names from a job are joined to the images and graphics folders: a name that would leave its folder refuses the
// job (101) before anything is read or registered for deletion. A slash inside a name is a character of that one
// name (it is stored as ':'), so "a/b" stays a file inside the images folder.
TEST_F(JobReaderTest, NamesThatWouldLeaveTheirFolderRefuseTheJob) {
    struct Case {
        const char* picture;
        const char* graphic;
        SInt16 result;
    } cases[] = {{"IMG_0001.PNG", "", 0}, {"a/b", "", 0},    {"../x", "", 101},
                 {"..", "", 101},         {".", "", 101},    {"", "", 101},
                 {"a/../../b", "", 101},  {"x/..", "", 101}, {"IMG_0001.PNG", "../g", 101},
                 {"No File", "", 0}};
    // What "../x" would name from the images folder.
    filetest::writeFile(tree() / "Spool/x", "not a picture of the job");
    // The same names on a frame nested in a node: the node lists its pictures in the images folder.
    for (bool nested : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.picture << (nested ? " nested" : ""));
            ::TImageObject* frame = frameAt(36, 36, 144, 144);
            filetest::setName(frame->fImageFile, c.picture);
            filetest::setPascal(frame->fGraphicName, c.graphic, 31);
            filetest::setPascal(frame->fOverlayFolder, *c.graphic ? "Frames" : "", 31);
            JobBytes job;
            job.entries = {nested ? nodeEntry({entryOf(frame)}) : entryOf(frame)};
            processor::TSpoolerPrintView view(&fHost);
            fHost.deleted.clear();
            ASSERT_EQ(view.ReadObjectsFromBytes(job.build().data(), job.build().size()), c.result);
            if (c.result == 0) {
                ASSERT_EQ(view.CreateOffscreens(), 0);
                view.DrawNextObject();
            }
            if (c.result != 0) {
                EXPECT_TRUE(fHost.deleted.empty());
                EXPECT_TRUE(view.FilesToDelete().empty());
            }
            for (const std::string& name : fHost.deleted)
                EXPECT_EQ(name, c.picture);
            for (const FSSpec& file : view.FilesToDelete()) {
                EXPECT_EQ(filetest::nameOf(file), c.picture);
                EXPECT_EQ(SInt32(file.parID), SInt32(getMyPrintServerPrefs()->imagesDirID));
            }
            EXPECT_TRUE(std::filesystem::exists(tree() / "Spool/x"));
        }
}

// The jobs the station's writer made for its own format checks (the fuzz seeds beside the writer) read whole.
TEST_F(JobReaderTest, JobsTheStationWroteReadWhole) {
    const std::filesystem::path seeds = std::filesystem::path(NELV_SOURCE_DIR) / "records/tests/fuzz/seeds/JobFileFuzz";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = filetest::readFile(entry.path());
        TBGPrintView view(&fHost);
        EXPECT_EQ(view.ReadObjectsFromBytes(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size()), 0);
        EXPECT_FALSE(view.PageObjects().empty());
        if (entry.path().filename() == "nodes-in-nodes") {
            // A node whose file holds a frame and a node, whose file holds a frame and two nodes of three objects.
            ASSERT_EQ(view.PageObjects().size(), 1u);
            const auto* outer = static_cast<const processor::TNodeViewObject*>(view.PageObjects()[0].get());
            ASSERT_EQ(outer->fObjects.size(), 2u);
            ASSERT_EQ(outer->fObjects[1]->fType, kNodeObjectType);
            const auto* middle = static_cast<const processor::TNodeViewObject*>(outer->fObjects[1].get());
            ASSERT_EQ(middle->fObjects.size(), 3u);
            for (size_t i = 1; i < 3; ++i) {
                ASSERT_EQ(middle->fObjects[i]->fType, kNodeObjectType);
                EXPECT_EQ(static_cast<const processor::TNodeViewObject*>(middle->fObjects[i].get())->fObjects.size(),
                          3u);
            }
        }
        ++read;
    }
    EXPECT_EQ(read, 4);
}

TEST_F(JobReaderTest, CustomerNameFromAFileName) {
    struct Case {
        const char* name;
        const char* customer;
    } cases[] = {{"Smith_0001.JPG", "Smith"},
                 {"Smith copy.JPG", "Smith"},
                 {"Smith copy 2_", "Smith"},
                 {"Smith.2.JPG", "Smith.2"},
                 {"Smith", "Smith"},
                 {"Smith_", "Smith_"},
                 {"_0001.JPG", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(processor::getCustomerNameFromFileName(CStr255_AC(c.name)).ToString(), c.customer) << c.name;
}

// The path of a file as print to file records it: percent-escaped, non-ASCII characters as their Mac OS Roman byte,
// zero-terminated; empty when it would not fit.
TEST_F(JobReaderTest, FilePathIntoTheCharacterBuffer) {
    char buffer[1024];
    std::memset(buffer, 'x', sizeof buffer);
    processor::fsSpecToCharArray(specIn(tree() / "Pictures", "Caf\x8E 1.JPG"), buffer);
    const std::string text(buffer);
    EXPECT_EQ(text, (tree() / "Pictures").string() + "/Caf%8E%201.JPG");
    EXPECT_EQ(buffer[sizeof buffer - 1], 0);

    const std::filesystem::path deep = tree() / std::string(200, 'd') / std::string(200, 'e') / std::string(200, 'f') /
                                       std::string(200, 'g') / std::string(200, 'h');
    std::filesystem::create_directories(deep);
    std::memset(buffer, 'x', sizeof buffer);
    processor::fsSpecToCharArray(specIn(deep, "IMG_0001.JPG"), buffer);
    EXPECT_EQ(buffer[0], 0);
}
