// The school photography view over a sitting folder: the quantities follow each picture into its order file as the
// operator leaves it and come back as the operator returns, the order list shows what is ordered, a picture whose
// order file cannot be read is never given another picture's order, and the order prints as last gathered.
#include "station/orders/SchoolPhotographyView.h"

#include "cmake/TestPaths.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/PrintPackages.h"
#include "prefs/SettingsRecords.h"
#include "station/input/InputHandlerReaders.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TImageFileObject.h"
#include "station/orders/StudentOrderFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;

// The tests rely on this exact count: row 3 is the last one shown and row 4 is the first one
// hidden.
constexpr SInt16 kPackages = 3;

// Each test gets a view built by hand, with three pictures in the list and three packages in
// settings kept inside the temporary tree. SetUp swaps out the current input handler, the
// customer-order settings and the school photography flag, which outlive a test, so whatever it
// changes there TearDown has to put back.
class SchoolView : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        makeTree("nelv-school-view");
        fs::create_directories(sitting());
        // The packages live in settings of the test's own.
        cocoa::SetUserDefaultsFolder(tree() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.schoolview");
        // The folder and domain are set first, so that the defaults object made after this reset
        // works on the test's settings. Packages may be written only after this point.
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        savedOrderPrefs = *getMyCustomerOrderPrefs();
        savedSchool = InputHandlerSettings().schoolPhotography;
        // With the flag off, adding pictures to the list does not mark them from their order
        // files, so a mark seen in a test comes from the view.
        InputHandlerSettings().schoolPhotography = false;
        previous = setCurrentInputHandler(&handler);
        ASSERT_TRUE(SpecifyPackageFile());
        // Starts after the packages already there and fills up to three; n = 1 gives "Package A",
        // n = 3 gives "Package C".
        for (SInt16 n = GetNumberOfPackages() + 1; n <= kPackages; ++n) {
            tPrintPackage package{};
            // The name is stored with its length in byte 0 and its characters from byte 1:
            // "Package A" gives a length of 9.
            const std::string name = "Package " + std::string(1, char('A' + n - 1));
            package.name[0] = UInt8(name.size());
            std::copy(name.begin(), name.end(), package.name + 1);
            ASSERT_TRUE(writePackage(package, n, true));
        }
        ASSERT_EQ(GetNumberOfPackages(), kPackages);
        // The view as description 1242 holds it: the package rows, then the order list.
        view = new TSchoolPhotographyView;
        view->SetIdentifier(TSchoolPhotographyView::kIdentifier);
        window.AddSubView(view);
        for (IDType id : {FOUR_CHAR_CODE("stID"), FOUR_CHAR_CODE("file")}) {
            auto* text = new TStaticText;
            text->SetIdentifier(id);
            // At 400 wide the short sitting names are shown whole; the long-name test narrows this
            // field itself.
            text->SetFrame(CLongRect_AC(0, 0, 400, 16), false);
            view->AddSubView(text);
        }
        // Rows are made for all kOrderPackages, not just the three defined packages, so that
        // hiding the surplus ones can be tested.
        for (SInt16 n = 1; n <= kOrderPackages; ++n)
            addRow(view, n);
        // The list's lines carry the same identifiers as the package rows. A line therefore has to
        // be looked up from the list itself, as line() and lineQuantity() do, while a search from
        // the view is expected to give the package row.
        auto* list = new TView;
        list->SetIdentifier(FOUR_CHAR_CODE("xxxx"));
        view->AddSubView(list);
        for (SInt16 j = 1; j <= kOrderPackages; ++j)
            addRow(list, j);
        // Both calls come after the rows and the list are in place. The first test checks hidden
        // rows and the list's opening text with no further call, so that state has to be reached
        // here.
        view->DoPostCreate(nullptr);
        view->Setup();
        // The loading order fixes the numbers used by picture(): 1 is ANN_1, 2 is ANN_2 and 3 is
        // BOB_1.
        for (const char* name : {"ANN_1.jpg", "ANN_2.jpg", "BOB_1.jpg"}) {
            filetest::writeFile(sitting() / name, "JPEG");
            ASSERT_TRUE(handler.AddToList(new TFile(fileIn(name))));
        }
    }
    void TearDown() override {
        handler.RemoveAllImages();
        setCurrentInputHandler(previous);
        InputHandlerSettings().schoolPhotography = savedSchool;
        *getMyCustomerOrderPrefs() = savedOrderPrefs;
        // The print test installs a callback that refers to its own local variables, so it must
        // not stay installed after that test.
        SetSchoolViewCalls({});
        input::SetModifiers(0);
        // Packages are deleted from the last one down, and while the test's settings are still in
        // force; after the folder and domain are cleared below, the deletions would fall on other
        // settings.
        while (GetNumberOfPackages() > 0)
            DeletePackage(GetNumberOfPackages());
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        // The tree goes last because the defaults folder lies inside it.
        removeTree();
    }
    static void setMark(bool on) {
        getMyCustomerOrderPrefs()->bytes[200] = 0;
        getMyCustomerOrderPrefs()->bytes[201] = on ? 1 : 0;
    }
    static void addRow(TView* into, SInt16 n) {
        auto* label = new TStaticText;
        label->SetIdentifier(PackageItemID(kPackageLabelFamily, n));
        into->AddSubView(label);
        auto* quantity = new TNumberText;
        quantity->SetIdentifier(PackageItemID(kPackageQuantityFamily, n));
        quantity->SetMaximum(999);
        into->AddSubView(quantity);
    }

    fs::path sitting() const { return tree() / "sitting"; }
    FSSpec fileIn(const std::string& name) { return specIn(sitting(), name); }
    TImageFileObject* picture(SInt16 n) { return handler.ImageAt(n); }
    // Rows exist for 1 to kOrderPackages, and the tests use the result without a null check, so n
    // has to stay in that range.
    TNumberText* field(SInt16 n) {
        return dynamic_cast<TNumberText*>(view->FindSubView(PackageItemID(kPackageQuantityFamily, n)));
    }
    std::string text(TView* in, IDType id) {
        return dynamic_cast<TStaticText*>(in->FindSubView(id))->GetText().ToString();
    }
    TView* list() { return view->FindSubView(FOUR_CHAR_CODE("xxxx")); }
    std::string line(SInt16 j) { return text(list(), PackageItemID(kPackageLabelFamily, j)); }
    TNumberText* lineQuantity(SInt16 j) {
        return dynamic_cast<TNumberText*>(list()->FindSubView(PackageItemID(kPackageQuantityFamily, j)));
    }
    // Quantities typed into the fields, as the quantity window hands them over.
    void enter(std::initializer_list<SInt16> quantities) {
        // Entries beyond the given quantities stay zero in both package and quantity. {0, 2, 1}
        // becomes {1, 0}, {2, 2}, {3, 1}, followed by zeros.
        tStudentOrderStruct order{};
        SInt16 k = 0;
        for (SInt16 q : quantities) {
            order.entries[k] = {SInt16(k + 1), q};
            ++k;
        }
        view->SetPackageQuantities(&order);
        view->UpdateCustomView();
    }
    // Builds the expected order file: 50 entries of 4 bytes, 200 in all, each a package number and
    // a quantity with the high byte first. {0, 2, 1} starts 00 01 00 00, 00 02 00 02, 00 03 00 01.
    static std::string orderBytes(std::initializer_list<SInt16> quantities) {
        std::string bytes;
        SInt16 k = 1;
        for (SInt16 q : quantities) {
            bytes += char(k >> 8);
            bytes += char(k & 0xFF);
            bytes += char(UInt16(q) >> 8);
            bytes += char(q & 0xFF);
            ++k;
        }
        // k carries on from the quantities given, so the remaining entries still name their
        // package and have quantity 0.
        for (; k <= 50; ++k) {
            bytes += char(k >> 8);
            bytes += char(k & 0xFF);
            bytes += std::string(2, '\0');
        }
        return bytes;
    }

    TWindow window;
    TSchoolPhotographyView* view = nullptr;
    TAllFilesHandler handler;
    TNELVFileHandler* previous = nullptr;
    tCustomerOrderPref savedOrderPrefs;
    bool savedSchool = false;
};

TEST_F(SchoolView, PackagesBeyondTheDefinedOnesAreHiddenAndTheOrderListStartsEmpty) {
    EXPECT_EQ(text(view, PackageItemID(kPackageLabelFamily, 2)), "Package B");
    EXPECT_TRUE(field(3)->IsShown());
    EXPECT_FALSE(field(4)->IsShown());
    EXPECT_EQ(text(view, PackageItemID(kPackageLabelFamily, 4)), "");
    EXPECT_EQ(line(1), "< Select An Image >") << "the order list's own line 1, not package 1's label";
    // A volume of -999 stands for no picture chosen yet.
    EXPECT_EQ(view->GetCurrentPictureSpec().vRefNum, -999);
}

TEST_F(SchoolView, QuantitiesFollowThePictureIntoItsOrderFileAndBack) {
    setMark(true);
    view->BeginPreview(picture(1));
    EXPECT_EQ(text(view, FOUR_CHAR_CODE("stID")), "ANN");
    EXPECT_EQ(text(view, FOUR_CHAR_CODE("file")), "ANN_1.jpg");
    EXPECT_EQ(line(1), "< Empty Order >");
    enter({0, 2, 1});
    EXPECT_EQ(line(1), "Package B");
    EXPECT_EQ(lineQuantity(1)->GetValue(), 2);
    EXPECT_EQ(line(2), "Package C");
    EXPECT_FALSE(lineQuantity(3)->IsShown());
    view->EndPreview(picture(1));
    EXPECT_EQ(filetest::readFile(sitting() / "ANN_1.jpg.i"), orderBytes({0, 2, 1}));
    EXPECT_TRUE(picture(1)->IsImageMarked()) << "an ordered picture is marked when the settings say so";

    // The next picture has no order file: with more than one picture its fields start at zero, and leaving it
    // writes an order of zeros without marking it.
    view->BeginPreview(picture(2));
    EXPECT_EQ(field(2)->GetValue(), 0);
    view->EndPreview(picture(2));
    EXPECT_EQ(filetest::readFile(sitting() / "ANN_2.jpg.i"), orderBytes({}));
    EXPECT_FALSE(picture(2)->IsImageMarked());

    // Coming back reads the order again.
    view->BeginPreview(picture(1));
    // The fields were at zero for the second picture, so 2 and 1 can only have come from the first
    // picture's file.
    EXPECT_EQ(field(2)->GetValue(), 2);
    EXPECT_EQ(field(3)->GetValue(), 1);
    EXPECT_EQ(line(1), "Package B");
}

TEST_F(SchoolView, AnOrderFileThatCannotBeReadIsNeitherShownAsAnotherPicturesNorWrittenOver) {
    ScopedScriptedAlerts alerts;
    // Six bytes hold one whole entry, package 1 with quantity 4, and half of the next. Field 1
    // would show 4 if the fragment were used and 3 if ANN's order were kept; the test expects 0.
    // The explicit length keeps the zero bytes in the string.
    const std::string damaged = std::string("\x00\x01\x00\x04\x00\x02", 6);
    filetest::writeFile(sitting() / "BOB_1.jpg.i", damaged);
    view->BeginPreview(picture(1));
    enter({3});
    view->EndPreview(picture(1));
    view->BeginPreview(picture(3));
    EXPECT_EQ(field(1)->GetValue(), 0) << "ANN's quantities are not BOB's";
    EXPECT_EQ(line(1), "< Empty Order >");
    view->EndPreview(picture(3));
    EXPECT_EQ(filetest::readFile(sitting() / "BOB_1.jpg.i"), damaged) << "the unreadable file is left as it is";
    EXPECT_GE(alerts->count(), 1u) << "the damaged file was reported";
    // A readable picture afterwards is written again as usual.
    view->BeginPreview(picture(2));
    // The refusal to write belongs to the damaged file alone and must not carry over to the next
    // picture.
    view->EndPreview(picture(2));
    EXPECT_TRUE(fs::exists(sitting() / "ANN_2.jpg.i"));
}

TEST_F(SchoolView, ASinglePictureKeepsTheQuantitiesForTheNextOfTheStudent) {
    // With one picture in the list and no order file for it, quantities entered before the preview
    // stay. With three pictures in the list, the same lack of a file gives zeros.
    handler.RemoveAllImages();
    ASSERT_TRUE(handler.AddToList(new TFile(fileIn("ANN_1.jpg"))));
    enter({1, 1});
    view->BeginPreview(picture(1));
    EXPECT_EQ(field(1)->GetValue(), 1);
    EXPECT_EQ(field(2)->GetValue(), 1);
    EXPECT_EQ(line(2), "Package B");
}

TEST_F(SchoolView, AnOrderFileEntryIsTakenByItsPosition) {
    std::string bytes = orderBytes({});
    // Entry 2 starts at byte 4; its package's low byte is byte 5 and its quantity's low byte is
    // byte 7.
    bytes[4 * 1 + 1] = 7; // entry 2 names package 7
    bytes[4 * 1 + 3] = 5;
    filetest::writeFile(sitting() / "ANN_1.jpg.info", bytes);
    view->BeginPreview(picture(1));
    // The fields take the quantities by position; the list reads them back as entries of package k.
    EXPECT_EQ(field(2)->GetValue(), 5);
    EXPECT_EQ(line(1), "Package B");
}

TEST_F(SchoolView, FunctionKeysCountUpAndOptionCountsDownToZeroAndTheOrderPrintsAsGathered) {
    view->BeginPreview(picture(1));
    view->DoFKeyEvent(3);
    view->DoFKeyEvent(3);
    EXPECT_EQ(field(3)->GetValue(), 2);
    input::SetModifiers(optionKey);
    // Three steps down from 2 give 1, 0 and 0 again, so the last one tests the lower limit.
    for (int i = 0; i < 3; ++i)
        view->DoFKeyEvent(3);
    EXPECT_EQ(field(3)->GetValue(), 0) << "never below 0";
    // Without the option key the next press would count up, so a 0 in field 4 shows that the key
    // was ignored.
    input::SetModifiers(0);
    view->DoFKeyEvent(4);
    EXPECT_EQ(field(4)->GetValue(), 0) << "a hidden package takes no key";

    enter({0, 4});
    field(1)->SetValue(9, false); // typed after the last gathering: not yet part of the order
    SchoolViewCalls calls;
    tStudentOrderStruct printed{};
    bool background = false;
    calls.printOrder = [&](const tStudentOrderStruct& order, bool inBackground) {
        printed = order;
        background = inBackground;
        return SInt16(0);
    };
    SetSchoolViewCalls(calls);
    view->PrintOrder();
    // The order handed to printing is indexed by package position, unlike the closed-up list:
    // package 2 is in entries[1], and entries[0] still has 0 rather than the 9 just typed.
    EXPECT_EQ(printed.entries[1].package, 2);
    EXPECT_EQ(printed.entries[1].quantity, 4);
    EXPECT_EQ(printed.entries[0].quantity, 0);
}

TEST_F(SchoolView, ALongPictureNameIsShortenedInTheMiddle) {
    auto* file = dynamic_cast<TStaticText*>(view->FindSubView(FOUR_CHAR_CODE("file")));
    file->SetFrame(CLongRect_AC(0, 0, 80, 16), false);
    // The name has 68 characters, too many for a field 80 wide.
    const std::string name = "ANN_" + std::string(60, '9') + ".jpg";
    view->SetStudentSpec(CStr255_AC(name.c_str()), false);
    const std::string shown = file->GetText().ToString();
    // 0xC9 is the ellipsis in the Mac Roman character set; the checks below want the start and the
    // extension kept on either side of it.
    ASSERT_NE(shown.find('\xC9'), std::string::npos);
    EXPECT_EQ(shown.substr(0, 4), "ANN_");
    EXPECT_EQ(shown.substr(shown.size() - 4), ".jpg");
    EXPECT_EQ(text(view, FOUR_CHAR_CODE("stID")), "ANN");
    // With true as the second argument the file name field is emptied, even though a name is
    // passed.
    view->SetStudentSpec(CStr255_AC(name.c_str()), true);
    EXPECT_EQ(file->GetText().ToString(), "");
}

} // namespace
