/*
 * Turns a stored job file into layout objects and draws the optional sub-job into an offscreen
 * that becomes the job's page. ReadObjects loads the file and passes its bytes to
 * ReadObjectsFromBytes, which reads header, sub-job list, page list and trailer strictly in stream
 * order, since each part starts where the one before it ended. ReadEntry builds one object and
 * calls back into DoNewReadObjects for the children of a node. DrawSubJob or DrawSpecialJob then
 * render from those lists and both finish in HandOverSubJob, after which ProcessSubAsOutput copies
 * the result into fPage. The two offscreens are owned by the view, while the host is only
 * borrowed.
 */
#include "processor/render/TBGPrintView.h"

#include "foundation/ByteOrder.h"
#include "foundation/DebugLog.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PrinterKindTable.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/quickdraw/QuickDraw.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/output/PrintToFile.h"
#include "processor/render/ChooserPrint.h"
#include "processor/render/SpoolerImages.h"
#include "records/UploadImageMetadata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

namespace processor {

namespace {

constexpr char kUnknownPrinterType[] = "TBGPrintView::ReadColorCorrectionValue: Unknown Printer Type";
constexpr char kUnknownObject[] = "Unknown Object; object will be ignored\xC9";
constexpr char kNoKnownObject[] = "The job holds no object of a known kind; it is not printed";

// The job file's field readers (records/JobFileFormat.h) under the short names of this reader.
constexpr auto& readByte = ReadJobByte;
constexpr auto& readU16 = ReadJobU16;
constexpr auto& readU32 = ReadJobU32;
constexpr auto& readF32 = ReadJobF32;
constexpr auto& readBytes = ReadJobBytes;

// A stored record turned into host order with its owner's swap routine.
template <class T, class Swap> void fromStored(T& record, const UInt8* bytes, Swap swap) {
    // The copy avoids reading a record in place from a byte buffer that may not be aligned for T.
    // No length is passed, so the caller must make sure that sizeof(T) bytes lie at the pointer.
    std::memcpy(&record, bytes, sizeof(T));
    swap(record, true);
}

long remaining(CStream_AC* s) {
    return s->GetSize() - s->GetPosition();
}

// Takes the bytes from the highest down and shows those outside printable ASCII as a question
// mark, so a damaged type cannot put control characters in the log. For example 0x41420043 gives
// "AB?C".
std::string fourCharacters(OSType type) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = char((type >> (24 - 8 * i)) & 0xFF);
        text[size_t(i)] = c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

} // namespace

void fsSpecToCharArray(const FSSpec& file, char (&buffer)[1024]) {
    std::memset(buffer, 0, sizeof buffer);
    const std::optional<std::filesystem::path> path = files::SpecPath(file);
    if (!path) {
        std::fprintf(stderr, "fsSpecToCharArray: no path for the file\n");
        return;
    }
    const std::string text = WebUploadPathText(path->string());
    if (text.empty()) {
        std::fprintf(stderr, "fsSpecToCharArray: the path does not fit\n");
        return;
    }
    // At most 1023 bytes are copied, so the last zero written by memset stays as the terminator.
    std::memcpy(buffer, text.data(), std::min(text.size(), sizeof buffer - 1));
}

// For example "Smith_01.jpg" gives "Smith", "Smith copy 2.jpg" gives "Smith" and "Smith.v2.jpg"
// gives "Smith.v2". A name that starts with the underscore, such as "_01.jpg", gives an empty
// customer name.
CStr255_AC getCustomerNameFromFileName(const CStr255_AC& name) {
    const std::string_view text = name.View();
    const size_t underscore = text.find('_');
    // An underscore at the very end does not count: in "Smith_" it stands at 5 and the size is 6,
    // so 6 < 6 fails and the later rules are tried.
    if (underscore != std::string_view::npos && underscore + 1 < text.size())
        return CStr255_AC(text.substr(0, underscore));
    if (const size_t copy = text.find(" copy"); copy != std::string_view::npos)
        return CStr255_AC(text.substr(0, copy));
    if (const size_t dot = text.rfind('.'); dot != std::string_view::npos)
        return CStr255_AC(text.substr(0, dot));
    return name;
}

TBGPrintView::TBGPrintView(TJobPageHost* host) : fHost(host) {
    Clear();
}

TBGPrintView::~TBGPrintView() {
    // The last picture of the job stays cached only while the job lives.
    DisposeCurrentImageGWorldPtr();
    // Both offscreens belong to the view and are separate buffers, because ProcessSubAsOutput
    // duplicates instead of sharing. Each is therefore disposed once.
    myDisposeGWorld(fSubJobOffscreen, false);
    myDisposeGWorld(fPage, false);
}

// Resets what a job fills in, both before a new job is read and after a failed read, so no objects
// of a half-read job remain. It leaves fHeader, the job info, the current image name and the two
// offscreens alone; the offscreens are released by their own setters and the destructor.
void TBGPrintView::Clear() {
    fPageObjects.clear();
    fSubJobObjects.clear();
    fFilesToDelete.clear();
    fHasFileList = true;
    fHasSubJob = false;
    fSubJobWidth = fSubJobHeight = 0;
    fOneUpFlag = 1;
    fOneUpOption = 2;
    fSubJobResizeMode = 0;
    fAsIs = 0;
    fIgnoreOverlays = 0;
    fHasChromaKey = false;
    fCurrentImageJob = false;
    // The three records are replaced, not zeroed in place, so a pointer to one of them taken
    // earlier is stale after this. The constructor calls Clear for the same reason:
    // ReadObjectsFromBytes writes through these pointers and needs them set.
    fMitsubishi = std::make_unique<tMitsubishiSettings>();
    fColorSync = std::make_unique<tColorSyncPrefs>();
    fSpecial = std::make_unique<tSpecialPrintToFilePref>();
    fSonyColor = fKodakColor = myUpdColorAdjustInfo2{};
    fKodakSettings = KodakSettings{};
    fFujiColor = myFujiColorAdjustInfo{};
    fShinko = tShinkoPrinterSettings{};
    fNoritsu = tNoritsuPrinterSettings{};
    fOlmec = tOlmecOP800PrinterSettings{};
    fDNP = tDNPPrinterSettings{};
    fMedia = fKodakMedia = tMediaTypePref{};
    fMitsubishiMedia = tMitsubishiMediaPref{};
    fPrint2File = tPrint2FileItem{};
    fPrintToFileImageName.clear();
}

// Makes two separate choices from the printer kind's table row: row.settings says which record the
// colour block holds, and row.media says which one the media block holds. Records not chosen keep
// the zero state from Clear, so Clear has to run first. Where no size is compared below, the block
// must be at least as long as the record copied from it.
void TBGPrintView::ReadColorCorrectionValue(const tJobHeader& h) {
    const UInt16 kind = h.printerKind;
    const UInt8* color = h.colorCorrection.data();
    const UInt8* media = h.media.data();
    // An unknown kind is reported but does not stop the job here; reading goes on with all these
    // records still zero.
    if (!ProcessorTakesKind(SInt16(kind))) {
        DisplayNormalMessage(kUnknownPrinterType);
        return;
    }
    const tPrinterKindInfo& row = PrinterKindInfo(SInt16(kind));
    switch (row.settings) {
    case tKindSettingsRecord::kodak86xx:
        fromStored(fKodakSettings, color, swapMyKodakSettings);
        // The block holds two records back to back, so the colour record starts right after the
        // settings.
        fromStored(fKodakColor, color + sizeof(KodakSettings), swapMyUpdColorAdjustInfo2);
        break;
    case tKindSettingsRecord::fuji:
        fromStored(fFujiColor, color, swapMyFujiColorAdjustInfo);
        break;
    case tKindSettingsRecord::mitsubishi:
        fromStored(*fMitsubishi, color, swapMyMitsubishiSettings);
        break;
    case tKindSettingsRecord::shinko:
        fromStored(fShinko, color, swapMyShinkoPrinterSettings);
        break;
    case tKindSettingsRecord::noritsu:
        fromStored(fNoritsu, color, swapMyNoritsuPrinterSettings);
        break;
    case tKindSettingsRecord::olmec:
        fromStored(fOlmec, color, swapMyOlmecOP800PrinterSettings);
        break;
    case tKindSettingsRecord::dnp:
        fromStored(fDNP, color, swapMyDNPPrinterSettings);
        break;
    case tKindSettingsRecord::colorAdjust:
        // The later Kodak models keep their colour record and their media apart from the Sony ones.
        if (row.family == tPrinterFamily::kodak) {
            fromStored(fKodakColor, color, swapMyUpdColorAdjustInfo2);
            fromStored(fKodakMedia, media, swapMyMediaData);
            return;
        }
        [[fallthrough]];
    case tKindSettingsRecord::none:
        // Here the block is taken only when its length is exactly that of the record; otherwise
        // the Sony colour stays zero.
        if (h.colorCorrection.size() == sizeof(myUpdColorAdjustInfo2))
            fromStored(fSonyColor, color, swapMyUpdColorAdjustInfo2);
        break;
    }
    // Reached by the kinds that left the switch with break; the later Kodak models have returned
    // with their media already read. The last branch again accepts a block only at its exact
    // length.
    if (row.media == tKindMediaRecord::mitsubishiMedia)
        fromStored(fMitsubishiMedia, media, swapMyMitsuMediaData);
    else if (row.media == tKindMediaRecord::printToFileSet)
        fromStored(fPrint2File, media, swapMyPrint2FileMediaData);
    else if (h.media.size() == sizeof(tMediaTypePref))
        fromStored(fMedia, media, swapMyMediaData);
}

// The whole file is read into memory and closed before any parsing, so a refused job leaves no
// file open. The file spec is kept even when opening fails; DoChooserPrint uses it later for the
// document name and print settings.
SInt16 TBGPrintView::ReadObjects(const FSSpec& jobFile) {
    fJobFile = jobFile;
    fHasJobFile = true;
    SInt16 ref = 0;
    if (FSpOpenDF(&jobFile, fsRdPerm, &ref) != noErr)
        return kJobUnreadable;
    std::vector<UInt8> bytes;
    long size = 0;
    // The sign is tested before size is converted to an unsigned length, where a negative value
    // would become a huge one.
    bool read = GetEOF(ref, &size) == noErr && size >= 0;
    if (read) {
        try {
            bytes.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            // The exception is caught here so that control still reaches FSClose below.
            read = false;
        }
    }
    if (read && size > 0) {
        long count = size;
        // A short read counts as a failure, even when FSRead itself reports no error.
        read = FSRead(ref, &count, bytes.data()) == noErr && count == size;
    }
    FSClose(ref);
    if (!read)
        return kJobUnreadable;
    return ReadObjectsFromBytes(bytes.data(), bytes.size());
}

SInt16 TBGPrintView::ReadObjectsFromBytes(const UInt8* bytes, size_t size) {
    try {
        CBufferStream_AC stream(bytes, long(size));
        CStream_AC* s = &stream;
        // The header is read into a local, so an unaccepted one never replaces fHeader or the
        // lists of the job read before.
        tJobHeader header;
        if (!ReadJobHeader(s, header))
            return kJobBadVersion; // the view is left as it was
        Clear();
        ReadColorCorrectionValue(header);
        // For these kinds the option byte comes from the colour record and replaces the header's
        // own, so ReadColorCorrectionValue must have run. Only the low byte is kept: useSettings
        // 0x0102 gives 2.
        static constexpr UInt16 kSonyOptionKinds[] = {9, 21, 37, 39, 41, 42};
        for (UInt16 kind : kSonyOptionKinds)
            if (header.printerKind == kind)
                header.printOptionByte = UInt8(fSonyColor.useSettings & 0xFF);
        fromStored(*fColorSync, header.colorSyncPrefs.data(), swap_MyColorSyncPrefs);
        fUseEmbeddedProfiles = fColorSync->applyEmbeddedProfiles != 0;
        // This global is shared beyond the view: it holds the setting of whichever job was read
        // last.
        gApplyEmbedded = fUseEmbeddedProfiles;
        fromStored(*fSpecial, header.specialPrintToFile.data(), swapMySpecialPrintToFilePref);
        fromStored(fJobInfo, reinterpret_cast<const UInt8*>(&header.jobInfo), swapMyJobInfo);
        fHost->SetJobInfo(fJobInfo);
        // firstString is a Pascal string, with its length in byte 0. Testing for length 7 as well
        // as the text keeps out longer strings that merely begin with "Current".
        fCurrentImageJob = fJobInfo.firstString[0] == 7 && std::memcmp(fJobInfo.firstString + 1, "Current", 7) == 0;
        fromStored(fSepiaColor, header.sepiaColor.data(), swapMyImageColorAdjustInfo);
        fromStored(fOldTimePhoto, header.oldTimePhoto.data(), swap_MyOldTimePhotoPrefs);
        // Only the last extension is cut: "frame.v2.tif" becomes "frame.v2".
        if (size_t dot = header.graphicsName.rfind('.'); dot != std::string::npos)
            header.graphicsName.resize(dot);
        // The local header is moved from here on, so everything below must use fHeader.
        fHeader = std::move(header);
        fHost->SetPrinterAndTemplate(SInt16(fHeader.printerKind), fHeader.canvasName, fHeader.packageName);
        fHasChromaKey = false;

        // A zero byte means that no sub-job follows and the page's count comes next. Otherwise the
        // fields below must be read in exactly this order and width, or every later read would
        // start at the wrong byte.
        if (readByte(s) != 0) {
            fHasSubJob = true;
            fSubJobWidth = readF32(s);
            fSubJobHeight = readF32(s);
            fOneUpFlag = readByte(s);
            fOneUpOption = SInt16(readU16(s));
            fSubJobResizeMode = SInt16(readU16(s));
            const UInt32 count = readU32(s);
            // A count of 0 makes DoNewReadObjects succeed without reading anything, so it is
            // refused by the second test.
            if (!DoNewReadObjects(s, count, fSubJobObjects, 0) || count < 1) {
                std::fprintf(stderr, "Something BAD happened?? count of subJob is [%i]\n", int(count));
                Clear();
                return kJobUnreadable;
            }
            // The count can be above zero and the list still empty, because ReadEntry skips
            // unknown kinds and reports success.
            if (fSubJobObjects.empty()) {
                DisplayNormalMessage(kNoKnownObject);
                Clear();
                return kJobUnreadable;
            }
        }
        const UInt32 count = readU32(s);
        if (!DoNewReadObjects(s, count, fPageObjects, 0) || count < 1) {
            std::fprintf(stderr, "Something BAD happened?? count of main job is [%i]\n", int(count));
            Clear();
            return kJobUnreadable;
        }
        // Objects only of kinds this processor does not know would print a blank page and count it as printed.
        if (fPageObjects.empty()) {
            DisplayNormalMessage(kNoKnownObject);
            Clear();
            return kJobUnreadable;
        }
        std::vector<char> path(size_t(kCurrentPathSize), 0);
        s->ReadBytes(path.data(), kCurrentPathSize);
        // strnlen stops at the end of the buffer, so a path that fills the whole field without a
        // terminating zero is still read within bounds.
        fCurrentPath.assign(path.data(), strnlen(path.data(), path.size()));
        const std::vector<UInt8> special = readBytes(s, kSpecialPrintToFileSize);
        // The trailer repeats this record, and its copy replaces the one taken from the header.
        // fSpecial holds it in host order, while fHeader keeps the stored bytes.
        fromStored(*fSpecial, special.data(), swapMySpecialPrintToFilePref);
        fHeader.specialPrintToFile = special;
        fCustomerBuffer = readBytes(s, kCustomerBufferSize);
    } catch (const CException_AC&) {
        Clear();
        return kJobUnreadable;
    } catch (const std::bad_alloc&) {
        Clear();
        return kJobUnreadable;
    }
    // Runs last because it needs the printer kind and fPrint2File. When it refuses the job, the
    // objects read stay in the view, unlike after the failures above.
    return ValidatePrintJob();
}

// Appends to the list as it goes, so on false the entries read before the bad one are still there;
// ReadObjectsFromBytes then clears the view. The top lists have depth 0 and each node reads its
// children one deeper: depth 8 is still read, 9 is refused.
bool TBGPrintView::DoNewReadObjects(CStream_AC* s, UInt32 count, std::vector<std::unique_ptr<TLayoutObject>>& list,
                                    int depth) {
    // Lists are indexed with 16-bit signed numbers: a larger count cannot be a job's and is never taken modulo.
    if (count > kMaxJobObjects || depth > kMaxJobNodeDepth)
        return false;
    for (UInt32 i = 0; i < count; ++i)
        if (!ReadEntry(s, list, depth))
            return false;
    return true;
}

// An entry is a class ID, a size, a record of that size and, for some kinds, a tail that the size
// does not include: key settings after an image, a count and child entries after a node. Each path
// that returns true must leave the stream exactly at the next entry. False refuses the whole job.
bool TBGPrintView::ReadEntry(CStream_AC* s, std::vector<std::unique_ptr<TLayoutObject>>& list, int depth) {
    UInt8 classID[kClassIDSize];
    s->ReadBytes(classID, kClassIDSize);
    const OSType type = LoadUInt32BE(classID + 4);
    const UInt32 size = readU32(s);
    std::fprintf(stderr, "TBGPrintView=> classID.type = [%s] [0x%02x] [%i]\n", fourCharacters(type).c_str(),
                 unsigned(type), int(type));
    std::fprintf(stderr, "TBGPrintView=> classSize = [0x%02x] [%i]\n", unsigned(size), int(size));
    // Checked before anything is allocated, read or skipped, so a damaged size cannot carry the
    // stream past its end.
    if (size > UInt32(remaining(s)))
        return false;
    const tLayoutObjectKind* kind = FindLayoutObjectKind(type);
    if (kind == nullptr) {
        DisplayNormalMessage(kUnknownObject);
        char text[96];
        std::snprintf(text, sizeof text, "Object type is: [0x%02x] with size [0x%x]", unsigned(type), unsigned(size));
        DisplayNormalMessage(text);
        // Skipping by the stored size is what lets the rest of the job be read although this kind
        // is unknown.
        s->Skip(long(size));
        return true;
    }
    // A record longer than its kind's is read up to the kind's size and the rest skipped; a shorter one leaves the
    // rest of the record zero.
    std::vector<UInt8> record(size_t(kind->recordSize), 0);
    // With a record size of 100, a stored 120 takes 100 bytes and skips 20; a stored 80 takes 80,
    // skips none and leaves the last 20 zero.
    const long taken = std::min<long>(long(size), kind->recordSize);
    s->ReadBytes(record.data(), taken);
    s->Skip(long(size) - taken);
    // The layout fields open the record of each kind. Only this copy is swapped; record itself
    // stays in stored order, so the cases below each swap their own copy and none is swapped
    // twice.
    tLayoutInfo head;
    std::memcpy(&head, record.data(), sizeof head);
    swapLayoutInfo(&head, true);

    switch (type) {
    case kImageObjectType: {
        CImageDesc image;
        std::memcpy(&image, record.data(), sizeof image);
        // In each pair the Pascal length byte is tested before the name is passed on, so
        // IsSafeJobFileName is not called with a length beyond the field's limit.
        swapImageDesc(&image, true);
        // Names are joined to the images and graphics folders: each must stay one name inside its folder.
        if (image.fileName[0] > 63 || !IsSafeJobFileName(image.fileName, false) || image.overlayFolder[0] > 31 ||
            !IsSafeJobFileName(image.overlayFolder, true) || image.graphicName[0] > 31 ||
            !IsSafeJobFileName(image.graphicName, true))
            return false;
        std::unique_ptr<TImageObject> object(TImageObject::New(&image));
        // The key settings follow the record in the stream and must be consumed here, or the next
        // entry would start inside them. The flag is for the whole job: one such image, even
        // inside a node, sets it.
        if (image.composite != 0) {
            fHasChromaKey = true;
            object->fKeySettings = std::make_unique<tChromaKeySettings>();
            ReadChromaKeySettingsStream(s, *object->fKeySettings);
        }
        list.push_back(std::move(object));
        return true;
    }
    case kNodeObjectType: {
        // record is given away here; head was copied out before and stays valid. The node joins
        // the list only after all its children have been read.
        auto node = std::make_unique<TNodeViewObject>(std::move(record), head);
        const UInt32 count = readU32(s);
        if (!DoNewReadObjects(s, count, node->fObjects, depth + 1))
            return false;
        list.push_back(std::move(node));
        return true;
    }
    case kAttributeObjectType: {
        CAttributeDesc attribute;
        std::memcpy(&attribute, record.data(), sizeof attribute);
        swapAttributeDesc(&attribute, true);
        // These three values apply to the whole job, not just to this object: the last attribute
        // object read wins, and its resize mode replaces the one stored with the sub-job.
        fSubJobResizeMode = attribute.resizeMode;
        fAsIs = attribute.asIsFlag;
        fIgnoreOverlays = attribute.ignoFlag;
        list.push_back(std::make_unique<TAttributeObject>(attribute));
        return true;
    }
    case kFileOverlayObjectType:
    case kGroupPhotoObjectType: {
        // The file name and category lie at the same places in both records.
        const UInt8* name = record.data() + offsetof(COverlayDesc, fileName);
        const UInt8* category = record.data() + offsetof(COverlayDesc, category);
        if (name[0] > 63 || !IsSafeJobFileName(name, true) || category[0] > 31 || !IsSafeJobFileName(category, true))
            return false;
        if (type == kFileOverlayObjectType) {
            COverlayDesc overlay;
            std::memcpy(&overlay, record.data(), sizeof overlay);
            swapOverlayDesc(&overlay, true);
            list.push_back(std::make_unique<TFileOverlayObject>(overlay));
        } else {
            CGroupPhotoDesc photo;
            std::memcpy(&photo, record.data(), sizeof photo);
            swapGroupPhotoDesc(&photo, true);
            list.push_back(std::make_unique<TGroupPhotoObject>(photo));
        }
        return true;
    }
    case kBackColorObjectType: {
        CBackColorDesc color;
        std::memcpy(&color, record.data(), sizeof color);
        swapBackColorDesc(&color, true);
        list.push_back(std::make_unique<TBackColorObject>(color));
        return true;
    }
    default:
        break;
    }
    // The text-like kinds: the fixed text, the editable text, the database field and the stamp.
    list.push_back(std::make_unique<TTextObject>(type, record, head));
    return true;
}

// Only the print-to-file set kinds have anything to check; for others the job is accepted at once.
SInt16 TBGPrintView::ValidatePrintJob() const {
    if (!IsPrintToFileSetKind(SInt16(fHeader.printerKind)))
        return kJobRead;
    // The set number names one of the four print-to-file sets; any other number has no folder.
    if (fPrint2File.targetSet < 1 || fPrint2File.targetSet > 4)
        return kPrintToFileFolderInvalid;
    // The set's stored folder must still resolve: a job for a set whose folder is gone goes aside now, before its
    // page is drawn.
    const auto& setOfNumber = processor::GetPrintToFileDestination().setOfNumber;
    tSpecialPrintToFilePref set{};
    FSSpec folder{};
    // Three cases count as a missing folder: no lookup function installed, a lookup that fails,
    // and one that succeeds but leaves vRefNum at 0. The set filled in here is not used further.
    if (!setOfNumber || !setOfNumber(SInt16(fPrint2File.targetSet), set, folder) || folder.vRefNum == 0)
        return kPrintToFileFolderInvalid;
    return kJobRead;
}

SInt16 TBGPrintView::AlphaOption() const {
    return IsPrintToFileSetKind(SInt16(fHeader.printerKind)) ? fPrint2File.keepAlpha : 0;
}

void TBGPrintView::SetCurrentImageName(const std::string& name) {
    fCurrentImageName = name;
    fPrintToFileImageName = CurrentImageNameForPrintToFile(name, fPrintToFileImageName);
}

bool TBGPrintView::DoChooserPrint(GWorldPtr page, SInt16 dpi) {
    if (page == nullptr) {
        std::fprintf(stderr, "TBGPrintView::DoChooserPrint: no page to print\n");
        return false;
    }
    processor::TChooserPrint view;
    view.SetOffScreen(page, dpi);
    processor::TNelvChooserPrintHandler handler(&view);
    // A job read straight from memory has no file, so it prints without a document name or
    // restored settings. Failing to restore the settings is only logged and does not stop the
    // print.
    if (fHasJobFile) {
        handler.SetDocName(std::string(reinterpret_cast<const char*>(fJobFile.name + 1), fJobFile.name[0]));
        if (!handler.RestorePrintInfo(fJobFile)) {
            writeToDebugLogFile(processor::kCouldNotRestorePrintInfoText);
            std::fprintf(stderr, "Nelv-Processor: %s\n", processor::kCouldNotRestorePrintInfoText);
        }
    }
    std::string why;
    if (handler.DoPrintCommand(177, why))
        return true;
    // No alert waits on the job thread: the status line and the log say why the page did not print.
    const std::string line = "The system printer did not take the page: " + why;
    Host().SetStatus(line);
    writeToDebugLogFile(line.c_str());
    std::fprintf(stderr, "Nelv-Processor: %s\n", line.c_str());
    return false;
}

// After HandOverSubJob has closed the list, files are ignored here until Clear opens it again for
// the next job.
void TBGPrintView::Insert(const FSSpec& file) {
    if (fHasFileList)
        fFilesToDelete.push_back(file);
}

void TBGPrintView::SetSubJobOffscreen(GWorldPtr offscreen) {
    // Setting the same offscreen again must not dispose it, since the view would then keep a
    // pointer to a freed buffer.
    if (fSubJobOffscreen != offscreen)
        myDisposeGWorld(fSubJobOffscreen, false);
    fSubJobOffscreen = offscreen;
}

// Common end of both sub-job renderers, called with the port and device they saved before drawing
// and with an offscreen that may be null. The view owns that offscreen afterwards.
void TBGPrintView::HandOverSubJob(CGrafPtr port, GDHandle device, GWorldPtr offscreen) {
    fHost->SetImage(offscreen, fCurrentImageName);
    SetGWorld(port, device);
    // The processor's host already holds every copy the objects used (they were added as they were read); the
    // view keeps no list of its own after the hand-over.
    fFilesToDelete.clear();
    fHasFileList = false;
    // The host's picture is withdrawn before SetSubJobOffscreen disposes the previous offscreen
    // and takes over the new one.
    fHost->SetImage(nullptr, std::string());
    SetSubJobOffscreen(offscreen);
    fDrawingSubJob = false;
}

// Draws the objects in list order into one offscreen, so later ones can cover earlier ones. The
// first object that fails, or processing being switched off, ends the loop and drops the buffer,
// but HandOverSubJob still runs to restore the port and close the file list.
SInt16 TBGPrintView::DrawSubJob() {
    fDrawingSubJob = true;
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    const SInt16 resolution = SInt16(fHeader.resolution);
    // Rect runs top, left, bottom, right, so the height comes before the width. At 300 dpi, a
    // sub-job 4 inches high and 6 wide gives {0, 0, 1200, 1800}; fractions of a pixel are cut off.
    const Rect bounds{0, 0, SInt16(Float32(resolution) * fSubJobHeight), SInt16(Float32(resolution) * fSubJobWidth)};
    fHost->PollEvent();
    GWorldPtr offscreen = bounds.right > 0 && bounds.bottom > 0 ? myNewGWorld(&bounds) : nullptr;
    fHost->PollEvent();
    SInt16 result = 0;
    if (offscreen != nullptr) {
        for (const auto& object : fSubJobObjects) {
            const OSType type = object->fType;
            // An ignored file overlay skips only the drawing and does not count as a failure; the
            // rest of the loop body still runs for it.
            if (!(type == kFileOverlayObjectType && fIgnoreOverlays != 0) &&
                !object->Draw4Printing(offscreen, resolution, this)) {
                // The pointer is overwritten with the call's return value because offscreen is
                // still passed to HandOverSubJob after the loop.
                offscreen = myDisposeGWorld(offscreen, false);
                result = kSubJobObjectFailed;
                break;
            }
            if (type == kNodeObjectType || type == kOverlayObjectType || type == kImageObjectType ||
                type == kFileOverlayObjectType)
                fHost->SetImage(offscreen, fCurrentImageName);
            fHost->PollEvent();
            // Drawing an object may leave another port current, so the offscreen is made current
            // again before the next one.
            SetGWorld(offscreen, nullptr);
            if (!fHost->IsProcessingActive()) {
                SysBeep(1);
                offscreen = myDisposeGWorld(offscreen, false);
                result = kProcessingSwitchedOff;
                break;
            }
        }
    }
    HandOverSubJob(port, device, offscreen);
    return result;
}

// Composes nothing: it finds one picture, lets that object render itself and stores the result
// where DrawSubJob would put its own. If no picture is found, a null offscreen is handed over and
// the result is still 0.
SInt16 TBGPrintView::DrawSpecialJob() {
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    // The sub-job's first picture; a job without a sub-job offers its page's first picture instead, so that a job
    // that ignores overlays still has a page.
    const auto& list = fSubJobObjects.empty() ? fPageObjects : fSubJobObjects;
    TImageObject* first = nullptr;
    for (const auto& object : list) {
        if (object->fType == kImageObjectType) {
            first = static_cast<TImageObject*>(object.get());
            break;
        }
        if (object->fType == kNodeObjectType) {
            // A node may hold no picture; the search then goes on with the next object in the
            // list.
            first = static_cast<TNodeViewObject*>(object.get())->GetImageObjectFromNode();
            if (first != nullptr)
                break;
        }
    }
    GWorldPtr picture = first != nullptr ? first->Draw4PrintingSpecial(SInt16(fHeader.resolution), this) : nullptr;
    HandOverSubJob(port, device, picture);
    return 0;
}

// Makes the sub-job's picture the output page. A copy is taken because fPage and fSubJobOffscreen
// are disposed separately. Without a sub-job offscreen the old page is still released and fPage
// becomes null.
void TBGPrintView::ProcessSubAsOutput() {
    GWorldPtr copy = fSubJobOffscreen != nullptr ? myDuplicateGWorld(fSubJobOffscreen) : nullptr;
    myDisposeGWorld(fPage, false);
    fPage = copy;
}

} // namespace processor
