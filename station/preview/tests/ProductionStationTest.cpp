// The preview window's production-station exchange against a loopback service of the test's own: the production
// job loaded (its picture, record, predefined strings and background), the pictures and backgrounds a reply may
// not name, the sitting block of a record too large for it, the reports of a finished job and of a keyed picture
// with the server's failures, and the camera station's customer.
#include "station/preview/ProductionStation.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "records/SittingBlock.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/brevolaXmlParser.h"
#include "station/preview/PreviewPaletteReaders.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/tests/PreviewPageStandIns.h"
#include "station/preview/tests/PreviewTestSupport.h"
#include "widgets/PaletteReaders.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::LoopbackHttpServer;

using previewtest::gPageAnswers;
using previewtest::gPageDrawn;

// The templates whose keying settings the page's picture took, in order.
std::vector<std::string> keyingLoadedFrom() {
    // Page calls are logged as text such as "keying from Oval". Cutting off the prefix leaves
    // "Oval", and a template loaded twice appears twice.
    std::vector<std::string> names;
    for (const previewtest::PageCall& call : previewtest::pageCallsStartingWith("keying from "))
        names.push_back(call.what.substr(std::string("keying from ").size()));
    return names;
}

// Each test queues server replies in fServer and operator answers in fAnswers, calls a window
// method, then checks what came out: the requests in targets(), the messages, the windows posed
// and the handler's list. The settings, palette readers and predefined strings are global, so
// SetUp keeps copies and TearDown puts them back.
class ProductionStationTest : public FrameworkFixture, protected previewtest::PreviewTree {
protected:
    ProductionStationTest() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    // The order matters: the classes are registered before a window is made, the tree exists
    // before folders go into it, and the global settings are copied before they are pointed at the
    // tree and the loopback server.
    void SetUp() override {
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        RegisterPreviewClasses();
        previewtest::registerStandInPage();
        previewtest::resetStandInPages();
        // The page of the templates is one picture view.
        gPageAnswers.imageObjects = 1;
        gPageAnswers.built = [](TView& page) { previewtest::addStandInPicture(page); };
        makePreviewTree();
        fSavedPaletteReaders = InstallPreviewPaletteReaders();
        // Whole structures are copied, so a test may change other fields of them without restoring
        // anything itself.
        fSavedAdvanced = *getMyAdvanced2Prefs();
        fSavedSittings = *getMySittingDirectoryPrefs();
        fSavedOneUp = *getMyNewOneUpPrefs();
        {
            // The handler lives in its own scope and is told not to save, so reading the old
            // values writes nothing back.
            TPredefinedStringHandler strings;
            strings.SetSaveOnDelete(false);
            for (int n = 1; n <= 20; ++n) {
                // Labels and strings are numbered from 1 and the arrays from 0: string 20 goes to
                // index 19.
                strings.GetLabel(n, fSavedLabels[n - 1]);
                strings.GetString(n, fSavedStrings[n - 1]);
            }
        }
        // The folders "images" and "master" become the places a picture may come from, "app" holds
        // the template categories, and "outside" is a real folder that belongs to neither.
        for (const char* folder : {"images/day", "master", "app/Portraits", "app/Studio", "outside"})
            fs::create_directories(tree() / folder);
        // Template files carry no extension, while a reply names them with one:
        // "Portraits/Oval.jpg" has to find app/Portraits/Oval.
        filetest::writeFile(tree() / "app/Portraits/Oval", "template");
        filetest::writeFile(tree() / "app/Studio/Grey", "template");
        // Studio is the current category, so a background named without one, such as "Grey.jpg",
        // is looked for in app/Studio.
        filetest::setPascal(getMyNewOneUpPrefs()->ckFolderName, "Studio", 63);
        tAdvanced2Prefs* settings = getMyAdvanced2Prefs();
        settings->productionStation = 1;
        // The number comes back in the customer request as "stationid=4".
        settings->stationNumber = 4;
        // The port is known only once fServer runs, so the address is put together here for every
        // test.
        filetest::setPascal(settings->serverAddress, "127.0.0.1:" + std::to_string(fServer.port()));
        const FSSpec master = specIn(tree(), "master");
        settings->masterServerFolder.vRefNum = master.vRefNum;
        settings->masterServerFolder.parID = master.parID;
        // A Pascal string starts with its length byte, so the copy takes that byte and the
        // characters: 7 bytes for "master".
        std::memcpy(settings->masterServerFolder.name, master.name, master.name[0] + 1u);
        const FSSpec images = folderRef(tree() / "images");
        // The picture folder is kept as a volume and a directory ID, unlike the master folder,
        // which is kept as a name within its parent.
        getMySittingDirectoryPrefs()->mainVRefNum = images.vRefNum;
        getMySittingDirectoryPrefs()->mainDirID = images.parID;
        getMySittingDirectoryPrefs()->specialVRefNum = -9999;
        PreviewWindowCalls calls;
        // Messages are collected instead of shown, so a test can check their text and their number
        // without an operator.
        calls.showMessage = [this](const CStr255_AC& message) { fMessages.push_back(message.ToString()); };
        SetPreviewWindowCalls(calls);
        ProductionStationCalls production;
        // Stands in for running a window modally: it notes the window's identifier and the
        // customer's first name if the window shows one, then gives the next answer of the script.
        production.pose = [this](TWindow& window) {
            fPosed.push_back(window.GetIdentifier());
            CStr255_AC first;
            // A window without a "frst" text leaves fCustomerShown as it was, since the cast gives
            // null when the view is missing or of another class.
            if (auto* field = dynamic_cast<TStaticText*>(window.FindSubView(ID("frst"))))
                fCustomerShown = field->GetText().ToString();
            // With no answers left the window is cancelled, so a window the test did not expect
            // cannot hold up the run, and still shows in fPosed.
            if (fAnswers.empty())
                return FOUR_CHAR_CODE("canc");
            const IDType answer = fAnswers.front();
            // Answers are used up from the front, one for each window posed.
            fAnswers.erase(fAnswers.begin());
            return answer;
        };
        // Student IDs are kept as text, so a test sees their leading zeros. The answer true
        // reports the student as set.
        production.setCurrentStudent = [this](const CStr255_AC& id) {
            fStudents.push_back(id.ToString());
            return true;
        };
        SetProductionStationCalls(production);
    }
    // Undoes SetUp from the window outwards: the window closes while the hooks and settings still
    // stand, then the globals are restored, and the tree goes last.
    void TearDown() override {
        // The window reads the settings again as it goes: it closes while the station's folders are still there.
        if (TWindow* window = FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier))
            window->Close();
        // Both sets of hooks hold lambdas that capture this fixture, so they must be gone before
        // it is destroyed.
        SetProductionStationCalls({});
        SetPreviewWindowCalls({});
        {
            // Unlike the handler in SetUp, this one is not told to skip saving, because the old
            // labels and strings have to be stored again.
            TPredefinedStringHandler strings;
            for (int n = 1; n <= 20; ++n) {
                strings.SetLabel(n, fSavedLabels[n - 1]);
                strings.SetString(n, fSavedStrings[n - 1]);
            }
        }
        *getMyAdvanced2Prefs() = fSavedAdvanced;
        *getMySittingDirectoryPrefs() = fSavedSittings;
        *getMyNewOneUpPrefs() = fSavedOneUp;
        SetPaletteReaders(fSavedPaletteReaders);
        previewtest::resetStandInPages();
        removePreviewTree();
    }

    // Opens the window in the chroma-key template mode and then clears the drawing record, so that
    // a template found in it later was drawn by the step under test. The result can be null, so
    // callers assert on it before use.
    TPreviewImageWindow* openWindow() {
        TPreviewImageWindow* window = makePreviewWindow(kPreviewModeChromaKeyTemplate);
        gPageDrawn = previewtest::PageDrawn{};
        return window;
    }
    // Reads through a new handler on each call, so it sees what was stored and not a copy held by
    // the code under test.
    static std::string predefined(int n) {
        TPredefinedStringHandler strings;
        strings.SetSaveOnDelete(false);
        CStr255_AC text;
        strings.GetString(n, text);
        return text.ToString();
    }
    // Gives predefined string n the name of a record field as its label. The text "unset" shows
    // whether a job replaced it: with the label "firstname", the string has to become "Anna".
    static void label(int n, const char* text) {
        TPredefinedStringHandler strings;
        strings.SetLabel(n, CStr255_AC(text));
        strings.SetString(n, CStr255_AC("unset"));
    }
    // Takes a list position counted from 1 and gives an empty name when there is no image or the
    // image has no file, so a failed check reports a difference instead of crashing.
    std::string listedName(SInt16 n) {
        TImageFileObject* image = fHandler.ImageAt(n);
        if (image == nullptr || image->GetFile() == nullptr)
            return {};
        FSSpec spec{};
        image->GetFile()->GetFileSpec(spec);
        return filetest::nameOf(spec);
    }
    // Comparing the whole list checks the number and the order of the requests as well as their
    // text.
    std::vector<std::string> targets() {
        std::vector<std::string> out;
        for (const auto& r : fServer.requests())
            out.push_back(r.target);
        return out;
    }
    // Builds a job reply with the fixed sitting 812 and first name Anna. The values go in
    // unescaped, so they must not hold "&" or "<"; extra must be complete elements, as it lands
    // just before the closing tag.
    static std::string production(const std::string& imgloc, const std::string& bgloc, const std::string& extra = "") {
        return "<production><sittingid>812</sittingid><firstname>Anna</firstname><imgloc>" + imgloc +
               "</imgloc><bgloc>" + bgloc + "</bgloc>" + extra + "</production>";
    }

    // Constructed with the fixture, so its port is there when SetUp writes the server address.
    LoopbackHttpServer fServer;
    std::vector<std::string> fMessages;
    std::vector<IDType> fPosed;
    // Filled by a test before the call that poses a window; what is left over stays for the next
    // window.
    std::vector<IDType> fAnswers;
    std::vector<std::string> fStudents;
    // Holds the text from the last posed window that had a first-name field.
    std::string fCustomerShown;
    PaletteReaders fSavedPaletteReaders;
    tAdvanced2Prefs fSavedAdvanced{};
    tSittingDirectoryStruct fSavedSittings{};
    tNewOneUpPrefStruct fSavedOneUp{};
    // Entry n - 1 belongs to label or string n.
    CStr255_AC fSavedLabels[20], fSavedStrings[20];
};

// Two sample pictures are listed beforehand, so the single entry expected afterwards shows that
// the job replaces the list and does not add to it.
TEST_F(ProductionStationTest, AProductionJobLoadsItsPictureRecordStringsAndBackground) {
    addSamplePictures(2);
    // The picture is a copy of a sample, put inside the picture folder under a name that cannot be
    // mistaken for one already listed.
    const fs::path picture = tree() / "images/day/Anna_0001.jpg";
    fs::copy_file(tree() / "sitting/beach.jpg", picture);
    // The labels tie string 3 to the first name and string 4 to the sitting ID; the record's
    // fields are matched to them by name.
    label(3, "firstname");
    label(4, "sittingid");
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    fServer.addReply({200, production(picture.string(), "Portraits/Oval.jpg")});
    window->DoNewPageUpStuffForProductionStation();

    EXPECT_EQ(targets(), (std::vector<std::string>{"/?fuseaction=nelv.getproduction"}));
    EXPECT_EQ(window->GetSittingId(), 812);
    ASSERT_EQ(fHandler.GetNumberOfFiles(), 1);
    EXPECT_EQ(listedName(1), "Anna_0001.jpg");
    EXPECT_EQ(predefined(3), "Anna");
    EXPECT_EQ(predefined(4), "812");
    // The record travels with the job as its keyed archive, read back by the processor's reader.
    processor::SittingBlock block{};
    fHandler.GetCurrentCustomerBuffer(reinterpret_cast<char*>(block.data()));
    auto record = processor::ReadSittingBlock(block);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->at("firstname").string(), "Anna");
    EXPECT_EQ(record->at("imgloc").string(), picture.string());
    // The name is checked in three places: the window's own template, the file the page was drawn
    // from, and the title.
    EXPECT_EQ(filetest::nameOf(window->GetTemplateSpec()), "Oval");
    EXPECT_EQ(filetest::nameOf(gPageDrawn.templateFile), "Oval");
    CStr255_AC title;
    window->GetTitle(title);
    EXPECT_EQ(title.ToString(), "Image Preview Window - Oval");
    EXPECT_TRUE(fMessages.empty());
}

TEST_F(ProductionStationTest, APictureOutsideThePictureFoldersIsNotLoaded) {
    addSamplePictures(2);
    // The file outside really exists, so it is refused for where it lies and not because it is
    // missing.
    filetest::writeFile(tree() / "outside/secret.jpg", "x");
    fs::create_symlink(tree() / "outside/secret.jpg", tree() / "images/day/link.jpg");
    filetest::writeFile(tree() / "master/Ben.jpg", "x");
    label(4, "sittingid");
    // The text of a path does not decide: "images/../outside/secret.jpg" begins with the picture
    // folder but leads out of it, and link.jpg lies inside but points outside. A relative path and
    // a folder are refused too, while a file in the master folder is accepted.
    struct Case {
        std::string imgloc;
        bool loaded;
    } cases[] = {
        {"/etc/passwd", false},
        {(tree() / "images/../outside/secret.jpg").string(), false},
        {(tree() / "images/day/link.jpg").string(), false},
        {"images/day/Anna.jpg", false},
        {(tree() / "images/day").string(), false},
        {(tree() / "master/Ben.jpg").string(), true},
    };
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imgloc);
        // Every case starts again from two samples, so a count of 2 means the list was left alone
        // and a count of 1 that the job's picture replaced it.
        fHandler.ClearFileList();
        addSamplePictures(2);
        // The empty background keeps templates out of these cases.
        fServer.addReply({200, production(c.imgloc, "")});
        window->DoNewPageUpStuffForProductionStation();
        // The record's strings and sitting id are taken either way; the list changes only for a picture inside.
        EXPECT_EQ(window->GetSittingId(), 812);
        EXPECT_EQ(predefined(4), "812");
        if (c.loaded) {
            ASSERT_EQ(fHandler.GetNumberOfFiles(), 1);
            EXPECT_EQ(listedName(1), "Ben.jpg");
        } else {
            // The first name is checked along with the count, so a list refilled with other
            // pictures would not pass.
            EXPECT_EQ(fHandler.GetNumberOfFiles(), 2);
            EXPECT_EQ(listedName(1), "beach.jpg");
        }
    }
}

TEST_F(ProductionStationTest, ABackgroundIsOneCategoryAndOneNameInsideTheTemplatesFolder) {
    filetest::writeFile(tree() / "images/day/Anna.jpg", "x");
    // From the templates folder "app", the location "../x" leads to this file, so it is refused
    // although there is something to open.
    filetest::writeFile(tree() / "x", "template outside");
    // A malformed location, with "." or "..", too many parts or an empty name, is dropped without
    // a word. Only a well-formed one whose template does not exist, such as
    // "Portraits/Square.jpg", brings the message.
    struct Case {
        const char* bgloc;
        const char* opened; // nullptr: none
        bool told;          // "No such CK template!"
    } cases[] = {
        {"Portraits/Oval.jpg", "Oval", false},
        {"Grey.jpg", "Grey", false}, // no category: the current one
        {"../../x/y", nullptr, false},
        {"Portraits/../Oval", nullptr, false},
        {"../x", nullptr, false},
        {"./Oval", nullptr, false},
        {"Portraits/", nullptr, false},
        {"Portraits/Square.jpg", nullptr, true},
    };
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bgloc);
        // Cleared for each case; otherwise the Oval of the first case would still be there when a
        // later one opens nothing.
        gPageDrawn = previewtest::PageDrawn{};
        fMessages.clear();
        fServer.addReply({200, production((tree() / "images/day/Anna.jpg").string(), c.bgloc)});
        window->DoNewPageUpStuffForProductionStation();
        EXPECT_EQ(filetest::nameOf(gPageDrawn.templateFile), c.opened ? c.opened : "");
        EXPECT_EQ(fMessages, c.told ? std::vector<std::string>{"No such CK template!"} : std::vector<std::string>{});
    }
}

TEST_F(ProductionStationTest, LongRepliesNeitherOverflowTheSittingBlockNorTheMessage) {
    // A 10 KB record: the block stays empty (a cut archive could not be read back), the rest of the job goes on.
    filetest::writeFile(tree() / "images/day/Anna.jpg", "x");
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // The buffer is filled with "z" first, so finding it all zero afterwards proves that the job
    // cleared it and did not just leave it alone.
    fHandler.SetCurrentCustomerBuffer(std::string(4096, 'z').c_str());
    fServer.addReply({200, production((tree() / "images/day/Anna.jpg").string(), "",
                                      "<notes>" + std::string(10240, 'n') + "</notes>")});
    window->DoNewPageUpStuffForProductionStation();
    processor::SittingBlock block{};
    fHandler.GetCurrentCustomerBuffer(reinterpret_cast<char*>(block.data()));
    // No part of the old filling or of the new record may remain: the block has to equal a newly
    // made, zeroed one.
    EXPECT_EQ(block, processor::SittingBlock{});
    EXPECT_EQ(fHandler.GetNumberOfFiles(), 1);
    EXPECT_EQ(window->GetSittingId(), 812);

    // A connection error of 10 KB: one message, cut to the 255 bytes a text holds.
    NELVKitRequest reply;
    // The error is built by hand and passed straight to the check, so no network is needed to get
    // a text this long.
    reply.urlError = NELVKitError{"NSURLErrorDomain", -1, std::string(10240, 'e')};
    fMessages.clear();
    EXPECT_TRUE(TPreviewImageWindow::DoErrorChecking(reply));
    ASSERT_EQ(fMessages.size(), 1u);
    // A Pascal text keeps its length in one byte, hence the limit of 255. The start of the message
    // survives and the end is lost.
    EXPECT_EQ(fMessages[0].size(), 255u);
    EXPECT_TRUE(fMessages[0].starts_with("NSURLError Returned: \"eee"));
    // A reply without an error gives false, which lets the caller go on.
    EXPECT_FALSE(TPreviewImageWindow::DoErrorChecking(NELVKitRequest{}));
}

TEST_F(ProductionStationTest, AFinishedJobIsReportedSavedOnlyWhenTheServerTookIt) {
    // A server is started only to obtain a port and is destroyed at once, leaving a local port
    // with nothing listening, so the connection fails without waiting on a real network.
    int closedPort;
    {
        LoopbackHttpServer closed;
        closedPort = closed.port();
    }
    // The result is 1 only when the server answered without an error; an error element, a failing
    // status and a lost connection all give 0. Only the start of the message is compared, because
    // the text of a connection error comes from the system.
    struct Case {
        const char* what;
        const char* fileName;
        testing_support::ScriptedReply reply;
        bool unreachable;
        SInt16 result;
        const char* messageStart;
    } cases[] = {
        {"taken",
         "Anna_0001.jpg",
         {200, "<response>saved</response>"},
         false,
         1,
         "File Path saved to server successfully!"},
        {"error answer",
         "Anna_0001.jpg",
         {200, "<error>no such sitting</error>"},
         false,
         0,
         "File Path NOT saved to server: no such sitting"},
        {"server error",
         "Anna_0001.jpg",
         {500, "<html><body>Internal error</body></html>"},
         false,
         0,
         "File Path NOT saved to server: HTTP status 500"},
        // The name is escaped for the query: a space and an "&" stay one value on the server.
        {"a name with a space and an ampersand",
         "Anna 0001&x.jpg",
         {200, "<response>saved</response>"},
         false,
         1,
         "File Path saved to server successfully!"},
        {"no server", "Anna_0001.jpg", {200, ""}, true, 0, "NSURLError Returned: \""},
    };
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is rebuilt with one file for each case, and that file is made the current one
        // because its name is what gets reported.
        fHandler.ClearFileList();
        filetest::writeFile(tree() / "images/day" / c.fileName, "x");
        ASSERT_TRUE(fHandler.AddFileToList(new TFile(specIn(tree() / "images/day", c.fileName))));
        fHandler.SetCurrentFile(SInt16(1));
        fServer.addReply(c.reply);
        // The address is not put back afterwards, so the unreachable case has to stay the last of
        // the table.
        if (c.unreachable)
            filetest::setPascal(getMyAdvanced2Prefs()->serverAddress, "127.0.0.1:" + std::to_string(closedPort));
        fMessages.clear();
        EXPECT_EQ(window->SendToServerForProductionStation(), c.result);
        ASSERT_EQ(fMessages.size(), 1u);
        EXPECT_TRUE(fMessages[0].starts_with(c.messageStart)) << fMessages[0];
    }
    // Five cases leave four requests, since the last never reached this server. The sitting is 0
    // because no job was loaded, and the picture goes as its bare name: "Anna 0001&x.jpg" becomes
    // "Anna%200001%26x.jpg".
    EXPECT_EQ(targets(),
              (std::vector<std::string>{"/?fuseaction=nelv.saveproduction&sittingid=0&imgloc=Anna_0001.jpg",
                                        "/?fuseaction=nelv.saveproduction&sittingid=0&imgloc=Anna_0001.jpg",
                                        "/?fuseaction=nelv.saveproduction&sittingid=0&imgloc=Anna_0001.jpg",
                                        "/?fuseaction=nelv.saveproduction&sittingid=0&imgloc=Anna%200001%26x.jpg"}));

    // A server address no URL can hold: nothing is sent, and the operator is told.
    filetest::setPascal(getMyAdvanced2Prefs()->serverAddress, "station server");
    // The space in "station server" rules out a URL, so this failure comes before any connection
    // and has its own message.
    fMessages.clear();
    EXPECT_EQ(window->SendToServerForProductionStation(), 0);
    ASSERT_EQ(fMessages.size(), 1u);
    EXPECT_EQ(fMessages[0], "File Path NOT saved to server: the request could not be made");
}

// After a print the job is reported and the next one fetched; a report the server refused fetches none.
TEST_F(ProductionStationTest, APrintedJobIsReportedAndTheNextFetched) {
    filetest::writeFile(tree() / "images/day/Anna_0001.jpg", "x");
    filetest::writeFile(tree() / "images/day/Ben_0001.jpg", "x");
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(fHandler.AddFileToList(new TFile(specIn(tree() / "images/day", "Anna_0001.jpg"))));
    fHandler.SetCurrentFile(SInt16(1));
    // Replies are used in the order they were added: the first answers the report and the second
    // the request for the next job.
    fServer.addReply({200, "<response>saved</response>"});
    fServer.addReply({200, production((tree() / "images/day/Ben_0001.jpg").string(), "")});
    // No window is passed in, so the function has to find the open preview window by itself.
    previewwindow::ReportToProductionStation();
    EXPECT_EQ(targets(), (std::vector<std::string>{"/?fuseaction=nelv.saveproduction&sittingid=0&imgloc=Anna_0001.jpg",
                                                   "/?fuseaction=nelv.getproduction"}));
    ASSERT_EQ(fHandler.GetNumberOfFiles(), 1);
    EXPECT_EQ(listedName(1), "Ben_0001.jpg");
    // Ben's picture came with the fetched job; it is made current so that the second report has a
    // file to name.
    fHandler.SetCurrentFile(SInt16(1));
    fServer.addReply({200, "<error>unknown sitting</error>"});
    previewwindow::ReportToProductionStation();
    // Two requests from the first round and one report from the second make three; a fourth would
    // mean that a job was fetched after the refusal.
    EXPECT_EQ(fServer.requests().size(), 3u);
    EXPECT_EQ(fMessages.back(), "File Path NOT saved to server: unknown sitting");
}

TEST_F(ProductionStationTest, AWarningWaitsForTheOperatorAndOKAsksAgain) {
    filetest::writeFile(tree() / "images/day/Anna.jpg", "x");
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    fServer.addReply({200, "<warning>nothing to produce</warning>"});
    fServer.addReply({200, production((tree() / "images/day/Anna.jpg").string(), "")});
    // One OK is enough: the second reply is a job, so the warning window is posed once and the
    // request is sent twice.
    fAnswers = {FOUR_CHAR_CODE("ok  ")};
    window->DoNewPageUpStuffForProductionStation();
    EXPECT_EQ(fPosed, (std::vector<IDType>{ID("psin")}));
    EXPECT_EQ(fServer.requests().size(), 2u);
    EXPECT_EQ(fHandler.GetNumberOfFiles(), 1);
    // Return goes back to the start window without asking again.
    fServer.addReply({200, "<warning>nothing to produce</warning>"});
    // The count goes from 2 to 3 for the request that brought the warning, and no further request
    // follows the answer.
    fAnswers = {FOUR_CHAR_CODE("rtrn")};
    window->DoNewPageUpStuffForProductionStation();
    EXPECT_EQ(fServer.requests().size(), 3u);
}

TEST_F(ProductionStationTest, PageDownDeliversTheKeyedPictureAndReportsItsBackground) {
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // The template is set before the page is looked up, because a new template makes a new page
    // and a pointer taken earlier would belong to the old one.
    window->SetNewCKTemplate(specIn(tree() / "app/Portraits", "Oval"));
    previewtest::TStandInPage* page = previewtest::standInPageOf(window);
    ASSERT_NE(page, nullptr);
    auto* picture = dynamic_cast<previewtest::TStandInPicture*>(page->FirstPictureView());
    ASSERT_NE(picture, nullptr);
    // The reported background is built from this category and the template's name, giving
    // "Portraits/Oval.jpg".
    filetest::setPascal(getMyNewOneUpPrefs()->ckFolderName, "Portraits", 63);
    // The two pictures differ in content, so comparing the copy with its source also shows that
    // the right one was delivered.
    filetest::writeFile(tree() / "images/day/Anna Berg_0003.jpg", "keyed picture");
    filetest::writeFile(tree() / "images/day/beach.jpg", "keyed beach");
    // The copy in the master folder loses the part from the underscore up to the extension: "Anna
    // Berg_0003.jpg" becomes "Anna Berg.jpg", and "beach.jpg" keeps its name.
    struct Case {
        const char* what;
        const char* picture;
        std::vector<testing_support::ScriptedReply> replies;
        const char* copy;
        std::size_t requests;
        bool delivered;
    } cases[] = {
        {"delivered",
         "Anna Berg_0003.jpg",
         {{200, "<response>ok</response>"}, {200, "<response>ok</response>"}},
         "Anna Berg.jpg",
         2,
         true},
        {"a name without _",
         "beach.jpg",
         {{200, "<response>ok</response>"}, {200, "<response>ok</response>"}},
         "beach.jpg",
         2,
         true},
        // The picture's report is checked: a server error ends the delivery before the background is reported.
        {"picture not recorded", "beach.jpg", {{500, "<error>down</error>"}}, "beach.jpg", 1, false},
        {"background not recorded",
         "beach.jpg",
         {{200, "<response>ok</response>"}, {200, "<error>no bg</error>"}},
         "beach.jpg",
         2,
         false},
    };
    // Index of the first request belonging to the current case. The server's list keeps growing,
    // so the marks run 0, 2, 4, 5 and end at 7.
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picture->fFile = specIn(tree() / "images/day", c.picture);
        for (const auto& reply : c.replies)
            fServer.addReply(reply);
        fPosed.clear();
        fAnswers.clear();
        // Three cases deliver to the same beach.jpg, so the old copy is removed first and the file
        // read below must come from this delivery.
        fs::remove(tree() / "master" / c.copy);
        window->DoNewPageDownStuff();
        // The copy is expected in every case, also when the server then refuses the report:
        // copying comes before reporting and is not undone.
        EXPECT_EQ(filetest::readFile(tree() / "master" / c.copy),
                  filetest::readFile(tree() / "images/day" / c.picture));
        auto requests = fServer.requests();
        ASSERT_EQ(requests.size(), before + c.requests);
        // The sitting is told the full path of the copy, escaped, whereas the production report
        // sends only a file name.
        const std::string escaped = NELVKitEscapeQueryValue((tree() / "master" / c.copy).string());
        EXPECT_EQ(requests[before].target, "/?fuseaction=nelv.savesitting&sittingid=0&imgloc=" + escaped);
        if (c.requests > 1) {
            EXPECT_EQ(requests[before + 1].target, "/?fuseaction=nelv.updatebg&sittingid=0&bg=Portraits/Oval.jpg");
        }
        // The delivery window appears only after both reports were accepted; either refusal leaves
        // nothing posed.
        EXPECT_EQ(fPosed, c.delivered ? std::vector<IDType>{ID("dlvd")} : std::vector<IDType>{});
        before = requests.size();
    }
    // Nothing taken and a page that is not a single picture.
    fMessages.clear();
    // An empty file stands for no picture taken. The message is expected alone, and the count
    // below shows that no request went out for it.
    picture->fFile.reset();
    window->DoNewPageDownStuff();
    EXPECT_EQ(fMessages, (std::vector<std::string>{"No picture was taken!"}));
    gPageAnswers.imageObjects = 2;
    window->DoNewPageDownStuff();
    EXPECT_EQ(fServer.requests().size(), before);
}

TEST_F(ProductionStationTest, TheCameraStationTakesTheNextCustomerAndStartsTheSitting) {
    addSamplePictures(2);
    fHandler.SetStartSitting(true);
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    fServer.addReply({200, "<sitting><sittingid>77</sittingid><firstname>Anna</firstname><lastname>Berg</lastname>"
                           "<email>anna@example.org</email><bgloc>Portraits/Oval.jpg</bgloc></sitting>"});
    // Accepts the customer window; the background, the student and the sitting all depend on this
    // answer.
    fAnswers = {FOUR_CHAR_CODE("ok  ")};
    window->DoNewPageUpStuff();
    EXPECT_EQ(targets(), (std::vector<std::string>{"/?fuseaction=nelv.getsitting&stationid=4"}));
    EXPECT_EQ(fPosed, (std::vector<IDType>{ID("cust")}));
    // The name was read from the window while it was posed, so it had been filled in before the
    // operator was asked.
    EXPECT_EQ(fCustomerShown, "Anna");
    EXPECT_EQ(gCustomerFirstName.ToString(), "Anna");
    EXPECT_EQ(gCustomerLastName.ToString(), "Berg");
    EXPECT_EQ(window->GetSittingId(), 77);
    EXPECT_EQ(filetest::nameOf(gPageDrawn.templateFile), "Oval");
    // Sitting 77 is passed on as a student ID padded with zeros to five digits.
    EXPECT_EQ(fStudents, (std::vector<std::string>{"00077"}));
    // A customer who is not accepted opens no background and starts no sitting.
    gPageDrawn = previewtest::PageDrawn{};
    fAnswers = {FOUR_CHAR_CODE("canc")};
    window->DoNewPageUpStuff();
    EXPECT_EQ(filetest::nameOf(gPageDrawn.templateFile), "");
    // Still the one entry from the accepted customer, so the cancelled one set no student.
    EXPECT_EQ(fStudents.size(), 1u);
    fHandler.SetStartSitting(false);
}

// A customer taken on whose folder holds no picture yet resets the open school window's view: its quantities are
// zeroed and the last customer's picture forgotten. A customer with pictures keeps them.
TEST_F(ProductionStationTest, ACustomerWithoutPicturesResetsTheSchoolView) {
    addSamplePictures(1);
    fHandler.SetStartSitting(true);
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // The window and the view inside it carry the identifiers of the real school window, as the
    // code under test is given no pointer to them. Closing the window frees it.
    auto* schoolWindow = new TWindow;
    schoolWindow->SetIdentifier(TSchoolPhotographyView::kWindowIdentifier);
    schoolWindow->SetFreeOnClosing(true);
    auto* school = new TSchoolPhotographyView;
    school->SetIdentifier(TSchoolPhotographyView::kIdentifier);
    schoolWindow->AddSubView(school);
    auto* quantity = new TNumberText;
    quantity->SetIdentifier(FOUR_CHAR_CODE("qnt1"));
    school->AddSubView(quantity);
    schoolWindow->Open();
    // The pass with pictures has to come first, because the second pass deletes them from the
    // folder.
    for (const bool pictures : {true, false}) {
        SCOPED_TRACE(pictures ? "pictures" : "none");
        // The folder keeps its ID (the handler knows it by it); its pictures go.
        if (!pictures)
            for (const auto& entry : fs::directory_iterator(tree() / "sitting"))
                fs::remove_all(entry.path());
        // Set to 3 again in each pass, so a 0 afterwards can only come from the reset.
        quantity->SetValue(3, false);
        // Gives the view a current picture to forget. In the second pass the list still holds the
        // entry from the first, although its file has just been deleted.
        school->BeginPreview(fHandler.ImageAt(1));
        ASSERT_NE(school->GetCurrentPicture(), nullptr);
        fServer.addReply({200, "<sitting><sittingid>77</sittingid><firstname>Anna</firstname></sitting>"});
        fAnswers = {FOUR_CHAR_CODE("ok  ")};
        window->DoNewPageUpStuff();
        // The customer's folder is read again when the customer is taken, so the list drops from 1
        // to 0 once the pictures are gone.
        EXPECT_EQ(fHandler.GetNumberOfFiles(), pictures ? 1 : 0);
        EXPECT_EQ(quantity->GetValue(), pictures ? 3 : 0);
        EXPECT_EQ(school->GetCurrentPicture() == nullptr, !pictures);
    }
    schoolWindow->Close();
    fHandler.SetStartSitting(false);
}

// The chroma-key template window ('cktw') follows a template opened from a reply: its folder pop-up shows the
// category, and the window is told of the choice so that it lists that category's templates.
TEST_F(ProductionStationTest, TheTemplateWindowSelectsTheCategoryOfAnOpenedTemplate) {
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Stands in for the template window and records the events sent to it, which is how the notice
    // of the pop-up's choice is seen.
    auto* templates = new TRecordingWindow;
    templates->SetIdentifier(ID("cktw"));
    templates->SetFreeOnClosing(true);
    auto* folders = new TPopup;
    folders->SetIdentifier(ID("fold"));
    templates->AddSubView(folders);
    // A Pascal string written out by hand: length 1, then the letter.
    Str255 title = {1, 'F'};
    MenuHandle menu = NewMenu(2170, title);
    // Menu items count from 1 in this order, so Portraits is item 2 and Studio is item 3.
    for (const char* item : {"Beach", "Portraits", "Studio"}) {
        Str255 text;
        filetest::setPascal(text, item);
        AppendMenu(menu, text);
    }
    // The pop-up starts on Beach, which neither template belongs to, so both selections below have
    // to move it.
    folders->SetPopup(menu, 1, false);
    templates->Open();
    // The first text is the category and the second the template's name. When a location has no
    // category, both hold the same name, as in the second call below.
    loadSelectedCKTemplate(CStr255_AC("Portraits"), CStr255_AC("Oval"));
    EXPECT_EQ(filetest::nameOf(window->GetTemplateSpec()), "Oval");
    EXPECT_EQ(folders->GetCurrentItem(), 2);
    // Exactly one event is expected: the window hears of the choice once, as if the operator had
    // picked the category.
    EXPECT_EQ(templates->EventsFrom(ID("fold")), std::vector<EventNumber>{mPopupHit});
    // A location without a category takes the current one.
    loadSelectedCKTemplate(CStr255_AC("Grey"), CStr255_AC("Grey"));
    EXPECT_EQ(filetest::nameOf(window->GetTemplateSpec()), "Grey");
    EXPECT_EQ(folders->GetCurrentItem(), 3); // Studio
    // The window goes before the menu, since its pop-up still refers to the menu until then.
    templates->Close();
    DisposeMenu(menu);
}

// A new template in mode 6 makes the page anew and loads the template's keying settings into its single picture;
// the mode's closing items and the reload after the template was edited do the same.
TEST_F(ProductionStationTest, ANewTemplateMakesThePageAndLoadsItsKeyingSettings) {
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Calls logged while the window opened are dropped, so the list of keying loads starts empty.
    previewtest::gPageCalls.clear();
    window->SetNewCKTemplate(specIn(tree() / "app/Portraits", "Oval"));
    EXPECT_EQ(filetest::nameOf(gPageDrawn.templateFile), "Oval");
    EXPECT_EQ(keyingLoadedFrom(), std::vector<std::string>{"Oval"});
    // The page's main view fills the window with a margin of 5 at the left, right and bottom and
    // 29 at the top. In a window of 800 by 600 starting at 0 its frame would be 5, 29, 795, 595.
    TView* mainView = window->GetPreviewMainView(kPreviewModeChromaKeyTemplate);
    ASSERT_NE(mainView, nullptr);
    CLongRect_AC frame, extent;
    mainView->GetFrame(frame);
    window->GetExtent(extent);
    EXPECT_EQ(frame.left, extent.left + 5);
    EXPECT_EQ(frame.top, extent.top + 29);
    EXPECT_EQ(frame.right, extent.right - 5);
    EXPECT_EQ(frame.bottom, extent.bottom - 5);
    // The closing items of a mode change with nothing to change.
    window->DoModeChange(kPreviewModeChromaKeyTemplate, false);
    // The second "Oval" is the load made by the mode change; the first came from setting the
    // template.
    EXPECT_EQ(keyingLoadedFrom(), (std::vector<std::string>{"Oval", "Oval"}));
    // Two image objects: no single picture to load them into.
    gPageAnswers.imageObjects = 2;
    window->DoModeChange(kPreviewModeChromaKeyTemplate, false);
    // The count stays at 2, so the page with two image objects was passed over.
    EXPECT_EQ(keyingLoadedFrom().size(), 2u);
    // Shown again after the template design window changed the template: opened again.
    gPageAnswers.imageObjects = 1;
    // Cleared so that the "Oval" found below must come from the template being opened again by
    // Show.
    gPageDrawn = previewtest::PageDrawn{};
    auto* design = new TRecordingWindow;
    design->SetIdentifier(ID("tmpd"));
    design->SetFreeOnClosing(true);
    design->Open();
    gReloadTemplate = true;
    window->Show(true, false);
    // The flag is global, so it is put back here and cannot set off a reload in a later test.
    gReloadTemplate = false;
    design->Close();
    EXPECT_EQ(filetest::nameOf(gPageDrawn.templateFile), "Oval");
    EXPECT_EQ(keyingLoadedFrom().size(), 3u);
}

// The overlay folders' window is the one the station's layout editor makes (its window and view are the editor's);
// without that maker there is none.
TEST_F(ProductionStationTest, TheOverlayFolderWindowIsTheOneTheEditorMakes) {
    TPreviewImageWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Installing a new set of hooks returns the old one, which is kept for the end. The empty set
    // has no maker, so the window asked for next is null.
    const PreviewWindowCalls before = SetPreviewWindowCalls({});
    EXPECT_EQ(window->CreateSelectOverlayFolderWindow(), nullptr);
    // Starts from the fixture's hooks and adds only the maker, so messages are still collected.
    PreviewWindowCalls calls = before;
    TWindow* made = nullptr;
    // The maker writes to a local variable by reference, so it must not stay installed after this
    // test returns.
    calls.makeSelectOverlayFolderWindow = [&made] {
        made = new TWindow;
        made->SetFreeOnClosing(true);
        return made;
    };
    SetPreviewWindowCalls(calls);
    // The comparison takes "made" by reference and reads it after the call, so it sees the window
    // the maker has just stored.
    EXPECT_EQ(window->CreateSelectOverlayFolderWindow(), made);
    ASSERT_NE(made, nullptr);
    // The window was never opened by the code under test here, so the test closes it itself, which
    // also frees it.
    made->Close();
    SetPreviewWindowCalls(before);
}

} // namespace
