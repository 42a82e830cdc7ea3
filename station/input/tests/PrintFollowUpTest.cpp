// What the input handler does after a print and in its customer batches, on a temporary folder tree: which printed
// pictures are deleted (only the hot folder's during a sitting), removed or unmarked; the order of every picture
// handed to the dispatcher; a canvas printed for each picture of each customer; and the yearbook marking.
#include "station/input/tests/InputHandlerTestSupport.h"

#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/PrintingPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/InputHandlerHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

namespace fs = std::filesystem;

using inputtest::InputHandlerTree;

// Fixture with two picture folders, of which the handler knows one as its hot folder. The
// preferences behind getMyPrintingPrefs and its two companions are shared by the whole program, so
// they are copied out before a test and put back after it; a test may therefore change single
// fields freely.
class PrintFollowUp : public InputHandlerTree {
protected:
    void SetUp() override {
        InputHandlerTree::SetUp();
        // The three copies have to be taken before the memset below, or TearDown would put zeroed
        // printing settings back.
        savedPrinting = *getMyPrintingPrefs();
        savedInput = *getMyInputPrefs();
        savedPreview = *getMyPreviewPrefs();
        // Clears the first 24 bytes of the printing preferences, so a test does not depend on what
        // the saved ones held there. Bytes beyond those keep their values.
        std::memset(getMyPrintingPrefs(), 0, 24);
        hot = folder("hot");
        other = folder("other");
        SInt16 v = 0;
        SInt32 id = 0;
        // folderRef supplies the volume and directory id of the folder itself, so hotSpec
        // identifies the hot folder by parID and leaves its name empty.
        folderRef(hot, v, id);
        FSSpec hotSpec{};
        hotSpec.vRefNum = v;
        hotSpec.parID = id;
        handler.SetHotFolderFSSpec(hotSpec);
    }
    void TearDown() override {
        *getMyPrintingPrefs() = savedPrinting;
        *getMyInputPrefs() = savedInput;
        *getMyPreviewPrefs() = savedPreview;
        // The calls that tests install capture locals of the test body by reference or by pointer.
        // They must be taken out here, before another test can run into them.
        ResetInputCustomerCalls();
        SetInputPrintCall(nullptr);
        InputHandlerTree::TearDown();
    }

    // The files left in both folders, each as "folder/name" (sidecars of records left out).
    std::vector<std::string> filesLeft() {
        std::vector<std::string> left;
        // The hot folder is listed before the other one, so expected lists must be grouped in that
        // order.
        for (const auto& [where, tag] : {std::pair{hot, "hot/"}, std::pair{other, "other/"}})
            for (const std::string& name : namesIn(where))
                if (name.rfind("._", 0) != 0)
                    left.push_back(tag + name);
        return left;
    }
    // Positions in the handler's list start at 1 and run up to and including GetNumberOfFiles. The
    // names come back in list order, not sorted.
    std::vector<std::string> markedNames() {
        std::vector<std::string> names;
        for (SInt16 n = 1; n <= handler.GetNumberOfFiles(); ++n)
            if (handler.ImageAt(n)->IsImageMarked())
                names.push_back(handler.ImageAt(n)->GetFileName().ToString());
        return names;
    }

    fs::path hot, other;
    tPrintingPrefs savedPrinting;
    tInputPrefs savedInput;
    tPreviewPrefStruct savedPreview;
};

// One row of the table: the settings, the positions reported as printed, and the three results
// checked afterwards. The positions are one-based and refer to the list as first built, h1, o1,
// h2, m, so {2, 3} means o1 and h2.
struct FollowUpCase {
    const char* what;
    bool preview, sitting, deletePrinted, removePrinted, unmarkPrinted;
    std::vector<SInt16> printed;
    std::vector<std::string> list, files, marked;
};

TEST_F(PrintFollowUp, WhatBecomesOfThePrintedPictures) {
    // The list: h1 (hot), o1 (other), h2 (hot), m (other); h1, o1 and m are marked.
    const std::vector<std::string> all = {"hot/h1.jpg", "hot/h2.jpg", "other/m.jpg", "other/o1.jpg"};
    // In the second row positions 1, 2 and 3 are h1, o1 and h2. The first and last lie in the hot
    // folder and are deleted; o1 lies elsewhere and only leaves the list. That leaves m as the
    // single entry while both files of the other folder stay on the disk. In the fourth row,
    // outside a sitting, o1 is deleted as well.
    const std::vector<FollowUpCase> cases = {
        {"a preview changes nothing",
         true,
         true,
         true,
         true,
         true,
         {1, 2, 3},
         {"h1.jpg", "o1.jpg", "h2.jpg", "m.jpg"},
         all,
         {"h1.jpg", "o1.jpg", "m.jpg"}},
        {"a sitting deletes only the hot folder's pictures; the other leaves the list",
         false,
         true,
         true,
         true,
         false,
         {1, 2, 3},
         {"m.jpg"},
         {"other/m.jpg", "other/o1.jpg"},
         {"m.jpg"}},
        {"another folder's pictures alone: nothing deleted, removed instead",
         false,
         true,
         true,
         true,
         false,
         {2},
         {"h1.jpg", "h2.jpg", "m.jpg"},
         all,
         {"h1.jpg", "m.jpg"}},
        {"outside a sitting every printed picture is deleted",
         false,
         false,
         true,
         true,
         false,
         {2, 3},
         {"h1.jpg", "m.jpg"},
         {"hot/h1.jpg", "other/m.jpg"},
         {"h1.jpg", "m.jpg"}},
        {"removed pictures leave, the other marks stay",
         false,
         true,
         false,
         true,
         true,
         {1, 3},
         {"o1.jpg", "m.jpg"},
         all,
         {"o1.jpg", "m.jpg"}},
        {"unmarking takes only the printed marks",
         false,
         true,
         false,
         false,
         true,
         {1, 2},
         {"h1.jpg", "o1.jpg", "h2.jpg", "m.jpg"},
         all,
         {"m.jpg"}},
    };
    for (const FollowUpCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty list and empty folders. The loops below remove the
        // sidecars too, so no record of an earlier row is left beside a picture made again under
        // the same name.
        handler.ClearFileList();
        for (const auto& entry : fs::directory_iterator(hot))
            fs::remove(entry.path());
        for (const auto& entry : fs::directory_iterator(other))
            fs::remove(entry.path());
        // The order of these four calls fixes the positions the rows use. h2 is the one left
        // unmarked, so the expected marks can tell a picture that lost its mark from one that had
        // none.
        add(picture(hot, "h1.jpg"))->MarkImage(true);
        add(picture(other, "o1.jpg"))->MarkImage(true);
        add(picture(hot, "h2.jpg"));
        add(picture(other, "m.jpg"))->MarkImage(true);
        handler.SetStartSitting(c.sitting);
        tPrintingPrefs* printing = getMyPrintingPrefs();
        printing->deletePrinted = c.deletePrinted;
        printing->removePrinted = c.removePrinted;
        printing->unmarkPrinted = c.unmarkPrinted;
        // The positions are recorded while the list is still whole. Nothing is deleted, removed or
        // unmarked until SavePrintedFiles works through them.
        for (const SInt16 index : c.printed) {
            handler.PostProcessFile(index);
            handler.PostProcessFile(index); // recorded once
        }
        handler.PostProcessFile(0); // records nothing
        handler.SavePrintedFiles(c.preview);
        EXPECT_EQ(listNames(), c.list);
        EXPECT_EQ(filesLeft(), c.files);
        EXPECT_EQ(markedNames(), c.marked);
        // Both lists were emptied: a second follow-up finds nothing printed.
        const std::vector<std::string> before = listNames();
        // This call is no preview, whatever the row said. In the preview row deleting and removing
        // are both switched on, so a position kept from the first call would shorten the list now;
        // the unchanged list shows that a preview also drops what was recorded.
        handler.SavePrintedFiles(false);
        EXPECT_EQ(listNames(), before);
    }
    handler.SetStartSitting(false);
}

// Two pictures are in the list and just position 2 is reported as printed, so o2.jpg has to turn
// up in the sitting folder and o1.jpg must not.
TEST_F(PrintFollowUp, PrintedPicturesAreSavedIntoTheSittingFolderAfterARealPrint) {
    const fs::path sitting = folder("sitting");
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(sitting, v, id);
    FSSpec sittingSpec{};
    sittingSpec.vRefNum = v;
    sittingSpec.parID = id;
    add(picture(other, "o1.jpg"));
    add(picture(other, "o2.jpg"));
    handler.SetStartSittingFSSpec(sittingSpec);
    handler.SetStartSitting(true);
    getMyInputPrefs()->sourceKind = kFileSourceKind;
    getMyPrintingPrefs()->saveToSitting = 1;
    handler.PostProcessFile(2);
    handler.SavePrintedFiles(true);
    EXPECT_TRUE(namesIn(sitting).empty()) << "a preview saves nothing";
    // The preview above used up the recorded position, so the picture has to be reported again.
    // Without this line the real print would have nothing to save.
    handler.PostProcessFile(2);
    handler.SavePrintedFiles(false);
    EXPECT_TRUE(fs::exists(sitting / "o2.jpg"));
    EXPECT_FALSE(fs::exists(sitting / "o1.jpg"));
    handler.SetStartSitting(false);
}

// A print dispatcher that records what each print was asked, with the name of the picture it would print.
struct RecordedPrints {
    // What is kept of one request. The picture name is empty when the position holds no picture,
    // and firstQuantity is 0 when the request carried no order.
    struct Print {
        SInt16 what;
        std::string picture;
        SInt16 firstQuantity;
        bool everyOrder;
    };
    std::vector<Print> prints;
    // Results for the coming prints, handed out from the front, one for each print. Once the
    // vector is empty a print returns 0, which the batch takes as success.
    std::vector<SInt16> results;
    // The installed call keeps a pointer to this recorder, so the recorder must stay in place and
    // alive for as long as prints can happen.
    void install() {
        SetInputPrintCall([this](const InputPrintRequest& request) {
            // The position is turned into a name at once, through the handler current at that
            // moment. A batch may fill its list anew for the next customer, and the same number
            // would then mean another picture.
            TImageFileObject* image = getCurrentInputHandler()->ImageAt(request.imageNumber);
            SInt16 quantity = 0;
            // The quantity is the 16-bit value at byte 2 of the order. Copying it avoids reading a
            // SInt16 through a char pointer that may not be aligned for one.
            if (request.order != nullptr)
                std::memcpy(&quantity, request.order + 2, 2);
            prints.push_back(
                {request.what, image != nullptr ? image->GetFileName().ToString() : "", quantity, request.everyOrder});
            if (results.empty())
                return SInt16(0);
            const SInt16 result = results.front();
            results.erase(results.begin());
            return result;
        });
    }
};

TEST_F(PrintFollowUp, EveryPictureWithAnOrderIsPrintedWithItsOrder) {
    for (const char* name : {"a_1.jpg", "b_1.jpg", "c_1.jpg"})
        add(picture(other, name));
    getMyPrintingPrefs()->confirmGroupPhotos = 1; // no group photo in the folder: no window
    InputCustomerCalls calls;
    calls.confirmDatabaseWindow = [] { return true; };
    calls.readStudentOrderFile = [](const FSSpec& picture, char* order) {
        const std::string name = filetest::nameOf(picture);
        if (name == "b_1.jpg")
            return false;
        // Written at byte 2, the same place RecordedPrints reads it from; the two offsets have to
        // change together.
        const SInt16 quantity = name == "a_1.jpg" ? 2 : 5;
        std::memcpy(order + 2, &quantity, 2);
        return true;
    };
    InstallInputCustomerCalls(calls);
    inputtest::ScriptedWindows windows;
    windows.install();
    RecordedPrints recorded;
    recorded.install();
    handler.PrintAllOrders();
    EXPECT_TRUE(windows.asked.empty());
    // An ASSERT, because the lines below index the vector and must not run when it is shorter than
    // two.
    ASSERT_EQ(recorded.prints.size(), 2u);
    EXPECT_EQ(recorded.prints[0].picture, "a_1.jpg");
    EXPECT_EQ(recorded.prints[0].firstQuantity, 2);
    EXPECT_EQ(recorded.prints[1].picture, "c_1.jpg");
    EXPECT_EQ(recorded.prints[1].firstQuantity, 5);
    EXPECT_EQ(recorded.prints[1].what, 2);
    for (const auto& print : recorded.prints)
        EXPECT_TRUE(print.everyOrder) << "each order's picture fills the pages";

    // A failed print asks; answer 2 stops the batch.
    recorded.prints.clear();
    // The first print, a_1.jpg, fails. The answer is queued before the batch starts, since the
    // alert comes up while PrintAllOrders is running. A batch that went on would also print
    // c_1.jpg and record two prints, not one.
    recorded.results = {-1};
    alerts->answer(2);
    handler.PrintAllOrders();
    EXPECT_EQ(recorded.prints.size(), 1u);
}

// A handler in customer mode: it takes only the current student's pictures, as the camera side does.
class CustomerHandler : public TAllFilesHandler {
public:
    // The base class decides first, and its refusal is final. With school photography on, the name
    // must then begin with the student and an underscore: for ADAMS, ADAMS_1.jpg passes and
    // BAKER_1.jpg does not. The underscore also keeps ADAMS from taking a name such as
    // ADAMSON_1.jpg.
    bool IsValidFile(TFile* file) override {
        if (!TAllFilesHandler::IsValidFile(file))
            return false;
        TCameraHandler* camera = getCurrentCameraHandler();
        // Without a camera handler the student is empty and the required start of the name shrinks
        // to the underscore alone.
        const std::string student = camera != nullptr ? camera->GetCurrentStudent().ToString() : "";
        return getMyInputPrefs()->schoolPhotography == 0 || file->GetName().ToString().rfind(student + "_", 0) == 0;
    }
};

// Walks three customers with four pictures between them. CustomerHandler filters by student only
// while schoolPhotography is not 0. The test sets it to 0, expects each picture once and in order,
// and expects 0 again afterwards.
TEST_F(PrintFollowUp, TheCanvasIsPrintedForEveryPictureOfEveryCustomer) {
    // The files are made here but not added to a list; the handler has to find them through the
    // folder given to SetCurrentFile.
    for (const char* name : {"ADAMS_1.jpg", "ADAMS_2.jpg", "BAKER_1.jpg", "CLARK_1.jpg"})
        picture(other, name);
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(other, v, id);
    CustomerHandler customers;
    // RecordedPrints looks pictures up through the current input handler, so this one has to take
    // the place of the fixture's handler before anything is printed.
    setCurrentInputHandler(&customers);
    FSSpec folderSpec{};
    folderSpec.vRefNum = v;
    folderSpec.parID = id;
    customers.SetCurrentFile(folderSpec);
    TCameraHandler camera;
    setCurrentCameraHandler(&camera);
    getMyInputPrefs()->inputType = 2; // a camera input: the camera handler keeps the current student
    std::vector<std::string> infoFilesMade;
    InputCustomerCalls calls;
    calls.confirmDatabaseWindow = [] { return true; };
    calls.customerInfoFile = [](const FSSpec& folder, const CStr255_AC& name, FSSpec& info) {
        // Cuts the name at the underscore, so ADAMS_1.jpg and ADAMS_2.jpg both lead to ADAMS.info.
        // A name without an underscore is used whole.
        const std::string customer = name.ToString().substr(0, name.ToString().find('_'));
        info = FSSpec{};
        // The result is not looked at, because the info file need not exist yet; FSMakeFSSpec
        // still fills the spec when just the last name is missing.
        FSMakeFSSpec(folder.vRefNum, folder.parID, CStr255_AC((customer + ".info").c_str()), &info);
        return true;
    };
    // Stands in for reading the customer's data: it writes the info file and notes its name. The
    // test expects one call for each customer, not one for each picture, so ADAMS appears once.
    calls.readCustomerInfo = [&](const FSSpec& info) {
        infoFilesMade.push_back(filetest::nameOf(info));
        filetest::writeFile(other / filetest::nameOf(info), "INFO");
        return OSErr(noErr);
    };
    // Returns the first name that sorts after the current one. ADAMS leads to BAKER and BAKER to
    // CLARK; after CLARK no name is greater and the empty result ends the walk. This works because
    // the names are listed in sorted order.
    calls.nextCustomer = [](const CStr255_AC& current, const FSSpec&, bool byName, UInt32) {
        EXPECT_TRUE(byName);
        const std::vector<std::string> names = {"ADAMS", "BAKER", "CLARK"};
        for (const std::string& name : names)
            if (name > current.ToString())
                return CStr255_AC(name.c_str());
        return CStr255_AC();
    };
    InstallInputCustomerCalls(calls);
    // A printer type outside 1 to kMaxPrinterType is replaced by 1, so that a canvas list can be
    // fetched whatever the preferences held.
    const tPrinterType kind =
        getMyPrinterType() >= 1 && getMyPrinterType() <= kMaxPrinterType ? getMyPrinterType() : tPrinterType(1);
    setMyPrinterType(kind);
    ASSERT_NE(getThePrinterCanvas(kind), nullptr);
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
    // The canvas list is shared data too, and the fixture does not save it. The entry is copied
    // before it is overwritten and put back at the end of the test.
    const tNewCanvasSizesVersion14 savedCanvas = list[0];
    initializeCanvasStruct(&list[0]);
    list[0].inUse = 1;
    list[0].printMode = 1;
    const SInt16 savedCanvasItem = getMyCanvasSize();
    setMyCanvasSize(1);
    inputtest::ScriptedWindows windows;
    tChoiceAnswer ok;
    ok.dismisser = FOUR_CHAR_CODE("ok  ");
    ok.box1 = true; // per customer
    ok.box2 = true; // by name
    windows.answers = {ok};
    windows.install();
    RecordedPrints recorded;
    recorded.install();
    getMyPreviewPrefs()->defaultPreviewMode = 1;
    getMyInputPrefs()->schoolPhotography = 0;

    EXPECT_TRUE(customers.PrintCanvasForCustomer());
    std::vector<std::string> printed;
    for (const auto& print : recorded.prints) {
        printed.push_back(print.picture);
        // Here the prints carry everyOrder as false, unlike those of PrintAllOrders, where it is
        // true.
        EXPECT_FALSE(print.everyOrder);
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"ADAMS_1.jpg", "ADAMS_2.jpg", "BAKER_1.jpg", "CLARK_1.jpg"}));
    ASSERT_FALSE(windows.asked.empty());
    EXPECT_EQ(windows.asked[0].first, kCanvasForCustomerWindow);
    EXPECT_TRUE(windows.asked[0].second.box2) << "by name is preset";
    EXPECT_EQ(infoFilesMade, (std::vector<std::string>{"ADAMS.info", "BAKER.info", "CLARK.info"}));
    EXPECT_EQ(getMyPreviewPrefs()->defaultPreviewMode, 1) << "the mode word is restored";
    EXPECT_EQ(getMyInputPrefs()->schoolPhotography, 0) << "'como' is restored";

    // Cancelled: nothing printed, false.
    recorded.prints.clear();
    // With no scripted answer left, the window counts as cancelled.
    windows.answers = {};
    EXPECT_FALSE(customers.PrintCanvasForCustomer());
    EXPECT_TRUE(recorded.prints.empty());

    list[0] = savedCanvas;
    setMyCanvasSize(savedCanvasItem);
    // customers and camera are locals, gone before TearDown runs. The current handlers must
    // therefore be pointed away from them here, and the fixture's handler made current again.
    customers.ClearFileList();
    setCurrentCameraHandler(nullptr);
    setCurrentInputHandler(&handler);
}

// ADAMS has two pictures, and the second is the one recorded. BAKER has an info file but no
// pictures, so setYearbookPhoto must not be called for BAKER.
TEST_F(PrintFollowUp, TheLastPictureOfEveryCustomerBecomesTheYearbookPhoto) {
    SInt16 v = 0;
    SInt32 id = 0;
    folderRef(other, v, id);
    InputHandlerDialogs dialogs;
    // Plays the user who picks the other folder: the two reference parameters carry the choice
    // back and true says that one was made.
    dialogs.chooseFolder = [&](const FSSpec&, SInt16 prompt, SInt16& vRefNum, SInt32& dirID) {
        EXPECT_EQ(prompt, 41);
        vRefNum = v;
        dirID = id;
        return true;
    };
    InstallInputHandlerDialogs(dialogs);
    std::vector<std::pair<std::string, std::string>> marked;
    InputCustomerCalls calls;
    calls.allCustomerInfoFiles = [&](const FSSpec&) {
        return std::vector<FSSpec>{picture(other, "ADAMS.info"), picture(other, "BAKER.info")};
    };
    calls.customerPictures = [&](const FSSpec&, const CStr255_AC& customer) {
        if (customer.ToString() == "ADAMS")
            return std::vector<FSSpec>{picture(other, "ADAMS_1.jpg"), picture(other, "ADAMS_2.jpg")};
        return std::vector<FSSpec>{};
    };
    calls.setYearbookPhoto = [&](const FSSpec& info, const CStr255_AC& photo) {
        marked.emplace_back(filetest::nameOf(info), photo.ToString());
        return OSErr(noErr);
    };
    InstallInputCustomerCalls(calls);
    EXPECT_TRUE(handler.MarkLastOneAsSpecial());
    EXPECT_EQ(marked, (std::vector<std::pair<std::string, std::string>>{{"ADAMS.info", "ADAMS_2.jpg"}}));
    // The folder chooser captures this test's locals, and PrintFollowUp's own TearDown resets the
    // customer and print calls but not the dialogs.
    ResetInputHandlerDialogs();
}

// The yearbook photo: in school photography the flag is recorded for the picture's customer, and the customer's
// earlier photo gives its flag up; outside it only the flag changes.
TEST_F(PrintFollowUp, AYearbookPhotoIsRecordedForItsCustomerInSchoolPhotographyOnly) {
    std::map<std::string, std::string> recorded; // picture name -> yearbook photo recorded through it
    InputCustomerCalls calls;
    // Finds the customer's photo through whichever of the customer's pictures it was recorded.
    // Asked about ADAMS_2.jpg, it answers with the entry made through ADAMS_1.jpg, which is how
    // the handler learns whose flag has to go.
    calls.yearbookPhotoOf = [&](const FSSpec& picture) {
        const std::string name = filetest::nameOf(picture);
        const std::string customer = name.substr(0, name.find('_'));
        for (const auto& [through, photo] : recorded)
            if (through.rfind(customer + "_", 0) == 0)
                return CStr255_AC(photo.c_str());
        return CStr255_AC();
    };
    calls.recordYearbookPhoto = [&](const FSSpec& picture, const CStr255_AC& photo) {
        recorded[filetest::nameOf(picture)] = photo.ToString();
        return OSErr(noErr);
    };
    InstallInputCustomerCalls(calls);
    TImageFileObject* first = add(picture(other, "ADAMS_1.jpg"));
    TImageFileObject* second = add(picture(other, "ADAMS_2.jpg"));

    InputHandlerSettings().schoolPhotography = true;
    // The argument says whether to record, not which state to set. The call itself flips the flag:
    // second is switched on by the first such call below and off again by a later one with the
    // same argument.
    first->MarkAsSpecialImage(true);
    EXPECT_EQ(recorded, (std::map<std::string, std::string>{{"ADAMS_1.jpg", "ADAMS_1.jpg"}}));
    second->MarkAsSpecialImage(true);
    EXPECT_FALSE(first->IsSpecialImage()) << "the customer's earlier photo gives its flag up";
    EXPECT_TRUE(second->IsSpecialImage());
    EXPECT_EQ(recorded["ADAMS_2.jpg"], "ADAMS_2.jpg");
    // Without recording (the picture's own record read at loading) nothing is recorded and no flag given up;
    // clearing a flag records an empty name.
    first->MarkAsSpecialImage(false);
    EXPECT_TRUE(first->IsSpecialImage());
    EXPECT_TRUE(second->IsSpecialImage());
    EXPECT_EQ(recorded.size(), 2u);
    second->MarkAsSpecialImage(true);
    EXPECT_FALSE(second->IsSpecialImage());
    EXPECT_EQ(recorded["ADAMS_2.jpg"], "");

    recorded.clear();
    InputHandlerSettings().schoolPhotography = false;
    // At this point first carries the flag and second does not, so the call switches second on and
    // takes the flag from first.
    second->MarkAsSpecialImage(true);
    EXPECT_TRUE(second->IsSpecialImage());
    EXPECT_FALSE(first->IsSpecialImage()) << "the one flag of the list moves";
    EXPECT_TRUE(recorded.empty());
}

} // namespace
