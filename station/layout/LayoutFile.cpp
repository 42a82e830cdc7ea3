/*
 * Reads and writes layouts as a stream: a big-endian header with the page and an object count,
 * then one framed record for each object. The functions that read a layout from a stream share
 * readLayout, which takes the header first and then makes an object from each record of a known
 * kind, converting some old records to another kind on the way. Finished objects reach the
 * caller's list only after the whole layout has been read. The header's version is kept in a
 * file-wide variable, which writing ignores.
 */
#include "station/layout/LayoutFile.h"

#include "foundation/ByteOrder.h"
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Endian.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "records/LayoutRecords.h"
#include "station/layout/TAttributeObject.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TNodeViewObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "widgets/TMyProgressIndicator.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Zero until a header has been read or the setter called; each later header replaces it, even one
// whose version is then rejected.
SInt32 gCurrentLayoutVersion = 0;

constexpr char kInvalidLayoutFile[] = "Invalid Layout File; probably from a unknown version!";
constexpr char kUnknownObject[] = "Unknown Object; object will be ignored\xC9"; // Mac OS Roman ellipsis
constexpr SInt32 kMaximumObjects = 32767;

// The header after "hvk" (and "MM"): version, page height and width in points, width and height in inches,
// resolution, count.
constexpr long kHeaderFieldsSize = 4 + 4 + 4 + 4 + 4 + 2 + 4;

// How a built kind's object is made from its record in stored order (a buffer of the kind's record size); the
// record is turned to host order in place first.
using ObjectMaker = TLayoutObject* (*)(UInt8* storedRecord);

template <class Desc> Desc* asRecord(UInt8* bytes) {
    return reinterpret_cast<Desc*>(bytes);
}

// Like the other makers, changes the buffer it is given: afterwards the fields no longer stand in
// stored order, so one buffer must not go through a maker twice.
TLayoutObject* makeAttribute(UInt8* bytes) {
    auto* record = asRecord<CAttributeDesc>(bytes);
    swapAttributeDesc(record, true);
    return TAttributeObject::New(record);
}
TLayoutObject* makeBackColor(UInt8* bytes) {
    auto* record = asRecord<CBackColorDesc>(bytes);
    swapBackColorDesc(record, true);
    return TBackColorObject::New(record);
}
TLayoutObject* makeText(UInt8* bytes) {
    auto* record = asRecord<CTextDesc>(bytes);
    swapTextDesc(record, true);
    return TTextObject::New(record);
}

TLayoutObject* makeImage(UInt8* bytes) {
    auto* record = asRecord<CImageDesc>(bytes);
    swapImageDesc(record, true);
    return TImageObject::New(record);
}
TLayoutObject* makeFileOverlay(UInt8* bytes) {
    auto* record = asRecord<COverlayDesc>(bytes);
    swapOverlayDesc(record, true);
    return TFileOverlayObject::New(record);
}
// Gets group photos stored as such and those readObject converted from old overlays. Both are
// swapped here, so a converted record has to arrive in stored order too.
TLayoutObject* makeGroupPhoto(UInt8* bytes) {
    auto* record = asRecord<CGroupPhotoDesc>(bytes);
    swapGroupPhotoDesc(record, true);
    return TGroupPhotoObject::New(record);
}

TLayoutObject* makeEditText(UInt8* bytes) {
    auto* record = asRecord<CEditTextDesc>(bytes);
    swapEditTextDesc(record, true);
    return TEditTextObject::New(record);
}
TLayoutObject* makeDatabase(UInt8* bytes) {
    auto* record = asRecord<CDatabaseDesc>(bytes);
    swapDatabaseDesc(record, true);
    return TDatabaseObject::New(record);
}
TLayoutObject* makeStamp(UInt8* bytes) {
    auto* record = asRecord<CStampDesc>(bytes);
    swapStampDesc(record, true);
    return TStampObject::New(record);
}
TLayoutObject* makeNode(UInt8* bytes) {
    auto* record = asRecord<CNodeDesc>(bytes);
    swapNodeDesc(record, true);
    return TNodeViewObject::New(record);
}

// The maker of every stored kind.
ObjectMaker makerFor(OSType type) {
    // A kind needs a case here as well as an entry for FindLayoutObjectKind; with the entry alone,
    // readObject reports its records as unknown and makes no object.
    switch (type) {
    case kAttributeObjectType:
        return makeAttribute;
    case kBackColorObjectType:
        return makeBackColor;
    case kTextObjectType:
        return makeText;
    case kImageObjectType:
        return makeImage;
    case kFileOverlayObjectType:
        return makeFileOverlay;
    case kGroupPhotoObjectType:
        return makeGroupPhoto;
    case kEditTextObjectType:
        return makeEditText;
    case kDatabaseObjectType:
        return makeDatabase;
    case kStampObjectType:
        return makeStamp;
    case kNodeObjectType:
        return makeNode;
    default:
        return nullptr;
    }
}

long remaining(CStream_AC* stream) {
    return stream->GetSize() - stream->GetPosition();
}

// Reads exactly `count` bytes, or raises eofErr when the stream ends first (nothing is read then).
void readExactly(CStream_AC* stream, void* bytes, long count) {
    // Checked before the read, so the position stays put on failure. The raise passes through
    // readLayout: a file cut short here gives the caller an exception, not kLayoutFileRejected.
    if (remaining(stream) < count)
        Failure(eofErr, 0, "the layout file ends inside its objects");
    stream->ReadBytes(bytes, count);
}

// The objects a reader made, freed unless handed over.
class ReadObjects {
public:
    ReadObjects() = default;
    ReadObjects(const ReadObjects&) = delete;
    ReadObjects& operator=(const ReadObjects&) = delete;
    ~ReadObjects() {
        for (TLayoutObject* object : fObjects)
            delete object;
    }
    void Add(TLayoutObject* object) { fObjects.push_back(object); }
    void HandTo(CList_AC* list) {
        for (TLayoutObject* object : fObjects)
            list->InsertLast(object);
        // The list has the objects now; without the clear the destructor would delete them under
        // it.
        fObjects.clear();
    }

private:
    std::vector<TLayoutObject*> fObjects;
};

struct ReadSettings {
    bool useProgress = false;
};

// Reads one framed object record. False when the record's size cannot be right (the file is invalid).
bool readObject(CStream_AC* stream, ReadObjects& objects) {
    tClassID classID;
    readExactly(stream, &classID, kClassIDSize);
    UInt8 sizeBytes[4];
    readExactly(stream, sizeBytes, 4);
    const SInt32 version = LoadSInt32BE(&classID.version);
    OSType type = LoadUInt32BE(&classID.type);
    const SInt32 size = LoadSInt32BE(sizeBytes);
    // A size that is negative or larger than what is left cannot be skipped reliably.
    if (size < 0 || size > remaining(stream))
        return false;

    const tLayoutObjectKind* kind = FindLayoutObjectKind(type);
    if (kind == nullptr) {
        // The size alone is enough to step over an unknown kind, so the next record is still
        // found. The skipped record uses up one of the header's count although no object comes of
        // it.
        stream->Skip(size);
        DisplayNormalMessage(kUnknownObject);
        return true;
    }
    // A fresh zeroed buffer for every record, so that a short record leaves nothing of an earlier one behind.
    std::vector<UInt8> record(size_t(kind->recordSize), 0);
    // Stored and expected sizes may differ. With a record size of 100, 80 stored bytes are all
    // read and the last 20 stay zero; of 120 stored bytes 100 are read and 20 skipped, which
    // leaves the stream at the next record.
    const long taken = std::min<long>(size, kind->recordSize);
    stream->ReadBytes(record.data(), taken);
    stream->Skip(size - taken);

    // Both tests look at the record as stored, before any maker swaps it, and version is the
    // object's own, not the layout's. Changing type along with the record is what makes makerFor
    // choose the new kind's maker.
    if (type == kFileOverlayObjectType && IsOldGroupPhotoOverlay(version, record.data())) {
        std::vector<UInt8> groupPhoto(size_t(FindLayoutObjectKind(kGroupPhotoObjectType)->recordSize));
        ConvertOverlayToGroupPhotoRecord(record.data(), groupPhoto.data());
        record.swap(groupPhoto);
        type = kGroupPhotoObjectType;
    } else if (type == kEditTextObjectType && IsOldDatabaseEditText(version, record.data())) {
        std::vector<UInt8> database(size_t(FindLayoutObjectKind(kDatabaseObjectType)->recordSize));
        ConvertEditTextToDatabaseRecord(record.data(), database.data());
        record.swap(database);
        type = kDatabaseObjectType;
    }

    ObjectMaker maker = makerFor(type);
    if (maker == nullptr) {
        DisplayNormalMessage(kUnknownObject);
        return true;
    }
    objects.Add(maker(record.data()));
    return true;
}

// Reads the header from the signature on. Answers false for a rejected file.
bool readHeader(CStream_AC* stream, tLayoutPage& page, SInt32& count, const tLayoutFileOrigin* origin) {
    char signature[3];
    if (remaining(stream) < 3)
        return false;
    stream->ReadBytes(signature, 3);
    if (std::memcmp(signature, "hvk", 3) != 0)
        return false;
    const long afterSignature = stream->GetPosition();
    char marker[2] = {0, 0};
    if (remaining(stream) >= 2)
        stream->ReadBytes(marker, 2);
    // In the older form these two bytes are the top half of the version: 1101 is stored as 00 00
    // 04 4D, so they are zero and the position has to go back for the version to be read whole.
    if (std::memcmp(marker, "MM", 2) != 0) {
        // The older form: the version follows the signature directly.
        stream->SetPosition(afterSignature);
        // This happens before the version check, and the copy's result is not used: reading goes
        // on whether or not the copy was made.
        if (origin != nullptr)
            CopyOldLayoutFile(origin->file, origin->layoutType);
    }
    UInt8 fields[kHeaderFieldsSize];
    readExactly(stream, fields, 4);
    const SInt32 version = LoadSInt32BE(fields);
    setCurrentLayoutVersion(version);
    if (!isValidLayoutFileVersion(version))
        return false;
    readExactly(stream, fields + 4, kHeaderFieldsSize - 4);
    page.pageHeight = LoadSInt32BE(fields + 4);
    page.pageWidth = LoadSInt32BE(fields + 8);
    // The inches are stored as bit patterns. Assigning the integer would convert its value, so the
    // bits are copied: 0x41080000 becomes 8.5 and not 1091043328.
    UInt32 widthBits = LoadUInt32BE(fields + 12);
    UInt32 heightBits = LoadUInt32BE(fields + 16);
    std::memcpy(&page.widthInches, &widthBits, 4);
    std::memcpy(&page.heightInches, &heightBits, 4);
    page.resolution = LoadSInt16BE(fields + 20);
    count = LoadSInt32BE(fields + 22);
    // Counts are 16-bit signed in the layouts; anything outside cannot be a layout's.
    return count >= 0 && count <= kMaximumObjects;
}

SInt16 readLayout(CStream_AC* stream, tLayoutPage& page, CList_AC* list, const tLayoutFileOrigin* origin,
                  const ReadSettings& settings) {
    SInt32 count = 0;
    if (!readHeader(stream, page, count, origin))
        return kLayoutFileRejected;
    const bool progress = settings.useProgress && gProgressIndicator != nullptr && gProgressIndicator->IsVisible();
    if (progress)
        gProgressIndicator->Start(count, 0);
    // Holds the objects until the end, so a file rejected or raising halfway adds nothing to the
    // list and its objects are freed.
    ReadObjects objects;
    for (SInt32 i = 0; i < count; ++i) {
        if (!readObject(stream, objects))
            return kLayoutFileRejected;
        if (progress)
            gProgressIndicator->Continue(1);
    }
    if (progress)
        gProgressIndicator->Continue(1);
    if (list != nullptr)
        objects.HandTo(list);
    return kLayoutFileRead;
}

} // namespace

bool isValidLayoutFileVersion(SInt32 version) {
    return version == 1101 || version == 1102 || version == 1103 || version == 2125;
}

SInt32 getCurrentLayoutVersion() {
    return gCurrentLayoutVersion;
}

void setCurrentLayoutVersion(SInt32 version) {
    gCurrentLayoutVersion = version;
}

void WriteLayoutFile(CStream_AC* stream, const tLayoutPage& page, const CList_AC& objects) {
    // The records inside are always written in their current versions, so the layout's version is the current
    // one too, whatever file was read last (a file overlay must not read back as a group photo).
    UInt8 header[5 + kHeaderFieldsSize];
    // These offsets are readHeader's plus the five bytes of hvkMM, and the two have to change
    // together: the count is at 22 there and at 27 here, and the header takes 5 + 26 = 31 bytes.
    std::memcpy(header, "hvkMM", 5);
    StoreSInt32BE(header + 5, kCurrentLayoutVersion);
    StoreSInt32BE(header + 9, page.pageHeight);
    StoreSInt32BE(header + 13, page.pageWidth);
    UInt32 bits;
    std::memcpy(&bits, &page.widthInches, 4);
    StoreUInt32BE(header + 17, bits);
    std::memcpy(&bits, &page.heightInches, 4);
    StoreUInt32BE(header + 21, bits);
    StoreSInt16BE(header + 25, page.resolution);
    StoreSInt32BE(header + 27, SInt32(objects.GetSize()));
    stream->WriteBytes(header, sizeof header);
    for (ArrayIndex_AC i = 1; i <= objects.GetSize(); ++i) {
        auto* object = static_cast<TLayoutObject*>(objects.At(i));
        object->SetConstants();
        object->WriteToNew(stream);
    }
}

SInt16 ReadLayoutFile(CStream_AC* stream, tLayoutPage& page, CList_AC* objects, const tLayoutFileOrigin* origin) {
    // Read into a copy, because readHeader fills page fields before the count is checked; the
    // caller's page stays as it was unless the whole layout is read.
    tLayoutPage read = page;
    const SInt16 result = readLayout(stream, read, objects, origin, ReadSettings{true});
    if (result == kLayoutFileRead)
        page = read;
    else
        DisplayNormalMessage(kInvalidLayoutFile);
    return result;
}

OSErr CopyOldLayoutFile(const FSSpec& file, OSType layoutType) {
    const char* name = OldLayoutFolderName(layoutType);
    if (*name == 0)
        return paramErr;
    const FSSpec application = StationApplicationFolder();
    Str255 folderName;
    // A Pascal string keeps its length in byte 0: the nodes folder's name has 18 characters, which
    // fill bytes 1 to 18.
    folderName[0] = UInt8(std::strlen(name));
    std::memcpy(folderName + 1, name, folderName[0]);
    FSSpec folder{};
    const OSErr made = createNewFolder(folderName, application.vRefNum, application.parID, &folder);
    if (made != noErr)
        return made;
    FSSpec target{};
    target.vRefNum = folder.vRefNum;
    target.parID = folder.parID;
    std::memcpy(target.name, file.name, sizeof target.name);
    return doCopyTheFile(file, target, false);
}

SInt16 checkIfNewLayoutFileAddToList(CStream_AC* stream, CList_AC* objects) {
    tLayoutPage dropped;
    return readLayout(stream, dropped, objects, nullptr, ReadSettings{false});
}

// Sets page on success as ReadLayoutFile does, but shows no progress and no message for a rejected
// file, and with no origin to pass on it makes no copy of an older one.
SInt16 ReadLayoutFileToList(CStream_AC* stream, tLayoutPage& page, CList_AC* objects) {
    tLayoutPage read = page;
    const SInt16 result = readLayout(stream, read, objects, nullptr, ReadSettings{false});
    if (result == kLayoutFileRead)
        page = read;
    return result;
}

// These names go to disk as they stand, so changing a single byte would send later copies to a
// different folder.
const char* OldLayoutFolderName(OSType layoutType) {
    switch (layoutType) {
    case kTemplateFileType:
        return "OLD TEMPLATES FOLDER \xC4";
    case kNodeFileType:
        return "OLD NODES FOLDER \xC4";
    case kChromaKeyTemplateFileType:
        return "OLD CHROMAKEY TEMPLATES FOLDER\xC4"; // no blank before the last character
    default:
        return "";
    }
}

// True only when the whole, non-empty data fork was read. On false, bytes may have been resized
// and partly filled, so its contents count only with true.
bool ReadLayoutFileBytes(const FSSpec& file, std::vector<UInt8>& bytes) {
    SInt16 ref = 0;
    if (FSpOpenDF(&file, fsRdPerm, &ref) != noErr)
        return false;
    long size = 0;
    bool read = GetEOF(ref, &size) == noErr && size > 0;
    if (read) {
        bytes.resize(size_t(size));
        long count = size;
        // FSRead sets count to the bytes it delivered, so a short read is a failure.
        read = FSRead(ref, &count, bytes.data()) == noErr && count == size;
    }
    FSClose(ref);
    return read;
}
