// The home and XDG base folders: absolute variables are taken, unset, empty and relative ones are ignored (for
// $HOME too), and the user's private folders are made with mode 0700.
#include "platform/posix/XdgFolders.h"

#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(XdgFolders, AbsoluteVariablesElseTheirPlaceInTheHomeFolder) {
    struct Case {
        const char* value; // of each XDG variable; null: unset
        bool taken;
    };
    // Only the absolute path is taken; null, empty and relative values all lead to the same places
    // under /h.
    const Case cases[] = {{"/x/base", true}, {nullptr, false}, {"", false}, {"relative/base", false}};
    ScopedEnv home("HOME", "/h");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedEnv config("XDG_CONFIG_HOME", c.value);
        ScopedEnv data("XDG_DATA_HOME", c.value);
        ScopedEnv state("XDG_STATE_HOME", c.value);
        EXPECT_EQ(posix::HomeFolder(), "/h");
        // The conditional builds a path from the value only when it is taken, so the null of the
        // unset case is not turned into a path.
        EXPECT_EQ(posix::ConfigHome(), c.taken ? fs::path(c.value) : fs::path("/h/.config"));
        EXPECT_EQ(posix::DataHome(), c.taken ? fs::path(c.value) : fs::path("/h/.local/share"));
        EXPECT_EQ(posix::StateHome(), c.taken ? fs::path(c.value) : fs::path("/h/.local/state"));
    }
}

TEST(XdgFolders, ARelativeOrEmptyHomeIsIgnored) {
    // Left unset so that ConfigHome() has to derive its answer from the home folder under test.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    for (const char* value : {"", "relative-home", "./home"}) {
        SCOPED_TRACE(value);
        ScopedEnv home("HOME", value);
        // What is left is the user database's home folder (absolute) or none.
        const fs::path found = posix::HomeFolder();
        EXPECT_TRUE(found.empty() || found.is_absolute()) << found;
        // Without any home folder there is no base for ".config", so an empty path is accepted;
        // otherwise it must lie in the home folder found above.
        EXPECT_TRUE(posix::ConfigHome().empty() || posix::ConfigHome() == found / ".config") << posix::ConfigHome();
    }
}

TEST(XdgFolders, PrivateFoldersAreTheUsersOwn) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    // None of the three levels exists yet, so each has to be made, and each must get mode 0700,
    // not just the last one.
    const fs::path made = folder.path() / "a" / "b" / "c";
    posix::FileError error;
    ASSERT_TRUE(posix::MakePrivateFolders(made, &error)) << error.message;
    for (const fs::path& each : {folder.path() / "a", folder.path() / "a" / "b", made})
        EXPECT_EQ(fs::status(each).permissions(), fs::perms::owner_all) << each;
    // The parent existed before with mode 0755 and must keep it: only folders the call makes
    // itself are narrowed.
    EXPECT_EQ(fs::status(folder.path()).permissions() & fs::perms::all, fs::perms(0755)) << "what was there stays";
    EXPECT_TRUE(posix::MakePrivateFolders(made)) << "made already";

    // A file in the middle of the path stops the walk. The error names that file, the part in the
    // way, rather than the folder asked for below it.
    std::ofstream(folder.path() / "file") << "x";
    EXPECT_FALSE(posix::MakePrivateFolders(folder.path() / "file" / "below", &error));
    EXPECT_EQ(error.code, ENOTDIR);
    EXPECT_EQ(error.message, (folder.path() / "file").string() + ": Not a directory");
}

TEST(XdgFolders, DesktopFromTheVariableElseTheUserDirsFileElseTheHomeFolder) {
    struct Case {
        const char* what;
        const char* variable; // $XDG_DESKTOP_DIR; null: unset
        const char* file;     // user-dirs.dirs; null: no file
        fs::path desktop;
    };
    // The variable outranks the file, and the file outranks /h/Desktop. In the row with two
    // desktop lines, "$HOME/Old" comes first and the indented "/srv/desk" second, so /srv/desk
    // wins; the documents line after it has another key and changes nothing.
    const Case cases[] = {
        {"no file", nullptr, nullptr, "/h/Desktop"},
        {"home-relative line", nullptr, "# made by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n",
         "/h/Bureau"},
        {"absolute line, the last one wins", nullptr,
         "XDG_DESKTOP_DIR=\"$HOME/Old\"\n  XDG_DESKTOP_DIR=\"/srv/desk\"\nXDG_DOCUMENTS_DIR=\"/docs\"\n", "/srv/desk"},
        {"relative line ignored", nullptr, "XDG_DESKTOP_DIR=\"Desk\"\n", "/h/Desktop"},
        {"unclosed line ignored", nullptr, "XDG_DESKTOP_DIR=\"/desk\n", "/h/Desktop"},
        {"other key only", nullptr, "XDG_DESKTOP_DIRX=\"/x\"\n", "/h/Desktop"},
        {"variable first", "/var/desk", "XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/var/desk"},
        {"relative variable ignored", "desk", nullptr, "/h/Desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder config;
        ScopedEnv home("HOME", "/h");
        // The user-dirs.dirs file is looked for in the config home, so each case gets a fresh
        // folder there and no file is left over from the case before.
        ScopedEnv configHome("XDG_CONFIG_HOME", config.path().c_str());
        ScopedEnv variable("XDG_DESKTOP_DIR", c.variable);
        if (c.file)
            std::ofstream(config.path() / "user-dirs.dirs") << c.file;
        EXPECT_EQ(posix::DesktopFolder(), c.desktop);
    }
}

} // namespace
