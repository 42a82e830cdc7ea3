// What the tests of the helper programs and scripts share: a station beside its applications in a temporary
// folder, a private runtime folder for the helpers' locks and sockets, scripted alerts, and small file helpers.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/files/Files.h"
#include "platform/processes/Processes.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "station/app/DebugConsole.h"
#include "station/app/ShellGlobals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Builds a station bundle inside a temporary folder, points the resources, executable path and
// applications-folder globals at it, and collects debug console lines for the test to search. The
// destructor puts back the earlier console sink but simply empties the other settings, so a test
// gets them blank afterwards, whatever they held before. Helper programs are written as shell
// scripts that report through marker files, which the test then waits for.
class StationBesideItsHelpers : public testing::Test {
protected:
    StationBesideItsHelpers()
        : fRegistry(fTemp.path()), fRuntimeEnv("XDG_RUNTIME_DIR", MakePrivate(fTemp.path() / "run").c_str()) {
        SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        fApplications = fTemp.path() / "Applications";
        std::filesystem::create_directories(fApplications / "Nelv-X.app/Contents/MacOS");
        cocoa::SetExecutablePath(fApplications / "Nelv-X.app/Contents/MacOS/Nelv-X");
        // Fills both globals, which needs the folder created above to exist.
        files::FolderID(fApplications, &appvRefNum, &appDirID);
        fPreviousSink = SetDebugConsoleSink([this](const std::string& line) {
            std::lock_guard lock(fConsoleLock);
            fConsole.push_back(line);
        });
    }
    ~StationBesideItsHelpers() override {
        // The sink's lambda uses fConsole and its lock, which are destroyed after this body, so it
        // has to go here.
        SetDebugConsoleSink(fPreviousSink);
        cocoa::SetExecutablePath({});
        SetResourcesFolders({});
        appvRefNum = 0;
        appDirID = 0;
    }

    static std::filesystem::path MakePrivate(const std::filesystem::path& folder) {
        // The XDG rules ask for a runtime folder open to its owner alone; chmod sets exactly that
        // whatever the umask did at creation.
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        return folder;
    }
    // A program file (mode 0700) running the shell text.
    static void WriteProgram(const std::filesystem::path& program, const std::string& shellText, mode_t mode = 0700) {
        std::filesystem::create_directories(program.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete before it becomes executable.
        std::ofstream(program) << "#!/bin/sh\n" << shellText << "\n";
        ::chmod(program.c_str(), mode);
    }
    // Shell text that writes its arguments into `marker` in one step.
    static std::string WritesArgumentsTo(const std::filesystem::path& marker) {
        // The text goes to a ".tmp" file that is then renamed, so WaitForFile, which tests only
        // for existence, can't read half of it. "$*" joins the arguments with spaces: `a` and `b
        // c` arrive as "a b c". The marker path must hold no single quote.
        return "printf '%s' \"$*\" > '" + marker.string() + ".tmp' && mv '" + marker.string() + ".tmp' '" +
               marker.string() + "'";
    }
    static std::string WaitForFile(const std::filesystem::path& file) {
        // Waits at most 500 times 10 ms, about five seconds. If the file never comes, the stream
        // below fails to open and the result is an empty string.
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file specification of a path (its folder must exist).
    static FSSpec SpecOf(const std::filesystem::path& file) {
        FSSpec spec{};
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(file.parent_path(), &vRefNum, &dirID)) << file;
        Str255 name;
        StringToPascal(UTF8ToMacRoman(file.filename().string()), name);
        // The result is not looked at, so a file that is yet to be created gets a specification
        // too.
        FSMakeFSSpec(vRefNum, dirID, name, &spec);
        return spec;
    }
    // A folder reference: its own ID in the parent field, as the folder globals hold it.
    static FSSpec FolderRef(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        FSSpec spec{};
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        EXPECT_TRUE(files::FolderID(folder, &vRefNum, &dirID)) << folder;
        spec.vRefNum = vRefNum;
        spec.parID = dirID;
        return spec;
    }
    std::vector<std::string> console() {
        // Hands out a copy made under the lock, so the caller can walk it while further lines
        // arrive.
        std::lock_guard lock(fConsoleLock);
        return fConsole;
    }
    size_t consoleLinesWith(const std::string& text) {
        // Counts lines, not occurrences: a line holding the text twice adds one.
        size_t n = 0;
        for (const std::string& line : console())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    // Declared first because members are built in this order and destroyed in reverse: the
    // registry and the runtime folder use its path.
    TempFolder fTemp;
    files::ScopedFolderRegistry fRegistry;
    ScopedEnv fRuntimeEnv;
    std::filesystem::path fApplications;
    ScopedScriptedAlerts fAlerts;
    std::mutex fConsoleLock;
    std::vector<std::string> fConsole;
    DebugConsoleSink fPreviousSink;
};
