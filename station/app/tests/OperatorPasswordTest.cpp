// The operator password at the prompts: the installation's default in any case of letters, a wrong password that
// changes nothing, a change that is stored as a hash and asked for after a restart, the entry view's keys, and the
// gate of the wholesale settings changes.
#include "cmake/TestPaths.h"
#include "station/app/OperatorPasswordDialogs.h"

#include "platform/carbon/Events.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "platform/secrets/PasswordHash.h"
#include "platform/testing/TempFolder.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceDocument.h"
#include "station/app/TPasswordView.h"

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string held() {
    return std::string(reinterpret_cast<const char*>(gPassword + 1), gPassword[0]);
}

class OperatorPassword : public FrameworkFixture {
protected:
    OperatorPassword() : FrameworkFixture(fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {
        RegisterClass_TPasswordView();
        fs::create_directories(fTemp.path() / "defaults");
        cocoa::SetUserDefaultsFolder(fTemp.path() / "defaults");
        cocoa::SetApplicationDomain("com.nelv.tests.password");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        installation("operator");
        restart();
        input::ResetBeepCount();
    }
    ~OperatorPassword() override {
        SetSettingsReplaceGate({});
        gPasswordStruct = tPasswordStruct{};
        gPassword[0] = 0;
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        cocoa::SetUserDefaultsFolder({});
        cocoa::SetApplicationDomain({});
    }

    void installation(const std::string& password) {
        cocoa::PlistDictionary settings{{kDefaultOperatorPasswordKey, cocoa::PlistValue(password)}};
        ASSERT_TRUE(cocoa::PlistValue(settings).writeToFile(fTemp.path() / kInstallationSettingsFileName));
    }
    // What a new start of the program does: the installation's default, then the stored settings read from disk.
    void restart() {
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        InitOperatorPasswordFromInstallation(fTemp.path() / kInstallationSettingsFileName);
        myReadOperatorPasswordPref();
    }

    // Types the text into the next password window and presses Return (or Escape to cancel).
    void type(const std::string& text, unsigned char finish = chReturn) {
        for (char c : text)
            fInput.keyDownAfter(++fTick, static_cast<unsigned char>(c));
        fInput.keyDownAfter(++fTick, finish);
    }
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const AlertRequest& r : fAlerts->requests())
            texts.push_back(r.message);
        return texts;
    }
    std::optional<cocoa::PlistValue> stored() { return ReadFromMyUserDefaults(kOperatorPasswordKey); }

    TempFolder fTemp;
    UInt32 fTick = 0;
};

TEST_F(OperatorPassword, TheInstallationsDefaultIsAcceptedInAnyCaseAndHeldAsAHashFromThen) {
    EXPECT_EQ(held(), "operator"); // clear text from the installation, not from the program
    type("OPERATOR");
    EXPECT_EQ(getValidPassword(), 1);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(cocoa::IsPasswordHash(held()));
    // Still the same password, now checked against its hash, in either case.
    type("oPeRaToR");
    EXPECT_EQ(getValidPassword(), 1);
    // The default is not written to the settings: only a change is.
    EXPECT_FALSE(stored().has_value());
}

TEST_F(OperatorPassword, AWrongOrCancelledPasswordIsRefusedAndChangesNothing) {
    type("operators");
    EXPECT_EQ(getValidPassword(), 0);
    EXPECT_EQ(input::BeepCount(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{" Invalid Password!"});
    EXPECT_EQ(held(), "operator");

    // Cancelled: nothing shown.
    fAlerts->clear();
    type("operator", chEscape);
    EXPECT_EQ(getValidPassword(), 0);
    type("x", chEscape);
    EXPECT_EQ(changePassword(), 0);
    EXPECT_TRUE(messages().empty());

    // A wrong current password in the change: refused before any new password is asked for.
    type("nope");
    EXPECT_EQ(changePassword(), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{" Invalid Password!"});
    EXPECT_FALSE(stored().has_value());
    EXPECT_EQ(held(), "operator");
}

TEST_F(OperatorPassword, AChangeIsStoredAsAHashAndAskedForAfterARestart) {
    type("operator");
    type("Secret9");
    type("SECRET9");
    EXPECT_EQ(changePassword(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Password CHANGED!"});

    std::optional<cocoa::PlistValue> value = stored();
    ASSERT_TRUE(value && value->isString());
    EXPECT_TRUE(cocoa::IsPasswordHash(value->string()));
    EXPECT_EQ(value->string().find("ecret"), std::string::npos);
    EXPECT_EQ(value->string().find("ECRET"), std::string::npos);

    restart();
    EXPECT_TRUE(cocoa::IsPasswordHash(held()));
    type("operator");
    EXPECT_EQ(getValidPassword(), 0);
    type("secret9");
    EXPECT_EQ(getValidPassword(), 1);
}

TEST_F(OperatorPassword, NewEntriesThatDifferOrACancelledNewEntryKeepTheOldPassword) {
    struct Case {
        const char* second;
        unsigned char finish;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"other", chReturn, {"Passwords Did NOT Match!", "Password NOT changed!"}},
        {"newpass", chEscape, {"Password NOT changed!"}},
    };
    for (const Case& c : cases) {
        fAlerts->clear();
        type("operator");
        type("newpass");
        type(c.second, c.finish);
        EXPECT_EQ(changePassword(), 0) << c.second;
        EXPECT_EQ(messages(), c.messages) << c.second;
        EXPECT_FALSE(stored().has_value()) << c.second;
        type("operator");
        EXPECT_EQ(getValidPassword(), 1) << c.second;
    }
}

TEST_F(OperatorPassword, TheNewPasswordMayBeEmpty) {
    type("operator");
    type("");
    type("");
    EXPECT_EQ(changePassword(), 1);
    restart();
    type("");
    EXPECT_EQ(getValidPassword(), 1);
    type("operator");
    EXPECT_EQ(getValidPassword(), 0);
}

TEST_F(OperatorPassword, TheEntryViewHidesWhatIsTypedAndDeleteClearsIt) {
    TWindow* window = OpenWindow<TWindow>(kPasswordWindowID);
    ASSERT_NE(window, nullptr);
    auto* entry = dynamic_cast<TPasswordView*>(window->FindSubView(ID("view")));
    ASSERT_NE(entry, nullptr);
    auto* shown = dynamic_cast<TStaticText*>(window->FindSubView(ID("text")));
    ASSERT_NE(shown, nullptr);
    auto key = [&](unsigned char c, UInt8 keyCode = 0) {
        EventRecord record{};
        record.what = keyDown;
        record.message = UInt32(c) | (UInt32(keyCode) << 8);
        TToolboxEvent event(record);
        entry->DoKeyEvent(&event);
    };
    for (char c : std::string("abc{d~e fz"))
        key(static_cast<unsigned char>(c));
    Str255 text;
    entry->GetString(text);
    // "{" and "~" lie above "z" and are not taken; the space is.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "abcde fz");
    EXPECT_EQ(shown->GetText().Length(), 8);
    EXPECT_EQ(std::string(shown->GetText().View()), std::string(8, '\xA5'));
    key(chBackspace, 51);
    entry->GetString(text);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(shown->GetText().Length(), 0);
    window->Close();
}

TEST_F(OperatorPassword, WithThePasswordInUseAWrongPasswordImportsNothing) {
    InstallSettingsReplacePasswordGate();
    int chooserRuns = 0;
    SetPreferenceFileChooser([&](FSSpec*) {
        ++chooserRuns;
        return false;
    });
    gPasswordStruct.flag = 1;
    type("wrong");
    EXPECT_FALSE(myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz")));
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_EQ(messages(), std::vector<std::string>{" Invalid Password!"});
    // The right one lets the command go on to its file choice.
    type("operator");
    myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz"));
    EXPECT_EQ(chooserRuns, 1);
    // Password not in use: no question.
    gPasswordStruct.flag = 0;
    myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz"));
    EXPECT_EQ(chooserRuns, 2);
    SetPreferenceFileChooser({});
}

} // namespace
