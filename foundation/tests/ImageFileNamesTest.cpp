// Picture file names: the number and name forming tables, date-coded names, base names by mode, and the free-name
// searches over a temporary folder.

#include "foundation/tests/FileTreeSupport.h"

#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"

namespace {

using namespace filetree;

// Wraps a literal in the string class the naming functions take, so the expected cases below read
// as plain text.
CStr255_AC s(const char* text) {
    return CStr255_AC(text);
}

TEST(ImageFileNames, ImageNumbers) {
    struct Case {
        SInt32 number;
        SInt16 pad, width;
        const char* text;
    };
    // Each row is number, pad flag, width and expected text. The width is a minimum rather than a
    // cut: 12345 at width 3 keeps its five digits, yet 1234567 at width 6 comes out as 999999. The
    // two negative rows differ: -5 at width 1 gives two zeros, -1 at width 4 gives nothing.
    const Case cases[] = {
        {7, 1, 4, "0007"},      {7, 0, 4, "   7"}, {1234567, 1, 6, "999999"},
        {-5, 1, 1, "00"},       {-1, 1, 4, ""},    {42, 2, 4, "  42"}, // only a pad flag of exactly 1 pads with zeros
        {12345, 1, 3, "12345"}, {3, 1, 0, "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormImageNumber(c.number, c.pad, c.width).ToString(), c.text) << c.number << " " << c.width;
}

TEST(ImageFileNames, FileNamesWithinTheirLimits) {
    std::string base60(60, 'b');
    struct Case {
        std::string base, number, extension;
        bool old;
        std::string name;
    };
    // The base gives way, never the number or the extension. With "_0012.jpg" taking 9 characters,
    // 54 of the 60 b's fit in 63 and 22 fit in the old form's 31. An extension without a dot gains
    // one, and "tiffimage" is cut to 8 characters with its dot. An empty base or number drops the
    // underscore too.
    const Case cases[] = {
        {"Smith", "0012", "jpg", false, "Smith_0012.jpg"},
        {"", "0012", "jpg", false, "0012.jpg"},
        {"Smith", "0012", "tiffimage", false, "Smith_0012.tiffima"},
        {base60, "0012", ".jpg", false, std::string(54, 'b') + "_0012.jpg"},
        {base60, "0012", ".jpg", true, std::string(22, 'b') + "_0012.jpg"},
        {"Smith", "", ".jpg", false, "Smith.jpg"},
    };
    for (const auto& c : cases) {
        CStr255_AC name = c.old ? FormFileNameOld(CStr255_AC(c.base), CStr255_AC(c.number), CStr255_AC(c.extension))
                                : FormFileName(CStr255_AC(c.base), CStr255_AC(c.number), CStr255_AC(c.extension));
        EXPECT_EQ(name.ToString(), c.name) << c.base << " " << c.extension;
        // Checked apart from the text, so that an expected name in the table that is itself too
        // long also fails.
        EXPECT_LE(name.Length(), c.old ? 31 : 63);
    }
    // This form takes the number itself with its pad flag and width, so 12 becomes "0012" before
    // the name is joined.
    EXPECT_EQ(FormFileName(s("Smith"), 12, s(".jpg"), 1, 4).ToString(), "Smith_0012.jpg");
}

TEST(ImageFileNames, NameParts) {
    // Text after the extension is dropped, here a space and a 2. A name without a dot gets ".gen",
    // and with several dots the last one counts.
    EXPECT_EQ(getExtensionFromSourceFile(s("IMG 0001.JPG 2")).ToString(), ".JPG");
    EXPECT_EQ(getExtensionFromSourceFile(s("noext")).ToString(), ".gen");
    EXPECT_EQ(getExtensionFromSourceFile(s("a.b.tif")).ToString(), ".tif");
    EXPECT_EQ(getBaseNameFromName(s("IMG_0001.JPG")).ToString(), "IMG_0001");
    EXPECT_EQ(getBaseNameFromName(s("plain")).ToString(), "plain");
    EXPECT_EQ(getExtensionFromInputType(2).ToString(), ".TIF");
    EXPECT_EQ(getExtensionFromInputType(3).ToString(), ".jpg");
    EXPECT_EQ(getExtensionFromInputType(4).ToString(), "");
    CStr255_AC base, ext;
    // The split is at the last dot and keeps the case of the extension; the default ".jpg" passed
    // in is not used when the name has one.
    EXPECT_EQ(getBaseNameAndExtension(s("Photo.Copy.JPG"), base, ext, s(".jpg")), 0);
    EXPECT_EQ(base.ToString(), "Photo.Copy");
    EXPECT_EQ(ext.ToString(), ".JPG");
    // base and ext still hold the parts of the previous name here, so the empty result shows that
    // a name without a dot clears both and still returns 0. Only the empty name is answered with
    // -1.
    EXPECT_EQ(getBaseNameAndExtension(s("nodot"), base, ext, s(".")), 0);
    EXPECT_TRUE(base.IsEmpty() && ext.IsEmpty());
    EXPECT_EQ(getBaseNameAndExtension(s(""), base, ext, s(".")), -1);
    EXPECT_EQ(simplePower(10, 0), 1);
    EXPECT_EQ(simplePower(10, 6), 1000000);
}

// The tests on this fixture need the temporary tree, the recorded alerts, the set clock or the
// naming settings in neighbours; the plain tests above work on strings and numbers alone.
class ImageFileNamesTest : public FileTreeTest {};

TEST_F(ImageFileNamesTest, TheImageNumberAtTheEndOfAName) {
    EXPECT_EQ(getImageNumberFromFileName(s("IMG_0012.jpg"), 4), 12);
    // A name with nothing before its extension gives -1 quietly. The alert count is checked before
    // the next call, so alert 0 must come from the digit count of 10.
    EXPECT_EQ(getImageNumberFromFileName(s(".jpg"), 4), -1);
    EXPECT_EQ(alerts->count(), 0u);
    EXPECT_EQ(getImageNumberFromFileName(s("IMG_0012.jpg"), 10), -1);
    EXPECT_EQ(alertText(0), "Error in getImageNumberFromFileName: numOfDigits out of range!");
}

TEST_F(ImageFileNamesTest, DateCodedNames) {
    struct Case {
        SInt16 year, month, day;
        SInt32 location;
        SInt16 result;
        const char* prefix;
    };
    // The prefix is month, day, two-digit year and location, with month and day in one character
    // each: 1 to 9 as digits, then A for 10 onwards. April 12, 2010 at location 42 gives 4, C, 10,
    // 0042; October 31, 2040 gives A, V, 40, 0007. Year, day, month and location each have their
    // own error code when out of range.
    const Case cases[] = {
        {2010, 4, 12, 42, 0, "4C100042"},
        {2040, 10, 31, 7, 0, "AV400007"},
        {2041, 1, 1, 7, -33, "unchanged"},
        {2010, 1, 32, 7, -32, "unchanged"},
        {2010, 0, 1, 7, -31, "unchanged"},
        {2010, 1, 1, 0, -1, "unchanged"},
        // Locations above 9999 print five digits: a nine-character prefix, kept as it always was.
        {2010, 12, 1, 12345, 0, "C11012345"},
    };
    for (const auto& c : cases) {
        // A known text goes in so that the failing rows can show the prefix is left as it was.
        CStr255_AC prefix("unchanged");
        DateTimeRec when{c.year, c.month, c.day, 10, 0, 0, 1};
        EXPECT_EQ(formDateCodedBasePrefix(prefix, when, c.location), c.result) << c.prefix;
        EXPECT_EQ(prefix.ToString(), c.prefix);
    }
    struct Valid {
        const char* name;
        bool valid;
    };
    // D would be month 13 and X is beyond it too, so both are refused. A lower-case day letter
    // passes, as does the x in fourth place, but the name needs more than month and day, and the
    // character after them must be a digit.
    for (const Valid& v : {Valid{"4C100042", true}, Valid{"4c1x", true}, Valid{"D1100042", false},
                           Valid{"XC100042", false}, Valid{"4C", false}, Valid{"4CX", false}})
        EXPECT_EQ(validateDateCodedBaseFileName(s(v.name)), v.valid) << v.name;

    // In mode 3 the number follows the prefix without an underscore and has five digits, whatever
    // the digit count of 4 set here: "4C100042" and 7 give "4C10004200007". A base that already
    // ends in such a number has it replaced, not a second one added.
    neighbours.baseName.namingMode = 3;
    neighbours.baseName.padWithZeros = 1;
    neighbours.baseName.digitCount = 4;
    EXPECT_EQ(createNameForSittingImages(s("4C100042"), 7, s(".jpg")).ToString(), "4C10004200007.jpg");
    EXPECT_EQ(createNameForSittingImages(s("4C10004200001"), 7, s(".jpg")).ToString(), "4C10004200007.jpg");
    EXPECT_EQ(createName(s("4C100042"), 7, s(".jpg"), true, 4).ToString(), "4C10004200007.jpg");
    // 99 marks a number that was not written. A bare prefix counts as image 1, while "Smith" also
    // returns true but leaves the 99, so the result alone does not tell whether a number was read.
    SInt32 number = 99;
    EXPECT_TRUE(getImageNumberFromDateCodedBaseFileName(s("4C10004200123"), number));
    EXPECT_EQ(number, 123);
    EXPECT_TRUE(getImageNumberFromDateCodedBaseFileName(s("4C100042"), number));
    EXPECT_EQ(number, 1);
    number = 99;
    EXPECT_TRUE(getImageNumberFromDateCodedBaseFileName(s("Smith"), number));
    EXPECT_EQ(number, 99);
    // A negative number is refused with the name untouched. A six-digit one is appended in full,
    // beyond the usual five.
    CStr255_AC name("4C100042");
    EXPECT_EQ(formDateCodedFileNameNoExt(name, -1), -1);
    EXPECT_EQ(name.ToString(), "4C100042");
    EXPECT_EQ(formDateCodedFileNameNoExt(name, 123456), 0);
    EXPECT_EQ(name.ToString(), "4C100042123456");
}

TEST_F(ImageFileNamesTest, SittingNamesAndBaseNamesByMode) {
    tBaseNameStruct* prefs = &neighbours.baseName;
    prefs->padWithZeros = 1;
    prefs->digitCount = 4;
    // An underscore already at the end of the base serves as the separator: two stay two, one
    // stays one, and "Smith" without any gets one.
    EXPECT_EQ(createName(s("Smith__"), 3, s(".jpg"), true, 4).ToString(), "Smith__0003.jpg");
    EXPECT_EQ(createNameForSittingImages(s("Smith_"), 3, s(".jpg")).ToString(), "Smith_0003.jpg");
    EXPECT_EQ(createNameNew(s("Smith"), 3, s(".jpg")).ToString(), "Smith_0003.jpg");

    // The clock is set because mode 6 ignores the base given and uses the date and time instead:
    // 2009-05-17 09:05:07 becomes "20090517090507".
    clock->setLocalDate(DateTimeRec{2009, 5, 17, 9, 5, 7, 1});
    prefs->namingMode = 6;
    EXPECT_EQ(createNameForSittingImages(s("ignored"), 1, s(".jpg")).ToString(), "20090517090507_0001.jpg");

    tBaseNameStruct record{};
    setPascal(record.baseText, "Fixed");
    EXPECT_EQ(getBaseNameNew(&record).ToString(), "Fixed");
    // Mode 1 takes the sitting folder's name. The mode comes from the record passed in, but the
    // sub-mode is set on the shared settings; 3 adds the time 09:05:07 as "090507" and 0 adds
    // nothing.
    record.namingMode = 1;
    neighbours.sittingFolderName = s("Sitting 12");
    prefs->subMode = 3;
    EXPECT_EQ(getBaseNameNew(&record).ToString(), "Sitting 12090507");
    prefs->subMode = 0;
    EXPECT_EQ(getBaseNameNew(&record).ToString(), "Sitting 12");
    // Mode 2 joins the parts switched on, in the order prefix, date, location, with an underscore
    // only between parts. With prefix and date off, "L0042" therefore stands without a leading
    // one.
    record.namingMode = 2;
    record.prefixOn = 1;
    setPascal(record.prefixText, "Smith");
    record.dateOn = 1;
    record.locationOn = 1;
    neighbours.locationNumber = 42;
    EXPECT_EQ(getBaseNameNew(&record).ToString(), "Smith_05-17-2009_L0042");
    record.prefixOn = 0;
    record.dateOn = 0;
    EXPECT_EQ(formCustom1BaseNameType(&record).ToString(), "L0042");
    // Mode 3 is the date-coded prefix again: May, day 17 as H, year 09, location 0042. Location 0
    // is out of range for it and gives an empty name, as do an unknown mode and a null record.
    record.namingMode = 3;
    EXPECT_EQ(getBaseNameNew(&record).ToString(), "5H090042");
    neighbours.locationNumber = 0;
    EXPECT_EQ(getBaseNameNew(&record).ToString(), "");
    record.namingMode = 7;
    EXPECT_EQ(getBaseNameNew(&record).ToString(), "");
    EXPECT_EQ(getBaseNameNew(nullptr).ToString(), "");
    // The location is still 0 here. Formed on its own it is printed as four zeros, without the L
    // of the custom name, rather than left empty.
    EXPECT_EQ(formLocationIDString(NamingLocationNumber(), false).ToString(), "0000");
}

TEST_F(ImageFileNamesTest, ANameWithASlashStaysOneFileInTheSittingFolder) {
    fs::create_directories(tree() / "Sitting");
    neighbours.baseName.padWithZeros = 1;
    neighbours.baseName.digitCount = 4;
    CStr255_AC name = createNameForSittingImages(s("A/B"), 1, s(".jpg"));
    ASSERT_EQ(name.ToString(), "A/B_0001.jpg");
    // The slash belongs to the name and must not be taken for a folder separator. On disk it is
    // stored as a colon, which the checks below look for, while the specification keeps showing
    // the slash.
    FSSpec spec = specIn(tree() / "Sitting", name.ToString());
    // Starts false, so the true checked below has to come from the search.
    Boolean isFree = false;
    SInt32 counter = 1;
    getUniqueNameWithCounter(s("A/B"), counter, s(".jpg"), 0, spec, isFree);
    ASSERT_TRUE(isFree);
    ASSERT_EQ(FSpCreate(&spec, 0, 0, smSystemScript), noErr);
    EXPECT_TRUE(fs::is_regular_file(tree() / "Sitting" / "A:B_0001.jpg"));
    EXPECT_FALSE(fs::exists(tree() / "Sitting" / "A"));
    EXPECT_FALSE(fs::exists(tree() / "A"));
    // The next name counts on past it.
    getUniqueNameWithCounter(s("A/B"), counter, s(".jpg"), 0, spec, isFree);
    // The search recognises the file stored as "A:B_0001.jpg" as the taken name "A/B_0001.jpg" and
    // goes on to 2.
    EXPECT_EQ(nameOf(spec), "A/B_0002.jpg");
}

TEST_F(ImageFileNamesTest, ContinuingTheNumberingOfAnExistingName) {
    neighbours.baseName.padWithZeros = 1;
    neighbours.baseName.digitCount = 4;
    fs::create_directories(tree() / "Sitting");
    struct Case {
        const char* existing;
        const char* next;
    };
    // The search begins at the number found in the name. "Smith_0012.jpg" is taken, so 13 follows;
    // "Smith_12" has no file in the four-digit form, so "Smith_0012" itself is free. A zero
    // number, no number, or a tail such as "x1" leads to 1, and that tail is replaced.
    const Case cases[] = {
        {"Smith_0012.jpg", "Smith_0013.jpg"},    {"0012.jpg", "0013.jpg"},   {"Smith.jpg", "Smith_0001.jpg"},
        {"Smith_0000000.jpg", "Smith_0001.jpg"}, {"Smith_12", "Smith_0012"}, {"Smith_x1.jpg", "Smith_0001.jpg"},
    };
    for (const auto& c : cases) {
        // Each row starts with only its own file in the folder, so the files of earlier rows
        // cannot take a number.
        fs::remove_all(tree() / "Sitting");
        fs::create_directories(tree() / "Sitting");
        writeFile(tree() / "Sitting" / c.existing, "x");
        FSSpec spec = specIn(tree() / "Sitting", c.existing);
        Boolean isFree = false;
        // The name is given back twice, as the result and in spec, and both are checked.
        CStr255_AC name = getUniqueNameFromExisting(spec, isFree);
        EXPECT_TRUE(isFree) << c.existing;
        EXPECT_EQ(name.ToString(), c.next) << c.existing;
        EXPECT_EQ(nameOf(spec), c.next);
    }
    // In this form the number passed in decides: 5 is used, and the 99 in the name is ignored.
    FSSpec spec = specIn(tree() / "Sitting", "Smith_0099.jpg");
    Boolean isFree = false;
    EXPECT_EQ(getUniqueNameFromExistingForCustomerMode(spec, 5, isFree).ToString(), "Smith_0005.jpg");
}

TEST_F(ImageFileNamesTest, CopyNames) {
    fs::path folder = tree() / "Copies";
    fs::create_directories(folder);
    writeFile(folder / "Photo.jpg", "x");
    FSSpec spec = specIn(folder, "Photo.jpg");
    // The first candidate has " copy" without a number, and the numbered ones start at 1.
    ASSERT_TRUE(getUniqueNameWithCopyBeforeExtension(spec));
    EXPECT_EQ(nameOf(spec), "Photo copy.jpg");
    writeFile(folder / "Photo copy.jpg", "x");
    spec = specIn(folder, "Photo.jpg");
    ASSERT_TRUE(getUniqueNameWithCopyBeforeExtension(spec));
    EXPECT_EQ(nameOf(spec), "Photo copy 1.jpg");
    writeFile(folder / "Photo copy 1.jpg", "x");
    // An existing copy suffix is removed before the search, so "Photo copy 3.jpg" starts again
    // from "Photo". Plain copy and copy 1 are taken, which leaves 2, not 4 or a copy of a copy.
    spec = specIn(folder, "Photo copy 3.jpg");
    ASSERT_TRUE(getUniqueNameWithCopyBeforeExtension(spec));
    EXPECT_EQ(nameOf(spec), "Photo copy 2.jpg");
    // Every candidate fits a file specification.
    std::string longBase(70, 'L');
    // The name fills all 63 characters. " copy.jpg" needs 9 of them, so the base is cut from 59 to
    // 54.
    spec = specIn(folder, longBase.substr(0, 59) + ".jpg");
    ASSERT_TRUE(getUniqueNameWithCopyBeforeExtension(spec));
    EXPECT_EQ(nameOf(spec), std::string(54, 'L') + " copy.jpg");

    // Long names are not shortened; they are reached through the long-name form.
    spec = specIn(folder, "Photo copy 3.jpg");
    // An empty longName makes the search start from the name in spec.
    CStr255_AC longName;
    ASSERT_TRUE(getUniqueNameWithCopyBeforeExtForLongNames(spec, longName));
    EXPECT_EQ(longName.ToString(), "Photo copy 2.jpg");
    // Now longName is filled, and the name in spec plays no part. The 70-character base is kept
    // whole, giving 81 characters for the result, while spec ends up with a name of the 63 it can
    // hold.
    longName = CStr255_AC(std::string_view(longBase + ".jpg"));
    spec = specIn(folder, "unused");
    writeFile(folder / (longBase + " copy.jpg"), "x");
    ASSERT_TRUE(getUniqueNameWithCopyBeforeExtForLongNames(spec, longName));
    EXPECT_EQ(longName.ToString(), longBase + " copy 1.jpg");
    EXPECT_EQ(nameOf(spec).size(), 63u);
}

TEST_F(ImageFileNamesTest, ExhaustedSearchesSayNoFreeNameWasFound) {
    // Lowers the limits so that three taken names are enough to exhaust either kind of search.
    setFreeNameSearchLimits(3, 3);
    neighbours.baseName.padWithZeros = 1;
    neighbours.baseName.digitCount = 4;
    fs::path folder = tree() / "Full";
    fs::create_directories(folder);
    // Fills every candidate within the limits. Each file holds its own name as its content, so the
    // end of the test can tell whether one was overwritten.
    for (const char* name : {"Smith_0001.jpg", "Smith_0002.jpg", "Smith_0003.jpg", "Photo.jpg", "Photo copy.jpg",
                             "Photo copy 1.jpg", "Photo copy 2.jpg", "P_01.jpg", "P_02.jpg", "P_03.jpg"})
        writeFile(folder / name, name);

    FSSpec spec = specIn(folder, "x");
    SInt32 counter = 1;
    // Starts true, so the search itself has to report failure.
    Boolean isFree = true;
    CStr255_AC name = getUniqueNameWithCounter(s("Smith"), counter, s(".jpg"), 0, spec, isFree);
    EXPECT_FALSE(isFree);
    // After a failed search the name and spec hold the last candidate tried, a file that exists,
    // and the counter stands one past it. A caller must look at isFree before writing to spec.
    EXPECT_EQ(name.ToString(), "Smith_0003.jpg");
    EXPECT_EQ(nameOf(spec), "Smith_0003.jpg");
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(alertText(0), "getUniqueName: counter > kMaxFileNameLoop value");

    counter = 1;
    // Given 2 digits, this search tries P_01 to P_03. Its alert is the second one recorded, hence
    // index 1.
    getUniqueNameForPrintToFile(s("P"), counter, s(".jpg"), 2, spec, isFree);
    EXPECT_FALSE(isFree);
    EXPECT_EQ(alertText(1), "getUniqueNameForPrintToFile: counter > kMaxFileNameLoop value");

    spec = specIn(folder, "Photo.jpg");
    // The copy searches report failure by their result, and spec again names an existing file. The
    // three candidates are copy, copy 1 and copy 2.
    EXPECT_FALSE(getUniqueNameWithCopyBeforeExtension(spec));
    EXPECT_EQ(nameOf(spec), "Photo copy 2.jpg");
    CStr255_AC longName;
    spec = specIn(folder, "Photo.jpg");
    EXPECT_FALSE(getUniqueNameWithCopyBeforeExtForLongNames(spec, longName));
    EXPECT_EQ(readFile(folder / "Photo copy 2.jpg"), "Photo copy 2.jpg");
}

} // namespace
