// What the stamps, editable texts and database fields print: the stamp's printed text by kind and options from a
// table, the samples the editor shows, the strings of the editable text for editor, preview and print, and the
// customer look-up of the database field, which never leaves the picture's folder whatever the picture is named.
#include "foundation/tests/FileTreeSupport.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "station/layout/LayoutSources.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TStampObject.h"
#include "widgets/PredefinedStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace stamptest {

namespace fs = std::filesystem;
// Checks the text that stamps, editable texts and database fields hand to the drawing code,
// without drawing anything. A fixture installs callbacks as the layout sources; they read its
// state at call time, so a test changes the state, asks an object for its string and compares.
// Customer files are written under the fixture's own folder tree, and the database callback notes
// what it was asked for. Several checks depend on the calls before them, because asking for a
// printed string can change the object's own fields.
constexpr long kPoint = 65536;
// In 16.16 fixed point, 200 points are 200 * 65536 = 13107200 units.
const CLongRect_AC kBounds(0, 0, 200 * kPoint, 20 * kPoint);

// What the print looks at: the picture, its folder, the package and the sitting's date and time.
struct PrintState {
    std::string fileName = "IMG_0001.jpg";
    std::string folderName = "SCHOOL_2010_CLASS3";
    std::string packageName = "Spring Package";
    SInt16 quantity = 3;
    SInt16 sheets = 12;
};

// Shared fixture. The callbacks capture this, so they may stay installed only while the fixture
// lives; the earlier sources are kept and put back afterwards.
class TextSources : public filetree::FileTreeTest {
protected:
    // The base runs first because the paths below are built from fRoot.
    void SetUp() override {
        FileTreeTest::SetUp();
        cocoa::SetUserDefaultsFolder(fRoot / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.layout-texts");
        // The standard defaults are one shared object, so the reset comes after the folder and
        // domain have been pointed at this test's own settings.
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        LayoutSources sources;
        sources.currentFileName = [this] { return CStr255_AC(state.fileName.c_str()); };
        sources.folderName = [this] { return CStr255_AC(state.folderName.c_str()); };
        sources.packageName = [this] { return CStr255_AC(state.packageName.c_str()); };
        sources.packageQuantity = [this] { return state.quantity; };
        sources.totalNumberOfSheets = [this] { return state.sheets; };
        // Format 1 gives the numeric date and any other value the written one, which lets a row
        // show that a stamp's fDateFormat reaches the source.
        sources.dateAndTime = [](SInt16 format, CStr255_AC& date, CStr255_AC& time) {
            date = format == 1 ? "18.12.2026" : "Dec 18, 2026";
            time = "10:15";
        };
        sources.pictureFolder = [this] { return folderRef(fRoot / "Sitting"); };
        // The return value says whether a database is open, not whether the customer was found.
        // With no match, out stays as the caller passed it and the result is still true, so the
        // two cases can be told apart.
        sources.findInDatabase = [this](const CStr255_AC& name, SInt16 field, CStr255_AC& out) {
            lookedUp = name.ToString() + "#" + std::to_string(field);
            if (databaseOpen && databaseMatch)
                out = "from database";
            return databaseOpen;
        };
        // The sources that were installed before are kept for TearDown.
        previous = InstallLayoutSources(std::move(sources));
        fs::create_directories(fRoot / "Sitting");
    }
    // Undoes SetUp, taking the callbacks out first, since they point into this object, and leaving
    // the base until last.
    void TearDown() override {
        InstallLayoutSources(std::move(previous));
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        FileTreeTest::TearDown();
    }

    // A customer file: twenty length-prefixed 256-byte strings from offset 262, string n reading "field n".
    void writeCustomerFile(const fs::path& file) {
        // 262 + 20 * 256 = 5382 bytes, all zero, so any string not filled in below would read as
        // empty.
        std::string record(262 + 20 * 256, '\0');
        for (int n = 1; n <= 20; ++n) {
            const std::string text = "field " + std::to_string(n);
            // The length byte of string n. For n = 2 it sits at 262 + 256 = 518, holds 7 for
            // "field 2", and the characters start at 519.
            record[size_t(262 + (n - 1) * 256)] = char(text.size());
            record.replace(size_t(262 + (n - 1) * 256 + 1), text.size(), text);
        }
        filetest::writeFile(file, record);
    }

    // Passes true to ask for the printed string, where false gives the editor's sample.
    std::string printed(TDatabaseObject& field) {
        CStr255_AC out;
        field.GetStringToDraw(out, true);
        return out.ToString();
    }

    PrintState state;
    LayoutSources previous;
    bool databaseOpen = false;
    bool databaseMatch = false;
    // The last look-up as "name#field", for example "C100_0001.jpg#5".
    std::string lookedUp;
};

TEST_F(TextSources, AStampPrintsItsKindWithItsOptions) {
    // One stamp setup per row and the text it must print. Part 1 stands for the whole name; for
    // folder SCHOOL_2010_CLASS3, parts 2, 3 and 4 are the pieces between the underscores. Kind 9
    // drops the extension even with stripExtension off.
    struct Row {
        SInt16 kind;
        const char* file;
        bool stripExtension, stripNumber;
        SInt16 swapNames, folderPart, filePart, spaces, dateFormat;
        const char* printed;
    } rows[] = {
        {0, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 0, ""},
        {1, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 0, "Dec 18, 2026"},
        {1, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 1, "18.12.2026"},
        {2, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 0, "10:15"},
        {3, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 0, "IMG_0001.jpg"},
        {3, "IMG_0001.jpg", true, false, 0, 1, 1, 0, 0, "IMG_0001"},
        {3, "IMG_0001.jpg", true, true, 0, 1, 1, 0, 0, "IMG"},
        {3, "PARTY_12.jpg", false, true, 0, 1, 1, 0, 0, "PARTY_12.jpg"}, // its last five end in a letter
        {3, "PARTY_12.jpg", true, true, 0, 1, 1, 0, 0, "PARTY"},
        {3, "PARTY_SMALL.jpg", true, true, 0, 1, 1, 0, 0, "PARTY_SMALL"},
        {3, "LAST_FIRST_00012", false, true, 0, 1, 1, 0, 0, "LAST_FIRST"},
        {3, "LAST_FIRST", false, true, 0, 1, 1, 0, 0, "LAST_FIRST"},
        {3, "LAST, FIRST_0003.tif", false, false, 1, 1, 1, 0, 0, "FIRST LAST"},
        {3, "A_12", false, true, 0, 1, 1, 0, 0, "A"},    // shorter than five: read whole ("12" after the letters)
        {3, "_123", false, true, 0, 1, 1, 0, 0, "_123"}, // the "_" must stand at position 2 or later
        {3, "MY PARTY.jpg", true, false, 0, 1, 1, 1, 0, "MY\rPARTY"},
        {4, "", false, false, 0, 1, 1, 0, 0, "SCHOOL_2010_CLASS3"},
        {4, "", false, false, 0, 2, 1, 0, 0, "SCHOOL"},
        {4, "", false, false, 0, 3, 1, 0, 0, "2010"},
        {4, "", false, false, 0, 4, 1, 0, 0, "CLASS3"},
        {5, "", false, false, 0, 1, 1, 0, 0, "Spring Package"},
        {5, "", false, false, 0, 1, 1, 1, 0, "Spring\rPackage"},
        {6, "", false, false, 0, 1, 1, 0, 0, "3"},
        {8, "", false, false, 0, 1, 1, 0, 0, "12"},
        {9, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 0, "IMG_0001"},
        {9, "SMITH_JOHN_0004.jpg", false, false, 0, 1, 3, 0, 0, "JOHN"},
        {9, "SMITH_JOHN_0004.jpg", false, false, 0, 1, 4, 0, 0, "0004"},
        {9, "SMITH", false, false, 0, 1, 3, 0, 0, ""},
        {10, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 0, ""},
        {12, "IMG_0001.jpg", false, false, 0, 1, 1, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + row.file + " -> " + row.printed);
        state.fileName = row.file;
        // A new stamp for each row, because printing can change the stamp's own options.
        std::unique_ptr<TStampObject> stamp(TStampObject::New(kBounds));
        stamp->fStringNumber = row.kind;
        stamp->fStripExtension = row.stripExtension;
        stamp->fStripNumber = row.stripNumber;
        stamp->fSwapNames = row.swapNames;
        stamp->fFolderPart = row.folderPart;
        stamp->fFilePart = row.filePart;
        stamp->fSpacesToReturns = row.spaces;
        stamp->fDateFormat = row.dateFormat;
        // With both strip options, "IMG_0001.jpg" first becomes "IMG_0001" and then "IMG". The
        // number goes only once the extension is off, which is why "PARTY_12.jpg" with stripNumber
        // alone stays whole.
        EXPECT_EQ(stamp->GetStringToDraw4Printing().ToString(), row.printed);
    }
}

// Asking for the printed string is not a pure read: with fSwapNames set it writes to the stamp's
// strip fields, and clearing fSwapNames later does not restore them.
TEST_F(TextSources, SwappingNamesTurnsBothStripOptionsOnForGood) {
    state.fileName = "LAST, FIRST_0003.tif";
    std::unique_ptr<TStampObject> stamp(TStampObject::New(kBounds));
    stamp->fStringNumber = 3;
    stamp->fSwapNames = 1;
    EXPECT_EQ(stamp->GetStringToDraw4Printing().ToString(), "FIRST LAST");
    EXPECT_TRUE(stamp->fStripExtension);
    EXPECT_TRUE(stamp->fStripNumber);
    stamp->fSwapNames = 0;
    EXPECT_EQ(stamp->GetStringToDraw4Printing().ToString(), "LAST, FIRST"); // still stripped
    EXPECT_EQ(swapFirstLastName("NOCOMMA").ToString(), "NOCOMMA");
    // All the blanks after the comma are dropped, so exactly one space separates the swapped
    // names.
    EXPECT_EQ(swapFirstLastName("DOE,   JANE").ToString(), "JANE DOE");
    // Relies on the strip options the first print switched on: the extension goes, then "_00001",
    // while the space inside the name stays.
    EXPECT_EQ(stamp->GetFileNameStampString("A B_00001.jpg").ToString(), "A B");
}

// The handed name counts for kind 3 only. "No File" prints nothing, while an empty name falls back
// to the current picture's.
TEST_F(TextSources, OnTheDragAndDropPageAFileNameStampStartsFromTheNameItWasHanded) {
    state.fileName = "CURRENT_0002.jpg";
    struct Row {
        const char* handed;
        SInt16 kind;
        const char* printed;
    } rows[] = {
        {"No File", 3, ""},
        {"", 3, "CURRENT"},
        {"HANDED_0009.jpg", 3, "HANDED"},
        {"No File", 5, "Spring Package"}, // the other kinds as in a print
        {"HANDED_0009.jpg", 9, "CURRENT_0002"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handed);
        std::unique_ptr<TStampObject> stamp(TStampObject::New(kBounds));
        stamp->fStringNumber = row.kind;
        stamp->fStripExtension = true;
        stamp->fStripNumber = true;
        stamp->SetFileName(row.handed);
        EXPECT_EQ(stamp->GetStringToDraw4DragAndDropPrinting().ToString(), row.printed);
    }
}

TEST_F(TextSources, TheEditorAndPreviewsShowSamplesThatAreNeverConverted) {
    // Indexed by fStringNumber, so the order and the length must match the loop below.
    const char* samples[] = {"",
                             "Dec 18, 2026",
                             "10:15",
                             "Test Image File Name 0001.txt",
                             "Test Folder Name",
                             "Package Name",
                             "Package Quantity",
                             "Package - Total Items",
                             "Total Number of Sheets",
                             "Test Image File Name 0001",
                             "",
                             ""};
    std::unique_ptr<TStampObject> stamp(TStampObject::New(kBounds));
    // Switched on to show that the samples keep their spaces; a print would turn them into
    // returns.
    stamp->fSpacesToReturns = 1;
    for (SInt16 kind = 0; kind < 12; ++kind) {
        stamp->fStringNumber = kind;
        EXPECT_EQ(stamp->GetStringToDrawForPreview().ToString(), samples[kind]) << kind;
    }
}

TEST_F(TextSources, AnEditableTextShowsItsPredefinedString) {
    // Must come before the object is made, since New fills fText from the predefined string.
    setPredefinedString(4, CStr255_AC("Spring Dance"));
    CEditTextDesc record{};
    record.info.right = 100 * kPoint;
    record.info.bottom = 20 * kPoint;
    // A length byte of 5 and five characters, six bytes in all; the literal's closing zero is not
    // copied.
    std::memcpy(record.text, "\x05Other", 6);
    record.stringNumber = 4;
    std::unique_ptr<TEditTextObject> text(TEditTextObject::New(&record));
    EXPECT_EQ(text->fText.ToString(), "Spring Dance"); // not the stored text
    CStr255_AC out;
    text->fText = "edited";
    text->GetStringToDraw(out, false);
    EXPECT_EQ(out.ToString(), "edited");
    // Printing reads predefined string 4 again and passes over the edit.
    text->GetStringToDraw(out, true);
    EXPECT_EQ(out.ToString(), "Spring Dance");
    text->GetStringToDraw4Preview(out, true);
    EXPECT_EQ(out.ToString(), "Label 4");
    // Still "edited", so the print above gave its text through out and left fText alone.
    text->GetStringToDraw4Preview(out, false);
    EXPECT_EQ(out.ToString(), "edited");
    std::unique_ptr<TEditTextObject> fresh(TEditTextObject::New(kBounds));
    EXPECT_EQ(fresh->fText.ToString(), "String 1");
}

// The database is asked first, and its answer stands whenever it is open. Only when it is closed
// does the customer file count, named after the part of the picture's name before the "_".
TEST_F(TextSources, ADatabaseFieldPrintsTheCustomersFieldFromTheDatabaseOrTheCustomerFile) {
    std::unique_ptr<TDatabaseObject> field(TDatabaseObject::New(kBounds));
    field->fStringNumber = 5;
    CStr255_AC out;
    field->GetStringToDraw(out, false);
    EXPECT_EQ(out.ToString(), "Database Field 5");

    writeCustomerFile(fRoot / "Sitting" / "C100.info");
    state.fileName = "C100_0001.jpg";
    struct Row {
        bool open, match;
        SInt16 field;
        const char* printed;
    } rows[] = {
        {true, true, 5, "from database"},
        {true, false, 5, ""}, // the database window answers, even with a customer
                              // file there
        {false, false, 1, "field 1"},
        {false, false, 20, "field 20"},
        {false, false, 21, ""},
        {false, false, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.printed);
        databaseOpen = row.open;
        databaseMatch = row.match;
        field->fStringNumber = row.field;
        // Planted so that the check below proves printing empties the field's own text.
        field->fText = "left over";
        EXPECT_EQ(printed(*field), row.printed);
        EXPECT_TRUE(field->fText.IsEmpty());
        // The source gets the full file name, not the customer's, and is asked even for field
        // numbers outside 1 to 20.
        EXPECT_EQ(lookedUp, "C100_0001.jpg#" + std::to_string(row.field));
    }
    // The database is still closed from the last row, so this look-up goes to the customer file.
    state.fileName = "C200_0001.jpg"; // no customer file
    field->fStringNumber = 2;
    EXPECT_EQ(printed(*field), "");
    state.fileName = "C100.jpg"; // no "_": the name before the last "."
    EXPECT_EQ(printed(*field), "field 2");
}

TEST_F(TextSources, APicturesNameNeverLeadsTheCustomerLookUpOutOfItsFolder) {
    // Customer files planted beside and above the picture's folder.
    writeCustomerFile(fRoot / "secret.info");
    // Both files hold the same strings, so a look-up that left the folder, or cut "../secret" down
    // to "secret", would print "field 1" and fail the rows expecting nothing.
    writeCustomerFile(fRoot / "Sitting" / "secret.info");
    std::unique_ptr<TDatabaseObject> field(TDatabaseObject::New(kBounds));
    field->fStringNumber = 1;
    // An empty customer means the name is refused: path separators, "." and "..", nothing before
    // the "_", or a control character.
    struct Row {
        const char* fileName;
        const char* customer;
    } rows[] = {
        {"secret_0001.jpg", "secret"}, {"..:secret_0001.jpg", ""}, {"../secret_0001.jpg", ""}, {"../secret.jpg", ""},
        {".._0001.jpg", ""},           {"._0001.jpg", ""},         {"_0001.jpg", ""},          {"se\x01cret_1.jpg", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fileName);
        EXPECT_EQ(getCustomerNameFromFileName(row.fileName).ToString(), row.customer);
        state.fileName = row.fileName;
        // The database stays closed in this test, so the printed text can come only from a
        // customer file.
        EXPECT_EQ(printed(*field), *row.customer ? "field 1" : "");
    }
    // A name too long for "<customer>.info" is no customer either.
    EXPECT_EQ(getCustomerNameFromFileName(std::string(59, 'A').c_str()).ToString(), "");
    // With ".info" this makes 58 + 5 = 63 characters, the longest accepted; 59 would make 64.
    EXPECT_EQ(getCustomerNameFromFileName(std::string(58, 'A').c_str()).ToString(), std::string(58, 'A'));
}

} // namespace stamptest
