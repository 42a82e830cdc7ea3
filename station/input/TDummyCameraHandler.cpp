// The hot-folder and memory-card handler: the poll, the scan of the watched folder, the copy into the sitting
// folder and the clean-up of the hot folder.
#include "station/input/TDummyCameraHandler.h"

#include "foundation/FileCopying.h"
#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/NamingSettings.h"
#include "foundation/ShellCalls.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "foundation/Volumes.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/fsevents/FSEventStream.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/TFile.h"
#include "platform/posix/AtomicFile.h"
#include "platform/posix/DurableFiles.h"
#include "platform/posix/NoFollowFile.h"
#include "prefs/InputPrefs.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/CardSearch.h"
#include "station/input/ImageListChanges.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/InputProgress.h"
#include "station/input/TStartSittingHandler.h"
#include "station/picturefiles/ValidInputFiles.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr UInt32 kSecondsFrom1904To1970 = 2082844800u;
// Retries of one scan when an item vanished between the count and its read.
constexpr int kMaxVanishedRetries = 5;
constexpr UInt32 kRetryWaitTicks = 60;
constexpr SInt16 kHotFolderStatusIcon = 1217;
// The progress windows of the card scan and of the copy at sitting start.
constexpr SInt16 kCardScanProgressView = 9016;
constexpr SInt16 kCopyingFilesProgressView = 9003;
// Pictures larger than this are not read whole into memory for the copy.
constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t(1) << 30;

std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

FSSpec SpecOfItem(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name) {
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    const UInt8 length = std::min<UInt8>(name[0], 63);
    std::memcpy(spec.name + 1, name + 1, length);
    spec.name[0] = length;
    return spec;
}

using FileFacts = posix::RegularFileFacts;

// The facts of a regular file at the path; none for anything else, a link to a file included: the hot folder takes
// no link's target.
std::optional<FileFacts> FactsOf(const fs::path& path) {
    return posix::FactsOfRegularFile(path);
}

// The bytes of the regular file at the path, never following a link nor waiting on what was put there since.
bool ReadWhole(const fs::path& path, std::vector<UInt8>& bytes) {
    return posix::ReadRegularFileNoFollow(path, kMaxPictureBytes, bytes);
}

// Whether the bytes are a picture the imaging layer reads to its end, so a file cut short or damaged is found
// before it is taken: checked as cheaply as its reader allows (a JPEG's every segment decoded at an eighth of each
// side, no picture kept).
bool IsWholePicture(const std::vector<UInt8>& bytes, const fs::path& name) {
    return imaging::CheckImageData(bytes.data(), bytes.size(), {}, name) == noErr;
}

bool IsCameraRawName(const CStr255_AC& name) {
    const std::string upper = UpperText(name.ToString());
    for (const char* raw : {".CRW", ".CR2", ".NEF"})
        if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, raw) == 0)
            return true;
    return false;
}

// The intake journal: one line per copy, "<original name>\t<size>\t<modification in ns>\t<copy name>", each made
// durable before its copy gets its final name. A line cut short by a stop is ignored.
std::string JournalKey(const std::string& name, const FileFacts& facts) {
    return name + "\t" + std::to_string(facts.size) + "\t" + std::to_string(facts.modifiedNanos);
}

std::map<std::string, std::string> ReadJournal(const fs::path& file) {
    std::map<std::string, std::string> entries;
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        const std::size_t tab = line.rfind('\t');
        if (tab != std::string::npos && tab > 0)
            entries[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return entries;
}

bool AppendJournal(const fs::path& file, const std::string& line) {
    return posix::AppendDurably(file, line.data(), line.size(), 0644);
}

// Whether both files are there with the same bytes: an original is deleted only when its copy checks out.
bool SameBytes(const FSSpec& original, const FSSpec& copy) {
    const std::optional<fs::path> a = files::SpecPath(original);
    const std::optional<fs::path> b = files::SpecPath(copy);
    if (!a || !b)
        return false;
    const std::optional<FileFacts> factsA = FactsOf(*a);
    const std::optional<FileFacts> factsB = FactsOf(*b);
    if (!factsA || !factsB || factsA->size != factsB->size)
        return false;
    std::ifstream inA(*a, std::ios::binary);
    std::ifstream inB(*b, std::ios::binary);
    std::vector<char> bufferA(1 << 16);
    std::vector<char> bufferB(1 << 16);
    std::uintmax_t compared = 0;
    while (inA && inB) {
        inA.read(bufferA.data(), std::streamsize(bufferA.size()));
        inB.read(bufferB.data(), std::streamsize(bufferB.size()));
        const std::streamsize got = inA.gcount();
        if (got != inB.gcount() || std::memcmp(bufferA.data(), bufferB.data(), std::size_t(got)) != 0)
            return false;
        compared += std::uintmax_t(got);
        if (got == 0)
            break;
    }
    return compared == factsA->size;
}

} // namespace

// The record of items met

SInt32 TFileList::GetFilePosition(TFile* file) const {
    if (file == nullptr)
        return -1;
    FSSpec wanted;
    file->GetFileSpec(wanted);
    for (ArrayIndex_AC i = 1; i <= GetSize(); ++i) {
        FSSpec spec;
        FileAt(i)->GetFileSpec(spec);
        if (spec.parID == wanted.parID && pstrcomp3(spec.name, wanted.name) == 0)
            return SInt32(i);
    }
    return -1;
}

// Free functions

OSErr GetPermission(SInt16 fileRef, SInt16* permission) {
    if (permission == nullptr)
        return paramErr;
    FCBPBRec pb{};
    pb.ioRefNum = fileRef;
    if (const OSErr err = PBGetFCBInfoSync(&pb); err != noErr)
        return err;
    if ((pb.ioFCBFlags & kioFCBSharedWriteMask) != 0)
        *permission = 4;
    else if ((pb.ioFCBFlags & kioFCBWriteMask) != 0)
        *permission = 3;
    else
        *permission = 1;
    return noErr;
}

OSErr GetFolderModificationDate(UInt32& date, const FSSpec* location) {
    date = 0;
    if (location == nullptr)
        return paramErr;
    const std::optional<fs::path> folder = files::FolderPath(location->vRefNum, location->parID);
    if (!folder || !files::IsFolderPath(*folder))
        return dirNFErr;
    const std::optional<files::FileDates> dates = files::GetFileDates(*folder);
    if (!dates)
        return dirNFErr;
    date = UInt32(std::int64_t(dates->modification) + kSecondsFrom1904To1970);
    return noErr;
}

bool isCanonCameraTempFile(const CStr255_AC& name) {
    const std::string upper = UpperText(name.ToString());
    return upper.find("TMP") != std::string::npos || upper.find("TEMP") != std::string::npos;
}

// The handler

TDummyCameraHandler::TDummyCameraHandler() {
    IDummyCameraHandler();
}

TDummyCameraHandler::~TDummyCameraHandler() {
    if (fWatcher)
        fWatcher->stop();
    fWatcher.reset();
    ClearDummyFileList();
}

void TDummyCameraHandler::IDummyCameraHandler() {
    fFolderModDate = 0;
    fValidityCheck = true;
    fDeferralCount = 0;
    fForcedScan = false;
    fDummyFileList = std::make_unique<TFileList>();
    fChangeCount = std::make_shared<std::atomic<UInt32>>(0);
}

void TDummyCameraHandler::ClearDummyFileList() {
    if (!fDummyFileList)
        return;
    for (void* entry : *fDummyFileList)
        delete static_cast<TFile*>(entry);
    fDummyFileList->DeleteAll();
    fCopiedOriginals.clear();
}

bool TDummyCameraHandler::IsValidImageFile(TFile* file) {
    if (file == nullptr)
        return false;
    if (file->GetFileType() == FOUR_CHAR_CODE("TEXT") && file->GetFileCreator() == FOUR_CHAR_CODE("HVKz"))
        return false;
    const CStr255_AC name = file->GetName();
    return name.Length() > 3 && isValidFileForHere(name);
}

void TDummyCameraHandler::WatchHotFolder() {
    const std::optional<fs::path> folder = files::FolderPath(fHotFolderSpec.vRefNum, fHotFolderSpec.parID);
    if (!folder || folder->string() == fWatchedPath)
        return;
    if (fWatcher) {
        fWatcher->stop();
        fWatcher.reset();
    }
    fWatchedPath = folder->string();
    // The watcher's thread only counts; the poll on the main thread reads the count.
    std::shared_ptr<std::atomic<UInt32>> count = fChangeCount;
    auto watcher = std::make_unique<fsevents::FSEventStream>(
        *folder, 0.05, [count](const std::vector<fsevents::FSEvent>&) { count->fetch_add(1); });
    std::string error;
    if (!watcher->start(&error)) {
        // Without the watcher the folder's date alone tells of new items, as on any poll.
        std::fprintf(stderr, "The hot folder %s is not watched: %s\n", fWatchedPath.c_str(), error.c_str());
        return;
    }
    watcher->runOnThreadOfItsOwn();
    fWatcher = std::move(watcher);
}

// Polling

OSErr TDummyCameraHandler::ReadFolderDate(UInt32& date) {
    return GetFolderModificationDate(date, &fHotFolderSpec);
}

bool TDummyCameraHandler::Check4NewFilesOnly() {
    UInt32 date = 0;
    if (ReadFolderDate(date) != noErr) {
        SetInputPollingFlag(false);
        if (InputHandlerSettings().cardInput)
            fFileList->Changed(kCardUnmounted, nullptr);
        else if (InputHandlerSettings().sourceIsHotFolder)
            DisplayNormalMessage("Hot Folder no longer exists");
        return false;
    }
    WatchHotFolder();
    const UInt32 changes = fChangeCount->load();
    if (date == fFolderModDate && changes == fChangeCountSeen)
        return false;
    fFolderModDate = date;
    fChangeCountSeen = changes;
    return true;
}

bool TDummyCameraHandler::Check4NewFiles() {
    const tInputHandlerSettings& settings = InputHandlerSettings();
    if (settings.sittingMode == 5 && !settings.sourceIsHotFolder)
        return false;
    UInt32 date = 0;
    if (ReadFolderDate(date) != noErr) {
        SetInputPollingFlag(false);
        if (settings.cardInput) {
            // A card that cannot be read is gone or failing: its files are only forgotten, never deleted, since
            // nothing says they were copied.
            ClearDummyFileList();
            fFileList->Changed(kCardUnmounted, nullptr);
        } else if (settings.sourceIsHotFolder) {
            DisplayNormalMessage("Hot Folder no longer exists");
        } else {
            fFileList->Changed(kCardUnmounted, nullptr);
        }
        return false;
    }
    WatchHotFolder();
    const UInt32 changes = fChangeCount->load();
    if (date != fFolderModDate || changes != fChangeCountSeen) {
        StopIdle();
        fFolderModDate = date;
        fChangeCountSeen = changes;
        SInt16 result = 0;
        if (settings.cardInput) {
            InputProgress shown(-1, kCardScanProgressView, CStr255_AC("Getting Files\xC9"));
            const FSSpec watched = fHotFolderSpec;
            AddAllFilesInSubFoldersToList(watched);
            fHotFolderSpec = watched;
            result = GetNumberOfFiles();
        } else {
            result = AddFilesToList3(true, false, false);
        }
        if (const auto& set = GetInputHandlerCalls().setIdleFrequency)
            set(GetIdleFreq());
        if (result > 0) {
            fFileList->Changed(kAcquiringImage, nullptr);
            fFileList->Changed(kImageAdded, fFileList->Last());
            fFileList->Changed(kNewImageSaved, fFileList->Last());
            if (const auto& count = GetInputHandlerCalls().addToPrintCount)
                count(1, 8, 0, 0);
            if (settings.copyIntoSittingFolder && settings.sourceIsHotFolder && settings.deleteAfterCopy)
                DeleteCopiedOriginals();
        }
        if (settings.cardInput)
            if (const auto& release = GetInputHandlerCalls().releaseCard)
                release();
    } else if (settings.copyIntoSittingFolder && settings.sourceIsHotFolder && settings.trimHotFolder &&
               SInt32(fDummyFileList->GetSize()) > kTrimAboveCount) {
        DeleteAllandRestartSitting();
    }
    return false;
}

void TDummyCameraHandler::DeleteCopiedOriginals(SInt32 keepLast) {
    const SInt32 last = SInt32(fDummyFileList->GetSize()) - std::max<SInt32>(keepLast, 0);
    for (SInt32 i = last; i >= 1; --i) {
        TFile* file = fDummyFileList->FileAt(ArrayIndex_AC(i));
        const auto copied = fCopiedOriginals.find(file);
        if (copied == fCopiedOriginals.end())
            continue;
        FSSpec original;
        file->GetFileSpec(original);
        if (!SameBytes(original, copied->second)) {
            // The copy is gone or differs (a disk that filled, a hand in the sitting folder): the original stays,
            // and is no longer counted as copied.
            std::fprintf(stderr, "The hot folder's %s is kept: its copy in the sitting is not whole.\n",
                         file->GetName().ToString().c_str());
            fCopiedOriginals.erase(copied);
            continue;
        }
        file->DeleteFile();
        fCopiedOriginals.erase(copied);
        fDummyFileList->AtDelete(ArrayIndex_AC(i));
        delete file;
    }
}

TDummyCameraHandler::FileState TDummyCameraHandler::LookAtFile(TFile* file) {
    FSSpec spec;
    file->GetFileSpec(spec);
    const std::optional<fs::path> path = files::SpecPath(spec);
    const std::optional<FileFacts> facts = path ? FactsOf(*path) : std::nullopt;
    const UInt32 now = TickCount();
    if (!facts && path && posix::IsSpecialFile(*path)) {
        // A link, FIFO or socket never becomes a picture: skipped, said once, and the rest of the folder taken.
        Look& look = fLooks[path->string()];
        if (!look.reported) {
            look = Look{0, -1, now, true};
            DisplayNormalMessage(CStr255_AC("Not a picture file (a link, FIFO or socket), skipped: "), spec.name);
        }
        return FileState::reported;
    }
    if (!facts)
        return FileState::beingWritten;
    const FileFacts known = *facts;
    const std::string key = path->string();
    auto found = fLooks.find(key);
    if (found == fLooks.end() || found->second.size != known.size || found->second.modified != known.modifiedNanos) {
        Look look{known.size, known.modifiedNanos, now, false};
        // A file last changed more than the settling time ago (by the system's clock) was written before it was
        // first looked at; any other is given the settling time from now.
        const auto wall = std::chrono::system_clock::now().time_since_epoch();
        const std::int64_t ageNanos =
            std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count() - known.modifiedNanos;
        const bool settled = found == fLooks.end() && ageNanos >= std::int64_t(kFileSettleTicks) * 1000000000 / 60;
        if (settled)
            look.since = now - kFileSettleTicks;
        fLooks[key] = look;
        if (!settled && !StillOverAShortLook(file, *path, known.size, known.modifiedNanos))
            return FileState::beingWritten;
        found = fLooks.find(key);
        // Unchanged over the short look: the writer is done with it. A picture is still taken only when it
        // reads whole, below; what stays not whole waits on as one written slowly does.
        found->second.since = now - kFileSettleTicks;
    }
    Look& look = found->second;
    if (now - look.since < kFileSettleTicks)
        return FileState::beingWritten;
    if (look.reported)
        return FileState::reported;
    // Names that are no pictures are recorded without being read; camera raw files, which the imaging layer does
    // not decode, are taken once they stand still.
    if (!IsValidImageFile(file) || IsCameraRawName(file->GetName()))
        return FileState::ready;
    std::vector<UInt8> bytes;
    if (ReadWhole(*path, bytes) && bytes.size() == known.size && IsWholePicture(bytes, *path))
        return FileState::ready;
    if (now - look.since < kIncompleteGiveUpTicks)
        return FileState::notWhole;
    look.reported = true;
    ReportIncomplete(file);
    return FileState::reported;
}

bool TDummyCameraHandler::StillOverAShortLook(TFile* file, const fs::path& path, std::uintmax_t size,
                                              std::int64_t modified) {
    // A file the imaging layer cannot check whole (a name that is no picture, a camera raw file) waits the whole
    // settling time: its size standing still is all that tells it is written.
    if (!IsValidImageFile(file) || IsCameraRawName(file->GetName()))
        return false;
    // Real time: the writer is another program.
    std::this_thread::sleep_for(std::chrono::milliseconds(kShortLookMilliseconds));
    const std::optional<FileFacts> again = FactsOf(path);
    return again && again->size == size && again->modifiedNanos == modified;
}

void TDummyCameraHandler::ReportIncomplete(TFile* file) {
    std::fprintf(stderr, "CImageFile(FSRef *fileFSRef) CGImageSourceCreateImageAtIndex returned NIL???\n");
    FSSpec spec;
    file->GetFileSpec(spec);
    DisplayNormalMessage(reinterpret_cast<ConstStr255Param>("\033Unable to open image file: "), spec.name);
}

void TDummyCameraHandler::CountItems(SInt16 vRefNum, SInt32 dirID, SInt32& itemCount, SInt32& recordedHere) {
    itemCount = 0;
    {
        Str255 name;
        CInfoPBRec pb{};
        while (myPBGetCatInfoSyncIndex(vRefNum, dirID, SInt16(itemCount + 1), name, &pb) == noErr && itemCount < 0x7FFF)
            ++itemCount;
    }
    // An item recorded under a name it no longer has (a camera program's temporary file renamed into place, or a
    // file taken away) would keep the counts equal, and the picture under its new name would never be looked at.
    ForgetVanishedItems(vRefNum, dirID);
    // The record holds the items of every folder scanned (a card's sub-folders too); the counts that decide where
    // to start and when to stop are this folder's, or a card scan would stop short in its second folder.
    recordedHere = 0;
    for (void* entry : *fDummyFileList) {
        FSSpec spec;
        static_cast<TFile*>(entry)->GetFileSpec(spec);
        recordedHere += spec.parID == dirID && spec.vRefNum == vRefNum;
    }
}

SInt16 TDummyCameraHandler::AddFilesToList3(bool add, bool progress, bool rescan) {
    // The window itself is the caller's: it starts and stops it around the scan.
    TMyProgressIndicator* shown = progress ? gProgressIndicator : nullptr;
    const tInputHandlerSettings& settings = InputHandlerSettings();
    const SInt16 vRefNum = fHotFolderSpec.vRefNum;
    const SInt32 dirID = fHotFolderSpec.parID;
    const std::optional<fs::path> folder = files::FolderPath(vRefNum, dirID);
    if (!folder || !files::IsFolderPath(*folder)) {
        SetInputPollingFlag(false);
        checkFileError(dirNFErr);
        return 0;
    }
    SInt32 itemCount = 0;
    SInt32 recordedHere = 0;
    CountItems(vRefNum, dirID, itemCount, recordedHere);
    const SInt32 difference = rescan ? itemCount : itemCount - recordedHere;
    if (difference == 0 && !fForcedScan) {
        InvalidateFolderModDate(true);
        return 0;
    }
    if (settings.sourceIsHotFolder && settings.takeDelaySeconds > 0) {
        fFileList->Changed(kCameraUpdatingFile, nullptr);
        Delay(UInt32(60 * settings.takeDelaySeconds), nullptr);
        fFileList->Changed(kShowStatusText, nullptr);
    }

    bool anotherLook = false;
    int retries = 0;
    SInt16 added = 0;
    const SInt32 step = difference > 1 ? 1 : -1;
    for (SInt32 index = step > 0 ? 1 : itemCount; index >= 1 && index <= itemCount; index += step) {
        Str255 name;
        CInfoPBRec pb{};
        const OSErr err = myPBGetCatInfoSyncIndex(vRefNum, dirID, SInt16(index), name, &pb);
        if (err == fnfErr) {
            // The item went between the count and the read: look at the folder again and retry the index.
            if (++retries > kMaxVanishedRetries)
                break;
            Str255 first;
            CInfoPBRec again{};
            myPBGetCatInfoSyncIndex(vRefNum, dirID, 1, first, &again);
            anotherLook = true;
            Delay(kRetryWaitTicks, nullptr);
            index -= step;
            continue;
        }
        if (err != noErr) {
            anotherLook = true;
            continue;
        }
        const FSSpec spec = SpecOfItem(vRefNum, dirID, name);
        auto* file = new TFile(spec);
        const bool recorded = fDummyFileList->CheckIfFileExistsInList(file);
        // An item recorded before is never recorded or taken again, also in a rescan (which only walks every
        // index): a card poll walks the card's folders anew, and a picture met again would be copied again and
        // move the sitting's counter on.
        if (recorded) {
            delete file;
        } else if ((pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0) {
            RecordHere(file, recordedHere);
        } else if (isCanonCameraTempFile(file->GetName()) || myFSSpecIsTempFSSpec(pb.hFileInfo.ioFlFndrInfo)) {
            delete file;
            anotherLook = true;
        } else if ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0) {
            if (file->GetName().ToString() == ".DS_Store") {
                FSpDelete(&spec);
                delete file;
            } else {
                RecordHere(file, recordedHere);
            }
        } else if ((pb.hFileInfo.ioFlAttrib & kioFlAttribFileOpenMask) != 0) {
            delete file;
            anotherLook = true;
        } else {
            if (shown != nullptr && shown->WasCancelled()) {
                delete file;
                break;
            }
            ShellRedrawAllWindows();
            file->SetFileType(pb.hFileInfo.ioFlFndrInfo.fdType);
            file->SetFileCreator(pb.hFileInfo.ioFlFndrInfo.fdCreator);
            const FileState state = LookAtFile(file);
            if (state == FileState::beingWritten) {
                // Still being written: the next poll looks again, from the start.
                delete file;
                fFolderModDate = 0;
                break;
            }
            if (state != FileState::ready) {
                // Not whole yet (looked at again on the next poll) or given up and reported: the rest goes on.
                anotherLook = anotherLook || state == FileState::notWhole;
                delete file;
                continue;
            }
            fDeferralCount = 0;
            RecordHere(file, recordedHere);
            if (add && !TakePicture(file, added, shown))
                anotherLook = true;
            if (shown != nullptr) {
                shown->SetValue1(GetNumberOfFiles());
                shown->Continue(0);
            }
        }
        if (!settings.scanWholeFolder && !rescan && recordedHere == itemCount)
            break;
    }
    if (anotherLook)
        InvalidateFolderModDate(true);
    return added;
}

void TDummyCameraHandler::RecordHere(TFile* file, SInt32& recordedHere) {
    fDummyFileList->InsertLast(file);
    ++recordedHere;
}

bool TDummyCameraHandler::TakePicture(TFile* file, SInt16& added, TMyProgressIndicator* shown) {
    TFile* picture = nullptr;
    bool copied = false;
    if (InputHandlerSettings().copyIntoSittingFolder) {
        FSSpec copy{};
        if (IsValidImageFile(file) && !isCanonCameraTempFile(file->GetName()) &&
            SaveCopyInSittingFolder(file, copy) == noErr) {
            picture = new TFile(copy);
            fSavedFiles.push_back(copy);
            copied = true;
            if (shown != nullptr)
                shown->SetFileName(picture->GetName());
        } else if (file->GetFileType() == FOUR_CHAR_CODE("appl") || file->GetFileType() == FOUR_CHAR_CODE("APPL")) {
            DisplayNormalMessage("You pointed to a folder that contains an application!!!");
        }
    } else {
        picture = static_cast<TFile*>(file->Clone());
    }
    if (picture == nullptr)
        return true;
    if (!AddFileToList(picture))
        return false;
    ++added;
    ++fCopiedCount;
    if (shown != nullptr)
        shown->SetValue2(fCopiedCount);
    if (copied) {
        FSSpec copy;
        picture->GetFileSpec(copy);
        fCopiedOriginals[file] = copy;
    }
    return true;
}

SInt16 TDummyCameraHandler::AddFilesToList4(bool add, bool progress, [[maybe_unused]] bool rescan) {
    TMyProgressIndicator* shown = progress ? gProgressIndicator : nullptr;
    const SInt16 vRefNum = fHotFolderSpec.vRefNum;
    const SInt32 dirID = fHotFolderSpec.parID;
    // The folder's visible files in the order of their names.
    std::vector<TFile*> sorted;
    for (SInt16 index = 1;; ++index) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, index, name, &pb) != noErr)
            break;
        if ((pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0 ||
            (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0)
            continue;
        auto* file = new TFile(SpecOfItem(vRefNum, dirID, name));
        file->SetFileType(pb.hFileInfo.ioFlFndrInfo.fdType);
        file->SetFileCreator(pb.hFileInfo.ioFlFndrInfo.fdCreator);
        sorted.push_back(file);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](TFile* a, TFile* b) { return pstrcomp3(a->GetName(), b->GetName()) < 0; });
    const std::size_t recorded = fDummyFileList->GetSize();
    const std::size_t newCount = sorted.size() > recorded ? sorted.size() - recorded : 0;
    const std::size_t from = newCount > 1 ? recorded : sorted.empty() ? 0 : sorted.size() - 1;
    SInt16 added = 0;
    bool anotherLook = false;
    for (std::size_t i = from; i < sorted.size(); ++i) {
        TFile* file = sorted[i];
        sorted[i] = nullptr;
        if (fDummyFileList->CheckIfFileExistsInList(file)) {
            delete file;
            continue;
        }
        if (shown != nullptr) {
            if (shown->WasCancelled()) {
                delete file;
                break;
            }
            shown->SetFileName(file->GetName());
        }
        ShellRedrawAllWindows();
        if (fValidityCheck && !IsValidImageFile(file) && fDeferralCount <= 1) {
            delete file;
            fFolderModDate = 0;
            ++fDeferralCount;
            added = 0;
            break;
        }
        const FileState state = LookAtFile(file);
        if (state == FileState::beingWritten) {
            delete file;
            fFolderModDate = 0;
            break;
        }
        if (state != FileState::ready) {
            anotherLook = anotherLook || state == FileState::notWhole;
            delete file;
            continue;
        }
        fDeferralCount = 0;
        fDummyFileList->InsertLast(file);
        if (add && !TakePicture(file, added, shown)) {
            SysBeep(1);
            anotherLook = true;
        }
        if (shown != nullptr) {
            shown->SetValue1(GetNumberOfFiles());
            shown->Continue(0);
        }
    }
    for (TFile* file : sorted)
        delete file;
    if (anotherLook)
        InvalidateFolderModDate(true);
    return added;
}

SInt16 TDummyCameraHandler::AddAllFilesInSubFoldersToList(const FSSpec& folder) {
    const std::optional<fs::path> path = files::FolderPath(folder.vRefNum, folder.parID);
    if (!path)
        return 0;
    for (SInt16 index = 1;; ++index) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folder.vRefNum, folder.parID, index, name, &pb) != noErr)
            break;
        TMyProgressIndicator* shown = gProgressIndicator;
        if ((pb.dirInfo.ioFlAttrib & kioFlAttribDirMask) != 0 && (pb.dirInfo.ioDrUsrWds.frFlags & kIsInvisible) == 0) {
            FSSpec sub{};
            sub.vRefNum = folder.vRefNum;
            sub.parID = pb.dirInfo.ioDrDirID;
            if (shown != nullptr)
                shown->SetText2(CStr255_AC(ConstStr255Param(name)));
            fHotFolderSpec = sub;
            AddFilesToList3(true, false, true);
            if (shown != nullptr)
                shown->SetValue1(GetNumberOfFiles());
            if (AddAllFilesInSubFoldersToList(sub) == -99)
                return -99;
        }
        // After every item, folder or not.
        ShellRedrawAllWindows();
        if (shown != nullptr && shown->Continue(0))
            return -99;
    }
    return 0;
}

std::optional<fs::path> SittingWithPicturesOf(const fs::path& mainImagesFolder, const fs::path& hotFolder) {
    // The pictures of the hot folder as the journal names them.
    std::vector<std::string> waiting;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(hotFolder, error))
        if (const std::optional<FileFacts> facts = FactsOf(entry.path()))
            waiting.push_back(JournalKey(entry.path().filename().string(), *facts));
    std::optional<fs::path> newest;
    fs::file_time_type newestTime{};
    for (const auto& entry : fs::directory_iterator(mainImagesFolder, error)) {
        const fs::path journal = entry.path() / kIntakeJournalName;
        if (!entry.is_directory(error) || !fs::is_regular_file(journal, error))
            continue;
        const std::map<std::string, std::string> taken = ReadJournal(journal);
        const bool holds =
            std::any_of(waiting.begin(), waiting.end(), [&](const std::string& key) { return taken.count(key) != 0; });
        const fs::file_time_type time = fs::last_write_time(journal, error);
        if (holds && (!newest || time > newestTime)) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

OSErr TDummyCameraHandler::SaveCopyInSittingFolder(TFile* original, FSSpec& copy) {
    // The camera side's road: the sitting's naming, its duplicate rules and the operator's confirmation; the copy
    // itself is made below.
    FSSpec file;
    original->GetFileSpec(file);
    if (!TCameraHandler::SaveCopyInSittingFolder(&file))
        return ioErr;
    copy = file;
    return noErr;
}

bool TDummyCameraHandler::EarlierCopyOf(const FSSpec& source, FSSpec& copy) {
    const std::optional<fs::path> from = files::SpecPath(source);
    const std::optional<fs::path> sitting = files::FolderPath(fStartSittingSpec.vRefNum, fStartSittingSpec.parID);
    if (!from || !sitting)
        return false;
    const std::optional<FileFacts> facts = FactsOf(*from);
    if (!facts)
        return false;
    const std::map<std::string, std::string> done = ReadJournal(*sitting / kIntakeJournalName);
    const auto it = done.find(JournalKey(from->filename().string(), *facts));
    if (it == done.end())
        return false;
    // Whole under its final name: the picture's copy. A name the journal holds without a whole file there was
    // noted before its copy was made.
    const std::optional<FileFacts> made = FactsOf(*sitting / it->second);
    if (!made || made->size != facts->size)
        return false;
    // The journal holds the copy's name on disk, whose letters a Mac name may not hold: the file reference is the
    // file layer's for that file.
    return myMakeFSSpecFromPath((*sitting / it->second).c_str(), &copy) == noErr;
}

OSErr TDummyCameraHandler::CopyIntoSittingFolder(const FSSpec& source, FSSpec& destination, bool overwrite) {
    const std::optional<fs::path> from = files::SpecPath(source);
    const std::optional<fs::path> target = files::SpecPath(destination);
    if (!from || !target || !files::IsFolderPath(target->parent_path()))
        return dirNFErr;
    const std::optional<FileFacts> facts = FactsOf(*from);
    if (!facts)
        return fnfErr;
    if (!overwrite && fs::exists(*target))
        return dupFNErr;
    std::vector<UInt8> bytes;
    if (!ReadWhole(*from, bytes) || bytes.size() != facts->size)
        return ioErr;
    // The journal line is on the disk before the copy takes its name, so that a stop between the two finds the
    // copy again instead of making a second one; the copy appears under its name whole or not at all.
    const fs::path sitting = target->parent_path();
    if (!AppendJournal(sitting / kIntakeJournalName,
                       JournalKey(from->filename().string(), *facts) + "\t" + target->filename().string() + "\n"))
        return ioErr;
    posix::FileError error;
    if (!posix::WriteFileAtomically(*target, bytes.data(), bytes.size(), 0644, &error))
        return ioErr;
    posix::SyncFolder(sitting);
    return noErr;
}

void TDummyCameraHandler::ForgetVanishedItems(SInt16 vRefNum, SInt32 dirID) {
    for (ArrayIndex_AC index = fDummyFileList->GetSize(); index >= 1; --index) {
        TFile* entry = fDummyFileList->FileAt(index);
        FSSpec spec;
        entry->GetFileSpec(spec);
        if (spec.vRefNum != vRefNum || spec.parID != dirID)
            continue;
        const std::optional<fs::path> path = files::SpecPath(spec);
        if (path && files::ItemExistsAtPath(*path))
            continue;
        fCopiedOriginals.erase(entry);
        fDummyFileList->AtDelete(index);
        delete entry;
    }
}

void TDummyCameraHandler::RemoveFromOtherLists(TFile* file) {
    const SInt32 position = fDummyFileList->GetFilePosition(file);
    if (position == -1)
        return;
    TFile* entry = fDummyFileList->FileAt(ArrayIndex_AC(position));
    fCopiedOriginals.erase(entry);
    fDummyFileList->AtDelete(ArrayIndex_AC(position));
    delete entry;
    InvalidateFolderModDate(true);
}

// Sitting stages

SInt32 pathName2DirID(const CStr255_AC& path) {
    const std::optional<fs::path> root = files::FolderPath(gPCCardVRefNum, fsRtDirID);
    if (!root)
        return -1;
    fs::path folder = *root;
    std::string part;
    for (const char c : path.ToString() + ":") {
        if (c != ':' && c != '/') {
            part += c;
            continue;
        }
        // Empty parts and climbing out are not folders of the card.
        if (part == "..")
            return -1;
        if (!part.empty() && part != ".")
            folder /= part;
        part.clear();
    }
    SInt16 volume = 0;
    SInt32 id = 0;
    if (!files::IsFolderPath(folder) || !files::FolderID(folder, &volume, &id) || volume != gPCCardVRefNum)
        return -1;
    return id;
}

SInt16 TDummyCameraHandler::FindCamera() {
    const SInt16 search = myNewCheckForPCCard();
    if (search != kCardSearchFound && search != kCardSearchConfirmed)
        return -1;
    const tInputHandlerSettings& settings = InputHandlerSettings();
    const tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    FSSpec folder{};
    bool found = false;
    if (search == kCardSearchFound) {
        folder.vRefNum = gPCCardVRefNum;
        folder.parID = gPCCardDirID;
        found = true;
        if ((!settings.sourceIsHotFolder || settings.cardInput) && sitting.wholeCard != 0) {
            gPCCardDirID = 0;
        } else if (const CStr255_AC path(sitting.cardFolderPath); !path.IsEmpty()) {
            const SInt32 id = pathName2DirID(path);
            folder.parID = id != -1 ? id : sitting.cardFolderDirID;
        }
        // Folder ID 0 on a volume names the volume's root, as the File Manager reads it: the card folder ID starts
        // at 0 and a whole-card sitting resets it to 0.
        if (folder.parID == 0)
            folder.parID = fsRtDirID;
    }
    const bool exists = found && files::FolderPath(folder.vRefNum, folder.parID).has_value();
    if (sitting.askCardFolder != 0 || !exists) {
        SInt16 volume = 0;
        SInt32 id = 0;
        if (!InputChooseFolder(folder, kChooseCardFolderPrompt, volume, id))
            return -1;
        folder.vRefNum = volume;
        folder.parID = id;
    }
    SetCurrentFile(folder);
    SetHotFolderFSSpec(folder);
    return 0;
}

SInt16 TDummyCameraHandler::ProcessFunction6() {
    tInputHandlerSettings& settings = InputHandlerSettings();
    if (settings.schoolPhotography || settings.onlyNewPictures)
        return 0;
    // The pictures already there are not new: the marking of new pictures is off for them, in the input record
    // that the settings are read from as well as in the settings themselves.
    tInputPrefs& input = *getMyInputPrefs();
    const SInt16 markPref = input.autoMark;
    const bool mark = settings.markNewImages;
    input.autoMark = 0;
    settings.markNewImages = false;
    PutFilesInList(fStartSittingSpec.vRefNum, fStartSittingSpec.parID, false);
    input.autoMark = markPref;
    settings.markNewImages = mark;
    return 0;
}

SInt16 TDummyCameraHandler::ProcessFunction8() {
    const tInputHandlerSettings& settings = InputHandlerSettings();
    const std::optional<fs::path> folder = files::FolderPath(fHotFolderSpec.vRefNum, fHotFolderSpec.parID);
    bool holdsFiles = false;
    if (folder && files::IsFolderPath(*folder))
        for (const auto& entry : fs::directory_iterator(*folder))
            holdsFiles = holdsFiles || entry.is_regular_file();
    if (!settings.cardInput) {
        if (holdsFiles && settings.copyIntoSittingFolder && settings.sourceIsHotFolder &&
            NamingBaseName().namingMode != 6) {
            // Item 1 keeps the files. An alert that could not be shown (-1) keeps them too: files are deleted only
            // on the operator's answer or the setting.
            const SInt16 answer = settings.deleteOldAtStart ? SInt16(2) : MacAppAlert(kKeepHotFolderFilesAlert);
            if (answer > 1) {
                std::vector<std::string> names;
                for (const auto& entry : fs::directory_iterator(*folder))
                    if (entry.is_regular_file())
                        names.push_back(files::DiskNameToMacName(entry.path().filename().string()));
                for (const std::string& name : names) {
                    const FSSpec spec = SpecOfItem(fHotFolderSpec.vRefNum, fHotFolderSpec.parID, CStr255_AC(name));
                    FSpDelete(&spec);
                }
                holdsFiles = false;
            }
        }
        if (!settings.schoolPhotography || !holdsFiles) {
            InvalidateFolderModDate(false);
            return 0;
        }
    }
    // Files present at the start are not taken.
    UInt32 date = 0;
    if (ReadFolderDate(date) == noErr)
        fFolderModDate = date;
    return 0;
}

SInt16 TDummyCameraHandler::ProcessFunction7() {
    const tInputHandlerSettings& settings = InputHandlerSettings();
    if (settings.schoolPhotography && settings.sourceIsHotFolder)
        return 0;
    fValidityCheck = false;
    if (settings.cardInput || (settings.scanWholeFolder && !settings.sourceIsHotFolder)) {
        fCopiedCount = 0;
        InputProgress shown(-1, kCardScanProgressView, CStr255_AC("Getting Files\xC9"));
        fForcedScan = true;
        const FSSpec watched = fHotFolderSpec;
        AddAllFilesInSubFoldersToList(watched);
        fHotFolderSpec = watched;
        fForcedScan = false;
        shown.SetDeterminate();
        shown.SetText1(getFolderName(watched));
        AddFilesToList3(true, true, true);
    } else {
        SInt32 count = 0;
        if (const std::optional<fs::path> folder = files::FolderPath(fHotFolderSpec.vRefNum, fHotFolderSpec.parID))
            for (const auto& entry : fs::directory_iterator(*folder))
                count += entry.is_regular_file() && entry.path().filename().string().front() != '.';
        InputProgress shown(count, kCopyingFilesProgressView, CStr255_AC("Copying Files"));
        ShellRedrawAllWindows();
        if (count <= kSortedScanAboveCount)
            AddFilesToList3(true, true, true);
        else
            AddFilesToList4(true, true, true);
    }
    if (settings.sittingMode == 5 && !settings.sourceIsHotFolder) {
        const SInt16 result = BarcodeUnitCopy();
        if (result != 0) {
            fValidityCheck = true;
            return result;
        }
    }
    if (settings.sourceIsHotFolder && settings.cardInput)
        if (const auto& release = GetInputHandlerCalls().releaseCard)
            release();
    fValidityCheck = true;
    return 0;
}

namespace {

// The barcode unit's temporary folder in the application folder, made when missing.
bool BarcodeTemporaryFolder(FSSpec& folder) {
    const FSSpec application = StationApplicationFolder();
    return createNewFolder(CStr255_AC(kBarcodeTemporaryFolderName), application.vRefNum, application.parID, &folder) ==
               noErr &&
           folder.parID != 0 && folder.parID != -1;
}

SInt32 VisibleFilesIn(const FSSpec& folder) {
    SInt32 count = 0;
    for (SInt16 index = 1;; ++index) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folder.vRefNum, folder.parID, index, name, &pb) != noErr)
            break;
        count += IsFile(pb) && IsVisible(pb);
    }
    return count;
}

} // namespace

SInt16 TDummyCameraHandler::ProcessFunction1() {
    const tInputHandlerSettings& settings = InputHandlerSettings();
    if (settings.sittingMode != 5 || settings.sourceIsHotFolder)
        return 0;
    FSSpec temporary{};
    if (!BarcodeTemporaryFolder(temporary))
        return -1;
    deleteAllVisAndInvisFilesInFolder(temporary);
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (calls.clearBarcodeFlags)
        calls.clearBarcodeFlags(true, true);
    if (calls.barcodeHelperRunning && calls.barcodeHelperRunning()) {
        DisplayNormalMessage("Barcode App is running; please quit it!");
        return -1;
    }
    // Without windows the unit cannot be prepared: the sitting does not start.
    if (!calls.poseWindow)
        return -1;
    return calls.poseWindow(kBarcodeUnitWindow, tChoiceAnswer{}, CStr255_AC()).dismisser == FOUR_CHAR_CODE("ok  ") ? 0
                                                                                                                   : -1;
}

SInt16 TDummyCameraHandler::BarcodeUnitCopy() {
    FSSpec temporary{};
    if (!BarcodeTemporaryFolder(temporary) || VisibleFilesIn(temporary) == 0) {
        DisplayNormalMessage("No Images Found on this PC-Card!!!\r\rPlease make sure You are using the Correct "
                             "Combination of PC-Card and Zebex Barcode Unit?");
        return -1;
    }
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    if (!calls.openWithBarcodeHelper || calls.openWithBarcodeHelper(temporary) != noErr) {
        DisplayNormalMessage("Could not find Barcode App!");
        return -1;
    }
    if (calls.clearBarcodeFlags)
        calls.clearBarcodeFlags(true, false);
    if (calls.poseWindow)
        calls.poseWindow(kBarcodeMatchingWindow, tChoiceAnswer{}, CStr255_AC());
    ClearDummyFileList();
    if (calls.barcodeAborted && calls.barcodeAborted())
        return 0;
    ClearFileList();
    const FSSpec watched = fHotFolderSpec;
    if (calls.doFinalStep && calls.doFinalStep() == 0) {
        if (!InputHandlerSettings().onlyNewPictures)
            PutFilesInList(fStartSittingSpec.vRefNum, fStartSittingSpec.parID, false);
        fFileList->Sort();
        SetInputPollingFlag(false);
        fHotFolderSpec = watched;
    }
    return 0;
}

SInt16 TDummyCameraHandler::ProcessFunction11() {
    const tInputHandlerSettings& settings = InputHandlerSettings();
    if (fDummyFileList->GetSize() > 0 && settings.sourceIsHotFolder && settings.copyIntoSittingFolder) {
        FSSpec first;
        fDummyFileList->FileAt(1)->GetFileSpec(first);
        const std::optional<fs::path> path = files::SpecPath(first);
        // As at the start: item 1 of the alert, or an alert that could not be shown, keeps the files.
        if (path && files::ItemExistsAtPath(*path) &&
            (settings.deleteAtEnd || MacAppAlert(kKeepHotFolderFilesAlert) > 1))
            DeleteCopiedOriginals();
    }
    ClearDummyFileList();
    return 0;
}

void TDummyCameraHandler::DeleteAllandRestartSitting() {
    DeleteCopiedOriginals(kTrimKeepCount);
}

SInt16 TDummyCameraHandler::GetIconAndStatusText(CStr255_AC& text) {
    const tStartSittingPrefStruct& sitting = *getMyStartSittingPrefs();
    if (InputHandlerSettings().sourceIsHotFolder) {
        text = CStr255_AC("Polling ");
        text += CStr255_AC(ConstStr255Param(getMyInputPrefs()->cameraName));
        text += " Hot Folder\xC9";
    } else {
        text = CStr255_AC("Polling Hot Folder\xC9");
    }
    text += "\r\"";
    text += CStr255_AC(ConstStr255Param(sitting.cardVolumeName));
    text += "/\xC9/";
    text += CStr255_AC(ConstStr255Param(sitting.cardFolderName));
    text += "\"";
    return kHotFolderStatusIcon;
}

SInt16 TDummyCameraHandler::GetNewFileSavedInHotFolder(FSSpec* spec) {
    const SInt16 vRefNum = fHotFolderSpec.vRefNum;
    const SInt32 dirID = fHotFolderSpec.parID;
    const std::optional<fs::path> folder = files::FolderPath(vRefNum, dirID);
    if (!folder || !files::IsFolderPath(*folder))
        return 0;
    SInt32 itemCount = 0;
    SInt32 recordedHere = 0;
    CountItems(vRefNum, dirID, itemCount, recordedHere);
    const SInt32 difference = itemCount - recordedHere;
    if (difference == 0 && !fForcedScan) {
        InvalidateFolderModDate(true);
        return 0;
    }
    SInt16 found = 0;
    int retries = 0;
    const SInt32 step = difference > 1 ? 1 : -1;
    for (SInt32 index = step > 0 ? 1 : itemCount; index >= 1 && index <= itemCount; index += step) {
        Str255 name;
        CInfoPBRec pb{};
        const OSErr err = myPBGetCatInfoSyncIndex(vRefNum, dirID, SInt16(index), name, &pb);
        if (err == fnfErr) {
            if (++retries > kMaxVanishedRetries)
                break;
            Delay(kRetryWaitTicks, nullptr);
            index -= step;
            continue;
        }
        if (err != noErr)
            continue;
        const FSSpec item = SpecOfItem(vRefNum, dirID, name);
        auto* file = new TFile(item);
        const bool recorded = fDummyFileList->CheckIfFileExistsInList(file);
        const bool folderItem = (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0;
        if (recorded || (pb.hFileInfo.ioFlAttrib & kioFlAttribFileOpenMask) != 0) {
            delete file;
        } else if (folderItem || (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0) {
            RecordHere(file, recordedHere);
        } else {
            file->SetFileType(pb.hFileInfo.ioFlFndrInfo.fdType);
            file->SetFileCreator(pb.hFileInfo.ioFlFndrInfo.fdCreator);
            // A file that cannot be written is still held by whoever writes it (or locked): looked at again later.
            SInt16 refNum = 0;
            SInt16 permission = 1;
            // A refused open may name the fork that another path holds: only a fork opened here is closed.
            const bool opened = FSpOpenDF(&item, fsRdWrPerm, &refNum) == noErr;
            const bool writable = opened && GetPermission(refNum, &permission) == noErr && permission != 1;
            if (opened)
                FSClose(refNum);
            if (!writable) {
                delete file;
                fFolderModDate = 0;
                break;
            }
            const FileState state = LookAtFile(file);
            if (state == FileState::beingWritten) {
                delete file;
                fFolderModDate = 0;
                break;
            }
            if (state != FileState::ready || (fValidityCheck && !IsValidImageFile(file) && fDeferralCount <= 1)) {
                if (state == FileState::ready)
                    ++fDeferralCount;
                delete file;
                continue;
            }
            fDeferralCount = 0;
            RecordHere(file, recordedHere);
            if (spec != nullptr)
                *spec = item;
            ++found;
        }
        if (!InputHandlerSettings().scanWholeFolder && recordedHere == itemCount)
            break;
    }
    return found;
}

GWorldPtr TDummyCameraHandler::GetImageFromCamera(bool deleteAfter, bool fullSize) {
    FSSpec temp{};
    if (!GetTempFileSpec(&temp)) {
        FSSpec arrived{};
        FSSpec target{};
        if (GetNewFileSavedInHotFolder(&arrived) > 0) {
            const OSErr named = FSMakeFSSpec(temp.vRefNum, temp.parID, arrived.name, &target);
            if ((named == noErr || named == fnfErr) && doCopyTheFile(arrived, target, true) == noErr)
                SetTempFileSpec(target);
        }
    }
    if (!GetTempFileSpec(&temp))
        return nullptr;
    TNELVFileHandler::SetCurrentFile(temp);
    GWorldPtr image = fullSize ? GetFullSizeImage() : GetPreviewImage();
    if (deleteAfter) {
        FSpRstFLock(&temp);
        FSpDelete(&temp);
    }
    return image;
}

void TDummyCameraHandler::DeleteTempFiles() {
    FSSpec temp{};
    if (!GetTempFileSpec(&temp))
        return;
    FSpRstFLock(&temp);
    FSpDelete(&temp);
}
