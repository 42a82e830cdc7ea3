/*
 * Sets up and runs a cupsd child process for one test, and gives the test access to what was
 * printed. The constructor finds the programs, writes the configuration and a shell script that
 * acts as the printer, points CUPS_SERVER at the socket, starts cupsd and then adds the queue with
 * lpadmin. From then on a job passes from cupsd to the script, which leaves files that JobFile,
 * JobOptions and WaitForJobFile look up by job number. fPid is the shared state: it is positive
 * only while there is a child to stop, and the destructor goes by it.
 */
#include "platform/testing/PrivateCupsServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Returns the first match in this fixed order of folders, or an empty string. PATH is not
// consulted, so the sbin folders are searched even when the user's PATH lacks them.
std::string findProgram(const std::string& name) {
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/sbin"}) {
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Runs a program to its end (bounded) and answers whether it succeeded.
bool run(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    // The pointers borrow the strings in `arguments`, which must stay alive until the spawn has
    // been made.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Its notes (lpadmin warns that raw queues are deprecated) are not the test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    // posix_spawn returns an error number rather than setting errno; without a child there is
    // nothing to wait for.
    if (spawned != 0)
        return false;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop ends once the child
    // has been reaped.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // The wait after the kill reaps the child, which would otherwise stay as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A program ended by a signal counts as failed, as does a nonzero exit status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

PrivateCupsServer::PrivateCupsServer(const fs::path& folder, const std::string& queue,
                                     std::chrono::milliseconds startLimit)
    : fFolder(folder) {
    const std::string cupsd = findProgram("cupsd");
    const std::string lpadmin = findProgram("lpadmin");
    if (cupsd.empty() || lpadmin.empty()) {
        fWhy = "cupsd or lpadmin is not installed (Debian: cups-daemon, cups-client)";
        return;
    }
    // The server starts its helpers through its own cups-exec, which stays where the package put it.
    fs::path daemons;
    // There is no break, so when both folders hold cups-exec the later one, /usr/libexec, is used.
    for (const char* candidate : {"/usr/lib/cups/daemon", "/usr/libexec/cups/daemon"})
        if (access((fs::path(candidate) / "cups-exec").c_str(), X_OK) == 0)
            daemons = candidate;
    if (daemons.empty()) {
        fWhy = "cupsd's cups-exec is not installed";
        return;
    }
    std::error_code ignored;
    for (const char* sub : {"spool", "cache", "state", "log", "bin/backend", "bin/filter", "printed"})
        fs::create_directories(folder / sub, ignored);
    // ServerBin is set to the folder's own bin below, so cupsd looks for its daemon folder there;
    // the link leads it back to the installed one.
    fs::create_directory_symlink(daemons, folder / "bin/daemon", ignored);
    // The jobs' documents are written by the printer's backend, which cupsd may run as its own user.
    fs::permissions(folder / "printed", fs::perms::all, ignored);
    const fs::path socket = folder / "cups.sock";
    std::ofstream(folder / "cupsd.conf") << "Listen " << socket.string() << "\n"
                                         << "LogLevel warn\nWebInterface No\nBrowsing No\nMaxJobs 0\n"
                                         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                         << "</Policy>\n";
    std::ofstream files(folder / "cups-files.conf");
    files << "ServerRoot " << folder.string() << "\nServerBin " << (folder / "bin").string() << "\nRequestRoot "
          << (folder / "spool").string() << "\nTempDir " << (folder / "spool").string() << "\nCacheDir "
          << (folder / "cache").string() << "\nStateDir " << (folder / "state").string() << "\nErrorLog "
          << (folder / "log/error_log").string() << "\nAccessLog " << (folder / "log/access_log").string()
          << "\nPageLog " << (folder / "log/page_log").string() << "\nPrintcap " << (folder / "printcap").string()
          << "\n";
    // As root cupsd runs its helpers as its own unprivileged user; otherwise as the test's user.
    if (getuid() != 0)
        files << "User " << getuid() << "\nGroup " << getgid() << "\n";
    // This named stream would otherwise stay open, with text perhaps still buffered, while cupsd
    // reads the file. The temporary streams used for the other files close at the end of their
    // statements.
    files.close();
    // The printer: it keeps the document of each job under the job's number.
    const fs::path backend = folder / "bin/backend/keep";
    // Called without arguments, a backend lists its devices; otherwise $1 is the job number, $4
    // the copies, $5 the options and $6 the document, which comes on standard input when $6 is
    // absent. With the URI keep:/tmp/t/printed, job 3 goes to /tmp/t/printed/job-3. The document
    // is written as .part and renamed last, so a file with the final name is complete and its
    // .options file is already there.
    std::ofstream(backend) << "#!/bin/sh\n"
                              "if [ $# -eq 0 ]; then echo 'direct keep \"Unknown\" \"Keeps each job\"'; exit 0; fi\n"
                              "out=\"${DEVICE_URI#keep:}/job-$1\"\n"
                              "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                              "printf 'copies=%s %s\\n' \"$4\" \"$5\" > \"$out.options\"\n"
                              "mv \"$out.part\" \"$out\"\n";
    // A newly written file has no execute permission, and cupsd has to execute this one.
    fs::permissions(backend, fs::perms::owner_all, ignored);

    // The flag tells a variable that was unset from one that was set to an empty string.
    if (const char* previous = std::getenv("CUPS_SERVER")) {
        fHadServer = true;
        fSavedServer = previous;
    }
    setenv("CUPS_SERVER", socket.c_str(), 1);
    const std::string config = (folder / "cupsd.conf").string();
    const std::string filesConfig = (folder / "cups-files.conf").string();
    // -f keeps cupsd in the foreground, so fPid remains the server's own process, which the later
    // kill and waitpid calls depend on.
    std::vector<char*> argv{const_cast<char*>(cupsd.c_str()),
                            const_cast<char*>("-f"),
                            const_cast<char*>("-c"),
                            const_cast<char*>(config.c_str()),
                            const_cast<char*>("-s"),
                            const_cast<char*>(filesConfig.c_str()),
                            nullptr};
    if (posix_spawn(&fPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        fPid = -1;
        fWhy = "cupsd could not be started";
        return;
    }
    const auto end = std::chrono::steady_clock::now() + startLimit;
    // The appearance of the socket file is the sign that cupsd is listening; the loop also ends
    // early if the child exits.
    while (!fs::exists(socket) && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(fPid, &status, WNOHANG) == fPid) {
            // The child has been reaped, so its number may be reused; -1 keeps the destructor from
            // signalling another process.
            fPid = -1;
            fWhy = "cupsd ended at start (see " + (folder / "log/error_log").string() + ")";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The scheme before the colon is the name of the backend script, so cupsd runs
    // bin/backend/keep for this queue.
    const std::string uri = "keep:" + (folder / "printed").string();
    const std::string lpstat = findProgram("lpstat");
    // lpadmin runs only once the socket exists. -E after -p enables the queue and lets it accept
    // jobs, raw passes documents on unfiltered, and the second call makes the queue the default.
    // The limit applies to each step separately: with 10 seconds, the wait and the two calls can
    // take about 30 in all.
    if (!fs::exists(socket) ||
        !run({lpadmin, "-h", socket.string(), "-p", queue, "-E", "-v", uri, "-m", "raw"}, startLimit) ||
        !run({lpadmin, "-h", socket.string(), "-d", queue}, startLimit)) {
        fWhy = "the private cupsd did not take its queue";
        kill(fPid, SIGTERM);
        waitpid(fPid, nullptr, 0);
        fPid = -1;
    }
}

PrivateCupsServer::~PrivateCupsServer() {
    if (fPid > 0) {
        kill(fPid, SIGTERM);
        int status = 0;
        // cupsd gets five seconds to end by itself before it is killed; either way it is reaped
        // here.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (waitpid(fPid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(fPid, SIGKILL);
                waitpid(fPid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (fHadServer)
        setenv("CUPS_SERVER", fSavedServer.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
}

// The name must match the one the backend script builds from its first argument.
fs::path PrivateCupsServer::JobFile(int job) const {
    return fFolder / "printed" / ("job-" + std::to_string(job));
}

// Gives the first line only, and an empty string when the file does not exist.
std::string PrivateCupsServer::JobOptions(int job) const {
    std::ifstream in(fFolder / "printed" / ("job-" + std::to_string(job) + ".options"));
    std::string line;
    std::getline(in, line);
    return line;
}

bool PrivateCupsServer::WaitForJobFile(int job, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The file is looked for before the time is checked, so a limit of zero still succeeds when
    // the file is already there.
    while (!fs::exists(JobFile(job))) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
