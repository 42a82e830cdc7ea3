// What the about window tells and sends: the system profile of a support e-mail, run without a shell into a
// private file that is gone afterwards (nothing at the old fixed path), cut to 19 lines; the e-mails composed from
// the form file, the sales one without a profile; the serial number kept when there is none; the short-code rule
// and the deletion of characters.
#include "station/app/AboutBoxTexts.h"

#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Writes an executable shell script and returns its path. The stream is closed before chmod, so
// the script is complete when it is run. The file name is fixed, so a second call with the same
// folder replaces the first script.
fs::path script(const fs::path& folder, const std::string& body) {
    const fs::path file = folder / "profiler";
    std::ofstream(file) << "#!/bin/sh\n" << body;
    chmod(file.c_str(), 0700);
    return file;
}

// Undoes percent encoding so that a body can be compared as plain text: "%26" is read as
// hexadecimal 26, which is 38, the character '&'. A '%' without two characters after it is kept as
// it is, and a plus sign is not turned into a blank.
std::string decoded(const std::string& url) {
    std::string out;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            out += char(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

// Gives each test an empty temporary folder of its own through TMPDIR, so that a file left behind
// by the profile run can be noticed.
class AboutBoxTexts : public testing::Test {
protected:
    AboutBoxTexts() {
        fs::create_directories(fTemp.path() / "tmp");
        const char* before = std::getenv("TMPDIR");
        // The value is copied before setenv, since the pointer from getenv may no longer be valid
        // after the variable changes. An unset variable is remembered as empty text, which the
        // destructor takes as the sign to unset it.
        fTmpBefore = before != nullptr ? before : "";
        setenv("TMPDIR", (fTemp.path() / "tmp").c_str(), 1);
    }
    ~AboutBoxTexts() override {
        if (fTmpBefore.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", fTmpBefore.c_str(), 1);
    }
    TempFolder fTemp;
    std::string fTmpBefore;
};

TEST_F(AboutBoxTexts, TheProfileRunsWithoutAShellIntoAPrivateFileThatGoes) {
    // The machine may already have a file at this path, so the test compares before and after
    // instead of demanding that there is none.
    const bool fixedPathBefore = fs::exists("/MySystemProfile.txt");
    // 25 lines, one of them with a shell's special characters, which stay text.
    const fs::path profiler =
        script(fTemp.path(), "i=1; while [ $i -le 25 ]; do echo \"line $i; \\$(x) && y\"; i=$((i+1)); done\n");
    std::string profile;
    EXPECT_EQ(getSystemProfileInfoTask2(profiler, profile), 0);
    EXPECT_EQ(std::count(profile.begin(), profile.end(), '\n'), 19);
    // The first line has 17 characters; with its newline and the "l" of the second line that makes
    // the 19 compared here.
    EXPECT_EQ(profile.substr(0, 19), "line 1; $(x) && y\nl");
    EXPECT_NE(profile.find("line 19;"), std::string::npos);
    EXPECT_EQ(profile.find("line 20;"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(fTemp.path() / "tmp")) << "the private file is deleted";
    EXPECT_EQ(fs::exists("/MySystemProfile.txt"), fixedPathBefore) << "nothing is written at the old fixed path";

    // A profiler that writes nothing, or none at all: the e-mail says so.
    EXPECT_EQ(SystemProfileForEmail(script(fTemp.path(), "exit 0\n")), "NO INFO FOUND????");
    EXPECT_EQ(SystemProfileForEmail(fTemp.path() / "missing"), "NO INFO FOUND????");
    // The profiler's path is run as it is: a name with blanks and quotes is one program.
    const fs::path odd = fTemp.path() / "a b'; touch pwned";
    fs::create_directories(odd);
    EXPECT_EQ(SystemProfileForEmail(script(odd, "echo fine\n")), "fine\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(AboutBoxTexts, TheEmailsAreComposedFromTheFormFile) {
    const fs::path forms = fTemp.path() / "registerEmailForm.plist";
    std::ofstream(forms) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ForSupport</key><dict><key>To</key><string>help@station.test</string>
<key>SubjectFormat</key><string>Support %@</string><key>BodyFormat</key><string>%@
--
%@</string><key>Info</key><string>Tell us what happened &amp; when.</string></dict>
<key>ForSales</key><dict><key>To</key><string>sales@station.test</string>
<key>SubjectFormat</key><string>Order %@</string><key>BodyFormat</key><string>%@ / %@</string>
<key>Info</key><string>Prices</string></dict>
</dict></plist>
)";
    // The facts are the serial number, the product name, the version and the system profile, the
    // last of them optional.
    EmailFacts facts{"SN123", "Nelv-X", "14.0", std::string("line 1\n")};
    const std::optional<std::string> support = ComposeEmailURL(forms, kDictNameForSupport, facts);
    ASSERT_TRUE(support.has_value());
    EXPECT_EQ(support->rfind("mailto:help@station.test?subject=Support%20SN123&body=", 0), 0u) << *support;
    const std::string body = decoded(support->substr(support->find("&body=") + 6));
    EXPECT_EQ(body, "Support SN123\nProduct Name: Nelv-X\nVersion: 14.0\n--\nTell us what happened & when.line 1\n");
    // The search starts one past the '&' that introduces the body, so it would find a raw one
    // inside it. The '&' of the Info text has to arrive as %26, or a mail program would end the
    // body there.
    EXPECT_EQ(support->find('&', support->find("&body=") + 1), std::string::npos)
        << "the body's own '&' cannot start another part";

    EXPECT_TRUE(IsSalesForm("forsales"));
    EXPECT_TRUE(IsSalesForm("ForSales"));
    EXPECT_FALSE(IsSalesForm(kDictNameForSupport));
    // Without a profile the second %@ is the Info text alone, so the sales body ends with
    // "Prices".
    facts.systemProfile.reset();
    const std::optional<std::string> sales = ComposeEmailURL(forms, kDictNameForSales, facts);
    ASSERT_TRUE(sales.has_value());
    EXPECT_EQ(decoded(sales->substr(sales->find("&body=") + 6)),
              "Order SN123\nProduct Name: Nelv-X\nVersion: 14.0 / Prices");

    // An unknown form name and an absent form file both give no URL at all, not a partly filled
    // one.
    EXPECT_FALSE(ComposeEmailURL(forms, "ForNobody", facts).has_value());
    EXPECT_FALSE(ComposeEmailURL(fTemp.path() / "none.plist", kDictNameForSupport, facts).has_value());
}

TEST(AboutBoxSerial, TheDefaultStaysWithoutASerialNumber) {
    std::string serial = kUndeterminedSerialNumber;
    getThisMachinesSerialNumber(serial);
    const std::optional<std::string> found = CopySerialNumber();
    // Holds on either kind of machine: the found number replaces the default, and without one the
    // default has to be untouched.
    EXPECT_EQ(serial, found ? *found : std::string(kUndeterminedSerialNumber));
}

// Each row gives the typed text, whether it may stand, and the replacement offered when it may
// not. With the limit of 4, "Ab" is refused but "AB" offered in its place, while "AB12C" is
// refused with nothing offered.
TEST(ShortCodeFormatter, LettersAppearInUpperCaseAndAFifthCharacterIsRefused) {
    struct Case {
        const char* partial;
        bool stands;
        const char* offered;
    } cases[] = {{"a", false, "A"},  {"A", true, ""},      {"Ab", false, "AB"}, {"AB1", true, ""},
                 {"AB12", true, ""}, {"AB12C", false, ""}, {"", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partial);
        // Starts as "x" so that a row expecting empty text also proves that the function clears
        // what was there.
        std::string offered = "x";
        EXPECT_EQ(IsPartialShortCodeValid(c.partial, 4, offered), c.stands);
        EXPECT_EQ(offered, c.offered);
    }
    EXPECT_EQ(stringByDeletingCharactersInSet("a1b22c333", "0123456789"), "abc");
    EXPECT_EQ(stringByDeletingCharactersInSet("", "0123456789"), "");
}

} // namespace
