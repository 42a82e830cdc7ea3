// Copying one picture's settings into the records of the others: which pictures are chosen, which parts of the
// records are copied and which stay, the record a picture without one starts from, and over 500 pictures every
// chosen picture's record written exactly once.
#include "station/input/tests/InputHandlerTestSupport.h"

#include "station/picturefiles/PerImageRecords.h"
#include "widgets/TMyProgressIndicator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;
using inputtest::okAnswer;

// Selection codes a tChoiceAnswer carries: with kAll the records of all listed pictures are
// written, with kMarked only those of pictures marked through MarkImage.
constexpr OSType kAll = FOUR_CHAR_CODE("alli");
constexpr OSType kMarked = FOUR_CHAR_CODE("mari");

// Fixture whose pictures carry their records in files. Both keep settings are on before anything
// is listed, so a picture that add() lists has records from then on. A test that needs a picture
// without one turns the matching setting off just around its add() and on again before applying.
class ApplyToAll : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        setInputKeepImageProperties(1);
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
        sitting = folder("sitting");
    }

    // Pictures whose records are in the files before they are listed (the listing then keeps them).
    TImageFileObject* addWithRecords(const std::string& name, const tImageProperties& properties) {
        const FSSpec spec = picture(sitting, name);
        EXPECT_TRUE(savePropertiesToFile(spec, &properties));
        return add(spec);
    }

    // Makes a record recognisable from three numbers. The shift follows the zoom, so properties(5,
    // 90, 7) has shift v 5 and h -5, and a copied shift can be checked against the source's zoom.
    // The remaining fields are the same in every record made here.
    static tImageProperties properties(SInt16 zoom, float rotation, SInt16 red) {
        tImageProperties p{};
        p.shift = Point{SInt16(zoom), SInt16(-zoom)};
        p.zoom = zoom;
        p.rotation = rotation;
        p.cropKind = 2;
        p.hScale = 1.5f;
        p.vScale = 0.5f;
        p.mode = 2;
        p.colorAdjust.red = red;
        return p;
    }

    // A failed load is reported but does not end the test; the caller then gets an all-zero
    // record, so a later comparison with 0 says nothing by itself.
    static tImageProperties load(TImageFileObject* image) {
        tImageProperties p{};
        EXPECT_TRUE(loadPropertiesFromFile(image->GetFile(), &p));
        return p;
    }

    // Counts the writes of each file's sidecar (where the records are) while it lives.
    struct WriteCounter {
        std::map<std::string, int> writes;
        WriteCounter() {
            // The hook captures this counter and is cleared, not restored, by the destructor. Keep
            // only one counter alive at a time, and let it go out of scope before another is made.
            files::SetFaultHook([this](files::Operation operation, const fs::path& path) -> OSErr {
                // Saving one record may pass here more than once, so the totals count file
                // operations, not records. Returning noErr lets each operation go ahead.
                if (operation == files::Operation::Rename || operation == files::Operation::Write)
                    ++writes[path.filename().string()];
                return noErr;
            });
        }
        ~WriteCounter() { files::SetFaultHook(nullptr); }
    };

    fs::path sitting;
};

TEST_F(ApplyToAll, ShiftAndZoomGoToTheChosenPicturesWithRecordsAndNothingElseChanges) {
    TImageFileObject* source = addWithRecords("source.jpg", properties(5, 90, 7));
    TImageFileObject* marked = addWithRecords("marked.jpg", properties(1, 180, -3));
    TImageFileObject* other = addWithRecords("other.jpg", properties(2, 270, 4));
    // Off only while this picture is listed, so that it starts with no record.
    setInputKeepImageProperties(0);
    TImageFileObject* without = add(picture(sitting, "without.jpg"));
    setInputKeepImageProperties(1);
    marked->MarkImage(true);

    inputtest::ScriptedWindows windows;
    windows.install();
    tChoiceAnswer choice = okAnswer(kMarked);
    choice.cluster = FOUR_CHAR_CODE("anyo");
    windows.answers = {choice};
    // Forget what listing and marking have sent, so that only messages from the copying itself are
    // left to check.
    listener.heard.clear();
    handler.ApplyShiftZoomSettingsToAllImages(source);
    ASSERT_EQ(windows.asked.size(), 1u);
    EXPECT_EQ(windows.asked[0].first, kApplyZoomShiftWindow);
    EXPECT_EQ(windows.asked[0].second.selection, kMarked) << "a picture is marked";

    const tImageProperties got = load(marked);
    EXPECT_EQ(got.zoom, 5);
    EXPECT_EQ(got.shift.v, 5);
    EXPECT_EQ(got.rotation, 180) << "the rotation stays the picture's";
    EXPECT_EQ(got.colorAdjust.red, -3) << "the colour stays the picture's";
    EXPECT_EQ(load(other).zoom, 2) << "not marked";
    tImageProperties none{};
    EXPECT_FALSE(loadPropertiesFromFile(without->GetFile(), &none)) << "a picture without a record gets none";
    EXPECT_TRUE(listener.heard.empty()) << "shift and zoom send no message";
}

TEST_F(ApplyToAll, ChromaKeyKeyingOnlyKeepsEachPicturesShiftZoomAndColour) {
    TImageFileObject* a = add(picture(sitting, "a.jpg"));
    TImageFileObject* b = add(picture(sitting, "b.jpg"));
    auto own = std::make_unique<tCKImageProperties>();
    // This load succeeds because the picture was listed with the chroma key setting on. Its own
    // zoom 3 and green 9 differ from the source's 8 and -8, so an overwritten head would show.
    ASSERT_TRUE(loadCKPropertiesFromFile(a->GetFile(), own.get()));
    own->head.zoom = 3;
    own->head.colorAdjust.green = 9;
    ASSERT_TRUE(saveCKPropertiesToFile(a->GetFile(), own.get()));

    auto source = std::make_unique<tCKImageProperties>();
    FactoryCKImageProperties(source.get());
    source->head.zoom = 8;
    source->head.colorAdjust.green = -8;
    source->coefficients.center_r = 11;
    source->defocus = 4;
    source->shrink = 2.5f;
    tChoiceAnswer choice = okAnswer(kAll);
    // With box3 the keying fields (coefficients, defocus, shrink) come from the source while the
    // zoom and colour in the head stay the picture's.
    choice.box3 = true;
    handler.ApplyCKSettingsToChosenImages(source.get(), FSSpec{}, choice);
    auto got = std::make_unique<tCKImageProperties>();
    ASSERT_TRUE(loadCKPropertiesFromFile(a->GetFile(), got.get()));
    EXPECT_EQ(got->head.zoom, 3);
    EXPECT_EQ(got->head.colorAdjust.green, 9);
    EXPECT_EQ(got->coefficients.center_r, 11);
    EXPECT_EQ(got->defocus, 4);
    EXPECT_EQ(got->shrink, 2.5f);
    ASSERT_TRUE(loadCKPropertiesFromFile(b->GetFile(), got.get()));
    EXPECT_EQ(got->coefficients.center_r, 11);
}

TEST_F(ApplyToAll, APictureWithoutAChromaKeyRecordStartsFromTheFactoryRecord) {
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 0;
    TImageFileObject* image = add(picture(sitting, "a.jpg"));
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    auto probe = std::make_unique<tCKImageProperties>();
    ASSERT_FALSE(loadCKPropertiesFromFile(image->GetFile(), probe.get()));

    auto source = std::make_unique<tCKImageProperties>();
    // Every byte of the source is set to a pattern first, so that any field copied beyond shift
    // and zoom differs from the factory record and fails the comparison at the end.
    std::memset(source.get(), 0x5A, sizeof *source);
    source->head.shift = Point{4, -4};
    source->head.zoom = 6;
    tChoiceAnswer choice = okAnswer(kAll);
    // With box1 it is the shift and zoom that are copied.
    choice.box1 = true;
    handler.ApplyCKSettingsToChosenImages(source.get(), FSSpec{}, choice);

    auto expected = std::make_unique<tCKImageProperties>();
    FactoryCKImageProperties(expected.get());
    expected->head.shift = source->head.shift;
    expected->head.zoom = source->head.zoom;
    auto got = std::make_unique<tCKImageProperties>();
    ASSERT_TRUE(loadCKPropertiesFromFile(image->GetFile(), got.get()));
    // Compares the whole record byte by byte, padding included, so a field added to the record
    // later is covered without a check of its own.
    EXPECT_EQ(std::memcmp(got.get(), expected.get(), sizeof *got), 0);
}

TEST_F(ApplyToAll, ColourToTheMarkedPicturesWithNoneMarkedWritesNothing) {
    TImageFileObject* source = addWithRecords("source.jpg", properties(5, 90, 7));
    addWithRecords("other.jpg", properties(2, 270, 4));
    myCocoaImageColorAdjustInfo color{};
    color.values[0] = 0.25f;
    ASSERT_TRUE(saveColorAdjustToFile(source->GetFile(), &color));
    listener.heard.clear();
    {
        WriteCounter counter;
        // True limits the copying to marked pictures. None is marked here, so no file is touched
        // and no message goes out.
        handler.ApplyColorAdjustSettingsToAllImages(source, true);
        EXPECT_TRUE(counter.writes.empty());
    }
    EXPECT_TRUE(listener.heard.empty());
    handler.ApplyColorAdjustSettingsToAllImages(source, false);
    // ImageAt counts from 1, so this is other.jpg: it takes the source's red 7 and keeps its own
    // zoom 2.
    EXPECT_EQ(load(handler.ImageAt(2)).colorAdjust.red, 7);
    EXPECT_EQ(load(handler.ImageAt(2)).zoom, 2);
    // Two pictures are listed and the pair of messages is heard twice, which is one pair for each
    // picture, the source included.
    EXPECT_EQ(listener.codes(),
              (std::vector<long>{kSettingsApplied, kColorSettingsApplied, kSettingsApplied, kColorSettingsApplied}));
}

TEST_F(ApplyToAll, OverFiveHundredPicturesEveryChosenRecordIsWrittenOnce) {
    constexpr int kPictures = 500;
    for (int i = 0; i < kPictures; ++i)
        addWithRecords("p" + std::to_string(i) + ".jpg", properties(SInt16(i % 7), 0, 0));
    // Marks p0, p2 and so on up to p498, 250 pictures in all. The source, p0, is one of them, so
    // it is expected to be written too.
    for (int i = 0; i < kPictures; i += 2)
        handler.ImageAt(SInt16(i + 1))->MarkImage(true);
    TImageFileObject* source = handler.ImageAt(1);

    // What one write of one record costs in the file layer's calls, measured on the source itself.
    int perRecord = 0;
    {
        WriteCounter counter;
        tImageProperties record = load(source);
        savePropertiesToFile(source->GetFile(), &record);
        perRecord = counter.writes["._p0.jpg"];
    }
    // If this were 0, the comparison below could not tell a chosen picture from one left alone.
    ASSERT_GT(perRecord, 0);

    struct Case {
        const char* what;
        OSType selection;
        int chosen;
    };
    const Case cases[] = {{"all pictures", kAll, kPictures}, {"the marked pictures", kMarked, kPictures / 2}};
    for (const Case& c : cases) {
        WriteCounter counter;
        tChoiceAnswer choice = okAnswer(c.selection);
        choice.cluster = FOUR_CHAR_CODE("anyo");
        handler.ApplyShiftZoomSettingsToChosenImages(source, choice);
        int written = 0;
        for (int i = 0; i < kPictures; ++i) {
            const bool chosen = c.selection == kAll || i % 2 == 0;
            const int writes = counter.writes["._p" + std::to_string(i) + ".jpg"];
            // Comparing with the exact cost also catches a record written twice. A sidecar that
            // was never written reads as 0, because the map's operator[] adds a zero entry.
            EXPECT_EQ(writes, chosen ? perRecord : 0) << c.what << ": p" << i;
            written += writes > 0 ? 1 : 0;
        }
        EXPECT_EQ(written, c.chosen) << c.what;
    }
    // The source p0 has zoom 0 % 7 = 0, so every picture must end at 0; p8, for instance, started
    // at 1.
    for (int i = 0; i < kPictures; ++i)
        ASSERT_EQ(load(handler.ImageAt(SInt16(i + 1))).zoom, 0) << i;
}

// A progress indicator that records how it was driven, without a window.
class RecordingProgress : public TMyProgressIndicator {
public:
    void Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32) override {
        starts.push_back({max, windowID, title.ToString()});
    }
    // Here count is how far to advance, not the position reached, so the calls are summed.
    // Returning false lets the operation run on to its last picture.
    bool Continue(long count) override {
        advanced += count;
        return false;
    }
    void Stop() override { ++stops; }

    struct Started {
        long max;
        SInt16 view;
        std::string title;
    };
    std::vector<Started> starts;
    long advanced = 0;
    int stops = 0;
};

TEST_F(ApplyToAll, EachOperationShowsItsProgressOneStepPerPictureWritten) {
    TImageFileObject* source = addWithRecords("source.jpg", properties(5, 90, 7));
    addWithRecords("a.jpg", properties(1, 0, 0))->MarkImage(true);
    addWithRecords("b.jpg", properties(2, 0, 0));
    myCocoaImageColorAdjustInfo color{};
    color.values[0] = 0.5f;
    ASSERT_TRUE(saveColorAdjustToFile(source->GetFile(), &color));
    auto ck = std::make_unique<tCKImageProperties>();
    FactoryCKImageProperties(ck.get());
    tChoiceAnswer all = okAnswer(kAll);
    all.cluster = FOUR_CHAR_CODE("anyo");
    const tChoiceAnswer marked = okAnswer(kMarked);

    struct Case {
        const char* what;
        std::function<void()> run;
        const char* title;
        long steps;
    };
    // The cases keep only pointers into these two strings, so both must outlive the array.
    const std::string zoomShiftColor = "Saving Zoom/Shift/Color Settings to All Images\xC9";
    const std::string zoomShift = "Saving Zoom/Shift Settings to All Images\xC9";
    const Case cases[] = {
        {"chroma key, the marked picture", [&] { handler.ApplyCKSettingsToChosenImages(ck.get(), FSSpec{}, marked); },
         zoomShiftColor.c_str(), 1},
        {"zoom, shift and colour, all", [&] { handler.ApplyZoomShiftColorSettingsToChosenImages(source, all); },
         zoomShiftColor.c_str(), 3},
        {"new colour, the marked picture", [&] { handler.ApplyNewColorAdjustSettingsToChosenImages(source, marked); },
         "Saving New Color Adjust Settings to All Images\xC9", 1},
        {"colour adjust, all", [&] { handler.ApplyColorAdjustSettingsToAllImages(source, false); }, zoomShift.c_str(),
         3},
        {"shift and zoom, all", [&] { handler.ApplyShiftZoomSettingsToChosenImages(source, all); }, zoomShift.c_str(),
         3},
    };
    TMyProgressIndicator* before = gProgressIndicator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingProgress progress;
        gProgressIndicator = &progress;
        c.run();
        // Put back before the first ASSERT, which leaves the test on failure and would otherwise
        // leave the global pointing at a destroyed local.
        gProgressIndicator = before;
        ASSERT_EQ(progress.starts.size(), 1u);
        // The maximum is the number of listed pictures even when only the marked one is written,
        // so those cases advance 1 of 3.
        EXPECT_EQ(progress.starts[0].max, 3) << "the number of pictures";
        EXPECT_EQ(progress.starts[0].view, kSavingSettingsProgressView);
        EXPECT_EQ(progress.starts[0].title, c.title);
        EXPECT_EQ(progress.advanced, c.steps);
        EXPECT_EQ(progress.stops, 1);
    }
}

} // namespace
