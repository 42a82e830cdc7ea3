/*
 * Writes a finished page to disk as image files in one of three places: the folder of a numbered
 * set, the plain print-to-file folder, or a customer's folder among the yearbook photos. Each
 * route takes ownership of the page, turns it if the record asks for that, finds a name for each
 * copy, writes it through writePage and releases the page on every way out. Folders and callbacks
 * come from one shared table that must be filled before a job runs. Empty status, message and page
 * callbacks are skipped, but set output fails without setOfNumber.
 */
#include "processor/output/PrintToFile.h"

#include "foundation/FileCopying.h"
#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Rotation.h"
#include "foundation/TimeStrings.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/output/OutputSettings.h"
#include "processor/output/WebUploadCopy.h"
#include "records/UploadImageMetadata.h"

#include <algorithm>
#include <cstring>

namespace processor {

namespace {

constexpr const char* kSavingFiles = "Saving File(s)\xC9";
constexpr const char* kSaveFailed = "An error occured while trying to save the file!";
constexpr const char* kYearbookFolderName = "Yearbook Photos";
constexpr const char* kYearbookLogName = "Yearbook.read me";
constexpr SInt16 kSetJpegFileType = 10;
constexpr SInt16 kSetPngFileType = 9;
constexpr size_t kRecordEntrySize = 256;
constexpr int kRecordEntries = 41;

// A local static is built on first use, so the table exists even when the registration below asks
// for it during static initialisation.
tPrintToFileDestination& destination() {
    static tPrintToFileDestination value;
    return value;
}
// The value itself is not needed; the constant exists so that the registration runs at start-up.
[[maybe_unused]] const bool kTPrintToFileDestinationRegistered = RegisterHookTable(
    "tPrintToFileDestination", destination(), HookMemberOf("setOfNumber", &tPrintToFileDestination::setOfNumber),
    HookMemberOf("customerNameOf", &tPrintToFileDestination::customerNameOf),
    HookMemberOf("writeImageRecords", &tPrintToFileDestination::writeImageRecords),
    HookMemberOf("setStatus", &tPrintToFileDestination::setStatus),
    HookMemberOf("showPage", &tPrintToFileDestination::showPage),
    HookMemberOf("showMessage", &tPrintToFileDestination::showMessage));

void status(const std::string& text) {
    if (destination().setStatus)
        destination().setStatus(text);
}

void message(const std::string& text) {
    if (destination().showMessage)
        destination().showMessage(text);
}

// Accepts null and always returns null, so a caller can clear its pointer with the result.
GWorldPtr release(GWorldPtr page) {
    if (page != nullptr)
        myDisposeGWorld(page, false);
    return nullptr;
}

std::string text(ConstStr255Param p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// An FSSpec name has 64 bytes, length byte included, so a longer name is cut to 63 characters
// without notice.
void setName(FSSpec& spec, const CStr255_AC& name) {
    const size_t length = std::min<size_t>(name.Length(), 63);
    spec.name[0] = UInt8(length);
    std::memcpy(spec.name + 1, name.View().data(), length);
}

// Two uses of FSSpec meet here: a folder is passed with its own directory ID in parID and no name,
// while the file returned has that ID as its parent and a name of its own.
FSSpec inFolder(const FSSpec& folder, const CStr255_AC& name) {
    FSSpec spec{folder.vRefNum, folder.parID, {}};
    setName(spec, name);
    return spec;
}

// Entry n of a database record (41 length-prefixed strings of 256 bytes); empty outside the record.
std::string recordEntry(const std::vector<UInt8>& record, int n) {
    // A record must have all 41 entries, 10496 bytes, or every entry reads as empty. Entry 2
    // starts at byte 512; its length byte cannot exceed 255, so the text stays inside the entry.
    if (n < 0 || n >= kRecordEntries || record.size() < kRecordEntrySize * kRecordEntries)
        return {};
    const UInt8* entry = record.data() + kRecordEntrySize * size_t(n);
    return std::string(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

// One folder inside another, made when missing; nothing when the name is refused or the folder cannot be had.
std::optional<FSSpec> subFolder(const FSSpec& parent, const std::string& name) {
    auto component = ComponentName(CStr255_AC(name));
    if (!component)
        return std::nullopt;
    FSSpec made{};
    if (createNewFolder(*component, parent.vRefNum, parent.parID, &made) != noErr || made.parID == 0)
        return std::nullopt;
    return FSSpec{made.vRefNum, made.parID, {}};
}

// Turns the page to the record's orientation when its rotate option is on.
GWorldPtr rotateToOrientation(GWorldPtr page, const tSpecialPrintToFilePref& record) {
    if (page == nullptr || record.forceOrientation == 0)
        return page;
    // A page 600 wide and 400 high is turned when the record wants portrait and left alone when it
    // wants landscape.
    const bool landscape = isLandscape(myGetPortRect(reinterpret_cast<GrafPtr>(page)));
    if (!((landscape && record.wantedOrientation == kPortrait) ||
          (!landscape && record.wantedOrientation == kLandscape)))
        return page;
    GWorldPtr turned = rotateGWorld90DegreesDoNotDispose(record.rotateDirection, page);
    // When the turn fails, the page goes on unturned. The result is therefore null only when the
    // page passed in was null, which the callers rely on.
    if (turned == nullptr)
        return page;
    release(page);
    if (destination().showPage)
        destination().showPage(turned);
    return turned;
}

// Sets the first byte of each pixel, the alpha, to 255. It counts on four bytes a pixel. Rows are
// stepped by rowBytes, which can be more than the width times four. If the pixels cannot be
// locked, the page stays as it is.
void makeOpaque(GWorldPtr page) {
    PixMapHandle pixels = GetGWorldPixMap(page);
    if (pixels == nullptr || !LockPixels(pixels))
        return;
    const Rect bounds = myGetPortRect(reinterpret_cast<GrafPtr>(page));
    UInt8* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pixels));
    const SInt32 rowBytes = GetPixRowBytes(pixels);
    for (SInt32 y = 0; y < bounds.bottom - bounds.top; ++y) {
        UInt8* row = base + y * rowBytes;
        for (SInt32 x = 0; x < bounds.right - bounds.left; ++x)
            row[4 * x] = 255;
    }
    UnlockPixels(pixels);
}

// The kinds the image writer takes, 5 and 6 through the job's own saver; 0 and 1 write nothing and count as done.
bool writePage(const tPrintToFileJob& job, GWorldPtr page, const FSSpec& file, SInt16 kind, SInt16 resolution,
               SInt16 quality) {
    if (kind == 0 || kind == 1)
        return true;
    switch (kind) {
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
        return writeGWorldToImageFile(page, &file, kind, resolution, quality) == noErr;
    case 5:
    case 6:
        // A job without a saver fails for these kinds.
        return job.saveOther && job.saveOther(kind, page, file, resolution, quality);
    default:
        return false;
    }
}

// Writes the page in the working folder and copies it to the file; the working file is deleted only after a
// copy that succeeded.
bool writeThroughWorkingFolder(const tPrintToFileJob& job, GWorldPtr page, FSSpec& file, SInt16 kind, SInt16 resolution,
                               SInt16 quality) {
    const FSSpec working = inFolder(destination().workingFolder, CStr255_AC(file.name));
    // A file left in the working folder under this name is removed first, so an old picture cannot
    // be taken for the new one. FSpDelete gets a copy of the spec because the original is needed
    // again below.
    FSSpec deleteFirst = working;
    FSpDelete(&deleteFirst);
    if (!writePage(job, page, working, kind, resolution, quality))
        return false;
    if (doCopyTheFileInChunks(working, file, false) != noErr)
        return false;
    FSSpec remove = working;
    FSpDelete(&remove);
    return true;
}

std::string pathTextOf(const FSSpec& file) {
    auto path = files::SpecPath(file);
    return path ? WebUploadPathText(path->string()) : std::string();
}

} // namespace

// Replaces the whole table, folders included; a member not set in the new value does not keep its
// earlier one.
void SetPrintToFileDestination(tPrintToFileDestination value) {
    destination() = std::move(value);
}

const tPrintToFileDestination& GetPrintToFileDestination() {
    return destination();
}

// A name is passed on whole or refused, never repaired.
std::optional<CStr255_AC> ComponentName(const CStr255_AC& name) {
    if (!files::IsValidComponentName(name.View()))
        return std::nullopt;
    return name;
}

// Takes the name up to the first "_t", or else up to the last dot: "IMG_0012_t.jpg" gives
// "IMG_0012" and "a.b.jpg" gives "a.b". "No File" keeps the previous name.
std::string CurrentImageNameForPrintToFile(const std::string& name, const std::string& previous) {
    if (name == "No File")
        return previous;
    if (size_t t = name.find("_t"); t != std::string::npos)
        return name.substr(0, t);
    if (size_t dot = name.rfind('.'); dot != std::string::npos)
        return name.substr(0, dot);
    return name;
}

// The record's method picks the parts: with 4, canvas "5x7" and image "IMG_12" give "5x7_IMG_12".
// A method outside 1 to 6 gives an empty base. The result is cut to 255 characters, the room of a
// Pascal string.
CStr255_AC GetNewBaseNameForPrintToFile(const tSpecialPrintToFilePref& record, const tPrintToFileJob& job) {
    std::string base;
    switch (record.method) {
    case 1:
        base = text(record.outputName);
        break;
    case 2:
        base = job.canvasName;
        break;
    case 3:
        base = job.currentImageName;
        break;
    case 4:
        base = job.canvasName + "_" + job.currentImageName;
        break;
    case 5:
        base = getCurrentDateString(99).ToString() + "_" + getCurrentTimeString().ToString();
        break;
    case 6:
        base = job.currentImageName + "_" + job.graphicsName;
        break;
    default:
        break;
    }
    return CStr255_AC(std::string_view(base).substr(0, 255));
}

// Tries the plain name, then " copy", then " copy 1" and upwards: "Smith.jpg", "Smith copy.jpg",
// "Smith copy 1.jpg". The name is set only when 0 is returned. A candidate over 63 characters ends
// the search with -1, since later ones would be no shorter.
SInt16 newGetUniqueNameWithCopy(const FSSpec& folder, const CStr255_AC& base, const CStr255_AC& extension,
                                CStr255_AC& name) {
    const std::string b = base.ToString();
    const std::string e = extension.ToString();
    for (SInt32 n = -1; n < kMaxCopyNameLoop; ++n) {
        const std::string candidate = n < 0 ? b + e : n == 0 ? b + " copy" + e : b + " copy " + std::to_string(n) + e;
        if (candidate.size() > 63 || !files::IsValidComponentName(candidate)) {
            message("newGetUniqueNameWithCopy - Should never be here either?????");
            return -1;
        }
        FSSpec spec = inFolder(folder, CStr255_AC(candidate));
        FSSpec probe{};
        // Only "file not found" proves the name free; any other result, an error included, moves
        // on to the next candidate.
        if (FSMakeFSSpec(spec.vRefNum, spec.parID, spec.name, &probe) == fnfErr) {
            name = CStr255_AC(candidate);
            return 0;
        }
    }
    message("newGetUniqueNameWithCopy - Cannot loop beyond 5000???");
    return -1;
}

// The file's volume and folder say where to look; its name changes only on success.
SInt16 newGetUniqueNameWithCopy(FSSpec& file, const CStr255_AC& base, const CStr255_AC& extension) {
    CStr255_AC name;
    const SInt16 result = newGetUniqueNameWithCopy(FSSpec{file.vRefNum, file.parID, {}}, base, extension, name);
    if (result == 0)
        setName(file, name);
    return result;
}

// Renames a file already written to the first free numbered name. A name that exists, or a move
// that fails, raises the number and tries again. On success, number is the one used and file holds
// the new name; on failure, file is unchanged but number has moved on.
bool getUniqueNameForPrintToFileNew(const CStr255_AC& base, SInt32& number, const CStr255_AC& extension, SInt16 width,
                                    FSSpec& file) {
    for (SInt32 tries = 0; tries < kMaxFileNameLoop; ++tries, ++number) {
        const CStr255_AC name = FormFileName(base, number, extension, 1, width);
        FSSpec target = inFolder(FSSpec{file.vRefNum, file.parID, {}}, name);
        if (IsExistingFile(target))
            continue;
        if (files::ReplaceFile(file, target) == noErr) {
            file = target;
            return true;
        }
    }
    message("getUniqueNameForPrintToFile: counter > kMaxFileNameLoop value");
    return false;
}

bool writeLogForYearbookFile(const FSSpec& file, const std::vector<UInt8>& labels, const std::vector<UInt8>& values) {
    FSSpec log = inFolder(FSSpec{file.vRefNum, file.parID, {}}, CStr255_AC(kYearbookLogName));
    if (!IsExistingFile(log) && FSpCreate(&log, FOUR_CHAR_CODE("HVKb"), FOUR_CHAR_CODE("TEXT"), 0) != noErr)
        return false;
    SInt16 ref = 0;
    if (FSpOpenDF(&log, fsRdWrPerm, &ref) != noErr)
        return false;
    long size = 0;
    GetEOF(ref, &size);
    std::string lines;
    auto line = [&lines](const std::string& first, const std::vector<UInt8>& record) {
        lines += first + '\t';
        for (int n = 1; n <= 20; ++n)
            lines += recordEntry(record, n) + '\t';
        lines += '\r';
    };
    // Only an empty log gets the heading line. Both kinds of line have the same columns, the file
    // name and entries 1 to 20, each followed by a tab; a missing entry still leaves its tab, so
    // the columns line up.
    if (size == 0)
        line("File Name", labels);
    line(text(file.name), values);
    long count = long(lines.size());
    bool ok = SetFPos(ref, fsFromLEOF, 0) == noErr && FSWrite(ref, &count, lines.data()) == noErr;
    // FSClose stands first in the expression so that the file is closed even when the write
    // failed.
    ok = FSClose(ref) == noErr && ok;
    return ok;
}

SInt16 DoNewPrintToFile(GWorldPtr page, const tPrintToFileJob& job) {
    const tPrintToFileDestination& to = destination();
    tSpecialPrintToFilePref set{};
    FSSpec folder{};
    if (!to.setOfNumber || !to.setOfNumber(job.setItem.targetSet, set, folder) || folder.vRefNum == 0) {
        release(page);
        return kPrintToFileFailed;
    }
    const CStr255_AC base = GetNewBaseNameForPrintToFile(set, job);
    if (job.setItem.useSubfolders != 0) {
        const std::string current = text(job.special.sourceFolderPath);
        const std::string parent = text(job.special.sourceFolderName);
        const std::string customer = to.customerNameOf ? to.customerNameOf(base).ToString() : base.ToString();
        std::vector<std::string> chain;
        // Names the folders to go down through, one inside the other. With customSubfolder2, a
        // current name "Smith_012" gives "Smith" and then the customer. With neither option,
        // parent "June", current "Roll 3" and customer "Lee" give June, Roll 3, Lee; the last is
        // left out when it equals the current name or the method is 6.
        if (job.setItem.customSubfolder != 0) {
            chain = {current};
        } else if (job.setItem.customSubfolder2 != 0) {
            chain = {current.substr(0, current.find('_')), customer};
        } else {
            chain = {parent, current};
            if (customer != current && set.method != 6)
                chain.push_back(customer);
        }
        // A name that cannot be a folder stops the chain: the files go into the folder reached so far.
        for (const std::string& name : chain) {
            auto next = subFolder(folder, name);
            if (!next)
                break;
            folder = *next;
        }
    }
    page = rotateToOrientation(page, set);
    if (page == nullptr)
        return kPrintToFileFailed;
    status(kSavingFiles);
    SInt32 number = 1;
    const SInt16 kind = set.fileFormat;
    // Scaling comes before makeOpaque, so that the opaque pass works on the very pixels that are
    // written.
    if (kind == kSetPngFileType || kind == kSetJpegFileType)
        page = ScalePageToFit(page, kSetImageMaxSide);
    if (job.setItem.keepAlpha == 0 && kind != 3 && kind != kSetJpegFileType)
        makeOpaque(page);
    const CStr255_AC extension(set.extension);
    const SInt16 quality = kind == kSetJpegFileType ? getMyOutputFilePrefs()->jpegQuality : job.quality;
    // lastWritten names the newest copy that reached its folder, while lastCopyWritten tells
    // whether the final attempt did. If the third of three copies fails, the first still names
    // copy two and the second is false.
    std::optional<FSSpec> lastWritten;
    bool lastCopyWritten = false;
    bool failed = false;
    // A quantity of zero or less still gives one copy.
    const SInt16 copies = std::max<SInt16>(job.quantity, 1);
    for (SInt16 copy = 0; copy < copies; ++copy) {
        lastCopyWritten = false;
        FSSpec numbered{folder.vRefNum, folder.parID, {}};
        Boolean isFree = false;
        // The numbered name is used for the working file alone; the file in the set's folder gets
        // its name from newGetUniqueNameWithCopy below.
        const CStr255_AC workingName = getUniqueNameForPrintToFile(base, number, extension, 4, numbered, isFree);
        const FSSpec working = inFolder(to.workingFolder, workingName);
        FSSpec stale = working;
        FSpDelete(&stale);
        // Without a working folder set output fails; it is not written straight to its destination
        // as in Print2File.
        if (to.workingFolder.vRefNum == 0 || !writePage(job, page, working, kind, job.resolution, quality)) {
            message(kSaveFailed);
            failed = true;
            break;
        }
        FSSpec final{folder.vRefNum, folder.parID, {}};
        if (newGetUniqueNameWithCopy(final, base, extension) != 0) {
            message("newGetUniqueNameWithCopy - Unable to get a unique name???");
            failed = true;
            break; // the picture stays in the working folder, where a next copy must not replace it
        }
        if (doCopyTheFileInChunks(working, final, false) != noErr) {
            failed = true; // the working file is kept: it is the only copy of the picture
            break;
        }
        FSSpec remove = working;
        FSpDelete(&remove);
        lastWritten = final;
        lastCopyWritten = true;
    }
    // Image records need a run whose final copy succeeded; the metadata below is also added after
    // a failure, to the last copy that was written.
    if (lastCopyWritten && lastWritten && set.reserved554 == 0 && to.writeImageRecords)
        to.writeImageRecords(*lastWritten);
    if (lastWritten) {
        if (kind == kSetJpegFileType)
            saveSourceWithMetadata2(*lastWritten, job.pathField, job.sitting);
        else if (kind == kSetPngFileType)
            saveDataInPNGFile(*lastWritten, job.pathField);
    }
    // Made from the page in memory, already turned and scaled, so it must come before the release.
    // It is tried even when no file was written, then with an empty path text, and its outcome
    // does not affect the return value.
    if (set.reserved684 != 0) {
        const std::string pathText = lastWritten ? pathTextOf(*lastWritten) : std::string();
        if (auto webFolder = ResolveWebUploadFolder(*getMyWebUploadPrefs()))
            MakeWebUploadCopy(page, *webFolder, base, number, job.resolution, getMyOutputFilePrefs()->jpegQuality,
                              pathText);
    }
    release(page);
    return failed ? kPrintToFileFailed : kPrintToFileDone;
}

SInt16 Print2File(GWorldPtr page, const tPrintToFileJob& job) {
    // These two methods belong to the yearbook route, which then owns the page and releases it.
    if (job.special.method == 2 || job.special.method == 3)
        return DoSpecialPrintToFile(page, job);
    const tPrintToFileDestination& to = destination();
    const FSSpec folder = to.printToFileFolder;
    if (folder.vRefNum == 0 || !IsExistingDirectory(folder.vRefNum, folder.parID)) {
        release(page);
        return kPrintToFileFailed;
    }
    page = rotateToOrientation(page, job.special);
    if (page == nullptr)
        return kPrintToFileFailed;
    status(kSavingFiles);
    SInt32 number = 1;
    const std::string base = text(job.special.outputName);
    const CStr255_AC extension(job.special.extension);
    const SInt16 kind = job.special.fileFormat;
    const SInt16 copies = std::max<SInt16>(job.quantity, 1);
    SInt16 result = kPrintToFileDone;
    for (SInt16 copy = 0; copy < copies; ++copy) {
        // The scaled page replaces the old one, so later copies start from it.
        if (kind == kSetPngFileType)
            page = ScalePageToFit(page, kWebUploadCopyMaxSide);
        FSSpec file{folder.vRefNum, folder.parID, {}};
        if (job.nameWithoutNumber) {
            // The base is cut to 22 characters before the extension is added: 30 characters and
            // ".jpg" make a name of 26. Only a name already taken is changed further.
            setName(file, CStr255_AC(base.substr(0, 22)) + extension);
            if (IsExistingFile(file))
                getUniqueNameWithCopyBeforeExtension(file);
        } else {
            Boolean isFree = false;
            getUniqueNameForPrintToFile(CStr255_AC(base), number, extension, 4, file, isFree);
        }
        const bool written = to.copyThroughWorkingFolder && to.workingFolder.vRefNum != 0
                                 ? writeThroughWorkingFolder(job, page, file, kind, job.resolution, job.quality)
                                 : writePage(job, page, file, kind, job.resolution, job.quality);
        if (!written) {
            message(kSaveFailed);
            result = kPrintToFileFailed;
            break;
        }
        // With a base of 24 characters or more, the file just written is moved to a name formed
        // from the whole base. A failed move marks the job as failed, but the remaining copies are
        // still made.
        if (base.size() > 23 && !getUniqueNameForPrintToFileNew(CStr255_AC(base), number, extension, 4, file))
            result = kPrintToFileFailed;
    }
    release(page);
    return result;
}

SInt16 DoSpecialPrintToFile(GWorldPtr page, const tPrintToFileJob& job) {
    const tPrintToFileDestination& to = destination();
    status(kSavingFiles);
    std::optional<FSSpec> yearbook;
    if (to.desktopFolder.vRefNum != 0)
        yearbook = subFolder(to.desktopFolder, kYearbookFolderName);
    // The customer's folder: a name that is no single folder name is refused, so the emptying below can only
    // ever reach a folder inside "Yearbook Photos".
    if (yearbook)
        yearbook = subFolder(*yearbook, text(job.special.specialFolderName));
    if (!yearbook) {
        release(page);
        return kPrintToFileFailed;
    }
    const FSSpec folder = *yearbook;
    // Method 3 starts from an empty folder, method 2 adds to what is there. This must run before
    // the first copy is written, or it would delete the job's own files.
    if (job.special.method == 3)
        deleteAllFilesInFolder(folder);
    page = rotateToOrientation(page, job.special);
    if (page == nullptr)
        return kPrintToFileFailed;
    SInt32 number = 1;
    const CStr255_AC base(job.special.outputName);
    const CStr255_AC extension(job.special.extension);
    const SInt16 kind = job.special.fileFormat;
    const SInt16 copies = std::max<SInt16>(job.quantity, 1);
    SInt16 result = kPrintToFileDone;
    // Declared outside the loop because the log line after it needs the file's name.
    FSSpec file{folder.vRefNum, folder.parID, {}};
    for (SInt16 copy = 0; copy < copies; ++copy) {
        file = FSSpec{folder.vRefNum, folder.parID, {}};
        if (job.nameWithoutNumber) {
            setName(file, base + extension);
            if (IsExistingFile(file))
                getUniqueNameWithCopyBeforeExtension(file);
        } else {
            Boolean isFree = false;
            getUniqueNameForPrintToFile(base, number, extension, 4, file, isFree);
        }
        if (kind == kSetPngFileType)
            page = ScalePageToFit(page, kWebUploadCopyMaxSide);
        // The yearbook's saver takes file types 2 to 9; a JPEG of type 10 is not written here, and says so.
        const bool written = kind >= 2 && kind <= 9 && writePage(job, page, file, kind, job.resolution, job.quality);
        if (!written) {
            message(kSaveFailed);
            result = kPrintToFileFailed;
            break;
        }
        const SInt16* fields = job.special.databaseValues;
        // The first field switches renaming on; the next four hold an entry number plus 2, and
        // less than 2 means no entry. With fields 1, 3, 5, 0, 0, entries 1 "Smith" and 3 "Anna", a
        // first label part "_" and the others empty, the name is "Smith_Anna.jpg". An empty first
        // entry leaves the written name alone.
        if (fields[0] != 0 && fields[1] >= 2 && !recordEntry(job.databaseValues, fields[1] - 2).empty()) {
            std::string name;
            for (int k = 1; k <= 4; ++k) {
                if (fields[k] >= 2)
                    name += recordEntry(job.databaseValues, fields[k] - 2);
                name += text(job.special.labelParts[k - 1]);
            }
            name += extension.ToString();
            // A database value is outside text: the name must be one free name in this folder, within 63
            // characters; otherwise the file keeps the name it was written under.
            auto component = name.size() <= 63 ? ComponentName(CStr255_AC(name)) : std::nullopt;
            // A refused name gives a spec with an empty name here, which is never used because the
            // next test checks component first.
            FSSpec renamed = inFolder(folder, component ? *component : CStr255_AC());
            if (!component || IsExistingFile(renamed) || files::ReplaceFile(file, renamed) != noErr)
                result = kPrintToFileFailed;
            else
                file = renamed;
        }
    }
    // One line is added per job, not per copy, under the name that file holds after the loop;
    // whether the log could be written does not change the result.
    writeLogForYearbookFile(file, job.databaseLabels, job.databaseValues);
    release(page);
    return result;
}

} // namespace processor
