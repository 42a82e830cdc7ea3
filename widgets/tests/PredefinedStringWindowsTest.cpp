// The strings and labels windows over the shipping view descriptions: what they show, OK writes all 20 records,
// Cancel writes nothing.
#include "cmake/TestPaths.h"
#include "widgets/tests/WidgetTestSupport.h"

#include "platform/carbon/Resources.h"
#include "platform/macapp/TEditText.h"
#include "prefs/PrefValueStore.h"
#include "widgets/PredefinedStringWindows.h"
#include "widgets/PredefinedStrings.h"

namespace {

namespace fs = std::filesystem;

// The windows under test are modal: each GoToSetup call returns only once its window is dismissed.
// A test therefore hands its checks and edits to WhilePosed first, then makes the call, and looks
// at the stored values after it returns.
class PredefinedStringWindowsTest : public WidgetTest {
protected:
    // The window descriptions come from resources/Nelv-X. The last test leaves that folder out,
    // and both windows then answer false.
    PredefinedStringWindowsTest() {
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
    }
    // Null when the view is absent or is no TEditText. The tests use the result unchecked, so k
    // must be a field the window really has, 1 to 20.
    static TEditText* Field(TWindow* window, int k) {
        return dynamic_cast<TEditText*>(window->FindSubView(PredefinedFieldID(k)));
    }
    // A missing caption gives a text that fails the comparison, instead of a null pointer that
    // would end the whole run.
    static std::string Caption(TWindow* window, int k) {
        auto* caption = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedCaptionID(k)));
        return caption != nullptr ? caption->GetText().ToString() : "<missing>";
    }
    // While the window is posed: `look` sees it, then it is dismissed by `dismisser`.
    void WhilePosed(std::function<void(TWindow*)> look, IDType dismisser) {
        // The callback runs inside the modal loop, after WhilePosed has returned, hence the
        // captures by value. It has to be scheduled before the window is opened, because nothing
        // else would dismiss it.
        fClock->schedule(TickCount() + 5, [this, look, dismisser] {
            // ASSERT leaves only the lambda, which is enough to keep front() off an empty list.
            ASSERT_FALSE(fApp->GetWindows().empty());
            TWindow* window = fApp->GetWindows().front();
            look(window);
            window->Dismiss(dismisser);
        });
    }
    // Its folder also holds the file that the strings file test writes.
    ScopedTestDefaults fDefaults{"predefinedwindows"};
};

TEST_F(PredefinedStringWindowsTest, FieldIdentifiersRunPastNineInASCIIOrder) {
    // The last character is '0' plus k - 1, with no carry into the third: k = 11 gives 48 + 10 =
    // 58, which is ':', and k = 20 gives 48 + 19 = 67, which is 'C'.
    EXPECT_EQ(PredefinedFieldID(1), ID("st00"));
    EXPECT_EQ(PredefinedFieldID(10), ID("st09"));
    EXPECT_EQ(PredefinedFieldID(11), ID("st0:"));
    EXPECT_EQ(PredefinedFieldID(20), ID("st0C"));
    EXPECT_EQ(PredefinedCaptionID(20), ID("tt0C"));
}

TEST_F(PredefinedStringWindowsTest, OkStoresTheEditedStrings) {
    WhilePosed(
        [](TWindow* window) {
            CStr255_AC title;
            window->GetTitle(title);
            EXPECT_EQ(title.ToString(), "Edit Text Strings");
            EXPECT_EQ(Field(window, 20)->GetText().ToString(), "String 20");
            EXPECT_EQ(Caption(window, 20), "Label 20:");
            Field(window, 7)->SetText(CStr255_AC("Smith family"), false);
        },
        ID("ok  "));
    EXPECT_TRUE(GoToSetupStringsWindowAll());
    EXPECT_EQ(getPredefinedString(7).ToString(), "Smith family");
    for (int k = 1; k <= 20; ++k)
        EXPECT_TRUE(ReadFromMyUserDefaults(PrefKey2Digits("Editable Text  ", k)).has_value()) << k;
}

TEST_F(PredefinedStringWindowsTest, CancelWritesNothing) {
    WhilePosed([](TWindow* window) { Field(window, 3)->SetText(CStr255_AC("typed"), false); }, ID("cncl"));
    EXPECT_FALSE(GoToSetupStringsWindowAll());
    // The typed text lived only in the field. With no record stored, the getter below falls back
    // to the default.
    EXPECT_FALSE(ReadFromMyUserDefaults(PrefKey2Digits("Editable Text  ", 3)).has_value());
    EXPECT_EQ(getPredefinedString(3).ToString(), "String 3");
}

TEST_F(PredefinedStringWindowsTest, TheLabelsWindowLimitsTypedLabelsTo25Characters) {
    WhilePosed(
        [](TWindow* window) {
            // Both windows use the same field identifiers and the same captions; only the content
            // differs, here the label and in the other window the string.
            EXPECT_EQ(Field(window, 1)->GetText().ToString(), "Label 1");
            EXPECT_EQ(Field(window, 1)->GetMaxChars(), 25);
            EXPECT_EQ(Caption(window, 12), "Label 12:");
            Field(window, 12)->SetText(CStr255_AC("Teacher"), false);
        },
        ID("ok  "));
    EXPECT_TRUE(GoToSetupLabelsWindow());
    CStr255_AC label;
    getPredefinedLabel(12, label);
    EXPECT_EQ(label.ToString(), "Teacher");
}

TEST_F(PredefinedStringWindowsTest, StringsFilesHoldTwentyEntriesOf256Bytes) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    // The File Manager calls below take a volume and a directory number, so the folder's path is
    // translated first.
    ASSERT_TRUE(files::FolderID(fDefaults.folder(), &vRefNum, &dirID));
    FSSpec file{};
    // The file does not exist yet. FSMakeFSSpec fills in the spec all the same and reports fnfErr,
    // so its result is not checked here.
    FSMakeFSSpec(vRefNum, dirID, CStr255_AC("Untitled"), &file);

    PredefinedTexts empty;
    ASSERT_EQ(WritePredefinedTextFile(file, kStringsFileType, empty), noErr);
    // 20 entries of 256 bytes make 5120, even when all the texts are empty: entries are padded,
    // never packed.
    EXPECT_EQ(fs::file_size(fDefaults.folder() / "Untitled"), 5120u);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&file, &info), noErr);
    EXPECT_EQ(info.fdType, kStringsFileType);
    // The caller passes only the file type; the creator is set by the writing function itself.
    EXPECT_EQ(info.fdCreator, kPredefinedFileCreator);

    // A labels file may hold labels longer than the 25 characters the window lets the operator type.
    TWindow* window = gViewServer->NewTemplateWindow(1224, nullptr);
    ASSERT_NE(window, nullptr);
    // 255 is the longest text a length byte can describe, and with that byte it fills an entry
    // exactly.
    const std::string longLabel(255, 'w');
    Field(window, 20)->SetText(CStr255_AC(longLabel), false);
    Field(window, 1)->SetText(CStr255_AC("First"), false);
    ASSERT_EQ(SaveFieldsToFile(window, file, kLabelsFileType), noErr); // replaces the file
    EXPECT_EQ(fs::file_size(fDefaults.folder() / "Untitled"), 5120u);
    // Both fields are emptied so that the texts found after loading can only have come from the
    // file.
    Field(window, 1)->SetText(CStr255_AC(), false);
    Field(window, 20)->SetText(CStr255_AC(), false);
    ASSERT_EQ(LoadFieldsFromFile(window, file), noErr);
    EXPECT_EQ(Field(window, 1)->GetText().ToString(), "First");
    EXPECT_EQ(Field(window, 20)->GetText().ToString(), longLabel);
    window->Close();
    // Saving and loading files moves text between fields and file only; the user defaults stay
    // untouched until a window is closed with OK.
    EXPECT_FALSE(ReadFromMyUserDefaults(PrefKey2Digits("Editable Text  ", 1)).has_value());

    // A file cut short in its second entry: the first whole, the second as far as it goes, the rest empty.
    fs::resize_file(fDefaults.folder() / "Untitled", 256 + 3);
    // 259 bytes are one whole entry of 256 and three bytes of the next: its length byte and two
    // characters.
    std::vector<char> bytes(259, 0);
    bytes[0] = 2;
    bytes[1] = 'O';
    bytes[2] = 'K';
    // The length byte promises 200 characters but two follow. The reader must stop at the end of
    // the file and yield "ab".
    bytes[256] = static_cast<char>(200);
    bytes[257] = 'a';
    bytes[258] = 'b';
    {
        SInt16 refNum = 0;
        ASSERT_EQ(FSpOpenDF(&file, fsRdWrPerm, &refNum), noErr);
        long count = long(bytes.size());
        FSWrite(refNum, &count, bytes.data());
        FSClose(refNum);
    }
    PredefinedTexts read;
    // Preset so that the last check shows entries past the end of the file being cleared, not left
    // as they were.
    read[5] = CStr255_AC("stale");
    // A short file is no error to the reader. The array counts from 0, so read[0] belongs to field
    // 1.
    EXPECT_EQ(ReadPredefinedTextFile(file, read), noErr);
    EXPECT_EQ(read[0].ToString(), "OK");
    EXPECT_EQ(read[1].ToString(), "ab");
    EXPECT_TRUE(read[5].IsEmpty());
}

TEST_F(PredefinedStringWindowsTest, AMissingDescriptionIsFalse) {
    SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/common"});
    // No dismissal is scheduled here, so the calls must return by themselves without posing a
    // window.
    EXPECT_FALSE(GoToSetupStringsWindowAll());
    EXPECT_FALSE(GoToSetupLabelsWindow());
}

} // namespace
