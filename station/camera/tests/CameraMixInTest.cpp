// The camera mix-in's own roads without a display: the save-confirmation window of a camera picture and of a
// hot-folder file (answered by a scripted click), and the hot-folder copy into the sitting folder with its names
// from outside text, its duplicate rules, a copy that fails and the JPEG conversion of naming kind 5.
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"
#include "station/camera/tests/CameraMixInTestSupport.h"

namespace mixinheadless {

using namespace mixintest;

// Puts an arrived picture through the handler's two entry points, ConfirmSaveImage for a camera
// picture and SaveCopyInSittingFolder for a hot-folder file, on real folders and a virtual clock.
// The operator's answer has to be scheduled before the call, because the call itself poses the
// modal window and the click must come while it is up. The same scheduled step notes what the
// window showed, and the test reads those notes after the call returns. The tables run many cases
// on one fixture, so each case first clears what the one before left in the folders, the print
// flag and the recorded lists.
class ConfirmAndCopy : public CameraMixIn {
protected:
    // Clicks the window's button `answer` once the window is up, noting the window's fields; none: no click.
    void answerWith(const char* answer) {
        // Five ticks ahead, so the step runs from inside the window's own wait and not at once.
        // The pointer is captured by value; the tables pass string literals, which outlive the
        // delay.
        fClock->schedule(TickCount() + 5, [this, answer] {
            TWindow* window = gApplication->GetModalWindow();
            // With no window up nothing is clicked and windowsPosed stays as it was, so the
            // caller's count check reports the missing window.
            if (window == nullptr)
                return;
            ++windowsPosed;
            seenFields = fieldsOf(window);
            if (auto* view = window->FindSubView(ID("pict")))
                pictureShown = dynamic_cast<TConfirmSaveView*>(view)->GetOffscreen() != nullptr;
            TView* button = window->FindSubView(ID4(answer));
            // ASSERT_NE returns from this lambda only: without the button no click is sent, but
            // the calling test goes on.
            ASSERT_NE(button, nullptr) << answer;
            CLongRect_AC extent;
            button->GetExtent(extent);
            // The middle of the button, half its width and height in the button's own coordinates,
            // is turned into a global point because the scripted click is given in screen
            // coordinates.
            fInput.click(button->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint());
        });
    }
    // Packs the first four characters with the first in the high byte, as a four-character code is
    // built: "save" becomes 0x73617665. The text must have at least four characters. The UInt8
    // casts keep a character above 0x7F from spreading its sign into the higher bytes.
    static IDType ID4(const char* text) {
        return IDType(UInt8(text[0])) << 24 | IDType(UInt8(text[1])) << 16 | IDType(UInt8(text[2])) << 8 |
               IDType(UInt8(text[3]));
    }
    // A file of the hot folder by its name as the station sees it; the disk holds it under the file layer's name.
    FSSpec hotFile(const std::string& name, const std::string& bytes = "picture") {
        // The spec keeps the name as given while the bytes go to the path SpecPath derives from
        // it, so "x/y.jpg" lies on the disk as "x:y.jpg". A failure is an EXPECT because gtest's
        // ASSERT cannot be used in a function that returns a value.
        FSSpec spec = specIn(tree() / "hot", name);
        const std::optional<fs::path> path = files::SpecPath(spec);
        EXPECT_TRUE(path.has_value()) << name;
        if (path)
            filetest::writeFile(*path, bytes);
        return spec;
    }
    fs::path sitting() const { return tree() / "Sitting 12"; }

    // Must stay declared before fInput, which is built from it: members are constructed in the
    // order of their declaration.
    ScopedVirtualClock fClock{1000};
    ScriptedInput fInput{fClock};
    int windowsPosed = 0;
    std::array<std::string, 3> seenFields;
    bool pictureShown = false;
};

// A window is expected only when confirming is on and the camera gives a preview. Without a
// preview the picture is kept unasked. With external monitors alone the preview is fetched, so
// both changes are heard, but no question is put. Refusing cleans up the camera's picture once and
// announces the status text a second time.
TEST_F(ConfirmAndCopy, ACameraPictureIsKeptOrLetGoAsTheOperatorAnswers) {
    struct Case {
        const char* label;
        bool confirm, external, preview;
        const char* answer; // the button clicked; none when no window is expected
        bool kept, needsPrint, cleanedUp;
        std::vector<long> heard;
    } cases[] = {
        {"neither option", false, false, true, nullptr, true, false, false, {}},
        {"external monitors only", false, true, true, nullptr, true, false, false, {kAcquiringImage, kShowStatusText}},
        {"no preview", true, false, false, nullptr, true, false, false, {kAcquiringImage}},
        {"save", true, false, true, "save", true, false, false, {kAcquiringImage, kShowStatusText}},
        {"save and print", true, false, true, "prnt", true, true, false, {kAcquiringImage, kShowStatusText}},
        {"don't save",
         true,
         true,
         true,
         "cncl",
         false,
         false,
         true,
         {kAcquiringImage, kShowStatusText, kShowStatusText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // "save and print" leaves the flag set, and the "don't save" row after it expects it
        // clear.
        handler->ResetNeedToPrint();
        handler->cleanups = 0;
        listener.heard.clear();
        windowsPosed = 0;
        getMyInputPrefs()->confirmNewImages = c.confirm ? 1 : 0;
        setExternalMonitors(c.external);
        handler->withPreview = c.preview;
        if (c.answer != nullptr)
            answerWith(c.answer);
        FSSpec destination = specIn(sitting(), "Smith_0003.JPG");
        bool unused = false;
        EXPECT_EQ(handler->ConfirmSaveImage(unused, &destination), c.kept);
        EXPECT_EQ(windowsPosed, c.answer != nullptr ? 1 : 0);
        EXPECT_EQ(listener.heard, c.heard);
        EXPECT_EQ(handler->NeedsToPrint(), c.needsPrint);
        EXPECT_EQ(handler->cleanups, c.cleanedUp ? 1 : 0);
        if (c.answer != nullptr) {
            EXPECT_TRUE(pictureShown);
            EXPECT_EQ(seenFields[0], "Smith_0003.JPG");
            EXPECT_EQ(seenFields[2], "1") << "the picture is the first of the list";
            // A picture let go leaves the current-image cache empty; one kept stays in it.
            EXPECT_EQ(gCurrentGWorld == nullptr, !c.kept);
        }
        // Ten ticks go past the five that answerWith waits, so a click still pending falls due
        // here, with no window up, and not in the next case.
        fClock->advance(10);
    }
}

// The question is put only for the camera source kind with confirming on: the first row has
// confirming on too, but its file source is copied without a window.
TEST_F(ConfirmAndCopy, AHotFolderFileIsCopiedOnlyWhenKeptAndThePollRunsAgainAfterTheWindow) {
    struct Case {
        const char* label;
        OSType sourceKind;
        bool confirm;
        const char* answer;
        bool copied, needsPrint, onMonitors;
    } cases[] = {
        {"from a file source nothing is asked", kFileSourceKind, true, nullptr, true, false, false},
        {"confirm-capture off", kCameraSourceKind, false, nullptr, true, false, false},
        {"save", kCameraSourceKind, true, "save", true, false, true},
        {"save and print", kCameraSourceKind, true, "prnt", true, true, true},
        {"don't save", kCameraSourceKind, true, "cncl", false, false, false},
    };
    const ImageFileTestReaders readers;
    // A real JPEG in place of hotFile's default text, since the window and the monitors need a
    // picture that can be decoded. Its 40 by 30 pixels are what the 20 by 15 preview below is
    // halved from.
    const std::vector<unsigned char> jpeg = testing_support::EncodeGrayJPEG(40, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case brings in the same name, so a copy left from the case before would call up the
        // duplicate rule.
        emptyFolder(sitting());
        windowsPosed = 0;
        handler->ResetNeedToPrint();
        idle.clear();
        listener.heard.clear();
        onMonitors.clear();
        getMyInputPrefs()->sourceKind = c.sourceKind;
        getMyInputPrefs()->confirmNewImages = c.confirm ? 1 : 0;
        // The preference is set against what is expected of the monitors: it is off in the rows
        // where a kept picture is still handed over, and on in the "confirm-capture off" row,
        // where none is.
        setExternalMonitors(!c.confirm);
        if (c.answer != nullptr)
            answerWith(c.answer);
        FSSpec file = hotFile("IMG_0042.JPG", std::string(jpeg.begin(), jpeg.end()));
        // Read before the call, since the number goes up by one with a copy and must stay put when
        // the picture is refused.
        const SInt32 start = handler->GetStartValue();
        EXPECT_EQ(handler->SaveCopyInSittingFolder(&file), c.copied);
        EXPECT_EQ(windowsPosed, c.answer != nullptr ? 1 : 0);
        EXPECT_EQ(namesIn(sitting()), c.copied ? std::vector<std::string>{"IMG_0042.JPG"} : std::vector<std::string>{});
        EXPECT_EQ(handler->GetStartValue(), start + (c.copied ? 1 : 0));
        EXPECT_EQ(handler->NeedsToPrint(), c.needsPrint);
        // A picture kept in the window goes to the external monitors under the arrived file's name, as its preview
        // (half size).
        const std::vector<OnMonitors> shown{{"IMG_0042.JPG", 20, 15}};
        EXPECT_EQ(onMonitors, c.onMonitors ? shown : std::vector<OnMonitors>{});
        if (c.copied) {
            EXPECT_EQ(files::SpecPath(file), sitting() / "IMG_0042.JPG") << "the argument names the copy";
        }
        if (c.answer != nullptr) {
            const std::array<std::string, 3> expected{"IMG_0042.JPG", "Sitting 12", "1"};
            EXPECT_EQ(seenFields, expected);
        }
        // This holds for the camera source with confirming off as well: the poll is stopped and
        // restarted though no window comes up. The 45 is what the test handler's GetIdleFrequency
        // returns.
        if (c.sourceKind == kCameraSourceKind) {
            // The idle work stops while the window may be up and comes back at the handler's own frequency.
            EXPECT_EQ(idle, (std::vector<SInt32>{kCameraNeverIdle, 45}));
        }
        // The status text is announced once when the picture is refused and not at all when it is
        // copied.
        EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), kShowStatusText), c.copied ? 0 : 1);
        fClock->advance(10);
    }
}

// A slash in a name reaches the disk as a colon, so a climbing name turns into one odd file name:
// "../../up.jpg" becomes the single file "..:..:up.jpg". The student's name gets the same
// treatment before the underscore that follows it.
TEST_F(ConfirmAndCopy, ANameFromOutsideNeverLeavesTheSittingFolder) {
    getMyInputPrefs()->confirmNewImages = 0;
    struct Case {
        const char* label;
        SInt16 kind;
        bool school;
        const char* student;
        const char* source; // the name the station sees; a '/' in it is ':' on the disk
        const char* startsWith;
    } cases[] = {
        {"source x/y.jpg kept", 4, false, "", "x/y.jpg", "x:y.jpg"},
        {"source climbing out", 4, false, "", "../../up.jpg", "..:..:up.jpg"},
        {"student A/B", 4, true, "A/B", "IMG_0001.jpg", "A:B_"},
        {"student ..", 4, true, "..", "IMG_0002.jpg", ".._"},
        {"student ../../etc", 4, true, "../../etc", "IMG_0003.jpg", "..:..:etc_"},
        // The school's pictures keep the student's name whatever the naming kind: the school filter of the list
        // finds them by it.
        {"student A/B, date-time naming", 7, true, "A/B", "IMG_0004.jpg", "A:B_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        emptyFolder(sitting());
        emptyFolder(tree() / "hot");
        getMyInputPrefs()->schoolPhotography = c.school ? 1 : 0;
        getBaseNamePrefPtr()->namingMode = c.kind;
        handler->SetCurrentStudent(CStr255_AC(c.student));
        FSSpec file = hotFile(c.source);
        // Taken after the hot file is written and over the whole tree, subfolders included, so a
        // correct copy adds exactly one name. A file made in any other folder of the tree would
        // raise the count too.
        const std::vector<std::string> before = namesIn(tree());
        ASSERT_TRUE(handler->SaveCopyInSittingFolder(&file)) << testing::PrintToString(messages());
        const std::vector<std::string> made = namesIn(sitting());
        ASSERT_EQ(made.size(), 1u) << "one file in the sitting folder";
        // Only the beginning is compared, because the school rows go on after the underscore with
        // a part this test leaves open.
        EXPECT_EQ(made[0].rfind(c.startsWith, 0), 0u) << made[0];
        EXPECT_EQ(fs::path(made[0]).extension(), ".jpg");
        EXPECT_EQ(namesIn(tree()).size(), before.size() + 1) << "nothing made anywhere else";
        EXPECT_EQ(files::SpecPath(file)->parent_path(), sitting());
    }
}

// The old file holds "old" and the arriving one "new", so the content under the existing name
// tells which of them won, and the file count tells whether a second name was made.
TEST_F(ConfirmAndCopy, AnExistingNameFollowsTheDuplicateRule) {
    getMyInputPrefs()->confirmNewImages = 0;
    struct Case {
        SInt16 rule;
        bool copied;
        std::size_t files;
        const char* existingHolds;
        bool message;
    } cases[] = {
        {0, true, 2, "old", false},  // a free name beside the old file
        {1, true, 1, "new", false},  // the old file replaced
        {2, false, 1, "old", false}, // skipped without a word
        {3, false, 1, "old", true},  // kind 4 makes no free name for this rule: said, not copied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        emptyFolder(sitting());
        alerts->clear();
        // Written anew for each case, because rule 1 replaces it and the folder has just been
        // emptied.
        filetest::writeFile(sitting() / "IMG_0007.JPG", "old");
        getBaseNamePrefPtr()->existingNameOption = c.rule;
        FSSpec file = hotFile("IMG_0007.JPG", "new");
        EXPECT_EQ(handler->SaveCopyInSittingFolder(&file), c.copied);
        EXPECT_EQ(namesIn(sitting()).size(), c.files);
        EXPECT_EQ(filetest::readFile(sitting() / "IMG_0007.JPG"), c.existingHolds);
        EXPECT_EQ(!messages().empty(), c.message) << testing::PrintToString(messages());
        if (c.message) {
            EXPECT_EQ(messages().front(), "TCameraHandler::SaveCopyInSittingFolder: Cannot getUniqueNameFromExisting!");
        }
    }
}

TEST_F(ConfirmAndCopy, ACopyThatFailsIsSaidAndCountsNothing) {
    getMyInputPrefs()->confirmNewImages = 0;
    // The hook compares this with the parent of each path the file layer hands it. The canonical
    // form has links resolved; a path spelt differently would not match, and no failure would be
    // injected.
    const fs::path sittingPath = fs::canonical(sitting());
    // Only creating and writing directly in the sitting folder fail, as on a full disk, so the
    // arrived file can still be read. The lambda holds sittingPath by reference, so the hook has
    // to be taken out before the test returns.
    files::SetFaultHook([&](files::Operation operation, const fs::path& path) -> OSErr {
        const bool inSitting = path.parent_path() == sittingPath;
        return inSitting && (operation == files::Operation::Create || operation == files::Operation::Write) ? dskFulErr
                                                                                                            : noErr;
    });
    FSSpec file = hotFile("IMG_0009.JPG");
    const FSSpec arrived = file;
    const SInt32 start = handler->GetStartValue();
    EXPECT_FALSE(handler->SaveCopyInSittingFolder(&file));
    EXPECT_EQ(std::memcmp(&file, &arrived, sizeof file), 0) << "the argument still names the arrived file";
    EXPECT_EQ(handler->GetStartValue(), start);
    const std::vector<std::string> said = messages();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& m) {
        return m.find("Unable to copy the picture") != std::string::npos;
    })) << testing::PrintToString(said);
    EXPECT_TRUE(fs::exists(tree() / "hot" / "IMG_0009.JPG"));

    // The same argument is used again without building it anew. This works only because the failed
    // attempt left it naming the hot-folder file, and now the number moves on by one.
    files::SetFaultHook(nullptr);
    EXPECT_TRUE(handler->SaveCopyInSittingFolder(&file));
    EXPECT_EQ(handler->GetStartValue(), start + 1);
}

// Sizes are compared and not pixels: rotation 2 swaps 40 by 30 into 30 by 40, while 3 and 4 keep
// the size. The name must begin with "Smith" and have lost its parenthesis.
TEST_F(ConfirmAndCopy, KindFiveMakesATurnedJpegOfTheNameBeforeItsParenthesis) {
    const ImageFileTestReaders readers;
    getMyInputPrefs()->confirmNewImages = 0;
    getBaseNamePrefPtr()->namingMode = 5;
    struct Case {
        SInt16 rotation;
        int width, height;
    } cases[] = {{3, 40, 30}, {2, 30, 40}, {4, 40, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        emptyFolder(sitting());
        getMyInputPrefs()->rotation = c.rotation;
        const std::vector<unsigned char> jpeg = testing_support::EncodeGrayJPEG(40, 30);
        FSSpec file = hotFile("Smith (2).jpg", std::string(jpeg.begin(), jpeg.end()));
        const SInt32 start = handler->GetStartValue();
        ASSERT_TRUE(handler->SaveCopyInSittingFolder(&file)) << testing::PrintToString(messages());
        const std::vector<std::string> made = namesIn(sitting());
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].rfind("Smith", 0), 0u) << made[0];
        EXPECT_EQ(made[0].find('('), std::string::npos) << made[0];
        EXPECT_EQ(fs::path(made[0]).extension(), ".jpg");
        imaging::ImageFileInfo info;
        // The size is read back from the file on the disk, so it shows what was written and not
        // what the handler held in memory.
        ASSERT_EQ(imaging::ReadImageFileInfo(sitting() / made[0], &info), noErr);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        // A plain copy raises the start value by one; this road leaves it alone.
        EXPECT_EQ(handler->GetStartValue(), start) << "a converted picture is not numbered on";
    }
}

} // namespace mixinheadless
