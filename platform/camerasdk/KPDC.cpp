/*
 * Implements the C calls of the Kodak camera library over an installed KodakCameraBackend, handing
 * out heap objects as KPDCRef. Control runs from a session to a camera iterator, a camera, then
 * either a property or the memory folder, its files and an IO ref. The calls check a ref's kind
 * with As and return new objects through Give; the caller frees them. Objects below the session
 * share the camera's device by shared_ptr, so they outlive the ref they came from. Values readable
 * by id sit in AttributeTable as raw bytes. A backend must be installed before a camera iterator
 * is allocated, or the iterator is empty.
 */
#include "platform/camerasdk/KPDC.h"

#include "platform/camerasdk/KPDCObjects.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstring>

namespace camerasdk {

namespace {
// Borrowed pointer: nothing here deletes it, so a backend must stay alive for as long as it is
// installed.
KodakCameraBackend* gKodakBackend = nullptr;
} // namespace

// Returns the backend that was installed before, so that a caller can put it back; null
// uninstalls. Refs already handed out keep their own devices, so a swap shows only in camera
// iterators allocated afterwards.
KodakCameraBackend* InstallKodakCameraBackend(KodakCameraBackend* backend) {
    KodakCameraBackend* before = gKodakBackend;
    gKodakBackend = backend;
    return before;
}

namespace kpdc {

// Strings, data bytes and any type not listed count as one byte per element, so the result is
// never zero and CountOf can divide by it.
size_t ElementSize(KPDCUInt32 type) {
    switch (type) {
    case KPDCInt32Type:
    case KPDCInt32ArrayType:
    case KPDCFloatType:
    case KPDCFloatArrayType:
        return 4;
    case KPDCInt16Type:
    case KPDCUInt16ArrayType:
        return 2;
    default:
        return 1;
    }
}

// The count is derived from the stored bytes, not kept beside them: an Int32 array of 12 bytes has
// count 3, and the string "RAW " has count 5 because its terminating zero is stored too.
KPDCUInt32 CountOf(const Attribute& a) {
    return KPDCUInt32(a.bytes.size() / ElementSize(a.type));
}

// Stores the values as their raw memory, in the host's byte order. sizeof(T) must equal
// ElementSize(type), or CountOf would report a wrong number of elements.
template <typename T> static Attribute Of(KPDCUInt32 type, const std::vector<T>& values, bool writable) {
    Attribute a{type, std::vector<unsigned char>(values.size() * sizeof(T)), writable};
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!values.empty())
        std::memcpy(a.bytes.data(), values.data(), a.bytes.size());
    return a;
}
Attribute Int32s(std::vector<int32_t> values, bool writable, KPDCUInt32 type) {
    return Of(type, values, writable);
}
Attribute Floats(std::vector<float> values, bool writable, KPDCUInt32 type) {
    return Of(type, values, writable);
}
Attribute UInt16s(std::vector<uint16_t> values, bool writable) {
    return Of(KPDCUInt16ArrayType, values, writable);
}
Attribute String(const std::string& text) {
    Attribute a{KPDCStringType, std::vector<unsigned char>(text.begin(), text.end()), false};
    // The zero is part of the value, so a buffer sized from the count that Info reports has room
    // for it.
    a.bytes.push_back(0);
    return a;
}

// Either output pointer may be null when the caller wants just the other; an unknown id leaves
// both untouched.
KPDCError AttributeTable::Info(KPDCUInt32 id, KPDCUInt32* type, KPDCUInt32* count) const {
    auto it = values.find(id);
    if (it == values.end())
        return KPDC_NoAttributeErr;
    if (type)
        *type = it->second.type;
    if (count)
        *count = CountOf(it->second);
    return KPDC_NoErr;
}

// The caller's type is ignored: the stored type decides the element size. A count smaller than the
// stored one gives a shortened copy without an error (count 2 of a three-element Int32 array
// copies 8 bytes), and a larger one leaves the rest of the buffer as it was.
KPDCError AttributeTable::Get(KPDCUInt32 id, KPDCUInt32, KPDCUInt32 count, void* value) const {
    auto it = values.find(id);
    if (it == values.end())
        return KPDC_NoAttributeErr;
    if (value == nullptr || count == 0)
        return KPDC_ParamErr;
    const Attribute& a = it->second;
    const size_t bytes = std::min(a.bytes.size(), size_t(count) * ElementSize(a.type));
    std::memcpy(value, a.bytes.data(), bytes);
    // A string cut short by a small buffer still ends in zero, at the cost of its last character:
    // "RAW " read with count 3 gives "RA".
    if (a.type == KPDCStringType && bytes > 0)
        static_cast<char*>(value)[bytes - 1] = '\0';
    return KPDC_NoErr;
}

// Nothing is stored until all checks pass, so a refused value leaves the old one in place. The
// attribute's own type stays whatever type the caller names.
KPDCError AttributeTable::Set(KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, const void* value) {
    auto it = values.find(id);
    if (it == values.end())
        return KPDC_NoAttributeErr;
    Attribute& a = it->second;
    if (!a.writable)
        return KPDC_ReadOnlyAttributeErr;
    if (value == nullptr)
        return KPDC_ParamErr;
    // Fixed-size values take exactly their count; data (a look profile, the station's record) any length.
    const bool anyLength = a.type == KPDCDataBytesType;
    // Types are compared by element size, not by identity, so Int32 and Float pass for one another
    // and the bits are kept unchanged. A one-element Int32 takes count 1 and no other; data takes
    // from 0 up to 64 MiB (64 << 20 bytes).
    if (ElementSize(type) != ElementSize(a.type) || (!anyLength && count != CountOf(a)) ||
        (anyLength && count > (64u << 20)))
        return KPDC_BadAttributeTypeErr;
    a.bytes.assign(static_cast<const unsigned char*>(value),
                   static_cast<const unsigned char*>(value) + size_t(count) * ElementSize(a.type));
    return KPDC_NoErr;
}

} // namespace kpdc

} // namespace camerasdk

using namespace camerasdk;
using namespace camerasdk::kpdc;

namespace {

constexpr KPDCUInt32 kSharpenFamily = 8;

// The family selects which devices KPDCAllocCameraIterator lists for this session.
struct Session : KPDCObject {
    explicit Session(KPDCUInt32 f) : KPDCObject(Kind::session), family(f) {
        table.values[KPDCFileTypeID] = String("RAW ");
    }
    AttributeTable* Attributes() override { return &table; }
    KPDCUInt32 family;
    AttributeTable table;
};

// A snapshot of the matching devices taken at allocation; a camera that appears later needs a new
// iterator. At the end, next equals the number of cameras.
struct CameraIterator : KPDCObject {
    CameraIterator() : KPDCObject(Kind::cameraIterator) {}
    std::vector<std::shared_ptr<KodakCameraDevice>> cameras;
    size_t next = 0;
};

// The folder name and model are read from the device once, here. The device must not be null;
// KPDCAllocCameraIterator drops null entries beforehand.
struct Camera : KPDCObject {
    explicit Camera(std::shared_ptr<KodakCameraDevice> d) : KPDCObject(Kind::camera), device(std::move(d)) {
        table.values[KPDCCameraFolderNameID] = String(device->FolderName());
        table.values[KPDCModelStringID] = String(device->Model());
    }
    AttributeTable* Attributes() override { return &table; }
    std::shared_ptr<KodakCameraDevice> device;
    AttributeTable table;
};

// Holds no list and no position: properties are looked up by name with KPDCIteratorFind, and
// KPDCIteratorNext refuses this kind.
struct PropertyIterator : KPDCObject {
    explicit PropertyIterator(std::shared_ptr<KodakCameraDevice> d)
        : KPDCObject(Kind::propertyIterator), device(std::move(d)) {}
    std::shared_ptr<KodakCameraDevice> device;
};

// A camera property: attribute 1004 is its 32-bit value, set on the camera at once.
struct Property : KPDCObject {
    Property(std::shared_ptr<KodakCameraDevice> d, std::string n)
        : KPDCObject(Kind::property), device(std::move(d)), name(std::move(n)) {
        // This entry also fixes the shape that a set must have: one element of four bytes. The
        // value reads as 0 until a set succeeds, since the device is not asked for its present
        // one.
        table.values[KPDCPropertyValueID] = Int32s({0});
    }
    AttributeTable* Attributes() override { return &table; }
    std::shared_ptr<KodakCameraDevice> device;
    std::string name;
    AttributeTable table;
};

// Carries just the device; the files are listed when KPDCAllocDirectoryIterator is called on it.
struct MemoryFolder : KPDCObject {
    explicit MemoryFolder(std::shared_ptr<KodakCameraDevice> d) : KPDCObject(Kind::folder), device(std::move(d)) {}
    std::shared_ptr<KodakCameraDevice> device;
};

// Keeps its own copy of the file's record, so it stays usable after the directory iterator is
// freed.
struct MemoryFile : KPDCObject {
    MemoryFile(std::shared_ptr<KodakCameraDevice> d, const KodakCameraFile& f)
        : KPDCObject(Kind::file), device(std::move(d)), file(f) {
        table.values[KPDCItemNameID] = String(f.name);
        table.values[KPDCItemSizeID] = Int32s({int32_t(f.size)}, false);
    }
    AttributeTable* Attributes() override { return &table; }
    std::shared_ptr<KodakCameraDevice> device;
    KodakCameraFile file;
    AttributeTable table;
};

struct DirectoryIterator : KPDCObject {
    // Members are initialised in declaration order, so device must stay declared before files: d
    // has been moved from by then, and the listing is fetched through device. The list is a
    // snapshot, so deleting a file during the walk does not shift next.
    explicit DirectoryIterator(std::shared_ptr<KodakCameraDevice> d)
        : KPDCObject(Kind::directoryIterator), device(std::move(d)), files(device->MemoryFiles()) {}
    std::shared_ptr<KodakCameraDevice> device;
    std::vector<KodakCameraFile> files;
    size_t next = 0;
};

// A file of camera memory, read in order from its start.
class CameraStream : public Stream {
public:
    CameraStream(std::shared_ptr<KodakCameraDevice> d, KodakCameraFile f) : fDevice(std::move(d)), fFile(f) {}
    KPDCError Read(KPDCUInt32 count, void* buffer) override {
        // The sum is made in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 plus count 0x20
        // would be 0x10 in 32 bits and pass the check. A request reaching past the end fails whole
        // instead of returning the part that exists.
        if (fOffset + uint64_t(count) > fFile.size)
            return KPDC_IOErr;
        std::vector<unsigned char> bytes;
        if (KPDCError err = fDevice->ReadFile(fFile.name, fOffset, count, bytes))
            return err;
        // A short answer from the device is an error too. The offset moves only after a full read,
        // so a failed read can be repeated from the same place.
        if (bytes.size() != count)
            return KPDC_IOErr;
        std::memcpy(buffer, bytes.data(), count);
        fOffset += count;
        return KPDC_NoErr;
    }
    KPDCError Write(KPDCUInt32, const void*) override { return KPDC_IOErr; }
    // Rewinds first, so earlier reads do not matter, and on success leaves the offset at the end
    // of the file. An empty file is reported as not an image.
    KPDCError ReadAll(std::vector<unsigned char>& bytes) override {
        fOffset = 0;
        bytes.resize(fFile.size);
        return fFile.size == 0 ? KPDC_NotAnImageErr : Read(fFile.size, bytes.data());
    }
    KPDCError ReplaceTail(size_t, const std::vector<unsigned char>&) override { return KPDC_IOErr; }

private:
    std::shared_ptr<KodakCameraDevice> fDevice;
    KodakCameraFile fFile;
    KPDCUInt32 fOffset = 0;
};

// An open data fork; the caller opened it and closes it.
class ForkStream : public Stream {
public:
    explicit ForkStream(SInt16 refNum) : fRefNum(refNum) {}
    KPDCError Read(KPDCUInt32 count, void* buffer) override {
        long n = long(count);
        // FSRead puts the number of bytes it moved back into n, so both its result and n are
        // checked; a read cut short by the end of the fork becomes KPDC_IOErr. The position is the
        // fork's own, shared with whoever else uses the refNum.
        return FSRead(fRefNum, &n, buffer) == noErr && n == long(count) ? KPDC_NoErr : KPDC_IOErr;
    }
    KPDCError Write(KPDCUInt32 count, const void* buffer) override {
        long n = long(count);
        return FSWrite(fRefNum, &n, buffer) == noErr && n == long(count) ? KPDC_NoErr : KPDC_IOErr;
    }
    KPDCError ReadAll(std::vector<unsigned char>& bytes) override {
        long size = 0;
        if (GetEOF(fRefNum, &size) != noErr || SetFPos(fRefNum, fsFromStart, 0) != noErr)
            return KPDC_IOErr;
        if (size <= 0)
            return KPDC_NotAnImageErr;
        bytes.resize(size_t(size));
        return Read(KPDCUInt32(size), bytes.data());
    }
    // Keeps the bytes before offset and puts the new ones after them; an empty vector just cuts
    // the file at offset.
    KPDCError ReplaceTail(size_t offset, const std::vector<unsigned char>& bytes) override {
        if (SetFPos(fRefNum, fsFromStart, long(offset)) != noErr)
            return KPDC_IOErr;
        if (!bytes.empty())
            if (KPDCError err = Write(KPDCUInt32(bytes.size()), bytes.data()))
                return err;
        // The end is set last to drop what is left of a longer old tail: with 1000 bytes, offset
        // 600 and 100 new bytes, the file ends at 700, where the old bytes 700 to 999 would
        // otherwise remain.
        return SetEOF(fRefNum, long(offset + bytes.size())) == noErr ? KPDC_NoErr : KPDC_IOErr;
    }

private:
    SInt16 fRefNum;
};

struct IO : KPDCObject {
    explicit IO(std::shared_ptr<Stream> s) : KPDCObject(Kind::io), stream(std::move(s)) {}
    std::shared_ptr<Stream> stream;
};

// A checked downcast: null for a null ref or another kind. The compiler cannot tell whether T and
// kind belong together, so each call must name a matching pair, and the ref must not have been
// freed, as its kind is read from it.
template <typename T> T* As(KPDCRef ref, KPDCObject::Kind kind) {
    return ref != nullptr && ref->kind == kind ? static_cast<T*>(ref) : nullptr;
}

// Takes ownership of the object: it passes to the caller through out, or is deleted here when out
// is null, so that callers can write Give(new ...) without leaking.
KPDCError Give(KPDCObject* object, KPDCRef* out) {
    if (out == nullptr) {
        delete object;
        return KPDC_ParamErr;
    }
    *out = object;
    return KPDC_NoErr;
}

} // namespace

// Loads nothing: it maps an exact, case-sensitive name to its family code, for example
// "KodakDCSPro4SLRCarbonLib" to 4. Length is checked first, so a name of 64 characters is too
// long, not absent. A null family merely tests whether the name is known.
KPDCError KPDCLoadLibrary(const char* name, KPDCUInt32* family) {
    if (name == nullptr)
        return KPDC_LibraryAbsentErr;
    const std::string n(name);
    if (n.size() > 63)
        return KPDC_LibraryNameTooLongErr;
    static const std::pair<const char*, KPDCUInt32> kLibraries[] = {{"KodakDCSPro3SLRCarbonLib", 1},
                                                                    {"KodakDCSProBackCarbonLib", 2},
                                                                    {"KodakDCSPro4SLRCarbonLib", 4},
                                                                    {"KPDCSharpenCarbonLib", kSharpenFamily}};
    for (const auto& [library, code] : kLibraries)
        if (n == library) {
            if (family)
                *family = code;
            return KPDC_NoErr;
        }
    return KPDC_LibraryAbsentErr;
}

// The family is not checked here; one that no device has leads to an empty camera iterator.
KPDCError KPDCInitialize(KPDCUInt32 family, KPDCRef* session) {
    return Give(new Session(family), session);
}

// Deletes the session alone. Cameras, files and IO refs obtained through it remain and still have
// to be freed one by one.
KPDCError KPDCTerminate(KPDCRef session) {
    if (!As<Session>(session, KPDCObject::Kind::session))
        return KPDC_BadRefErr;
    delete session;
    return KPDC_NoErr;
}

KPDCError KPDCFreeRef(KPDCRef ref) {
    if (ref == nullptr)
        return KPDC_BadRefErr;
    delete ref;
    return KPDC_NoErr;
}

// Each success creates a new object that the caller frees separately from the iterator. At the end
// the position stays put, so further calls keep returning KPDC_IterEndErr.
KPDCError KPDCIteratorNext(KPDCRef iterator, KPDCRef* item) {
    if (auto* cameras = As<CameraIterator>(iterator, KPDCObject::Kind::cameraIterator)) {
        if (cameras->next >= cameras->cameras.size())
            return KPDC_IterEndErr;
        return Give(new Camera(cameras->cameras[cameras->next++]), item);
    }
    if (auto* files = As<DirectoryIterator>(iterator, KPDCObject::Kind::directoryIterator)) {
        if (files->next >= files->files.size())
            return KPDC_IterEndErr;
        return Give(new MemoryFile(files->device, files->files[files->next++]), item);
    }
    return KPDC_BadRefErr;
}

// Every find makes a separate Property with its own stored value, so two objects for the same name
// do not see each other's sets, though both act on the same device.
KPDCError KPDCIteratorFind(KPDCRef iterator, const char* name, KPDCRef* item) {
    auto* properties = As<PropertyIterator>(iterator, KPDCObject::Kind::propertyIterator);
    if (!properties || name == nullptr)
        return KPDC_BadRefErr;
    if (!properties->device->HasProperty(name))
        return KPDC_IterItemNotFoundErr;
    return Give(new Property(properties->device, name), item);
}

// A null ref and an object without an attribute table both answer KPDC_BadRefErr.
KPDCError KPDCGetAttributeInfo(KPDCRef ref, KPDCUInt32 id, KPDCUInt32* type, KPDCUInt32* count) {
    AttributeTable* table = ref ? ref->Attributes() : nullptr;
    return table ? table->Info(id, type, count) : KPDC_BadRefErr;
}

KPDCError KPDCGetAttributeValue(KPDCRef ref, KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, void* value) {
    AttributeTable* table = ref ? ref->Attributes() : nullptr;
    return table ? table->Get(id, type, count, value) : KPDC_BadRefErr;
}

KPDCError KPDCSetAttributeValue(KPDCRef ref, KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, const void* value) {
    AttributeTable* table = ref ? ref->Attributes() : nullptr;
    if (!table)
        return KPDC_BadRefErr;
    if (auto* property = As<Property>(ref, KPDCObject::Kind::property)) {
        // The camera takes the value or refuses it; the property object keeps only what the camera took.
        Attribute probe = table->values[KPDCPropertyValueID];
        // The value is tried on a throwaway table holding this one attribute, so a wrong id, type,
        // count or a null value is refused before the device hears of it.
        AttributeTable check;
        check.values[KPDCPropertyValueID] = probe;
        if (KPDCError err = check.Set(id, type, count, value))
            return err;
        if (KPDCError err = property->device->SetProperty(property->name, check.values[id].bytes))
            return err;
        // The id can only be KPDCPropertyValueID here, since check.Set refused any other, so this
        // replaces the entry and never adds one.
        table->values[id] = check.values[id];
        return KPDC_NoErr;
    }
    return table->Set(id, type, count, value);
}

// Having no backend is not an error: the call succeeds and the first KPDCIteratorNext returns
// KPDC_IterEndErr. Families must be equal, not merely overlap as bits.
KPDCError KPDCAllocCameraIterator(KPDCRef session, KPDCRef* iterator) {
    auto* s = As<Session>(session, KPDCObject::Kind::session);
    if (!s)
        return KPDC_BadRefErr;
    auto* it = new CameraIterator;
    if (gKodakBackend)
        for (auto& device : gKodakBackend->Cameras())
            if (device && device->Family() == s->family)
                it->cameras.push_back(device);
    return Give(it, iterator);
}

// The calls that take a camera answer KPDC_NoCameraErr, not KPDC_BadRefErr, for a null ref or one
// of another kind.
KPDCError KPDCSendCommand(KPDCRef camera, KPDCUInt32 command) {
    auto* c = As<Camera>(camera, KPDCObject::Kind::camera);
    return c ? c->device->SendCommand(command) : KPDC_NoCameraErr;
}

KPDCError KPDCSetCameraEventNotification(KPDCRef camera, KPDCCameraEventProc proc, void* refcon) {
    auto* c = As<Camera>(camera, KPDCObject::Kind::camera);
    if (!c)
        return KPDC_NoCameraErr;
    // The callback is registered on the shared device, not on this Camera object, so freeing the
    // ref does not itself withdraw it.
    c->device->SetEventProc(proc, refcon);
    return KPDC_NoErr;
}

KPDCError KPDCAllocPropertyIterator(KPDCRef camera, KPDCRef* iterator) {
    auto* c = As<Camera>(camera, KPDCObject::Kind::camera);
    return c ? Give(new PropertyIterator(c->device), iterator) : KPDC_NoCameraErr;
}

// The path must match exactly: for a folder name "DCS" that is "DCS/MEMORY", without a trailing
// slash.
KPDCError KPDCAllocDirItemByPath(KPDCRef camera, const char* path, KPDCRef* item) {
    auto* c = As<Camera>(camera, KPDCObject::Kind::camera);
    if (!c)
        return KPDC_NoCameraErr;
    // The camera has one folder the station reads: its memory.
    if (path == nullptr || std::string(path) != c->device->FolderName() + "/MEMORY")
        return KPDC_IterItemNotFoundErr;
    return Give(new MemoryFolder(c->device), item);
}

KPDCError KPDCAllocDirectoryIterator(KPDCRef folder, KPDCRef* iterator) {
    auto* f = As<MemoryFolder>(folder, KPDCObject::Kind::folder);
    return f ? Give(new DirectoryIterator(f->device), iterator) : KPDC_BadRefErr;
}

// Deletes the file on the camera by name. The item object itself remains to be freed, and
// directory iterators made earlier still list the file.
KPDCError KPDCDeleteDirItem(KPDCRef item) {
    auto* f = As<MemoryFile>(item, KPDCObject::Kind::file);
    return f ? f->device->DeleteFile(f->file.name) : KPDC_BadRefErr;
}

// The stream gets its own hold on the device and a copy of the file's record, so the item may be
// freed while the IO ref is in use.
KPDCError KPDCAllocIORef(KPDCRef fileItem, KPDCRef* io) {
    auto* f = As<MemoryFile>(fileItem, KPDCObject::Kind::file);
    return f ? Give(new IO(std::make_shared<CameraStream>(f->device, f->file)), io) : KPDC_BadRefErr;
}

KPDCError KPDCAllocIORefFromFileHandleRef(KPDCRef session, int16_t refNum, KPDCRef* io) {
    if (!As<Session>(session, KPDCObject::Kind::session))
        return KPDC_BadRefErr;
    long size = 0;
    // The size is not used; the call just proves that refNum names an open fork before a stream is
    // built on it.
    if (GetEOF(refNum, &size) != noErr)
        return KPDC_IOErr;
    return Give(new IO(std::make_shared<ForkStream>(refNum)), io);
}

// Reads continue where the last one on this IO ref stopped. A null buffer is refused even for
// count 0.
KPDCError KPDCRead(KPDCRef io, KPDCUInt32 count, void* buffer) {
    auto* i = As<IO>(io, KPDCObject::Kind::io);
    if (!i)
        return KPDC_BadRefErr;
    return buffer ? i->stream->Read(count, buffer) : KPDC_ParamErr;
}

KPDCError KPDCWrite(KPDCRef io, KPDCUInt32 count, const void* buffer) {
    auto* i = As<IO>(io, KPDCObject::Kind::io);
    if (!i)
        return KPDC_BadRefErr;
    return buffer ? i->stream->Write(count, buffer) : KPDC_ParamErr;
}

// The session is checked but not passed on; NewImage works from the stream of the IO ref alone.
KPDCError KPDCAllocImage(KPDCRef session, KPDCRef io, KPDCRef* image) {
    auto* i = As<IO>(io, KPDCObject::Kind::io);
    if (!As<Session>(session, KPDCObject::Kind::session) || !i)
        return KPDC_BadRefErr;
    return NewImage(i->stream, image);
}
