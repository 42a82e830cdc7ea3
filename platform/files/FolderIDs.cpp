// Volume reference numbers and directory IDs that mean the same folder in every process and across restarts.
//
// The station, the processor and the print center hand file references to each other in layout and job files, so
// an ID given out by one process must name the same folder in another one that never saw it. The IDs are kept in
// one registry file shared by the user's processes (append-only lines under an advisory lock): a volume is known
// by its file system's UUID where it has one, else by its mount point ("/" is always -1, other volumes get -2, -3 …
// the first time any process meets them), so a card mounted at another place keeps its numbers; a folder by its
// path below the volume's root and by what makes it that folder. A volume's root folder is always ID 2.
//
// What makes a folder that folder: a random token kept in an extended attribute of the folder, written when the
// folder is first given an ID. Inode numbers alone cannot tell: a deleted folder's inode is given to the next new
// folder, often within the same second, and file systems without birth times (memory cards) give no second clue.
// Where the file system keeps no extended attributes the birth time to the nanosecond stands in (with the inode, to
// find a moved folder); without a birth time either, the folder at the recorded path is taken for the one and a
// folder that moved is not looked for.
// Inode numbers themselves are not used as IDs: they do not always fit the 32-bit field, and an inode cannot be
// turned back into a path without privileges.
//
// Resolving an ID checks the folder on disk each time: the folder at its recorded path is the one when it is the
// same folder; otherwise it is searched for near its old place, within a bounded number of folders, and its new path
// is recorded. A folder that cannot be found, or another folder made where it was, gives nothing, as a stale ID gave
// dirNFErr on the Mac (the station's stored folders then find the folder again by its name and take its new ID).

#include "platform/files/FilesInternal.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/XdgFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>

namespace files {

namespace {

namespace fs = std::filesystem;

constexpr SInt16 kRootVolume = -1;
constexpr SInt32 kFirstFolderID = 16;
// How many folders a search for a moved folder may look at, and how far above its old place it looks.
constexpr size_t kMovedFolderSearchLimit = 5000;
constexpr int kMovedFolderSearchLevels = 3;
// A registry file that grew past this size with mostly superseded lines is rewritten.
constexpr off_t kCompactionSize = 1 << 20;

// The extended attribute that holds a folder's token (32 hex digits).
constexpr const char* kFolderTokenAttribute = "user.nelv.folder-token";
constexpr size_t kTokenLength = 32;

struct Identity {
    UInt64 inode = 0;
    SInt64 birth = 0; // nanoseconds; 0 when the file system keeps no birth time
    dev_t device = 0;
    std::string token; // empty when the folder has none
};

bool isToken(std::string_view s) {
    return s.size() == kTokenLength &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string readToken(const fs::path& path) {
    char value[kTokenLength + 1];
    ssize_t n = ::lgetxattr(path.c_str(), kFolderTokenAttribute, value, sizeof value);
    if (n != ssize_t(kTokenLength))
        return {};
    std::string token(value, kTokenLength);
    return isToken(token) ? token : std::string();
}

// The tokens read, by folder (device, inode and birth time to the nanosecond: one folder, never a later one that
// took its inode). A folder's token stays while the folder lives; what another process changes comes with a line
// in the registry, and every line read empties the table.
using TokenKey = std::tuple<dev_t, UInt64, SInt64>;
std::mutex gTokenLock;
std::map<TokenKey, std::string> gTokens;
constexpr size_t kMaxRememberedTokens = 1024;

void rememberToken(const TokenKey& key, const std::string& token) {
    std::lock_guard guard(gTokenLock);
    if (gTokens.size() >= kMaxRememberedTokens)
        gTokens.clear();
    gTokens[key] = token;
}

std::optional<std::string> rememberedToken(const TokenKey& key) {
    std::lock_guard guard(gTokenLock);
    auto it = gTokens.find(key);
    if (it == gTokens.end())
        return std::nullopt;
    return it->second;
}

void forgetTokens() {
    std::lock_guard guard(gTokenLock);
    gTokens.clear();
}

std::optional<Identity> identityOf(const fs::path& path) {
    struct statx stx {};
    if (!detail::ItemStatus(path, &stx))
        return std::nullopt;
    if (!S_ISDIR(stx.stx_mode))
        return std::nullopt;
    Identity id;
    id.inode = stx.stx_ino;
    if (stx.stx_mask & STATX_BTIME)
        id.birth = SInt64(stx.stx_btime.tv_sec) * 1000000000 + SInt64(stx.stx_btime.tv_nsec);
    id.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    if (id.birth == 0) {
        id.token = readToken(path);
        return id;
    }
    const TokenKey key{id.device, id.inode, id.birth};
    if (auto token = rememberedToken(key)) {
        id.token = *token;
    } else {
        id.token = readToken(path);
        rememberToken(key, id.token);
    }
    return id;
}

// Gives the folder a new token; false where the file system keeps no extended attributes or the folder may not be
// changed (the folder then goes by its inode and birth time).
bool giveToken(const fs::path& path, Identity* identity) {
    unsigned char random[kTokenLength / 2];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
        return false;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : random) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    if (::lsetxattr(path.c_str(), kFolderTokenAttribute, token.data(), token.size(), 0) != 0)
        return false;
    identity->token = token;
    if (identity->birth != 0)
        rememberToken({identity->device, identity->inode, identity->birth}, token);
    return true;
}

std::string escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// A recorded path below a mount point: relative, no empty, "." or ".." components, no NUL.
bool isCleanRelative(const std::string& rel) {
    if (rel.empty() || rel.front() == '/' || rel.back() == '/' || rel.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        std::string_view part(rel.data() + start, (slash == std::string::npos ? rel.size() : slash) - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return true;
}

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return parts;
}

template <typename T> bool parseNumber(std::string_view s, T* out) {
    if (s.empty() || s.size() > 24)
        return false;
    std::string text(s);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size())
        return false;
    if constexpr (std::is_unsigned_v<T>) {
        if (v < 0)
            return false;
        *out = T(v);
        return true;
    } else {
        *out = T(v);
        return static_cast<long long>(*out) == v;
    }
}

struct FolderEntry {
    std::string rel;
    UInt64 inode = 0;
    SInt64 birth = 0;    // nanoseconds, 0 when unknown
    bool coarse = false; // a line of an earlier registry: the birth time in whole seconds, no token
    std::string token;
};

// Whether the folder on disk is the one the entry records: by its token where the entry has one; else by the birth
// time (inode numbers of memory cards' file systems change from one mount to the next). Where neither the entry
// nor the folder knows a birth time nothing tells a new folder from the old one: the folder at the recorded path is
// taken for it, and `sameInode` asks for the inode too where one was found elsewhere.
bool sameFolder(const Identity& a, const FolderEntry& e, bool sameInode = false) {
    if (!e.token.empty())
        return a.token == e.token;
    if (sameInode && a.inode != e.inode)
        return false;
    if (a.birth == 0 || e.birth == 0)
        return a.birth == e.birth;
    if (e.coarse)
        return a.birth / 1000000000 == e.birth / 1000000000;
    return a.birth == e.birth;
}

// Whether a folder that left its recorded place can be recognised elsewhere: an inode without a token or an exact
// birth time would find any new folder that took the freed inode.
bool canBeFoundElsewhere(const FolderEntry& e) {
    return !e.token.empty() || (e.birth != 0 && !e.coarse && e.inode != 0);
}

struct VolumeFolders {
    std::map<SInt32, FolderEntry> byID;
    std::map<std::string, SInt32> byPath;
    SInt32 maxID = kFirstFolderID - 1;
};

class Registry {
public:
    std::mutex fLock;

    void reset(const fs::path& file) {
        fFile = file;
        fChosen = !file.empty();
        clearState();
    }

    fs::path file() {
        choose();
        return fFile;
    }

    // A new number whenever a line was read or the registry started anew, after reading what others added.
    UInt64 syncedGeneration() {
        readSync();
        return fGeneration;
    }
    // The same without reading what others added since.
    UInt64 generation() const { return fGeneration; }

    SInt16 vRefNumForKey(const std::string& key) {
        if (key == "/")
            return kRootVolume;
        readSync();
        if (auto it = fVRefByMount.find(key); it != fVRefByMount.end())
            return it->second;
        SInt16 assigned = 0;
        update([&] {
            if (auto it = fVRefByMount.find(key); it != fVRefByMount.end()) {
                assigned = it->second;
                return std::string();
            }
            SInt16 next = -2;
            for (auto& [v, m] : fMountByVRef)
                next = std::min<SInt16>(next, SInt16(v - 1));
            assigned = next;
            return "v\t" + std::to_string(next) + "\t" + escape(key) + "\n";
        });
        return assigned;
    }

    std::optional<std::string> keyForVRefNum(SInt16 vRefNum) {
        if (vRefNum == kRootVolume)
            return std::string("/");
        readSync();
        auto it = fMountByVRef.find(vRefNum);
        if (it == fMountByVRef.end())
            return std::nullopt;
        return it->second;
    }

    // The ID of an existing folder (canonical path, below `mount`).
    SInt32 folderID(SInt16 vRefNum, const fs::path& mount, const fs::path& folder, const Identity& identity) {
        std::string rel = folder.lexically_relative(mount).string();
        if (rel == "." || rel.empty())
            return fsRtDirID;
        if (!isCleanRelative(rel))
            return 0;
        readSync();
        // A folder known at this path, with the token and inode recorded, has nothing to record: no lock needed.
        if (auto vit = fVolumes.find(vRefNum); vit != fVolumes.end() && !identity.token.empty()) {
            if (auto it = vit->second.byPath.find(rel); it != vit->second.byPath.end()) {
                auto e = vit->second.byID.find(it->second);
                if (e != vit->second.byID.end() && sameFolder(identity, e->second) &&
                    identity.token == e->second.token && identity.inode == e->second.inode)
                    return it->second;
            }
        }
        SInt32 id = 0;
        update([&]() -> std::string {
            Identity current = identity;
            VolumeFolders& v = fVolumes[vRefNum];
            if (auto it = v.byPath.find(rel); it != v.byPath.end()) {
                const FolderEntry& e = v.byID[it->second];
                if (sameFolder(current, e)) {
                    id = it->second;
                    if (current.token.empty())
                        giveToken(folder, &current);
                    if (current.token == e.token && current.inode == e.inode)
                        return {};
                    return folderLine(vRefNum, id, entryFor(rel, current));
                }
                // Another folder was made where the recorded one was: that one keeps its ID (it may have moved,
                // else its ID names nothing) and this one is new.
            }
            // A folder that moved here keeps its ID: an entry that recognises it and whose recorded place no
            // longer holds it.
            for (auto& [candidate, e] : v.byID) {
                if (!canBeFoundElsewhere(e) || !sameFolder(current, e, true))
                    continue;
                auto there = identityOf(mount / e.rel);
                if (there && sameFolder(*there, e)) {
                    if (there->inode == current.inode && there->device == current.device)
                        continue; // the same folder seen under two paths (a bind mount); both keep working
                    // A copy that took the token along is a folder of its own.
                    if (!current.token.empty() && !giveToken(folder, &current))
                        current.token.clear();
                    break;
                }
                id = candidate;
                return folderLine(vRefNum, id, entryFor(rel, current));
            }
            if (current.token.empty())
                giveToken(folder, &current);
            id = v.maxID + 1;
            return folderLine(vRefNum, id, entryFor(rel, current));
        });
        return id;
    }

    std::optional<fs::path> folderPath(SInt16 vRefNum, const fs::path& mount, SInt32 dirID) {
        if (dirID == fsRtDirID)
            return mount;
        readSync();
        auto vit = fVolumes.find(vRefNum);
        if (vit == fVolumes.end())
            return std::nullopt;
        auto it = vit->second.byID.find(dirID);
        if (it == vit->second.byID.end())
            return std::nullopt;
        FolderEntry entry = it->second;
        fs::path recorded = mount / entry.rel;
        if (auto identity = identityOf(recorded); identity && sameFolder(*identity, entry)) {
            if (identity->inode != entry.inode || identity->token != entry.token)
                update([&] { return folderLine(vRefNum, dirID, entryFor(entry.rel, *identity)); });
            return recorded;
        }
        auto mountIdentity = identityOf(mount);
        if (!mountIdentity || !canBeFoundElsewhere(entry))
            return std::nullopt;
        auto found = searchMoved(mount, recorded, entry, mountIdentity->device);
        if (!found)
            return std::nullopt;
        std::string rel = found->lexically_relative(mount).string();
        if (!isCleanRelative(rel))
            return std::nullopt;
        if (auto identity = identityOf(*found))
            update([&] { return folderLine(vRefNum, dirID, entryFor(rel, *identity)); });
        return found;
    }

private:
    void choose() {
        if (fChosen)
            return;
        fChosen = true;
        if (const char* env = std::getenv("NELV_FOLDER_REGISTRY"); env && *env == '/') {
            fFile = env;
            return;
        }
        const fs::path state = posix::StateHome();
        if (!state.empty())
            fFile = state / "nelv" / "folder-ids";
    }

    void clearState() {
        ++fGeneration;
        forgetTokens();
        fVRefByMount.clear();
        fMountByVRef.clear();
        fVolumes.clear();
        fReadOffset = 0;
        fFileIno = 0;
        fFileDev = 0;
        fLines = 0;
        fPending.clear();
    }

    static FolderEntry entryFor(const std::string& rel, const Identity& identity) {
        FolderEntry e;
        e.rel = rel;
        e.inode = identity.inode;
        e.birth = identity.birth;
        e.token = identity.token;
        return e;
    }

    // "f  vRefNum  ID  inode  birth (ns)  token  path"; entries of an earlier registry keep their "d" form, whose
    // birth time is in seconds.
    static std::string folderLine(SInt16 vRefNum, SInt32 id, const FolderEntry& e) {
        if (e.coarse)
            return "d\t" + std::to_string(vRefNum) + "\t" + std::to_string(id) + "\t" + std::to_string(e.inode) + "\t" +
                   std::to_string(e.birth / 1000000000) + "\t" + escape(e.rel) + "\n";
        return "f\t" + std::to_string(vRefNum) + "\t" + std::to_string(id) + "\t" + std::to_string(e.inode) + "\t" +
               std::to_string(e.birth) + "\t" + e.token + "\t" + escape(e.rel) + "\n";
    }

    void apply(std::string_view line) {
        ++fLines;
        ++fGeneration;
        forgetTokens();
        auto parts = splitTabs(line);
        if (parts.size() == 3 && parts[0] == "v") {
            SInt16 v = 0;
            auto mount = unescape(parts[2]);
            if (!parseNumber(parts[1], &v) || v >= kRootVolume || !mount || mount->empty() ||
                (mount->front() != '/' && mount->rfind("uuid:", 0) != 0))
                return;
            if (auto old = fMountByVRef.find(v); old != fMountByVRef.end())
                fVRefByMount.erase(old->second);
            fMountByVRef[v] = *mount;
            fVRefByMount[*mount] = v;
        } else if ((parts.size() == 6 && parts[0] == "d") || (parts.size() == 7 && parts[0] == "f")) {
            const bool coarse = parts[0] == "d";
            SInt16 v = 0;
            SInt32 id = 0;
            FolderEntry e;
            auto rel = unescape(parts.back());
            if (!parseNumber(parts[1], &v) || !parseNumber(parts[2], &id) || !parseNumber(parts[3], &e.inode) ||
                !parseNumber(parts[4], &e.birth) || !rel || !isCleanRelative(*rel) || id < kFirstFolderID)
                return;
            if (coarse) {
                if (e.birth < 0 || e.birth > INT64_MAX / 1000000000)
                    return;
                e.birth *= 1000000000;
                e.coarse = true;
            } else {
                if (!parts[5].empty() && !isToken(parts[5]))
                    return;
                e.token = std::string(parts[5]);
            }
            e.rel = *rel;
            VolumeFolders& vol = fVolumes[v];
            if (auto old = vol.byID.find(id); old != vol.byID.end()) {
                auto p = vol.byPath.find(old->second.rel);
                if (p != vol.byPath.end() && p->second == id)
                    vol.byPath.erase(p);
            }
            vol.byID[id] = e;
            vol.byPath[e.rel] = id;
            vol.maxID = std::max(vol.maxID, id);
        }
    }

    void applyText(std::string_view text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            if (nl == std::string_view::npos)
                break;
            apply(text.substr(start, nl - start));
            start = nl + 1;
        }
    }

    // sync() for a lookup: once in a catalog call.
    void readSync() {
        if (detail::InCallScope()) {
            if (detail::RegistryReadInScope())
                return;
            detail::RegistryReadInScope() = true;
        }
        sync();
    }

    // Reads the lines other processes added since the last read (everything, after the file was rewritten).
    void sync() {
        choose();
        if (fFile.empty())
            return;
        // The same file, no longer than what was read: nothing to read (one status call instead of an open).
        struct stat seen {};
        if (::stat(fFile.c_str(), &seen) != 0)
            return;
        if (seen.st_ino == fFileIno && seen.st_dev == fFileDev && seen.st_size == fReadOffset)
            return;
        int fd = ::open(fFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            if (st.st_ino != fFileIno || st.st_dev != fFileDev || st.st_size < fReadOffset) {
                std::string pending = fPending;
                clearState();
                fFileIno = st.st_ino;
                fFileDev = st.st_dev;
                // Lines this process could not store stay known to it.
                applyText(pending);
                fPending = pending;
            }
            if (st.st_size > fReadOffset) {
                std::string text(size_t(st.st_size - fReadOffset), '\0');
                ssize_t n = ::pread(fd, text.data(), text.size(), fReadOffset);
                if (n > 0) {
                    text.resize(size_t(n));
                    size_t complete = text.rfind('\n');
                    if (complete != std::string::npos) {
                        applyText(std::string_view(text).substr(0, complete + 1));
                        fReadOffset += off_t(complete + 1);
                    }
                }
            }
        }
        ::close(fd);
    }

    // Runs `change` under the registry's file lock after reading what others added; the line it answers (if any)
    // is appended to the file and applied here. Without a usable file the line is kept for this process only.
    template <typename Change> void update(Change change) {
        choose();
        int lockFd = -1;
        if (!fFile.empty()) {
            // A folder made for the registry is the user's own; one that was there is left as it is.
            posix::MakePrivateFolders(fFile.parent_path());
            fs::path lockFile = fFile;
            lockFile += ".lock";
            lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (lockFd >= 0)
                ::flock(lockFd, LOCK_EX);
            sync();
        }
        std::string line = change();
        if (!line.empty()) {
            bool stored = false;
            if (lockFd >= 0) {
                int fd = ::open(fFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    stored = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
                    ::close(fd);
                }
            }
            if (stored) {
                sync();
                compactIfWorthIt();
            } else {
                fPending += line;
                applyText(line);
            }
        }
        if (lockFd >= 0) {
            ::flock(lockFd, LOCK_UN);
            ::close(lockFd);
        }
    }

    // Rewrites the file with only the current entries when superseded lines make up most of it (lock held).
    void compactIfWorthIt() {
        size_t entries = fMountByVRef.size();
        for (auto& [v, vol] : fVolumes)
            entries += vol.byID.size();
        if (fReadOffset < kCompactionSize || fLines < 2 * entries)
            return;
        std::string text;
        for (auto& [v, mount] : fMountByVRef)
            text += "v\t" + std::to_string(v) + "\t" + escape(mount) + "\n";
        for (auto& [v, vol] : fVolumes) {
            // The entry a path now stands for comes after older entries recorded at the same path.
            for (bool winners : {false, true}) {
                for (auto& [id, e] : vol.byID) {
                    auto p = vol.byPath.find(e.rel);
                    if ((p != vol.byPath.end() && p->second == id) == winners)
                        text += folderLine(v, id, e);
                }
            }
        }
        // Should the rewrite fail, the file stays as it was: longer, but whole.
        if (posix::WriteFileAtomically(fFile, text.data(), text.size(), 0600))
            sync();
    }

    // Looks for a moved folder by its inode: below the nearest remaining ancestor of its old place, then below
    // each of a few ancestors further up (not past the mount point), looking at a bounded number of folders.
    std::optional<fs::path> searchMoved(const fs::path& mount, const fs::path& oldPath, const FolderEntry& entry,
                                        dev_t device) {
        fs::path start = oldPath.parent_path();
        while (start != mount && !identityOf(start))
            start = start.parent_path();
        size_t visited = 0;
        int levels = 0;
        fs::path searched;
        while (true) {
            std::deque<fs::path> queue{start};
            while (!queue.empty() && visited < kMovedFolderSearchLimit) {
                fs::path folder = queue.front();
                queue.pop_front();
                if (!searched.empty() && folder == searched)
                    continue; // done in an earlier round
                DIR* dir = ::opendir(folder.c_str());
                if (!dir)
                    continue;
                while (dirent* d = ::readdir(dir)) {
                    std::string_view name = d->d_name;
                    if (name == "." || name == ".." || (d->d_type != DT_DIR && d->d_type != DT_UNKNOWN))
                        continue;
                    fs::path child = folder / d->d_name;
                    auto identity = identityOf(child);
                    if (!identity || identity->device != device)
                        continue;
                    if (sameFolder(*identity, entry, true)) {
                        ::closedir(dir);
                        return child;
                    }
                    ++visited;
                    queue.push_back(child);
                }
                ::closedir(dir);
            }
            if (start == mount || visited >= kMovedFolderSearchLimit || start == start.parent_path() ||
                ++levels > kMovedFolderSearchLevels)
                return std::nullopt;
            searched = start;
            start = start.parent_path();
        }
    }

    fs::path fFile;
    bool fChosen = false;
    std::map<std::string, SInt16> fVRefByMount;
    std::map<SInt16, std::string> fMountByVRef;
    std::map<SInt16, VolumeFolders> fVolumes;
    off_t fReadOffset = 0;
    ino_t fFileIno = 0;
    dev_t fFileDev = 0;
    size_t fLines = 0;
    std::string fPending;
    UInt64 fGeneration = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

// What FolderID found for a folder path, with what it depended on.
struct RecalledFolder {
    dev_t device = 0;
    UInt64 inode = 0;
    SInt64 birth = 0;
    UInt64 registryGeneration = 0;
    UInt64 mountGeneration = 0;
    fs::path canonical;
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
};
std::mutex gRecalledLock;
std::map<std::string, RecalledFolder> gRecalled;
constexpr size_t kMaxRecalledFolders = 64;

// The folder a path leads to (links followed): device, inode and birth time; false without a birth time.
bool folderStamp(const fs::path& folder, dev_t* device, UInt64* inode, SInt64* birth) {
    struct statx stx {};
    if (!detail::ItemStatus(folder, &stx))
        return false;
    if (S_ISLNK(stx.stx_mode) && ::statx(AT_FDCWD, folder.c_str(), 0, STATX_TYPE | STATX_INO | STATX_BTIME, &stx) != 0)
        return false;
    if (!S_ISDIR(stx.stx_mode) || !(stx.stx_mask & STATX_BTIME))
        return false;
    *device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    *inode = stx.stx_ino;
    *birth = SInt64(stx.stx_btime.tv_sec) * 1000000000 + SInt64(stx.stx_btime.tv_nsec);
    return *birth != 0;
}

UInt64 registryGeneration() {
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    return r.syncedGeneration();
}

} // namespace

namespace detail {

UInt64 FolderRegistryGeneration() {
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    return r.generation();
}

bool RecalledFolderID(const fs::path& folder, fs::path* canonical, SInt16* vRefNum, SInt32* dirID) {
    RecalledFolder recalled;
    {
        std::lock_guard guard(gRecalledLock);
        auto it = gRecalled.find(folder.native());
        if (it == gRecalled.end())
            return false;
        recalled = it->second;
    }
    dev_t device = 0;
    UInt64 inode = 0;
    SInt64 birth = 0;
    if (!folderStamp(folder, &device, &inode, &birth) || device != recalled.device || inode != recalled.inode ||
        birth != recalled.birth || MountTableGeneration() != recalled.mountGeneration ||
        registryGeneration() != recalled.registryGeneration)
        return false;
    *canonical = recalled.canonical;
    *vRefNum = recalled.vRefNum;
    *dirID = recalled.dirID;
    return true;
}

void RememberFolderID(const fs::path& folder, const fs::path& canonical, SInt16 vRefNum, SInt32 dirID) {
    RecalledFolder recalled;
    if (!folderStamp(folder, &recalled.device, &recalled.inode, &recalled.birth))
        return;
    // Only a folder known by its token: one without is given a token, or looked at anew, at every call.
    auto token = rememberedToken({recalled.device, recalled.inode, recalled.birth});
    if (!token || token->empty())
        return;
    recalled.mountGeneration = MountTableGeneration();
    recalled.registryGeneration = registryGeneration();
    recalled.canonical = canonical;
    recalled.vRefNum = vRefNum;
    recalled.dirID = dirID;
    std::lock_guard guard(gRecalledLock);
    if (gRecalled.size() >= kMaxRecalledFolders)
        gRecalled.clear();
    gRecalled[folder.native()] = recalled;
}

std::string VolumeKey(const MountedVolume& volume) {
    if (volume.mountPoint == "/")
        return "/";
    if (!volume.identity.empty())
        return "uuid:" + volume.identity;
    return volume.mountPoint.lexically_normal().string();
}

SInt16 VRefNumForVolume(const MountedVolume& volume) {
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    return r.vRefNumForKey(VolumeKey(volume));
}

std::optional<std::string> VolumeKeyForVRefNum(SInt16 vRefNum) {
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    return r.keyForVRefNum(vRefNum);
}

} // namespace detail

void SetFolderRegistryFile(const fs::path& file) {
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    r.reset(file);
}

fs::path FolderRegistryFile() {
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    return r.file();
}

ScopedFolderRegistry::ScopedFolderRegistry(const fs::path& folder) : fPrevious(FolderRegistryFile()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path file = folder / "folder-ids";
    fs::remove(file, ec);
    SetFolderRegistryFile(file);
}

ScopedFolderRegistry::~ScopedFolderRegistry() {
    SetFolderRegistryFile(fPrevious);
}

std::optional<fs::path> VolumeRoot(SInt16 vRefNum) {
    auto volume = VolumeByRefNum(vRefNum);
    if (!volume)
        return std::nullopt;
    return volume->mountPoint;
}

std::optional<fs::path> FolderPath(SInt16 vRefNum, SInt32 dirID) {
    auto root = VolumeRoot(vRefNum);
    if (!root)
        return std::nullopt;
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    return r.folderPath(vRefNum, *root, dirID);
}

bool FolderID(const fs::path& folder, SInt16* vRefNum, SInt32* dirID) {
    std::error_code ec;
    fs::path canonical = fs::canonical(folder, ec);
    if (ec)
        return false;
    return detail::FolderIDOfCanonical(canonical, vRefNum, dirID);
}

bool detail::FolderIDOfCanonical(const fs::path& canonical, SInt16* vRefNum, SInt32* dirID) {
    auto identity = identityOf(canonical);
    if (!identity)
        return false;
    SInt16 v = 0;
    MountedVolume volume;
    if (!VolumeOfPath(canonical, &v, &volume))
        return false;
    Registry& r = registry();
    std::lock_guard guard(r.fLock);
    SInt32 id = r.folderID(v, volume.mountPoint, canonical, *identity);
    if (id == 0)
        return false;
    *vRefNum = v;
    *dirID = id;
    return true;
}

} // namespace files
