// The high-resolution order check against a loopback service: the query, both reply versions, the originals found
// at the station and uploaded part by part, the entries skipped, and the check's own schedule on the main run loop.
#include "cmake/TestPaths.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/posix/NoFollowFile.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"
#include "uploader/AppController.h"
#include "uploader/HttpHiResController.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_support::LoopbackHttpServer;
using testing_support::MultipartField;

// The same text is stored as the login password, expected in the posted form and searched for in
// the console output. It is unusual enough that a match in the log can only come from the password
// itself.
constexpr const char* kPassword = "hi-res-Pa55";

// The shared settings object is fetched anew on each call, because SetUp and TearDown reset it; a
// reference kept from before a reset should not be used.
cocoa::NSUserDefaults& defaults() {
    return cocoa::NSUserDefaults::standardUserDefaults();
}

std::string readFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are, since the result is compared with the uploaded
    // part. A file that cannot be opened gives an empty string and no error.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns each progress call into one line of text with a prefix for its target, so a test can check
// both the wording and the order. The calls may come from a thread other than the test's, hence
// the lock around the list.
class RecordingProgress : public MaintenanceProgress {
public:
    void ibSetWindowTitle(const std::string& title) override { add("title: " + title); }
    void ibUpdateLine1TextField(const std::string& text, bool) override { add("1: " + text); }
    void ibUpdateLine2TextField(const std::string& text, bool) override { add("2: " + text); }
    void ibUpdateProgressBar(bool running) override { add(running ? "bar on" : "bar off"); }
    // Returns a copy made under the lock, so the caller can walk through it while further lines
    // are being added.
    std::vector<std::string> lines() {
        std::lock_guard lock(fLock);
        return fLines;
    }

private:
    void add(const std::string& line) {
        std::lock_guard lock(fLock);
        fLines.push_back(line);
    }
    // Guards fLines; add and lines both take it.
    std::mutex fLock;
    std::vector<std::string> fLines;
};

// Gives each test its own folders, settings and loopback service, and a station where two
// originals can be found. The settings are process-wide, so what SetUp redirects has to be put
// back in TearDown.
class UploaderHiResTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder's own path may lead through a link. It is resolved here because the
        // upload refuses a file with a link on the way to it, and because the log is compared with
        // paths built from this root.
        root = fs::weakly_canonical(folder.path());
        originals = root / "Originals";
        fs::create_directories(originals / "Sitting 7");
        fs::create_directories(root / "Source");
        fs::create_directories(root / "Mirror");
        cocoa::SetExecutablePath(root / "Nelv-FTPUploader.app/Contents/MacOS/Nelv-FTPUploader");
        // Points the settings at a folder of this test before they are reset, so that what is read
        // and written afterwards does not touch the settings of the user who runs the tests.
        cocoa::SetUserDefaultsFolder(root / "config");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        // An assertion that ends the set-up at once: the tests build on the factory values, for
        // example the interval of 3600 seconds, and would otherwise fail later with misleading
        // messages.
        ASSERT_TRUE(
            setupFactoryDefaults(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-FTPUploader/FactoryDefault.plist"));
        Preferences::setText(kPrefLocalSourceUploadFolder, (root / "Source").string());
        Preferences::setText(kPrefLocalMasterMirrorSiteFolder, (root / "Mirror").string());
        Preferences::setText(kPrefQelHiResAlternatePath1, originals.string());
        // With this value the check uses the alternate folder and finds the originals in it. With
        // 0, 1 or 2 the same order list leads to no upload.
        defaults().setObject(std::int64_t(3), kPrefSearchPathMethodTag);
        Preferences::setText(kUserLoginName, "anna");
        Preferences::setText(kPrefQelURL, server.url("/orders"));
        Preferences::setText(kPrefUploadHiResOrderFuseAction, "orders.upload");
        // The loopback service speaks plain http, and without this setting the check sends no
        // login and therefore no query.
        defaults().setObject(true, kPrefAllowPlainHttpLogin);
        ASSERT_TRUE(Preferences::setCurUserLoginPassword(kPassword));
        testing_support::WriteBytes(originals / "Sitting 7/12345_001.jpg", testing_support::EncodeGrayJPEG(8, 8));
        // Deliberately not a complete PNG: the check uploads what it finds as it is, and the part
        // is still expected to be labelled image/png.
        testing_support::WriteBytes(originals / "Sitting 7/12345_002.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
        // The sink can be called from the threads that run the checks, so the text is guarded. It
        // holds a pointer to this fixture and must be removed before the fixture is destroyed.
        cocoa::SetConsoleSink([this](const std::string& line) {
            std::lock_guard lock(consoleLock);
            console += line + "\n";
        });
    }
    void TearDown() override {
        // The threads come first: one that is still running may use the settings, the sink and the
        // service that the following steps and the destructors take away.
        EXPECT_TRUE(cocoa::WaitForDetachedThreads(30));
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::SetConsoleSink({});
        cocoa::SetUserDefaultsFolder({});
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetExecutablePath({});
    }

    // The login a check works with. The address, the fuse actions and the folders come from the
    // settings instead, so a test changes those to vary a check.
    cocoa::PlistDictionary check() const { return {{kEdUser, "anna"}, {kEdPasswd, kPassword}}; }

    // A request without a content type makes at() throw, which fails the test. A body that cannot
    // be parsed is recorded as a failure but yields an empty list, so the remaining expectations
    // still run.
    std::vector<MultipartField> fieldsOf(const testing_support::RecordedRequest& request) {
        auto fields = testing_support::ParseMultipartFormData(request.headers.at("content-type"), request.body);
        EXPECT_TRUE(fields);
        return fields.value_or(std::vector<MultipartField>{});
    }
    // Keeps the order and any repeated names, so comparing with a full list proves the sequence
    // and also that no extra field was sent.
    static std::vector<std::string> namesOf(const std::vector<MultipartField>& fields) {
        std::vector<std::string> names;
        for (const auto& f : fields)
            names.push_back(f.name);
        return names;
    }
    // Returns the first field of that name. A missing one comes back as an empty field, which
    // looks like a field sent empty; to prove that a field is absent, compare the names instead.
    static MultipartField field(const std::vector<MultipartField>& fields, const std::string& name) {
        for (const auto& f : fields)
            if (f.name == name)
                return f;
        return {};
    }
    // The requests of one check against a service of its own, which answers the query with `reply` and every
    // upload with success.
    std::size_t requestsOfOneCheck(const std::string& reply) {
        LoopbackHttpServer service;
        service.addReply({200, reply});
        service.addReply({200, "<r><status>OK</status><message>Saved</message></r>"});
        // The address is switched to the local service for this one check and then back to the
        // fixture's server, because the local service ends with this method and its address would
        // lead nowhere.
        Preferences::setText(kPrefQelURL, service.url("/orders"));
        HttpHiResController().doQueryAndUploadHiResWithInfo(check());
        Preferences::setText(kPrefQelURL, server.url("/orders"));
        // Counts the query too: a check that uploads nothing gives 1, and one that uploads two
        // originals gives 3.
        return service.requests().size();
    }
    std::string consoleText() {
        std::lock_guard lock(consoleLock);
        return console;
    }
    // The original as the web-upload copy records it: the station's path, percent-escaped.
    std::string recorded(const std::string& relative) const {
        // The recorded folder does not exist on this machine, so an original can only be found by
        // looking for the end of the path below the alternate folder. "Sitting 7/12345_001.jpg"
        // becomes "/Volumes/Station/Event%20A/Sitting%207/12345_001.jpg"; blanks are the only
        // characters escaped, which is enough for the names used here.
        std::string path = "/Volumes/Station/Event A/" + relative;
        std::string escaped;
        for (char c : path)
            escaped += c == ' ' ? std::string("%20") : std::string(1, c);
        return escaped;
    }

    TempFolder folder;
    fs::path root, originals;
    LoopbackHttpServer server;
    // Guards console, which the sink fills and consoleText copies.
    std::mutex consoleLock;
    std::string console;
};

TEST_F(UploaderHiResTest, TheIntervalComesFromTheStoredMinutes) {
    EXPECT_EQ(HiResCheckInterval(), 3600);
    // The minutes are multiplied by 60, so 0.5 gives 30 seconds. Zero and negative values give 10
    // seconds instead of a timer without a pause. A tiny positive value is not raised to that:
    // 1e-9 gives 6e-8 seconds, which is what lets the schedule test below use very short
    // intervals.
    struct Case {
        double minutes;
        double seconds;
    } cases[] = {{15, 900}, {0.5, 30}, {0, 10}, {-2, 10}, {1e-9, 6e-8}};
    for (const Case& c : cases) {
        defaults().setObject(c.minutes, kPrefMinutesForCheckOrders);
        // The tolerance is a fraction of the expected value. A fixed one of 1e-6 would accept 0
        // for the case of 6e-8 seconds.
        EXPECT_NEAR(HiResCheckInterval(), c.seconds, c.seconds * 1e-6) << c.minutes;
    }
}

TEST_F(UploaderHiResTest, AVersion4ReplyUploadsEachOriginalFoundWithTheFieldsItHas) {
    Preferences::setText(kPrefCheckHiResOrderFuseAction, "orders.v4check");
    // Five entries of which two lead to an upload: I3 has no location, I4 names a file outside the
    // picture folders, and I5 names one that is not there. Such entries are skipped and must not
    // stop the ones around them.
    std::string reply = "<orders><status>OK</status><message>4 orders</message>"
                        "<image><imageid>I1</imageid><orderid>O1</orderid><pictureid>P1</pictureid>"
                        "<localfilelocation>" +
                        recorded("Sitting 7/12345_001.jpg") +
                        "</localfilelocation></image>"
                        "<image><imageid>I2</imageid><localfilelocation>" +
                        recorded("Sitting 7/12345_002.png") +
                        "</localfilelocation></image>"
                        "<image><imageid>I3</imageid></image>"
                        "<image><imageid>I4</imageid><localfilelocation>/etc/passwd</localfilelocation></image>"
                        "<image><imageid>I5</imageid><localfilelocation>" +
                        recorded("Sitting 9/gone.jpg") + "</localfilelocation></image></orders>";
    server.addReply({200, reply});
    server.addReply({200, "<r><status>OK</status><message>Saved</message><imageid>I1</imageid></r>"});
    RecordingProgress progress;
    HttpHiResController controller;
    // Set before the check starts, since the very first line, the one about sending the query, is
    // expected too.
    controller.setProgressDelegate(&progress);
    EXPECT_TRUE(controller.doQueryAndUploadHiResWithInfo(check()));

    auto requests = server.requests();
    // An assertion and not an expectation, because the requests are indexed below and a shorter
    // list would be read past its end.
    ASSERT_EQ(requests.size(), 3u) << "one query and the two originals found";
    auto query = fieldsOf(requests[0]);
    EXPECT_EQ(namesOf(query), (std::vector<std::string>{"fuseaction", "username", "password"}));
    EXPECT_EQ(field(query, "fuseaction").data, "orders.v4check");
    EXPECT_EQ(field(query, "username").data, "anna");
    EXPECT_EQ(field(query, "password").data, kPassword);

    auto first = fieldsOf(requests[1]);
    // The order of the parts is checked as well as their presence: the login comes first, then the
    // ids, and the file last.
    EXPECT_EQ(namesOf(first), (std::vector<std::string>{"fuseaction", "username", "password", "orderid", "imageid",
                                                        "pictureid", "imgfile"}));
    EXPECT_EQ(field(first, "fuseaction").data, "orders.upload");
    EXPECT_EQ(field(first, "orderid").data, "O1");
    EXPECT_EQ(field(first, "imageid").data, "I1");
    EXPECT_EQ(field(first, "pictureid").data, "P1");
    EXPECT_EQ(field(first, "imgfile").fileName, "12345_001.jpg");
    EXPECT_EQ(field(first, "imgfile").contentType, "image/jpeg");
    EXPECT_EQ(field(first, "imgfile").data, readFile(originals / "Sitting 7/12345_001.jpg"));

    auto second = fieldsOf(requests[2]);
    // I2 came without an order id and a picture id. Those fields are left out altogether rather
    // than sent empty, so the list has five names instead of seven.
    EXPECT_EQ(namesOf(second), (std::vector<std::string>{"fuseaction", "username", "password", "imageid", "imgfile"}));
    EXPECT_EQ(field(second, "imgfile").contentType, "image/png");
    EXPECT_EQ(field(second, "imgfile").data, readFile(originals / "Sitting 7/12345_002.png"));

    EXPECT_TRUE(fs::exists(originals / "Sitting 7/12345_001.jpg")) << "an original stays where it was found";
    auto lines = progress.lines();
    EXPECT_EQ(lines.front(), "2: Sending Query to orders.v4check");
    // The number comes from the image entries in the reply, not from its message, which speaks of
    // 4 orders.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2: Found 5 Orders..."), lines.end());
    // The path is shown with its blanks restored, so the %20 of the reply has been decoded before
    // the search.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "2: Looking for Hi Res Item: [/Volumes/Station/Event A/Sitting 7/12345_001.jpg]"),
              lines.end());
    std::string log = consoleText();
    EXPECT_NE(log.find("WARNING => Unable to find item = [/Volumes/Station/Event A/Sitting 9/gone.jpg]"),
              std::string::npos);
    EXPECT_NE(log.find("WARNING => Unable to find item = [/etc/passwd]"), std::string::npos);
    // The password went out in three requests, but the console text must not contain it.
    EXPECT_EQ(log.find(kPassword), std::string::npos);
}

TEST_F(UploaderHiResTest, OnlyFilesInsideThePictureFoldersAreUploadedAndOnlyAfterA200Reply) {
    Preferences::setText(kPrefCheckHiResOrderFuseAction, "orders.v4check");
    // The link lies inside the originals and has a picture's name, so only resolving it shows that
    // its target is outside.
    fs::create_symlink("/etc/passwd", originals / "Sitting 7/link-out.jpg");
    auto entry = [](const std::string& id, const std::string& location) {
        return "<image><imageid>" + id + "</imageid><localfilelocation>" + location + "</localfilelocation></image>";
    };
    // Four ways of leaving the folders and one valid entry at the end: an absolute path, parent
    // steps, parent steps that begin in a real sub-folder, and a link. Having the valid entry last
    // shows that the refusals before it do not end the loop.
    const std::string reply = "<orders><status>OK</status><message>orders</message>" + entry("I1", "/etc/passwd") +
                              entry("I2", "root/../../x") + entry("I3", "Sitting 7/../../../../../etc/passwd") +
                              entry("I4", recorded("Sitting 7/link-out.jpg")) +
                              entry("I5", recorded("Sitting 7/12345_001.jpg")) + "</orders>";
    server.addReply({200, reply});
    server.addReply({200, "<r><status>OK</status><message>Saved</message></r>"});
    HttpHiResController().doQueryAndUploadHiResWithInfo(check());
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << "the query and the one original inside the folders";
    EXPECT_EQ(field(fieldsOf(requests[1]), "imageid").data, "I5");
    const std::string log = consoleText();
    EXPECT_NE(log.find("refused a path outside the picture folders"), std::string::npos);
    EXPECT_NE(log.find("WARNING => Unable to find item = [/etc/passwd]"), std::string::npos);
    EXPECT_NE(log.find("WARNING => Unable to find item = [root/../../x]"), std::string::npos);

    // The same list in an error reply uploads nothing.
    server.addReply({500, reply});
    HttpHiResController().doQueryAndUploadHiResWithInfo(check());
    // The server keeps the requests of the whole test, so this is the two from the first check
    // plus the new query. The body is the same list as before; the status alone makes the
    // difference.
    EXPECT_EQ(server.requests().size(), 3u) << "only the query";
    EXPECT_NE(consoleText().find("answered with HTTP status 500; no originals are uploaded"), std::string::npos);
}

TEST_F(UploaderHiResTest, ALinkedSubFolderOfTheOriginalsDoesNotWidenTheConfinement) {
    Preferences::setText(kPrefCheckHiResOrderFuseAction, "orders.v4check");
    testing_support::WriteBytes(root / "Outside/secret.jpg", {1, 2, 3});
    // Through this link the path Originals/Linked/Outside/secret.jpg names an existing file,
    // although its target lies beside the originals and not below them. Comparing the unresolved
    // path with the folder would therefore let it through.
    fs::create_directory_symlink(root, originals / "Linked");                   // a sub-folder that leads outside
    fs::create_directory_symlink(originals / "Sitting 7", originals / "Alias"); // one that stays inside
    auto entry = [](const std::string& id, const std::string& location) {
        return "<image><imageid>" + id + "</imageid><localfilelocation>" + location + "</localfilelocation></image>";
    };
    // I1 hides its parent steps behind percent escapes, so the confinement has to be tested after
    // decoding. I2 matches through the link that leads outside. I3 matches through the one that
    // stays inside and is the only one allowed.
    server.addReply({200, "<orders><status>OK</status><message>orders</message>" +
                              entry("I1", "%2E%2E/%2E%2E/Outside/secret.jpg") +
                              entry("I2", "/Volumes/Station/Outside/secret.jpg") +
                              entry("I3", "/Volumes/Station/Alias/12345_001.jpg") + "</orders>"});
    server.addReply({200, "<r><status>OK</status><message>Saved</message></r>"});
    HttpHiResController().doQueryAndUploadHiResWithInfo(check());
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << "the query and the original reached through the link inside";
    // The file was found by way of Alias, yet the upload opens files without following links. The
    // path handed on must therefore be the resolved one in "Sitting 7".
    EXPECT_EQ(field(fieldsOf(requests[1]), "imageid").data, "I3");
    EXPECT_EQ(field(fieldsOf(requests[1]), "imgfile").fileName, "12345_001.jpg");
    EXPECT_NE(consoleText().find("refused a path outside the picture folders: [" + (originals / "Linked").string()),
              std::string::npos);
}

TEST_F(UploaderHiResTest, TheOriginalIsOpenedWithoutLinksAndMustBeTheFileChecked) {
    const fs::path checked = originals / "Sitting 7/12345_001.jpg";
    // The device and inode as the order check would record them, taken while the original is still
    // in place. The value is dereferenced directly because SetUp has written the file.
    const posix::FileIdentity identity = *posix::IdentityOfRegularFile(checked);
    // Created while the checked file still exists, so the two cannot share an inode; the mismatch
    // expected later is certain.
    testing_support::WriteBytes(originals / "Sitting 7/other.jpg", {7});
    fs::create_directory_symlink(originals / "Sitting 7", originals / "Alias");
    fs::create_symlink(checked, originals / "Sitting 7/link.jpg");
    const posix::FileIdentity other = *posix::IdentityOfRegularFile(originals / "Sitting 7/other.jpg");
    // Builds an upload item with or without the recorded identity. Device and inode are converted
    // because the item stores whole numbers as 64-bit signed integers.
    auto item = [&](const fs::path& file, const std::optional<posix::FileIdentity>& id) {
        cocoa::PlistDictionary d{{kEdFileName, file.string()}, {kEdImageId, "I1"}};
        if (id) {
            d[kEdFileDevice] = std::int64_t(id->device);
            d[kEdFileInode] = std::int64_t(id->inode);
        }
        return d;
    };
    // The identity is compared only when the item carries one, so an item without it is still
    // accepted. The two link rows carry the correct identity and are refused all the same: both
    // routes reach the right file, but a link anywhere in the path is enough to refuse it.
    const struct {
        const char* what;
        cocoa::PlistDictionary item;
        const char* refusal; // nothing: the form is built
    } cases[] = {
        {"the file checked", item(checked, identity), nullptr},
        {"no identity recorded", item(checked, std::nullopt), nullptr},
        {"a link on the way", item(originals / "Alias/12345_001.jpg", identity), "is a link or not a folder"},
        {"a link at the end", item(originals / "Sitting 7/link.jpg", identity), "the file is a link"},
        {"another file at the path", item(checked, other), "not the file that was checked"},
        {"a relative path", item("Sitting 7/12345_001.jpg", std::nullopt), "not an absolute path"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto parts = HttpHiResController::HiResUploadRequest(c.item, &error);
        // The form exists exactly when no refusal is expected; otherwise the result is empty and
        // the reason is in the error text.
        EXPECT_EQ(parts.has_value(), c.refusal == nullptr) << c.what << ": " << error;
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
        }
    }
    // Replaced after the check (another file renamed over it): refused.
    fs::rename(originals / "Sitting 7/other.jpg", checked);
    std::string error;
    // The path is unchanged but now leads to the inode of other.jpg, while the item still carries
    // the identity taken before. A check by name alone would have uploaded the replacement.
    EXPECT_FALSE(HttpHiResController::HiResUploadRequest(item(checked, identity), &error));
    EXPECT_NE(error.find("not the file that was checked"), std::string::npos) << error;
}

TEST_F(UploaderHiResTest, TheFuseActionChoosesTheReplyVersion) {
    std::string order = "<order><orderid>O1</orderid><imageid>I1</imageid><pictureid>P1</pictureid>"
                        "<localfilelocation>" +
                        recorded("Sitting 7/12345_001.jpg") + "</localfilelocation></order>";
    std::string image = "<image><imageid>I1</imageid><localfilelocation>" + recorded("Sitting 7/12345_001.jpg") +
                        "</localfilelocation></image>";
    // The v4 action, in any case of letters, reads image entries; other actions, the empty one
    // included, read order entries. A list in the other form therefore gives no upload and no
    // error. A reply that is not XML ends the same way, with just the query sent.
    struct Case {
        const char* fuseAction;
        std::string reply;
        std::size_t uploads;
    } cases[] = {
        {"ORDERS.V4CHECK", "<r>" + image + image + "</r>", 2}, // an entry listed twice is uploaded twice
        {"orders.v4check", "<r>" + order + "</r>", 0},
        {"orders.check", "<r>" + order + "</r>", 1},
        {"", "<r>" + order + "</r>", 1},
        {"orders.check", "<r>" + image + "</r>", 0},
        {"orders.check", "<r><status>OK</status><message>none</message></r>", 0},
        {"orders.check", "<r><order><imageid>I1</imageid><localfilelocation>x</localfilelocation></order></r>", 0},
        {"orders.check", "not <xml", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fuseAction) + " " + c.reply);
        Preferences::setText(kPrefCheckHiResOrderFuseAction, c.fuseAction);
        // The 1 is the query, which goes out in each case, even with an empty fuse action.
        EXPECT_EQ(requestsOfOneCheck(c.reply), 1 + c.uploads);
    }
}

TEST_F(UploaderHiResTest, TheSearchFolderIsUsedOnlyWhenTheSettingSaysSo) {
    Preferences::setText(kPrefCheckHiResOrderFuseAction, "orders.v4check");
    std::string reply = "<r><image><imageid>I1</imageid><localfilelocation>" + recorded("Sitting 7/12345_001.jpg") +
                        "</localfilelocation></image></r>";
    // The query is sent for each of the four values; the setting affects the search for the file
    // and not the question to the service.
    for (std::int64_t tag : {0, 1, 2, 3}) {
        SCOPED_TRACE(tag);
        defaults().setObject(tag, kPrefSearchPathMethodTag);
        // Only 3 both searches the recorded path and passes the alternate folder that holds the original.
        EXPECT_EQ(requestsOfOneCheck(reply), tag == 3 ? 2u : 1u);
    }
}

TEST_F(UploaderHiResTest, NoLoginNoQueryAndATransportFailureEndsTheCheck) {
    // An empty password ends the check before anything is sent, so the service sees no request at
    // all.
    HttpHiResController().doQueryAndUploadHiResWithInfo({{kEdUser, "anna"}, {kEdPasswd, ""}});
    EXPECT_EQ(server.requests().size(), 0u);
    server.addReply({200, "", 0, true});
    // The result is true although no usable reply came, just as it is when some originals are not
    // found. It must not be read as a sign that the query or the uploads succeeded.
    EXPECT_TRUE(HttpHiResController().doQueryAndUploadHiResWithInfo(check()));
    EXPECT_EQ(server.requests().size(), 1u);
    defaults().setObject(false, kPrefAllowPlainHttpLogin);
    HttpHiResController().doQueryAndUploadHiResWithInfo(check());
    EXPECT_EQ(server.requests().size(), 1u) << "no password over plain http unless the setting allows it";
}

TEST_F(UploaderHiResTest, TheCheckRunsAtStartUpAndSchedulesTheNextOneWhileTheSettingStaysOn) {
    Preferences::setText(kPrefCheckHiResOrderFuseAction, "orders.v4check");
    server.addReply({200, "<r><status>OK</status><message>no orders</message></r>"});
    defaults().setObject(true, kPrefDoCheckOrders);
    defaults().setObject(0.001, kPrefMinutesForCheckOrders); // 0.06 s
    // Starts from an empty main run loop, so the timers counted below belong to this controller.
    cocoa::NSRunLoop::mainRunLoop().reset();
    AppController controller;
    // Takes away the wait around a check, which would otherwise dominate the running time of the
    // test.
    controller.setHiResCheckPause(0);
    controller.applicationWillFinishLaunching();
    auto& loop = cocoa::NSRunLoop::mainRunLoop();
    // The loop has to run here because the timer for the next check fires on it. The first check
    // comes from the launch, so a count of three shows that the check rescheduled itself at least
    // twice.
    EXPECT_TRUE(loop.runUntil([&] { return controller.completedHiResChecks() >= 3; }, 60));
    EXPECT_GE(server.requests().size(), 3u);

    // Turned off: the check that the timer starts ends at once and schedules nothing more.
    defaults().setObject(false, kPrefDoCheckOrders);
    // The order matters. A check that was already running when the setting changed may still put a
    // timer on the loop, so its thread is awaited first. The loop then runs until neither a timer
    // nor a thread is left, and the extra pass of 0.2 s gives a late timer of 0.06 s time to fire.
    ASSERT_TRUE(cocoa::WaitForDetachedThreads(30));
    loop.runUntil([&] { return loop.timerCount() == 0 && cocoa::DetachedThreadCount() == 0; }, 30);
    loop.runOnePass(0.2);
    ASSERT_TRUE(cocoa::WaitForDetachedThreads(30));
    loop.runOnePass(0);
    EXPECT_EQ(loop.timerCount(), 0u);
    // Taken when everything has come to rest. The pass that follows lasts more than three
    // intervals, so a schedule that was still alive would add requests.
    std::size_t requests = server.requests().size();
    loop.runOnePass(0.2);
    EXPECT_EQ(server.requests().size(), requests);
    controller.applicationWillTerminate();
}

TEST_F(UploaderHiResTest, TwoChecksAtOnceRunOne) {
    Preferences::setText(kPrefCheckHiResOrderFuseAction, "orders.v4check");
    // The delay of half a second keeps the first check waiting for its reply while the other
    // thread makes its call. Without it the first could finish early and both would run, one after
    // the other.
    server.addReply({200, "<r><status>OK</status><message>no orders</message></r>", 0.5});
    defaults().setObject(true, kPrefDoCheckOrders);
    AppController controller;
    controller.setHiResCheckPause(0);
    std::thread a([&] { controller.doQueryAndUploadHiResProcess(); });
    std::thread b([&] { controller.doQueryAndUploadHiResProcess(); });
    a.join();
    b.join();
    EXPECT_EQ(server.requests().size(), 1u);
    // The call that was turned away is not counted as completed; it logs a line and returns
    // without waiting for the running check.
    EXPECT_EQ(controller.completedHiResChecks(), 1);
    EXPECT_NE(consoleText().find("Already running a thread for doQueryAndUploadHiResProcess..."), std::string::npos);
}

TEST_F(UploaderHiResTest, TurnedOffAtLaunchNoCheckAndNoTimer) {
    cocoa::NSRunLoop::mainRunLoop().reset();
    AppController controller;
    controller.setHiResCheckPause(0);
    controller.applicationWillFinishLaunching();
    ASSERT_TRUE(cocoa::WaitForDetachedThreads(30));
    // Switching the setting on after the launch starts nothing by itself. The chain of checks
    // begins at the launch, and each check schedules the next, so with no first check there is no
    // timer that could notice the change.
    defaults().setObject(true, kPrefDoCheckOrders);
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0.1);
    EXPECT_EQ(cocoa::NSRunLoop::mainRunLoop().timerCount(), 0u);
    EXPECT_EQ(server.requests().size(), 0u);
    controller.applicationWillTerminate();
}

} // namespace
