// The application controller's rules from tables: what the scan takes and how it names the item, how a failed
// upload's reply is handled, which command a client sent, what a settings command stores or answers, and which
// folders the watcher can watch.
#include "uploader/AppControllerDecisions.h"

#include "uploader/UploadItem.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(AppControllerDecisions, TextsAndPaths) {
    // Case folding touches the ASCII letters and leaves the byte 0xC9 as it is, so text outside
    // ASCII passes through unchanged.
    EXPECT_EQ(lowercased("AbC-\xC9"), "abc-\xC9");
    EXPECT_TRUE(equalsIgnoringCase("Warning", "wARNING"));
    // The comparison ignores case but does not trim: the trailing blank makes "OK " a different
    // text. A caller that wants blanks ignored has to trim first.
    EXPECT_FALSE(equalsIgnoringCase("OK", "OK "));

    // Blanks are cut from the two ends alone, so "a b" keeps its inner one. A text made up of
    // nothing but blanks becomes empty.
    const struct {
        const char* text;
        const char* trimmed;
    } trims[] = {{"  Spring Day\n", "Spring Day"}, {"\t\r\n ", ""}, {"", ""}, {"a b", "a b"}};
    for (const auto& c : trims)
        EXPECT_EQ(trimBlanks(c.text, " \t\r\n"), c.trimmed) << c.text;

    // The join puts exactly one slash between the parts, whether or not the root ends in one. An
    // empty root adds no slash, because "/b" would turn a relative path into an absolute one.
    const struct {
        const char* root;
        const char* item;
        const char* joined;
    } joins[] = {{"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"", "b", "b"}, {"/", "b/c", "/b/c"}};
    for (const auto& c : joins)
        EXPECT_EQ(joinPath(c.root, c.item), c.joined) << c.root << " + " << c.item;
}

TEST(AppControllerDecisions, EventNamesThatLetARoundStart) {
    // The placeholder name is refused in whatever case it is written, but only as a whole text:
    // with one trailing blank it counts as a name the operator entered and lets the round start.
    const std::pair<const char*, bool> cases[] = {{"Spring Day", true},
                                                  {"", false},
                                                  {"turnOnCheckBoxIfUsingThisOption", false},
                                                  {"TURNONCHECKBOXIFUSINGTHISOPTION", false},
                                                  {"turnOnCheckBoxIfUsingThisOption ", true}};
    for (const auto& [name, usable] : cases)
        EXPECT_EQ(isUsableEventName(name), usable) << name;
}

TEST(AppControllerDecisions, WhatTheScanTakes) {
    // A leading dot or an empty name drops the file. "a." passes, so this first filter does not
    // ask for a file extension.
    const std::pair<const char*, bool> names[] = {{"pic.jpg", true}, {".pic.jpg", false}, {"", false}, {"a.", true}};
    for (const auto& [name, looked] : names)
        EXPECT_EQ(isScanCandidateName(name), looked) << name;

    // The flag chooses which of the two other facts counts. Without it the depth decides:
    // "Client/pic.jpg" is taken although validImage is false, and "pic.jpg" is refused although it
    // is true. With it validImage decides and the folder no longer matters.
    const struct {
        const char* relative;
        bool baseIdFromName;
        bool validImage;
        bool uploaded;
    } cases[] = {
        {"Client/pic.jpg", false, false, true}, // a file below the root, whatever it holds
        {"pic.jpg", false, true, false},        // a file directly in the root is not
        {"pic.jpg", true, true, true},          // with the base id from the name, a valid picture anywhere
        {"Client/pic.jpg", true, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mayBeUploaded(c.relative, c.baseIdFromName, c.validImage), c.uploaded)
            << c.relative << " " << c.baseIdFromName << c.validImage;

    // The customer tables are empty here: no fuse action or login is a customer edition's.
    for (const char* text : {"", "upload.upload", "UPLOAD.UPLOAD"}) {
        EXPECT_FALSE(isEditionFuseAction(text)) << text;
        EXPECT_FALSE(isCustomerLogin(text)) << text;
    }
}

TEST(AppControllerDecisions, TheClientNameOfAnItem) {
    // By default the name is the folder that directly holds the file, so "School A/Day 1/..."
    // gives "Day 1" and not "School A". With baseIdFromName it is the file's stem cut at the first
    // separator: "0123 ab_c" is cut at the "_" to "0123 ab", "0123 ab" has no "_" and is cut at
    // the blank to "0123", and a stem with neither stays whole.
    const struct {
        const char* relative;
        bool baseIdFromName;
        bool fromStem;
        const char* client;
    } cases[] = {
        {"School A/Day 1/0123_ab.jpg", false, false, "Day 1"},
        {"School A/Day 1/0123_ab.jpg", false, true, "0123_ab"},
        {"School A/Day 1/0123_ab.jpg", true, false, "0123"},
        {"Day/0123 ab_c.jpg", true, false, "0123 ab"}, // the "_" wins over the blank
        {"Day/0123 ab.jpg", true, false, "0123"},
        {"Day/0123.jpg", true, true, "0123"},
        {"pic.jpg", false, false, ""}, // directly in the root: no folder to name it
    };
    for (const auto& c : cases)
        EXPECT_EQ(clientNameFor(c.relative, c.baseIdFromName, c.fromStem), c.client)
            << c.relative << " " << c.baseIdFromName << c.fromStem;
}

TEST(AppControllerDecisions, TheDescriptionAndTheEmailsSent) {
    // A missing description and an empty one give the same empty text, so the result can be sent
    // without a test for a missing value.
    EXPECT_EQ(uploadDescriptionFor(std::string("Spring"), "upload.upload"), "Spring");
    EXPECT_EQ(uploadDescriptionFor(std::string(), "upload.upload"), "");
    EXPECT_EQ(uploadDescriptionFor(std::nullopt, "upload.upload"), "");

    using cocoa::PlistArray;
    using cocoa::PlistValue;
    // At most four addresses are joined with commas, so a list of five texts gives "1,2,3,4".
    // Entries of another type are skipped. When no text is left the result is no value rather than
    // an empty text, which lets the caller tell "nothing to send" apart.
    const struct {
        PlistValue addresses;
        std::optional<std::string> sent;
    } cases[] = {
        {PlistValue(PlistArray{PlistValue("a@x"), PlistValue("b@x")}), "a@x,b@x"},
        {PlistValue(PlistArray{PlistValue("1"), PlistValue("2"), PlistValue("3"), PlistValue("4"), PlistValue("5")}),
         "1,2,3,4"},
        {PlistValue(PlistArray{PlistValue(std::int64_t(7)), PlistValue("a@x")}), "a@x"}, // only texts count
        {PlistValue(PlistArray{}), std::nullopt},
        {PlistValue(PlistArray{PlistValue(true)}), std::nullopt},
        {PlistValue("a@x"), std::nullopt}, // no list
    };
    for (const auto& c : cases)
        EXPECT_EQ(uploadEmailsFrom(c.addresses), c.sent);
}

// A JPEG's segment: marker, big-endian length (with itself), body.
std::string segment(unsigned char marker, const std::string& body) {
    // The length counts its own two bytes but not the two marker bytes: the body "q" gives 3,
    // written as 00 03. It has to fit in two bytes, so a body may hold at most 65533 bytes.
    const std::size_t length = body.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + body;
}

TEST(AppControllerDecisions, APictureIsTakenOnlyWhenItIsWrittenWhole) {
    // The explicit length of 12 is needed because the chunk starts with four zero bytes: built
    // from the bare literal, the string would end before the first of them and "IEND" would be
    // lost.
    const std::string png = std::string("\x89PNG...") + std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    // A camera's JPEG: its EXIF block holds a thumbnail, a whole JPEG of its own, so the block ends with FF D9.
    const std::string thumbnail = "\xFF\xD8" + segment(0xDB, "q") + segment(0xDA, "s") + "\x12\x34\xFF\xD9";
    const std::string soi = "\xFF\xD8";
    // Everything that comes before the first scan. It already contains an FF D9, the one that
    // closes the thumbnail inside the EXIF block, so a plain search for the end bytes would take
    // this unfinished file for a whole one. The two zero bytes after "Exif" are added as a counted
    // string, since a literal would stop at the first.
    const std::string front = soi + segment(0xE1, "Exif" + std::string(2, '\0') + thumbnail) + segment(0xDB, "tables") +
                              segment(0xC0, "frame") + segment(0xC4, "huffman");
    // Coded data with a stuffed FF 00 and a restart marker inside it, then a second scan as a progressive one has.
    const std::string scans = segment(0xDA, "scan1") + std::string("\x01\xFF\x00\x02\xFF\xD0\x03", 7) +
                              segment(0xC4, "more") + segment(0xDA, "scan2") + "\x04\x05";
    // The one complete picture of the table; the cut rows below are made by leaving parts of it
    // out. Its end marker counts because it follows a scan and stands outside any segment.
    const std::string whole = front + scans + "\xFF\xD9";
    // Each false row stops at a different place. The cut by 9 bytes removes the end marker (2),
    // the coded bytes 04 05 (2) and the body "scan2" (5), which leaves a scan header that
    // announces 7 bytes and has only its length. The name's ending selects the check, in any case
    // of letters; "a.tif" passes even when empty, so for such a file the size and the time have to
    // show that it is finished.
    const struct {
        const char* name;
        std::string bytes;
        bool ends;
    } ends[] = {{"a.jpg", whole, true},
                {"a.JPEG", whole + std::string(4, '\0'), true}, // zero padding after the end
                {"a.jpg", front, false},                        // stalled right after the EXIF block and tables
                {"a.jpg", soi + segment(0xE1, "Exif" + std::string(2, '\0') + thumbnail), false},
                {"a.jpg", front + scans, false},                              // the end marker not yet written
                {"a.jpg", whole.substr(0, whole.size() - 9), false},          // cut in the last scan
                {"a.jpg", soi + segment(0xDB, "tables") + "\xFF\xD9", false}, // an end before any image
                {"a.jpg", std::string("...\xFF\xD9"), false},
                {"a.jpg", "", false},
                {"a.png", png, true},
                {"a.png", png.substr(0, png.size() - 1), false},
                {"a.tif", "", true}};
    for (const auto& c : ends)
        EXPECT_EQ(hasPictureEndMarker(c.name, c.bytes), c.ends) << c.name << " " << c.bytes.size();

    // Looks one after another (seconds, size, modification time, end marker) with a second between two looks and a
    // limit of 10 s.
    const struct {
        // Two clocks run here. The settling second starts again with each change of size or time:
        // in "settled after growing" the last change is at 1, so the look at 2 takes the file. The
        // limit of 10 s runs from the first look and is not extended by changes, so a file that
        // changes at 10 is given up. Where both are reached at once, as in "ended just at the
        // limit", taking wins.
        const char* what;
        std::vector<std::tuple<double, std::uint64_t, double, bool>> looks;
        WrittenFileCheck last;
    } rounds[] = {
        {"a first look waits", {{0, 10, 5, true}}, WrittenFileCheck::kWait},
        {"unchanged for a second and ended", {{0, 10, 5, true}, {1, 10, 5, true}}, WrittenFileCheck::kTake},
        {"looks too close together", {{0, 10, 5, true}, {0.5, 10, 5, true}}, WrittenFileCheck::kWait},
        {"grown", {{0, 10, 5, true}, {1, 20, 5, true}}, WrittenFileCheck::kWait},
        {"rewritten at the same size", {{0, 10, 5, true}, {1, 10, 6, true}}, WrittenFileCheck::kWait},
        {"the second counts from the last change",
         {{0, 10, 5, true}, {1, 20, 6, true}, {1.5, 20, 6, true}},
         WrittenFileCheck::kWait},
        {"settled after growing", {{0, 10, 5, true}, {1, 20, 6, true}, {2, 20, 6, true}}, WrittenFileCheck::kTake},
        {"unchanged but without its end", {{0, 10, 5, false}, {5, 10, 5, false}}, WrittenFileCheck::kWait},
        {"never ended in the limit", {{0, 10, 5, false}, {10, 10, 5, false}}, WrittenFileCheck::kGiveUp},
        {"still changing at the limit", {{0, 10, 5, true}, {10, 11, 5, true}}, WrittenFileCheck::kGiveUp},
        {"ended just at the limit", {{0, 10, 5, true}, {10, 10, 5, true}}, WrittenFileCheck::kTake},
    };
    for (const auto& round : rounds) {
        // The memory between two looks at one file. It starts empty for each round and is handed
        // to every call, which fills it at the first look and compares with it later; sharing it
        // between files would mix up their times.
        std::optional<WaitedFile> remembered;
        WrittenFileCheck check = WrittenFileCheck::kWait;
        // Only the result of the last look is kept, since the earlier ones merely build up the
        // memory. The end marker goes in as a function, so the callee decides whether to ask for
        // it. The capture "e = ended" makes a copy because a structured binding cannot be captured
        // by its plain name before C++20.
        for (const auto& [seconds, size, modified, ended] : round.looks)
            check =
                writtenFileCheckFor(remembered, FileLook{size, modified}, seconds, 1, 10, [e = ended] { return e; });
        EXPECT_EQ(check, round.last) << round.what;
        // The memory is still filled after a take or a give-up: the decision does not clear it, so
        // a caller that is finished with a file has to drop the entry itself.
        ASSERT_TRUE(remembered) << round.what;
    }
}

TEST(AppControllerDecisions, AFailedUploadsReplyDecidesWhereThePictureGoesAndWhetherTheRoundGoesOn) {
    using Status = UploadReplyStatus;
    // The three actions are decided separately and can add up. An error status stops the round; a
    // refused HTTP status waits and moves the picture; "Error" together with 503 does all three.
    // An accepted status is harmless only with a real message: without one, or with "no email
    // addresses sent", a numeric 200 leads to waiting and moving. A transport error without a
    // refused status does nothing, so the picture stays for another try.
    const struct {
        const char* what;
        cocoa::PlistDictionary result;
        Status status;
        // Filled only for a number that is not accepted: 500, 502 and 503 appear here, while 200
        // and the text "200" leave it empty.
        std::optional<std::int64_t> refused;
        bool wait, move, stop;
    } cases[] = {
        {"nothing in the reply", {}, Status::kNone, std::nullopt, false, false, false},
        {"an error ends the round",
         {{kHttpOurCustomStatus, "ERROR"}, {kHttpOurCustomMessage, "Bad login"}},
         Status::kError,
         std::nullopt,
         false,
         false,
         true},
        {"a warning files the picture with the problems",
         {{kHttpOurCustomStatus, "warning"}, {kHttpOurCustomMessage, "Odd"}},
         Status::kWarning,
         std::nullopt,
         false,
         true,
         false},
        {"an accepted status with a message",
         {{kHttpOurCustomStatus, "ok"}, {kHttpOurCustomMessage, "Saved"}, {kHttpStatusCode, std::int64_t(200)}},
         Status::kOK,
         std::nullopt,
         false,
         false,
         false},
        {"an accepted status without a message waits and files with the problems",
         {{kHttpOurCustomStatus, "OK"}, {kHttpStatusCode, std::int64_t(200)}},
         Status::kOK,
         std::nullopt,
         true,
         true,
         false},
        {"no email addresses sent",
         {{kHttpOurCustomStatus, "OK"},
          {kHttpOurCustomMessage, "no email addresses sent"},
          {kHttpStatusCode, std::int64_t(200)}},
         Status::kOK,
         std::nullopt,
         true,
         true,
         false},
        {"a refused HTTP status",
         {{kHttpStatusCode, std::int64_t(500)}},
         Status::kNone,
         std::int64_t(500),
         true,
         true,
         false},
        {"an error with a refused status still ends the round",
         {{kHttpOurCustomStatus, "Error"}, {kHttpOurCustomMessage, "Down"}, {kHttpStatusCode, std::int64_t(503)}},
         Status::kError,
         std::int64_t(503),
         true,
         true,
         true},
        {"another status word",
         {{kHttpOurCustomStatus, "Pending"}, {kHttpOurCustomMessage, "Later"}},
         Status::kOther,
         std::nullopt,
         false,
         false,
         false},
        {"a transport error is tried again",
         {{kHttpError, "Connection refused"}},
         Status::kNone,
         std::nullopt,
         false,
         false,
         false},
        {"a reply cut short after an accepted status line is tried again",
         {{kHttpError, "Transferred a partial file"}, {kHttpStatusCode, std::int64_t(200)}},
         Status::kNone,
         std::nullopt,
         false,
         false,
         false},
        {"a transport error with a refused status files with the problems",
         {{kHttpError, "Transferred a partial file"}, {kHttpStatusCode, std::int64_t(502)}},
         Status::kNone,
         std::int64_t(502),
         true,
         true,
         false},
        {"a status code that is no number is ignored",
         {{kHttpOurCustomStatus, "OK"}, {kHttpStatusCode, "200"}},
         Status::kOK,
         std::nullopt,
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        // The decision is computed from the reply dictionary alone, without files or a connection,
        // so the waiting, the moving and the stopping are left to the caller.
        const UploadFailureHandling handling = uploadFailureHandlingFor(c.result);
        EXPECT_EQ(handling.status, c.status) << c.what;
        EXPECT_EQ(handling.refusedStatusCode, c.refused) << c.what;
        EXPECT_EQ(handling.waitAfterReply, c.wait) << c.what;
        EXPECT_EQ(handling.moveToProblems, c.move) << c.what;
        EXPECT_EQ(handling.stopRound, c.stop) << c.what;
    }
}

TEST(AppControllerDecisions, TheCommandAClientSent) {
    // Both codes have to match, and exactly: "quit" is a command under "aevt" but not under
    // "nelv", and "NELV" in capitals matches nothing. A pair outside the table gives kUnsupported
    // rather than the nearest command.
    const struct {
        const char* eventClass;
        const char* eventID;
        UploaderCommand command;
    } cases[] = {
        {"aevt", "quit", UploaderCommand::kQuit},        {"aevt", "rapp", UploaderCommand::kReopen},
        {"nelv", "rapp", UploaderCommand::kUnsupported}, {"nelv", "upnw", UploaderCommand::kSynchronize},
        {"nelv", "paus", UploaderCommand::kPause},       {"nelv", "1234", UploaderCommand::kSettings},
        {"nelv", "quit", UploaderCommand::kUnsupported}, {"aevt", "upnw", UploaderCommand::kUnsupported},
        {"NELV", "upnw", UploaderCommand::kUnsupported}, {"", "", UploaderCommand::kUnsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uploaderCommandFor(c.eventClass, c.eventID), c.command) << c.eventClass << "/" << c.eventID;
}

TEST(AppControllerDecisions, WhatASetValueCommandStores) {
    using Outcome = SettingToStore::Outcome;
    // The key chooses how the text is checked and which type is stored. A switch keeps the
    // sender's spelling as text, and "true" is not accepted for it. Seconds become a
    // floating-point number that must be above zero. Days are cut to a whole number before the
    // test, so 7.9 is stored as 7 while 0.5 becomes 0 and is refused; 1e12 is capped at
    // 2147483647, the largest 32-bit signed integer.
    const struct {
        const char* key;
        const char* value;
        Outcome outcome;
        std::optional<cocoa::PlistValue> stored;
    } cases[] = {
        {"userLoginName", "bob", Outcome::kStore, cocoa::PlistValue("bob")},
        {"userLoginName", "", Outcome::kStore, cocoa::PlistValue("")},
        {"UserLoginName", "bob", Outcome::kUnknownKey, std::nullopt}, // keys are matched exactly
        {"prefLocalSourceUploadFolder", "/tmp", Outcome::kUnknownKey, std::nullopt},
        {"prefAutoSynchronize", "YES", Outcome::kStore, cocoa::PlistValue("YES")},
        {"prefAutoSynchronize", "no", Outcome::kStore, cocoa::PlistValue("no")},
        {"prefAutoSynchronize", "true", Outcome::kInvalidValue, std::nullopt},
        {"prefSecondsBetweenScans", "2.5", Outcome::kStore, cocoa::PlistValue(2.5)},
        {"prefSecondsBetweenScans", "0", Outcome::kInvalidValue, std::nullopt},
        {"prefSecondsBetweenScans", "-3", Outcome::kInvalidValue, std::nullopt},
        {"prefSecondsBetweenScans", "abc", Outcome::kInvalidValue, std::nullopt},
        {"prefDaysOldBeforeDeleting", "7.9", Outcome::kStore, cocoa::PlistValue(std::int64_t(7))},
        {"prefDaysOldBeforeDeleting", "0.5", Outcome::kInvalidValue, std::nullopt},
        {"prefDaysOldBeforeDeleting", "1e12", Outcome::kStore, cocoa::PlistValue(std::int64_t(2147483647))},
    };
    for (const auto& c : cases) {
        const SettingToStore decision = settingToStoreFor(c.key, c.value);
        EXPECT_EQ(decision.outcome, c.outcome) << c.key << "=" << c.value;
        // A refused command has no expected value, so the content of decision.value is left
        // unchecked there; callers should look at the outcome first.
        if (c.stored) {
            EXPECT_EQ(decision.value, *c.stored) << c.key << "=" << c.value;
        }
    }
    // The numeric mark follows the key and not the value: it is set for the days even though "x"
    // is refused, so a caller can still tell that a number was wanted.
    EXPECT_TRUE(settingToStoreFor("prefSecondsBetweenScans", "1").numeric);
    EXPECT_TRUE(settingToStoreFor("prefDaysOldBeforeDeleting", "x").numeric);
    EXPECT_FALSE(settingToStoreFor("prefAutoSynchronize", "yes").numeric);
}

TEST(AppControllerDecisions, WhatAGetValueCommandAnswers) {
    // Being storable does not make a setting readable: prefAutoSynchronize can be set by a command
    // but is not given out, and neither is the password. Keys are compared with their exact case
    // here too.
    for (const char* key : {"userEnteredEventName", "userLoginName", "prefSecondsBetweenScans"})
        EXPECT_TRUE(isReadableSetting(key)) << key;
    for (const char* key : {"userLoginPassword", "UserLoginName", "prefAutoSynchronize", ""})
        EXPECT_FALSE(isReadableSetting(key)) << key;

    // Stored seconds are answered with two decimals, so "120" gives "120.00" and "2.345" gives
    // "2.35". When none are stored, the command's own value goes back untouched, "9" and not
    // "9.00". The login name has no such fallback: with nothing stored there is no answer,
    // whatever the command carried.
    const struct {
        const char* key;
        std::optional<std::string> stored;
        std::optional<std::string> commandValue;
        std::optional<std::string> answer;
    } cases[] = {
        {"userLoginName", "anna", std::nullopt, "anna"},
        {"userLoginName", "", std::nullopt, std::nullopt}, // an empty text counts as no value
        {"userLoginName", std::nullopt, "x", std::nullopt},
        {"prefSecondsBetweenScans", "120", std::nullopt, "120.00"},
        {"prefSecondsBetweenScans", "2.345", std::nullopt, "2.35"},
        {"prefSecondsBetweenScans", std::nullopt, "9", "9"}, // the command's own value when none is stored
        {"prefSecondsBetweenScans", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingReplyTextFor(c.key, c.stored, c.commandValue), c.answer) << c.key;
}

TEST(AppControllerDecisions, KeysWhoseValuesNoLogShows) {
    // The word is looked for anywhere in the key and in any case, so a mistyped key such as
    // "UserLoginPassWord " with its trailing blank still hides its value. A looser rule than the
    // exact match used for storing is needed, because a wrong key may come with a real password.
    // "Pass" alone is not enough.
    const struct {
        const char* key;
        bool secret;
    } cases[] = {{"userLoginPassword", true},  {"USERLOGINPASSWORD", true}, {"userloginpassword", true},
                 {"UserLoginPassWord ", true}, {"edPasswd", true},          {"PASSWD", true},
                 {"userLoginName", false},     {"prefPass", false},         {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(namesAPassword(c.key), c.secret) << c.key;
}

TEST(AppControllerDecisions, FoldersTheWatcherCanWatch) {
    // A path has to pass two tests. Each of its characters must exist in Mac OS Roman, which has
    // the accented letter of the second row but not the Chinese one of the third. It must also
    // leave room for the terminating zero: a slash and 498 letters make 499 bytes, which with the
    // zero fill 500; one letter more no longer fits.
    const struct {
        std::string path;
        bool fits;
    } cases[] = {
        {"/home/anna/Source", true},          {"/home/anna/Caf\xC3\xA9", true}, // in Mac OS Roman
        {"/home/anna/\xE4\xB8\xAD", false},                                     // not in Mac OS Roman
        {"/" + std::string(498, 'a'), true},                                    // 499 bytes
        {"/" + std::string(499, 'a'), false},                                   // 500 bytes fill the buffer
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitsTheFolderWatcher(c.path), c.fits) << c.path.size() << " " << c.path.substr(0, 20);
}

} // namespace
