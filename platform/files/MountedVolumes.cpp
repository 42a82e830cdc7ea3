// The volume table: the system's mounts read from /proc/self/mountinfo (read again only when the kernel says the
// table changed), classified through sysfs, and the Mac's volume calls over it.

#include "platform/files/MountedVolumes.h"

#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/FilesInternal.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

// Reads the kernel's mount list, classifies each mount through sysfs and answers the Mac's volume
// calls from the result. Data flows from the installed source's snapshot() into a MountTable,
// which drops hidden mounts and precomputes keys and depths, and from there to the lookups by
// index, name, reference number or path. A table is reused while the source returns the same
// snapshot pointer, and a thread inside a CallScope keeps one table until the outermost scope
// ends. Unmounting goes back through the source and drops that pinned table, so later lookups see
// the change.
extern char** environ;

namespace files {

namespace {

namespace fs = std::filesystem;

// File systems that hold no user storage: they get folder IDs but are left out of the volume walk.
constexpr std::string_view kPseudoFileSystems[] = {
    "proc",     "sysfs",       "devtmpfs",        "devpts", "tmpfs",      "cgroup",    "cgroup2", "mqueue",
    "debugfs",  "tracefs",     "securityfs",      "pstore", "bpf",        "configfs",  "fusectl", "hugetlbfs",
    "autofs",   "binfmt_misc", "efivarfs",        "nsfs",   "rpc_pipefs", "selinuxfs", "ramfs",   "overlay",
    "squashfs", "fuse.portal", "fuse.gvfsd-fuse", "nfsd",
};
// A share's source, such as "host:/export", does not start with "/dev/", so a match here is what
// gets it listed. It also leaves the volume without a drive number.
constexpr std::string_view kNetworkFileSystems[] = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "afpfs", "fuse.sshfs", "9p", "ceph", "glusterfs", "davfs", "fuse.davfs2",
};

// Compares whole names, so "nfsd" does not count as "nfs".
template <size_t N> bool isOneOf(std::string_view value, const std::string_view (&table)[N]) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// mountinfo escapes space, tab, newline and backslash as \ooo.
std::string unescapeOctal(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The UInt8 casts matter because isdigit is undefined for negative char values, which
        // UTF-8 bytes become where char is signed. An incomplete escape at the end of the text is
        // copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(UInt8(s[i + 1])) && std::isdigit(UInt8(s[i + 2])) &&
            std::isdigit(UInt8(s[i + 3]))) {
            // "\040" gives 0*64 + 4*8 + 0 = 32, a space. Together with the loop's own step, i += 3
            // consumes all four characters.
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// udev's escapes in /dev/disk/by-label names: \xHH.
std::string unescapeHex(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // "\x20" becomes character 32, a space; anything that is not a complete escape passes
        // through unchanged.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(UInt8(s[i + 2])) &&
            std::isxdigit(UInt8(s[i + 3]))) {
            out += char(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Returns the first line without its newline, so callers can compare with "1" directly. A missing
// or unreadable file gives an empty string, which makes those comparisons false.
std::string readSmallFile(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

// The defaults are also the answer when the device cannot be found in sysfs; an empty wholeDisk
// then means there is no disk to power off.
struct BlockInfo {
    bool removable = false;
    bool usb = false;
    bool optical = false;
    std::string wholeDisk;
};

BlockInfo blockInfo(unsigned major, unsigned minor) {
    BlockInfo info;
    std::error_code ec;
    fs::path link = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    // Resolving the link gives the device's real place in the sysfs tree, with its parent devices
    // as path components. Both the step from partition to disk and the search for "/usb" depend on
    // that.
    fs::path device = fs::canonical(link, ec);
    if (ec)
        return info;
    // Only a partition's folder has a "partition" entry, and its parent is the whole disk. For
    // sdb1 this yields the folder of sdb, where the "removable" attribute is; for sdb itself it
    // stays put.
    fs::path disk = fs::exists(device / "partition", ec) ? device.parent_path() : device;
    info.removable = readSmallFile(disk / "removable") == "1";
    info.usb = disk.string().find("/usb") != std::string::npos;
    std::string diskName = disk.filename().string();
    info.optical = diskName.rfind("sr", 0) == 0 || readSmallFile(disk / "device" / "type") == "5";
    info.wholeDisk = "/dev/" + diskName;
    return info;
}

// The name of the link in /dev/disk/<folder> that points at the device ("by-label", "by-uuid"), udev's escapes
// undone; empty when there is none.
std::string diskLinkName(const std::string& device, const char* folder) {
    std::error_code ec;
    if (device.rfind("/dev/", 0) != 0)
        return {};
    // Both sides are resolved before comparing, so a device named through a symbolic link still
    // matches the link that udev made for it.
    fs::path target = fs::canonical(device, ec);
    if (ec)
        return {};
    for (auto it = fs::directory_iterator(fs::path("/dev/disk") / folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        // A separate error code keeps one dangling link from ending the walk, whose loop condition
        // tests ec.
        std::error_code ec2;
        if (fs::canonical(it->path(), ec2) == target && !ec2)
            return unescapeHex(it->path().filename().string());
    }
    return {};
}

// Turns each well-formed line into one entry, in the kernel's order, and skips lines with too few
// fields. Hidden mounts stay in the result; buildMountTable removes them. For example, "41 28 8:17
// / /media/My\040Stick rw,nosuid shared:5 - vfat /dev/sdb1 rw" gives the mount point "/media/My
// Stick", the device "/dev/sdb1" and the device number 8:17.
std::vector<MountedVolume> parseMountInfo(std::istream& in) {
    std::vector<MountedVolume> result;
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional fields] - fstype source super-options
        std::istringstream fields(line);
        std::string id, parent, devnum, root, mountPoint, options;
        if (!(fields >> id >> parent >> devnum >> root >> mountPoint >> options))
            continue;
        std::string word;
        // The number of optional fields varies from line to line, so the "-" separator is the only
        // way to find where the file system type begins.
        while (fields >> word && word != "-") {
        }
        std::string fsType, source;
        if (!(fields >> fsType >> source))
            continue;
        MountedVolume v;
        // Unescaping must wait until the line has been split, or a space in the mount point would
        // break it into two fields.
        v.mountPoint = unescapeOctal(mountPoint);
        v.fileSystem = fsType;
        v.device = unescapeOctal(source);
        // The comma in "ro," makes this match the whole option and not a longer word that merely
        // begins with "ro".
        v.readOnly = options == "ro" || options.rfind("ro,", 0) == 0;
        v.network = isOneOf(fsType, kNetworkFileSystems);
        std::error_code ec;
        bool isFolder = fs::is_directory(v.mountPoint, ec);
        // The root is listed whatever its type, so an "overlay" root still appears. Other mounts
        // need a folder as mount point, a type outside the pseudo table, and either a network type
        // or a source under /dev. A squashfs image on /dev/loop0 therefore stays out, as does a
        // file bind-mounted over another file.
        v.listed = isFolder && (v.mountPoint == "/" || (!isOneOf(fsType, kPseudoFileSystems) &&
                                                        (v.network || v.device.rfind("/dev/", 0) == 0)));
        unsigned major = 0, minor = 0;
        // Major number 0 marks file systems without a block device of their own, for which sysfs
        // has no entry to look up.
        if (std::sscanf(devnum.c_str(), "%u:%u", &major, &minor) == 2 && major != 0 &&
            v.device.rfind("/dev/", 0) == 0) {
            BlockInfo b = blockInfo(major, minor);
            v.removable = b.removable;
            v.usb = b.usb;
            v.optical = b.optical;
            v.wholeDisk = b.wholeDisk;
        }
        // Each lookup walks a folder of links and resolves them, so it is done only for mounts
        // where a label or UUID can be of use.
        if (v.listed && !v.network) {
            v.name = diskLinkName(v.device, "by-label");
            v.identity = diskLinkName(v.device, "by-uuid");
        }
        if (v.name.empty())
            v.name = v.mountPoint == "/" ? std::string("Startup Disk") : v.mountPoint.filename().string();
        result.push_back(std::move(v));
    }
    return result;
}

// The path of an executable found in $PATH, or empty.
fs::path findProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin:/usr/sbin:/sbin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && dir.front() == '/') {
            fs::path candidate = fs::path(dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return {};
}

// Runs a program with the given arguments (no shell), its output discarded; its exit status, or -1.
int runProgram(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    // argv needs writable char pointers, which the const arguments cannot give. The pointers lead
    // into name and copies, so neither may change or go away before posix_spawn returns.
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // A signal arriving in this process can interrupt the wait; without the retry the child's exit
    // status would be lost.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keeps one descriptor of mountinfo open between calls, because the kernel reports table changes
// to pollers of an open descriptor. The lock covers the descriptor, its read position and the
// cached table.
class SystemVolumeSource : public VolumeSource {
public:
    std::vector<MountedVolume> mounts() override { return *snapshot(); }

    // Returns the same pointer until the kernel reports a change, which is how buildMountTable
    // knows its own work is still good. If the file cannot be opened and nothing is cached, the
    // answer is an empty table and the next call tries again.
    std::shared_ptr<const std::vector<MountedVolume>> snapshot() override {
        std::lock_guard guard(fLock);
        if (fFd < 0)
            fFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        bool changed = !fCached;
        if (fFd >= 0 && fCached) {
            pollfd p{fFd, POLLPRI, 0};
            // The zero timeout makes this a check without waiting. It comes before the read:
            // polling acknowledges the change, so a mount that arrives during the read is reported
            // by the next poll.
            changed = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR));
        }
        if (changed && fFd >= 0) {
            // The descriptor still stands at the end of the previous read, so it must be rewound
            // to get the whole table again.
            std::string text;
            char buffer[8192];
            ::lseek(fFd, 0, SEEK_SET);
            ssize_t n;
            while ((n = ::read(fFd, buffer, sizeof buffer)) > 0)
                text.append(buffer, size_t(n));
            fCached = std::make_shared<const std::vector<MountedVolume>>(ParseMountInfo(text));
        }
        if (!fCached)
            return std::make_shared<const std::vector<MountedVolume>>();
        return fCached;
    }

    // Uses udisksctl for block devices and plain umount for the rest, or for everything when
    // udisksctl is not found. A refusal by udisksctl is final and does not fall through to umount.
    // The umount route does not power the disk off, even for an eject.
    int unmount(const MountedVolume& volume, bool eject) override {
        // udisks2 lets the user's session unmount and power off removable disks without privileges.
        fs::path udisks = findProgram("udisksctl");
        if (!udisks.empty() && volume.device.rfind("/dev/", 0) == 0) {
            // The program's exit status is not an errno value, so any failure is reported as
            // EBUSY.
            if (runProgram(udisks, {"unmount", "--no-user-interaction", "-b", volume.device}) != 0)
                return EBUSY;
            // The volume is already unmounted here, so the result of the power-off does not change
            // the answer.
            if (eject && volume.wholeDisk.rfind("/dev/", 0) == 0)
                runProgram(udisks, {"power-off", "--no-user-interaction", "-b", volume.wholeDisk});
            return 0;
        }
        fs::path umount = findProgram("umount");
        if (umount.empty())
            return ENOENT;
        // The "--" ends umount's options, so the mount point cannot be taken for one.
        return runProgram(umount, {"--", volume.mountPoint.string()}) == 0 ? 0 : EBUSY;
    }

private:
    std::mutex fLock;
    int fFd = -1;
    std::shared_ptr<const std::vector<MountedVolume>> fCached;
};

std::mutex gSourceLock;
std::shared_ptr<VolumeSource> gSource;

// Creates the system's source on first use, and again after SetVolumeSource installed null. The
// caller's shared pointer keeps the source alive even if another thread replaces it meanwhile.
std::shared_ptr<VolumeSource> source() {
    std::lock_guard guard(gSourceLock);
    if (!gSource)
        gSource = std::make_shared<SystemVolumeSource>();
    return gSource;
}

// A path with nothing to normalise: absolute, no empty, "." or ".." component (a trailing separator allowed).
bool isPlainAbsolute(std::string_view p) {
    if (p.empty() || p.front() != '/')
        return false;
    size_t start = 1;
    while (start < p.size()) {
        size_t slash = p.find('/', start);
        std::string_view part =
            p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "." || part == ".." || (part.empty() && slash != std::string_view::npos))
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// The slower comparison for paths that are not plain. It does not resolve "." or "..", it only
// matches the components as they are written.
bool isBelowByComponents(const fs::path& path, const fs::path& mount) {
    auto p = path.begin();
    for (auto m = mount.begin(); m != mount.end(); ++m, ++p) {
        if (m->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *m)
            return false;
    }
    return true;
}

// The mounts as the volume calls see them, worked out once per table of the source.
struct MountTable {
    // Holding the source's table keeps its memory from being reused, so an equal pointer in
    // buildMountTable really means the same table.
    std::shared_ptr<const std::vector<MountedVolume>> source;
    UInt64 generation = 0; // a new number for every table worked out
    // Duplicates removed (the later mount of a mount point hides the earlier one), "/" first.
    std::vector<MountedVolume> mounts;
    std::vector<std::string> keys;       // VolumeKey of each mount
    std::vector<std::string> plainPoint; // the mount point without a trailing separator, empty when not plain
    std::vector<size_t> depth;           // the mount point's number of components
    std::vector<MountedVolume> listed;
};

std::mutex gTableLock;
std::shared_ptr<const MountTable> gTable;
UInt64 gTableGeneration = 0;

// State of the running call, one set per thread and therefore without locks. The destructor of the
// outermost CallScope clears it.
thread_local int tScopeDepth = 0;
thread_local std::shared_ptr<const MountTable> tScopeTable;
thread_local bool tRegistryRead = false;
thread_local std::string tStatusPath;
thread_local struct statx tStatus {};

std::shared_ptr<const MountTable> buildMountTable();

// Within a scope the first lookup pins a table, so one call sees the same volumes throughout even
// if the system's mounts change meanwhile. Outside a scope each lookup asks the source afresh.
std::shared_ptr<const MountTable> mountTable() {
    if (tScopeDepth == 0)
        return buildMountTable();
    if (!tScopeTable)
        tScopeTable = buildMountTable();
    return tScopeTable;
}

std::shared_ptr<const MountTable> buildMountTable() {
    std::shared_ptr<const std::vector<MountedVolume>> all = source()->snapshot();
    {
        // The lock is released before the new table is built, so VolumeKey runs without it. Two
        // threads may then build at once; each gets a valid table with its own number, and the
        // last one stored is kept.
        std::lock_guard guard(gTableLock);
        if (gTable && gTable->source == all)
            return gTable;
    }
    auto table = std::make_shared<MountTable>();
    table->source = all;
    // Walking backwards meets the visible mount of each mount point first. With "/", "/mnt" (A),
    // "/mnt" (B) it keeps B and then "/", drops A, and the reversal below restores the order "/",
    // "/mnt" (B).
    for (auto it = all->rbegin(); it != all->rend(); ++it) {
        bool hidden = std::any_of(table->mounts.begin(), table->mounts.end(),
                                  [&](const MountedVolume& v) { return v.mountPoint == it->mountPoint; });
        if (!hidden)
            table->mounts.push_back(*it);
    }
    std::reverse(table->mounts.begin(), table->mounts.end());
    // The stable form keeps the other mounts in mount order, which also fixes the indexes that the
    // volume walk hands out.
    std::stable_partition(table->mounts.begin(), table->mounts.end(),
                          [](const MountedVolume& v) { return v.mountPoint == "/"; });
    // keys, depth and plainPoint get one entry per mount, in step with mounts, because the lookups
    // use one index for all of them.
    for (auto& v : table->mounts) {
        table->keys.push_back(detail::VolumeKey(v));
        // The leading "/" counts as a component: "/" has depth 1 and "/media/usb" has depth 3.
        table->depth.push_back(size_t(std::distance(v.mountPoint.begin(), v.mountPoint.end())));
        std::string point = v.mountPoint.string();
        if (!isPlainAbsolute(point))
            point.clear();
        else if (point.size() > 1 && point.back() == '/')
            point.pop_back();
        table->plainPoint.push_back(point);
        if (v.listed)
            table->listed.push_back(v);
    }
    std::lock_guard guard(gTableLock);
    table->generation = ++gTableGeneration;
    gTable = table;
    return table;
}

// Returns a copy, so pointers into it do not depend on the shared table staying current.
std::vector<MountedVolume> listedVolumes() {
    return mountTable()->listed;
}

// Whether the path lies on the table's mount `i`: by the texts where both are plain, else component by component.
bool isBelow(const std::string& path, bool plainPath, const fs::path& pathItself, const MountTable& table, size_t i) {
    const std::string& mount = table.plainPoint[i];
    if (!plainPath || mount.empty())
        return isBelowByComponents(pathItself, table.mounts[i].mountPoint);
    if (mount == "/")
        return true;
    // The character after the prefix must end a component: "/mnt/ab" begins with "/mnt/a" but does
    // not lie on it. The root is handled earlier because its own slash is already that boundary.
    return path.compare(0, mount.size(), mount) == 0 && (path.size() == mount.size() || path[mount.size()] == '/');
}

// A reference number of -2 gives drive 2; 0 stands for no drive, which PostDiskEventsForNewVolumes
// relies on to skip network shares.
SInt16 driveNumber(const MountedVolume& v, SInt16 vRefNum) {
    return v.network ? 0 : SInt16(-vRefNum);
}

std::string macVolumeName(const MountedVolume& v) {
    std::string name = UTF8ToMacRoman(v.name);
    // The colon separates path components on the Mac and cannot be part of a name, so "a:b" is
    // shown as "a/b".
    std::replace(name.begin(), name.end(), ':', '/');
    return name;
}

std::mutex gSeenLock;
// No value means that no earlier call has noted the mounts, which differs from an empty set, where
// nothing was mounted. Only with a value can a volume count as new.
std::optional<std::set<std::string>> gSeen;

} // namespace

detail::CallScope::CallScope() {
    ++tScopeDepth;
}

// Scopes nest, and only the end of the outermost one clears the thread's state, so an inner call
// cannot drop the table its caller works with.
detail::CallScope::~CallScope() {
    if (--tScopeDepth == 0) {
        tScopeTable.reset();
        tRegistryRead = false;
        tStatusPath.clear();
    }
}

// Remembers the last successful answer for a single path while a scope is open. A change to that
// item within the scope is not seen while the entry stands. Failures are not remembered, and a
// symbolic link is described itself rather than its target.
bool detail::ItemStatus(const fs::path& path, struct statx* status) {
    if (tScopeDepth > 0 && !tStatusPath.empty() && tStatusPath == path.native()) {
        *status = tStatus;
        return true;
    }
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, status) != 0)
        return false;
    if (tScopeDepth > 0) {
        tStatusPath = path.native();
        tStatus = *status;
    }
    return true;
}

bool detail::InCallScope() {
    return tScopeDepth > 0;
}

// Callers read and set the flag through the reference; it falls back to false when the thread's
// outermost scope ends.
bool& detail::RegistryReadInScope() {
    return tRegistryRead;
}

// Results worked out from the mounts can be kept together with this number and reused while it
// stays the same.
UInt64 detail::MountTableGeneration() {
    return mountTable()->generation;
}

// The pointer differs at every call, so a source that keeps this default has its mount table
// rebuilt, with a new generation, at each fresh lookup.
std::shared_ptr<const std::vector<MountedVolume>> VolumeSource::snapshot() {
    return std::make_shared<const std::vector<MountedVolume>>(mounts());
}

// The pointer stays the same until setVolumes or a successful unmount drops it; anything else that
// alters fVolumes must drop it too.
std::shared_ptr<const std::vector<MountedVolume>> StaticVolumeSource::snapshot() {
    if (!fSnapshot)
        fSnapshot = std::make_shared<const std::vector<MountedVolume>>(fVolumes);
    return fSnapshot;
}

std::vector<MountedVolume> ParseMountInfo(std::string_view text) {
    std::istringstream in{std::string(text)};
    return parseMountInfo(in);
}

int StaticVolumeSource::unmount(const MountedVolume& volume, bool) {
    // Recorded before the result is looked at, so refused requests appear in the list as well.
    fUnmounted.push_back(volume.mountPoint);
    if (fUnmountResult != 0)
        return fUnmountResult;
    fVolumes.erase(std::remove_if(fVolumes.begin(), fVolumes.end(),
                                  [&](const MountedVolume& v) { return v.mountPoint == volume.mountPoint; }),
                   fVolumes.end());
    fSnapshot.reset();
    return 0;
}

// Returns null when no source had been created or set yet. Forgetting the seen volumes makes the
// next PostDiskEventsForNewVolumes only take note, so switching sources does not post an event for
// every volume of the new one. gSeenLock is taken inside gSourceLock here, and code that needs
// both must keep that order.
std::shared_ptr<VolumeSource> SetVolumeSource(std::shared_ptr<VolumeSource> newSource) {
    std::lock_guard guard(gSourceLock);
    auto old = gSource;
    gSource = std::move(newSource);
    {
        std::lock_guard seen(gSeenLock);
        gSeen.reset();
    }
    return old;
}

// The reference holds no ownership: it is good only while the source stays installed or someone
// keeps the pointer that SetVolumeSource returned.
VolumeSource& CurrentVolumeSource() {
    return *source();
}

// Translates the number to a volume key and looks for the mount that has it now. A known number
// whose volume is no longer mounted therefore gives null, just as an unknown one does.
std::unique_ptr<MountedVolume> VolumeByRefNum(SInt16 vRefNum) {
    auto key = detail::VolumeKeyForVRefNum(vRefNum);
    if (!key)
        return nullptr;
    std::shared_ptr<const MountTable> table = mountTable();
    for (size_t i = 0; i < table->mounts.size(); ++i) {
        if (table->keys[i] == *key)
            return std::make_unique<MountedVolume>(table->mounts[i]);
    }
    return nullptr;
}

// Picks the deepest mount holding the path: "/media/usb/a" lies on both "/" (depth 1) and
// "/media/usb" (depth 3), and the latter wins. Symbolic links are not resolved here, so the path
// must already be canonical. Either output may be null.
bool VolumeOfPath(const fs::path& canonicalPath, SInt16* vRefNum, MountedVolume* volume) {
    std::shared_ptr<const MountTable> table = mountTable();
    const std::string& path = canonicalPath.native();
    const bool plainPath = isPlainAbsolute(path);
    const MountedVolume* best = nullptr;
    size_t bestDepth = 0;
    for (size_t i = 0; i < table->mounts.size(); ++i) {
        const MountedVolume& v = table->mounts[i];
        if (!isBelow(path, plainPath, canonicalPath, *table, i))
            continue;
        const size_t depth = table->depth[i];
        if (!best || depth > bestDepth) {
            best = &v;
            bestDepth = depth;
        }
    }
    if (!best)
        return false;
    if (vRefNum)
        *vRefNum = detail::VRefNumForVolume(*best);
    if (volume)
        *volume = *best;
    return true;
}

// Volumes are told apart by mount point, so a different disk mounted at the same place between two
// calls posts nothing. One that disappears for at least one call and then returns counts as new.
void PostDiskEventsForNewVolumes() {
    std::set<std::string> now;
    std::vector<SInt16> fresh;
    for (auto& v : listedVolumes()) {
        SInt16 vRefNum = detail::VRefNumForVolume(v);
        if (driveNumber(v, vRefNum) == 0)
            continue;
        now.insert(v.mountPoint.string());
        std::lock_guard guard(gSeenLock);
        if (gSeen && !gSeen->count(v.mountPoint.string()))
            fresh.push_back(driveNumber(v, vRefNum));
    }
    {
        std::lock_guard guard(gSeenLock);
        gSeen = now;
    }
    // Events are posted after gSeenLock is released. The step through UInt16 prevents sign
    // extension, which would fill the high half for a negative drive number: -3 becomes
    // 0x0000FFFD.
    for (SInt16 drive : fresh)
        PostEvent(diskEvt, UInt32(UInt16(drive)));
}

} // namespace files

using files::MountedVolume;

OSErr PBXGetVolInfoSync(XVolumeParam* pb) {
    if (pb == nullptr)
        return paramErr;
    // found points into this copy, so it has to live until the answer is filled in.
    std::vector<MountedVolume> listed = files::listedVolumes();
    const MountedVolume* found = nullptr;
    SInt16 vRefNum = 0;
    if (pb->ioVolIndex > 0) {
        if (size_t(pb->ioVolIndex) <= listed.size()) {
            found = &listed[size_t(pb->ioVolIndex) - 1];
            vRefNum = files::detail::VRefNumForVolume(*found);
        }
    } else if (pb->ioVolIndex < 0 && pb->ioNamePtr != nullptr && pb->ioNamePtr[0] > 0) {
        std::string wanted = PascalToString(pb->ioNamePtr);
        // A volume name may come in path form, "Disk:", and the colon must go before the
        // comparison, which is exact and case-sensitive.
        if (!wanted.empty() && wanted.back() == ':')
            wanted.pop_back();
        for (auto& v : listed) {
            if (files::macVolumeName(v) == wanted) {
                found = &v;
                vRefNum = files::detail::VRefNumForVolume(v);
                break;
            }
        }
    } else {
        // Also reached when the index is negative but the name is null or empty.
        for (auto& v : listed) {
            if (files::detail::VRefNumForVolume(v) == pb->ioVRefNum) {
                found = &v;
                vRefNum = pb->ioVRefNum;
                break;
            }
        }
    }
    if (!found) {
        pb->ioResult = nsvErr;
        return nsvErr;
    }
    struct statvfs sv {};
    if (::statvfs(found->mountPoint.c_str(), &sv) == 0) {
        // Widening before the multiplication keeps large volumes from overflowing where the block
        // count is 32 bits wide. 1000 blocks of 4096 bytes give 4,096,000.
        pb->ioVTotalBytes = UInt64(sv.f_blocks) * sv.f_frsize;
        // f_bavail leaves out the blocks reserved for privileged users, so the figure is what an
        // ordinary program can actually fill.
        pb->ioVFreeBytes = UInt64(sv.f_bavail) * sv.f_frsize;
        pb->ioVAlBlkSiz = UInt32(std::min<UInt64>(sv.f_frsize, 0xFFFFFFFFu));
    } else {
        pb->ioVTotalBytes = 0;
        pb->ioVFreeBytes = 0;
    }
    // The mount's own options do not show a file system that is read-only as a whole; the
    // ST_RDONLY flag covers that case.
    bool readOnly = found->readOnly || (::statvfs(found->mountPoint.c_str(), &sv) == 0 && (sv.f_flag & ST_RDONLY));
    pb->ioVAtrb = readOnly ? kHFSVolumeHardwareLockMask : 0;
    pb->ioVRefNum = vRefNum;
    pb->ioVDrvInfo = files::driveNumber(*found, vRefNum);
    pb->ioVDRefNum = 0;
    pb->ioVSigWord = 0x482B; // 'H+'
    // With a negative index the name is the caller's input and is left untouched.
    if (pb->ioNamePtr != nullptr && pb->ioVolIndex >= 0) {
        // The Mac's volume names held 27 characters.
        StringToPascal(files::macVolumeName(*found), pb->ioNamePtr, 27);
    }
    pb->ioResult = noErr;
    return noErr;
}

// Unknown, network and unlisted volumes return false without touching the outputs; otherwise each
// non-null output is written, even with -1.
Boolean GetOSVolumeType_IOKit(SInt16 vRefNum, SInt16* volumeType, SInt16* portType) {
    auto volume = files::VolumeByRefNum(vRefNum);
    if (!volume || volume->network || !volume->listed)
        return false;
    SInt16 type = -1;
    SInt16 port = -1;
    // Optical drives usually carry the removable flag too, so they must be tested first. A
    // removable USB stick gives 101 and port 103, while a USB hard disk without the flag gives 103
    // and port 103.
    if (volume->optical) {
        type = 100;
        port = volume->usb ? 103 : 101;
    } else if (volume->removable) {
        type = 101;
        port = volume->usb ? 103 : -1;
    } else if (volume->device.rfind("/dev/", 0) == 0 || volume->mountPoint == "/") {
        type = 103;
        port = volume->usb ? 103 : 101;
    }
    if (volumeType)
        *volumeType = type;
    if (portType)
        *portType = port;
    return type != -1;
}

namespace {

// Shared by the unmount and eject calls. dissenter, when given, is set to 0 on every path, and the
// root is refused before the source is asked.
OSErr unmountVolume(SInt16 vRefNum, bool eject, int* dissenter) {
    if (dissenter)
        *dissenter = 0;
    auto volume = files::VolumeByRefNum(vRefNum);
    if (!volume)
        return nsvErr;
    if (volume->mountPoint == "/")
        return fBsyErr;
    int rc = files::CurrentVolumeSource().unmount(*volume, eject);
    // Without this, later lookups in the same CallScope would still find the volume in the pinned
    // table.
    files::tScopeTable.reset();
    return rc == 0 ? OSErr(noErr) : files::ErrnoToOSErr(rc);
}

} // namespace

OSErr FSUnmountVolumeSync(SInt16 vRefNum, UInt32, int* dissenter) {
    return unmountVolume(vRefNum, false, dissenter);
}

OSErr FSEjectVolumeSync(SInt16 vRefNum, UInt32, int* dissenter) {
    return unmountVolume(vRefNum, true, dissenter);
}
