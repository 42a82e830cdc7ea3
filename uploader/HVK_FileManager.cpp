// The uploader's file operations. Every item is checked for existence again as it is touched, since the scan,
// the clean-up threads and the operator may all be changing the trees at once.
#include "uploader/HVK_FileManager.h"

#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/imagemetadata/ImageMetadata.h"
#include "platform/posix/NoFollowFile.h"
#include "uploader/MaintenanceWindowController.h"
#include "uploader/MessageLog.h"
#include "uploader/PictureMetadata.h"
#include "uploader/Preferences.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

cocoa::NSFileManager& files() {
    return cocoa::NSFileManager::defaultManager();
}

void toStandardError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// An empty root gives the item back unchanged, and a slash is put in just when the root lacks one,
// so "/mirror" and "/mirror/" with "a/b.jpg" both give "/mirror/a/b.jpg".
std::string join(const std::string& root, const std::string& item) {
    if (root.empty())
        return item;
    return root.back() == '/' ? root + item : root + "/" + item;
}

bool isFolder(const std::string& path) {
    bool directory = false;
    return files().fileExistsAtPath(path, &directory) && directory;
}

// The real path of an existing item, links followed; empty when it cannot be resolved.
std::string realPath(const std::string& path) {
    return files().resolvedPathOfItemAtPath(path);
}

// The test compares text, so both arguments must be real paths already. The slash added to the
// prefix keeps "/pics2/a.jpg" from passing as below "/pics", and the root itself does not count as
// below itself. An empty root, which realPath gives for a folder it cannot resolve, matches
// nothing.
bool isBelow(const std::string& path, const std::string& root) {
    if (root.empty())
        return false;
    std::string prefix = root.back() == '/' ? root : root + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// The real path of a path from outside when it may be used: a regular file whose real path lies below the real path
// of one of the roots; empty otherwise. The identity is that of the file checked.
std::string confinedRealPath(const std::string& path, const std::vector<std::string>& roots,
                             std::optional<posix::FileIdentity>* identity) {
    // Resolving comes first so that the later tests look at the file a link leads to, not at the
    // link's own place in the tree.
    std::string real = realPath(path);
    if (real.empty())
        return {};
    auto attributes = files().attributesOfItemAtPath(real, false);
    if (!attributes || !attributes->isRegularFile)
        return {};
    // The roots are resolved as well, because a root reached through a link would not match the
    // start of the file's real path. One matching root is enough. The caller's identity is written
    // only on a match, so a refusal leaves it as it was.
    for (const std::string& root : roots) {
        if (!isBelow(real, realPath(root)))
            continue;
        if (identity)
            *identity = posix::IdentityOfRegularFile(real);
        return real;
    }
    return {};
}

// The folders a path from outside must resolve below: the source, mirror and alternate original folders, and the
// search folder the caller names. A folder found inside one of them (a first-level sub-folder of the alternate
// originals folder) is never one: a link there would admit everything below its target.
std::vector<std::string> confinementRoots(const std::optional<std::string>& searchFolder) {
    // Unset and empty folders are left out. With none set the list is empty, and confinedRealPath
    // then refuses every path.
    std::vector<std::string> roots;
    for (auto folder : {Preferences::getLocalSourceUploadFolder(), Preferences::getLocalMasterMirrorSiteFolder(),
                        Preferences::getPrefQelHiResAlternatePath1(), searchFolder})
        if (folder && !folder->empty())
            roots.push_back(*folder);
    return roots;
}

// Percent escapes decoded as Mac OS Roman bytes, the result as UTF-8; nothing when an escape is malformed.
std::optional<std::string> decodePercentEscapes(const std::string& text) {
    // The text is gone through once and the conversion is applied to all bytes together.
    // "my%20pic.jpg" becomes "my pic.jpg", while "%2541" becomes "%41" and is not decoded a second
    // time.
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Two hex digits must follow the percent sign. Testing them here keeps std::stoi from
        // throwing on text such as "zz" and from accepting a sign or a space as part of the
        // number; the length test also catches a "%" or "%4" at the end.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
        bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return MacRomanToUTF8(bytes);
}

} // namespace

// Gives the part of the file name before its first underscore: "a/1234_front_2.jpg" gives "1234".
// Folder names in the path play no part. A name with no underscore, or with one as its first
// character, has no base and gives nothing.
std::optional<std::string> getBaseName1(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    std::size_t underscore = name.find('_');
    if (underscore == std::string::npos || underscore == 0) {
        toStandardError("==> getBaseName1 FAILED\n");
        return std::nullopt;
    }
    std::string base = name.substr(0, underscore);
    toStandardError("==> getBaseName1 returned: [" + base + "]\n");
    return base;
}

// Forms the folder, named after the item's base name, that sits where the item itself would have
// gone: destRoot "/m" and item "a/12_x.jpg" give "/m/a/12". An item without a base name gets the
// plain parent "/m/a", and then nothing is created even when create is set. The path comes back
// whether or not the creation worked, so the caller must not take it as proof that the folder
// exists.
std::string createEncapsulationFolder(const std::string& destRoot, const std::string& item, bool create) {
    std::string parent = fs::path(join(destRoot, item)).parent_path().string();
    auto base = getBaseName1(item);
    if (!base)
        return parent;
    std::string folder = join(parent, *base);
    toStandardError("createEncapsulationFolder formed name: " + folder + "\n\n");
    if (create) {
        toStandardError("createEncapsulationFolder CREATING: " + folder + "\n\n");
        files().createDirectoryAtPath(folder, false);
    }
    return folder;
}

// Moves one item and keeps its relative path below destRoot. A source that has gone is passed over
// silently, and failures are only logged, so the caller gets no result.
void HVK_FileManager::moveFileToPath(const std::string& item, const std::string& sourceRoot,
                                     const std::string& destRoot, bool overwrite, bool encapsulate) {
    std::string source = join(sourceRoot, item);
    bool sourceIsFolder = false;
    if (!files().fileExistsAtPath(source, &sourceIsFolder))
        return;
    files().createDirectoryAtPath(destRoot, false);
    // For a folder just the matching folder is made at the destination; its contents and the
    // source folder are left alone, so the files inside have to be passed as items of their own.
    if (sourceIsFolder) {
        files().createDirectoryAtPath(join(destRoot, item), false);
        return;
    }
    std::string destination = join(destRoot, item);
    // Only the file name is joined here because the encapsulation folder already includes the
    // item's sub-folders: "a/12_x.jpg" ends up as "/m/a/12/12_x.jpg". A name without a base falls
    // back to the place it would have without encapsulation.
    if (encapsulate)
        destination = join(createEncapsulationFolder(destRoot, item, true), fs::path(item).filename().string());
    toStandardError("\nmoveFileToPath2\rFROM fullSourcePath: " + source + "\r        TO destPath: " + destRoot +
                    "\r   modifiedDestPath: " + destination + "\n\n");
    // The old item has to be out of the way before the move below. If it cannot be removed this is
    // logged and the move is tried all the same; without overwrite an existing item is left for
    // moveItemAtPath to deal with.
    if (overwrite && files().attributesOfItemAtPath(destination, false))
        if (!files().removeItemAtPath(destination))
            myNSLog("moveFileToPath2 => removeFileAtPath Failed for item [ [" + destination + "]???");
    std::string error;
    if (files().moveItemAtPath(source, destination, &error)) {
        toStandardError("moveFileToPath2 => destination moved/created Successfully\n\n");
    } else {
        myNSLog("moveFileToPath2 => movePath Failed???");
        toStandardError("moveFileToPath2 => destination NOT moved or created: " + destination + "\n\n");
    }
}

// Uses the mirror folder from the preferences as the destination; when none is set, nothing is
// moved and nothing is logged.
void HVK_FileManager::moveFileToPath(const std::string& item, const std::string& sourceRoot, bool overwrite,
                                     bool encapsulate) {
    auto mirror = Preferences::getLocalMasterMirrorSiteFolder();
    if (!mirror)
        return;
    moveFileToPath(item, sourceRoot, *mirror, overwrite, encapsulate);
}

// The short form replaces an existing item at the destination and does not encapsulate.
void HVK_FileManager::moveFileToPath(const std::string& item, const std::string& sourceRoot) {
    moveFileToPath(item, sourceRoot, true, false);
}

// Just the last component is judged, so a visible name inside a hidden folder is not invisible
// here. The fixed system paths must match exactly; "/dev/disk" does not count.
bool isInvisibleFileAtPath2(const std::string& path) {
    // A name beginning with "." is what hides an item here, in place of the Finder's invisible flag.
    std::string name = fs::path(path).filename().string();
    if (!name.empty() && name[0] == '.')
        return true;
    for (const char* fixed : {"/Network", "/mach", "/mach.sym", "/dev"})
        if (path == fixed)
            return true;
    return false;
}

// A folder holding nothing but ".DS_Store" counts as empty, so whoever removes it must delete that
// file first. A folder that cannot be opened counts as not empty, which keeps deleteFolderIfEmpty
// away from it.
bool isDirectoryEmpty(const std::string& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    std::vector<std::string> names;
    // Two names settle the answer, since a second entry rules out both empty cases; a folder with
    // thousands of pictures is not read to its end.
    for (; it != fs::directory_iterator() && names.size() < 2; it.increment(ec)) {
        if (ec)
            return false;
        names.push_back(it->path().filename().string());
    }
    if (names.empty()) {
        toStandardError("directory is EMPTY\n");
        return true;
    }
    if (names.size() == 1 && names[0] == ".DS_Store") {
        toStandardError(".DS_Store is the ONLY item in this folder\n");
        return true;
    }
    return false;
}

// The modification date is compared unless dateKey, in any letter case, is "nsfilecreationdate".
// The comparison is strict, so an item dated exactly at cutOff is not earlier. A missing item
// gives false, which callers that delete old items take as a reason to leave it alone. cutOff must
// be on the same scale as the file dates; the callers here work it out from std::time.
bool itemIsEarlierThan(const std::string& path, double cutOff, const std::string& dateKey) {
    toStandardError("Inside itemIsEarlierThan...\n");
    auto attributes = files().attributesOfItemAtPath(path, true);
    if (!attributes) {
        toStandardError("itemIsEarlierThan -> file may NOT exist anymore?????\n");
        return false;
    }
    std::string key = dateKey;
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    double date = attributes->modificationDate;
    if (key == "nsfilecreationdate") {
        // An item without a creation date of its own is judged by its modification date instead.
        auto created = GetAndUpdateFileCreationDate(path, false);
        date = created.value_or(attributes->modificationDate);
    }
    bool earlier = date < cutOff;
    toStandardError(earlier ? "Inside itemIsEarlierThan => fileCreationDate is BEFORE minNSDate\n"
                            : "Inside itemIsEarlierThan => fileCreationDate is AFTER minNSDate\n");
    return earlier;
}

bool IsValidImageObject(const std::optional<std::string>& path) {
    if (!path) {
        cocoa::NSLog("NSLog IsValidImageObject => Passed a nil objectPath!!");
        return false;
    }
    return imagemetadata::IsReadableImageFile(*path);
}

// Removes empty folders found below root. keepImmediateChildren spares the first level and takes
// precedence: while it is set, beforeDate is not consulted. Each folder is tested once, in the
// order subpathsAtPath gives, so a parent that becomes empty through a later removal stays until
// another call. progress may be null, and then only the logs are written.
void HVK_FileManager::deleteFolderIfEmpty(const std::string& root, bool keepImmediateChildren,
                                          std::optional<double> beforeDate, MaintenanceProgress* progress) {
    // Every line to the window is sent without waiting.
    auto line2 = [progress](const std::string& text) {
        if (progress)
            progress->ibUpdateLine2TextField(text, false);
    };
    myNSLog("Inside HVK_FileManager->[deleteFolderIfEmpty] ==> Passed SourcePath: [" + root + "]");
    bool directory = false;
    if (!files().fileExistsAtPath(root, &directory)) {
        myNSLog("Inside HVK_FileManager->[deleteFolderIfEmpty] ==> passed Invalid SourcePath: [" + root + "]");
        return;
    }
    if (!directory) {
        myNSLog("Inside HVK_FileManager->[deleteFolderIfEmpty] ==> sourcePath is NOT a Directory: [" + root + "]");
        return;
    }
    // The trailing slash has to go because parent_path, used for the comparison below, gives none:
    // root "/mirror/" becomes "/mirror", which equals the parent of "/mirror/a". The size test
    // keeps the root "/" from being cut to nothing.
    std::string rootText = fs::path(root).lexically_normal().string();
    while (rootText.size() > 1 && rootText.back() == '/')
        rootText.pop_back();
    for (const std::string& relative : files().subpathsAtPath(root)) {
        std::string path = join(root, relative);
        auto attributes = files().attributesOfItemAtPath(path, false);
        if (!attributes) {
            myNSLog("testDirectory=> curItem does NOT exist: " + relative + "\n");
            continue;
        }
        if (!attributes->isDirectory)
            continue;
        // Removing a folder changes its parent, so it is the parent that must be writable.
        if (!files().isWritableFileAtPath(fs::path(path).parent_path().string())) {
            toStandardError("??? Directory is CANNOT Be Deleted?????: " + path + "\n");
            continue;
        }
        if (!isDirectoryEmpty(path))
            continue;
        if (keepImmediateChildren) {
            if (fs::path(path).parent_path().lexically_normal().string() == rootText) {
                myNSLog("\nCANNOT DELETE same Root Path of [" + path + "]\n");
                continue;
            }
            myNSLog("\nOKAY to delete  Path of [" + path + "]\n");
        } else if (beforeDate) {
            if (!itemIsEarlierThan(path, *beforeDate)) {
                line2("Will NOT Delete [" + path + "]");
                myNSLog("SHOULD NOT Delete this NEWER ITEm??????");
                continue;
            }
            line2("ITEM IS OLDDDDDDDD [" + path + "]");
            myNSLog("SHOULD BE DELETING THIS OLD ITEM??????");
        }
        line2(relative);
        toStandardError("\n===>  DELETING an EMPTY Directory: " + path + "\n\n");
        // The folder's only possible content is a ".DS_Store" file; the folder itself goes only while empty, so
        // a picture copied in after the test stays. A failed removal is logged, not reported.
        std::error_code ec;
        if (fs::is_regular_file(join(path, ".DS_Store"), ec))
            fs::remove(join(path, ".DS_Store"), ec);
        std::string error;
        if (!files().removeEmptyDirectoryAtPath(path, &error))
            toStandardError("the empty folder " + path + " was not removed: " + error + "\n");
    }
}

// Turns an age in days into a cut-off time: 30 days is 30 * 86400 = 2,592,000 seconds before now.
// The age matters only when keepImmediateChildren is false, as deleteFolderIfEmpty ignores the
// date otherwise.
void HVK_FileManager::deleteOLDFolderIfEmpty(const std::string& root, bool keepImmediateChildren, short daysOld) {
    deleteFolderIfEmpty(root, keepImmediateChildren, double(std::time(nullptr)) - double(daysOld) * 86400.0);
}

namespace {

// Tries the decoded path as it stands, then shorter and shorter tails of it below searchFolder.
// The roots are passed separately, so searching a folder does not by itself permit what is found
// there; every hit must still pass confinedRealPath. The result is the real path, not the
// candidate that led to it.
std::optional<std::string> resolveOriginalBelow(const std::string& recordedPath,
                                                const std::optional<std::string>& searchFolder,
                                                const std::vector<std::string>& roots,
                                                std::optional<posix::FileIdentity>* identity) {
    if (!Preferences::getPrefAlwaysSearchOriginalPath() || recordedPath.empty()) {
        myNSLog("Inside HVK_FileManager->[doResolveOriginalPath]... origItemPathString is NIL????");
        return std::nullopt;
    }
    auto decoded = decodePercentEscapes(recordedPath);
    if (!decoded) {
        myNSLog("doResolveOriginalPath refused a malformed path: [" + recordedPath + "]");
        return std::nullopt;
    }
    // A refusal here does not end the search, because a copy below the search folder may still be
    // acceptable.
    if (files().attributesOfItemAtPath(*decoded, true)) {
        if (std::string real = confinedRealPath(*decoded, roots, identity); !real.empty()) {
            myNSLog("Inside HVK_FileManager->[doResolveOriginalPath]... origItemPathString Exists AS IS...");
            return real;
        }
        myNSLog("doResolveOriginalPath refused a path outside the picture folders: [" + *decoded + "]");
    }
    if (!searchFolder)
        return std::nullopt;
    if (!isFolder(*searchFolder)) {
        myNSLog("NOT Valid Path to search into: [" + *searchFolder + "]");
        if (!files().attributesOfItemAtPath(*searchFolder, true))
            myNSLog("inPath does NOT Exist = [" + *searchFolder + "] ???");
        return std::nullopt;
    }
    std::vector<std::string> components;
    for (const auto& part : fs::path(*decoded))
        components.push_back(part.string());
    std::string candidate = *decoded;
    // With "/vol/a/b.jpg" and search folder "/s", the path itself is tried first, then
    // "/s/vol/a/b.jpg" and "/s/a/b.jpg"; the loop ends once the file name alone is left. The first
    // erase drops the leading "/", which matters because appending an absolute part to an fs::path
    // would replace the search folder. Components such as ".." may remain, and are judged by where
    // the candidate really leads.
    while (components.size() > 1) {
        myNSLog("Searching: [" + candidate + "]");
        bool directory = false;
        if (files().fileExistsAtPath(candidate, &directory) && !directory) {
            if (std::string real = confinedRealPath(candidate, roots, identity); !real.empty()) {
                myNSLog("FOUND ITEM at: [" + candidate + "]");
                myNSLog("doResolveOriginalPath FOUND the item at Path: [" + real + "]");
                return real;
            }
            myNSLog("doResolveOriginalPath refused a path outside the picture folders: [" + candidate + "]");
        }
        components.erase(components.begin());
        fs::path next = *searchFolder;
        for (const std::string& part : components)
            next /= part;
        candidate = next.string();
    }
    myNSLog("doResolveOriginalPath FAILED to Find the item at Path: [" + *decoded + "]");
    return std::nullopt;
}

} // namespace

// The search folder serves both as the place to search and as one of the permitted roots.
std::optional<std::string> HVK_FileManager::doResolveOriginalPath(const std::string& recordedPath,
                                                                  const std::optional<std::string>& searchFolder,
                                                                  std::optional<posix::FileIdentity>* identity) {
    return resolveOriginalBelow(recordedPath, searchFolder, confinementRoots(searchFolder), identity);
}

std::optional<std::string>
HVK_FileManager::doResolveOriginalPath(const std::string& recordedPath,
                                       const std::optional<std::vector<std::string>>& folders,
                                       std::optional<posix::FileIdentity>* identity) {
    // No list at all still allows the recorded path as it stands, whereas an empty list below
    // finds nothing. The optional's type is spelled out since std::nullopt would fit both
    // overloads.
    if (!folders)
        return doResolveOriginalPath(recordedPath, std::optional<std::string>(), identity);
    if (folders->empty()) {
        myNSLog("Inside HVK_FileManager->[doResolveOriginalPath] ...  inArrayOfPaths is NOT nil - but NO contents...");
        return std::nullopt;
    }
    // The folders given are roots; the sub-folders found inside the first one are searched, never roots.
    std::vector<std::string> roots = confinementRoots(std::nullopt);
    roots.insert(roots.end(), folders->begin(), folders->end());
    std::vector<std::string> searchList = *folders;
    std::error_code ec;
    std::vector<std::string> subfolders;
    // Just the first folder is expanded, and by one level. If it cannot be read, the search goes
    // on with the folders that were given.
    for (fs::directory_iterator it((*folders)[0], ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string path = it->path().string();
        if (isFolder(path) && !isInvisibleFileAtPath2(path))
            subfolders.push_back(path);
    }
    // Directory order is unspecified and the first hit wins, so sorting keeps the choice between
    // equal names in several sub-folders stable. The given folders come before these.
    std::sort(subfolders.begin(), subfolders.end());
    searchList.insert(searchList.end(), subfolders.begin(), subfolders.end());
    // The index was a signed 16-bit number: entries past the 32,767th are not examined.
    if (searchList.size() > 32767)
        searchList.resize(32767);
    myNSLog("The SubArrays we Need to Search Thru has [" + std::to_string(searchList.size()) + "] items");
    for (const std::string& folder : searchList) {
        if (auto found = resolveOriginalBelow(recordedPath, std::optional<std::string>(folder), roots, identity)) {
            myNSLog("FOUND an ITEM... [" + *found + "]");
            myNSLog("Done with Loop...........");
            return found;
        }
    }
    myNSLog("Done with Loop...........");
    return std::nullopt;
}

// Deletes old pictures from the mirror folder, leaving folders for deleteFolderIfEmpty. The early
// returns all come before the window is made, so the single close at the end is enough.
void deleteOldOldPhotosAndFolderIfEmptyWorks() {
    if (!Preferences::getPrefUseDoDeleteOldPhotos()) {
        myNSLog("deleteOldOldPhotosAndFolderIfEmpty -> preference is turned off...");
        return;
    }
    int days = 30;
    if (auto stored = Preferences::getPrefDaysOldBeforeDeleting()) {
        days = static_cast<short>(static_cast<long long>(*stored));
    } else {
        myNSLog("deleteOldOldPhotosAndFolderIfEmpty => getPrefDaysOldBeforeDeleting returned nil???");
        myNSLog("deleteOldOldPhotosAndFolderIfEmpty => Reverting to Default value of [30] days...");
    }
    double cutOff = double(std::time(nullptr)) - double(days) * 60 * 60 * 24;
    myNSLog("Looking For Images that are EARLIER than: [" + FormatLocalDate(cutOff) + "]");
    auto mirror = Preferences::getLocalMasterMirrorSiteFolder();
    bool directory = false;
    if (!mirror || !files().fileExistsAtPath(*mirror, &directory)) {
        myNSLog("testDirectory=> source item FOLDER does NOT exist: " + mirror.value_or("") + "\n");
        return;
    }
    if (!directory) {
        myNSLog("testDirectory=> source item is NOT a Folder: " + *mirror + "\n");
        return;
    }
    cocoa::SleepForTimeInterval(4);
    const std::string title = "Deleting the OLD Photos (older than " + std::to_string(days) + " days)...";
    myNSLog(title);
    // There may be no window; the deletion then runs the same, with messages going to the log
    // alone.
    std::unique_ptr<maintenanceWindowController> window = MakeMaintenanceWindow(title);
    auto line2 = [&window](const std::string& text) {
        if (window)
            window->ibUpdateLine2TextField(text, false);
    };
    for (const std::string& relative : files().subpathsAtPath(*mirror)) {
        std::string path = join(*mirror, relative);
        auto attributes = files().attributesOfItemAtPath(path, false);
        if (!attributes) {
            myNSLog("testDirectory=> curItem does NOT exist: " + relative + "\n");
            continue;
        }
        if (attributes->isDirectory)
            continue;
        // Files that do not read as images stay, however old they are, and so does an image whose
        // creation date cannot be found.
        if (IsValidImageObject(path)) {
            auto date = GetAndUpdateFileCreationDate(path, false);
            if (date && *date < cutOff) {
                line2("Deleting: " + relative);
                myNSLog("Deleting: " + relative);
                files().removeItemAtPath(path);
            }
        } else {
            myNSLog("itemName is NOT an Image File: [" + relative + "]\n");
            // rfind with position 0 looks at the first character only, so this is true for names
            // that do not begin with a dot; dot files are logged but not shown in the window.
            if (fs::path(relative).filename().string().rfind('.', 0) != 0)
                line2("Skipping: " + relative);
        }
    }
    if (window)
        window->close();
}

// Both steps run one after the other on the calling thread. The pictures must go first, so that
// folders emptied by that step are found empty by the second. Since keepImmediateChildren is
// false, first-level folders of the mirror may be removed too.
void doSetupDeleteOldPhotosThread() {
    if (!Preferences::getPrefUseDoDeleteOldPhotos())
        return;
    myNSLog("doSetupDeleteOldPhotosThread - Started...");
    deleteOldOldPhotosAndFolderIfEmptyWorks();
    if (auto mirror = Preferences::getLocalMasterMirrorSiteFolder())
        HVK_FileManager::deleteFolderIfEmpty(*mirror, false);
    myNSLog("doSetupDeleteOldPhotosThread - Done...");
}
