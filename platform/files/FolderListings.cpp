// Folder listings in catalog order (names compared without regard to case), with the sidecars of existing items
// left out, cached per folder until the folder changes.
#include "platform/files/FilesInternal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace files {

namespace {

struct CachedListing {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    detail::Listing items;
};

std::mutex gListingLock;
std::map<std::string, CachedListing> gListings;
// Enough for a main images folder of some hundred sitting folders, searched again and again.
constexpr size_t kMaxCachedListings = 1024;
// A listing is trusted again only when the folder was last changed this long before it was read: a change made
// by another process in the same clock tick as the read would not move the folder's time.
constexpr long kRacyListingSeconds = 2;

} // namespace

namespace detail {

Listing ListFolder(const fs::path& folder) {
    struct stat st {};
    struct statx stx {};
    if (ItemStatus(folder, &stx) && S_ISDIR(stx.stx_mode) && (stx.stx_mask & STATX_MTIME)) {
        st.st_mode = stx.stx_mode;
        st.st_dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
        st.st_ino = stx.stx_ino;
        st.st_mtim.tv_sec = stx.stx_mtime.tv_sec;
        st.st_mtim.tv_nsec = stx.stx_mtime.tv_nsec;
    } else if (::stat(folder.c_str(), &st) != 0) { // a link stands for the folder it points to
        return nullptr;
    }
    if (!S_ISDIR(st.st_mode))
        return nullptr;
    std::string key = folder.string();
    {
        std::lock_guard guard(gListingLock);
        auto it = gListings.find(key);
        if (it != gListings.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
            it->second.modified.tv_sec == st.st_mtim.tv_sec && it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
            return it->second.items;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return nullptr;
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (dirent* d = ::readdir(dir)) {
        std::string_view name = d->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(std::string(name), d->d_type);
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end());
    auto exists = [&](const std::string& name) {
        auto it = std::lower_bound(entries.begin(), entries.end(), std::make_pair(name, (unsigned char)0));
        return it != entries.end() && it->first == name;
    };
    auto items = std::make_shared<std::vector<ListedItem>>();
    for (auto& [name, type] : entries) {
        if (IsSidecarName(name) && exists(name.substr(kSidecarPrefix.size())))
            continue;
        ListedItem item;
        item.diskName = name;
        item.hasSidecar = exists(std::string(kSidecarPrefix) + name);
        if (type == DT_DIR || type == DT_REG) {
            item.isFolder = type == DT_DIR;
        } else {
            // Links stand for what they point to; some file systems give no type at all.
            struct stat ist {};
            item.isFolder = ::stat((folder / name).c_str(), &ist) == 0 && S_ISDIR(ist.st_mode);
        }
        items->push_back(std::move(item));
    }
    std::sort(items->begin(), items->end(), [](const ListedItem& a, const ListedItem& b) {
        std::string la = LowerASCII(a.diskName), lb = LowerASCII(b.diskName);
        return la != lb ? la < lb : a.diskName < b.diskName;
    });
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - st.st_mtim.tv_sec > kRacyListingSeconds) {
        std::lock_guard guard(gListingLock);
        if (gListings.size() >= kMaxCachedListings)
            gListings.clear();
        gListings[key] = CachedListing{st.st_dev, st.st_ino, st.st_mtim, items};
    }
    return items;
}

void ForgetListing(const fs::path& folder) {
    std::lock_guard guard(gListingLock);
    gListings.erase(folder.string());
}

void ForgetListingOf(const fs::path& item) {
    ForgetListing(item.parent_path());
}

} // namespace detail

} // namespace files
