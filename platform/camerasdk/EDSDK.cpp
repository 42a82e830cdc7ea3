// The reference-counted objects of the camera interface over the installed backend: camera lists, cameras with
// their event handlers, directory items of pictures waiting on a camera, and file streams.
#include "platform/camerasdk/EDSDK.h"

#include "platform/camerasdk/CameraBackend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Implements the camera interface as reference-counted C++ objects behind plain handles, each born
// with one reference that belongs to its maker. EdsInitializeSDK picks and starts a backend,
// EdsGetCameraList wraps its devices as cameras, and an open session lets properties and commands
// through to the device. EdsGetEvent then pulls waiting events and hands a new picture to the
// object handler as a directory item. EdsDownload copies that item piece by piece into a file
// stream, until EdsDownloadComplete or EdsDownloadCancel ends the transfer. The counts and the one
// shared State have no lock, so calls must not overlap between threads.
struct __EdsObject {
    virtual ~__EdsObject() = default;
    EdsUInt32 refs = 1;
};

namespace camerasdk {
namespace {

// Adds itself to State's list when made and leaves it when destroyed, which is how EdsGetEvent
// finds it. That list holds plain pointers and does not keep a camera alive.
struct Camera : __EdsObject {
    explicit Camera(std::shared_ptr<CameraDevice> d);
    ~Camera() override;
    std::shared_ptr<CameraDevice> device;
    // Gates the calls that go through openCamera and the delivery of events. EdsOpenSession sets
    // it; EdsCloseSession or a shutDown event clears it.
    bool open = false;
    EdsObjectEventHandler objectHandler = nullptr;
    void* objectContext = nullptr;
    EdsPropertyEventHandler propertyHandler = nullptr;
    void* propertyContext = nullptr;
    EdsStateEventHandler stateHandler = nullptr;
    void* stateContext = nullptr;
};

// Owns the first reference of each camera in it. A camera fetched with EdsGetChildAtIndex has a
// further one and so outlives the list.
struct CameraList : __EdsObject {
    ~CameraList() override {
        for (Camera* camera : cameras)
            EdsRelease(camera);
    }
    std::vector<Camera*> cameras;
};

// Holds a reference to its camera, so the device can still be read after the caller has released
// the camera itself.
struct DirectoryItem : __EdsObject {
    DirectoryItem(Camera* c, CameraFile f) : camera(c), file(std::move(f)) { EdsRetain(camera); }
    ~DirectoryItem() override { EdsRelease(camera); }
    Camera* camera;
    CameraFile file;
    // Offset of the next byte to read. It moves only once a whole piece is written, and never
    // passes file.size.
    EdsUInt64 transferred = 0;
    // Set once, by completing or cancelling; after that no more bytes are read and the device is
    // not told again.
    bool ended = false;
};

// Owns the descriptor and closes it with the last release; -1 means none, since 0 is a valid
// descriptor.
struct FileStream : __EdsObject {
    ~FileStream() override {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
};

struct State {
    // Not owned. EdsInitializeSDK reads it only when starts is 0.
    CameraBackend* installed = nullptr;
    // Filled only when no backend was installed at the start.
    std::unique_ptr<CameraBackend> own;
    // Points at installed or own while started, otherwise null, which EdsGetCameraList and
    // EdsGetEvent take as not initialized.
    CameraBackend* active = nullptr;
    int starts = 0;
    // The cameras alive, in the order they were made: the ones whose events EdsGetEvent delivers.
    std::vector<Camera*> cameras;
};

State& state() {
    static State s;
    return s;
}

Camera::Camera(std::shared_ptr<CameraDevice> d) : device(std::move(d)) {
    state().cameras.push_back(this);
}

// Without this, the next EdsGetEvent would retain a destroyed camera.
Camera::~Camera() {
    auto& cameras = state().cameras;
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

// Null both for a null handle and for an object of another kind, so callers need a single check.
template <class T> T* as(EdsBaseRef ref) {
    return dynamic_cast<T*>(ref);
}

// Tells a wrong handle from a camera without a session, so the callers can pass the error straight
// on.
EdsError openCamera(EdsBaseRef ref, Camera*& camera) {
    camera = as<Camera>(ref);
    if (camera == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    return camera->open ? EDS_ERR_OK : EDS_ERR_SESSION_NOT_OPEN;
}

void deliver(Camera* camera, const CameraEvent& event) {
    switch (event.kind) {
    case CameraEvent::Kind::fileAdded: {
        // The new item starts with one reference, which passes to the handler; with no handler it
        // is released here and the picture is not announced again by this code.
        auto* item = new DirectoryItem(camera, event.file);
        // The handler owns the item it is given and releases it.
        if (camera->objectHandler != nullptr)
            camera->objectHandler(kEdsObjectEvent_DirItemRequestTransfer, item, camera->objectContext);
        else
            EdsRelease(item);
        break;
    }
    case CameraEvent::Kind::propertyChanged:
        if (camera->propertyHandler != nullptr)
            camera->propertyHandler(kEdsPropertyEvent_PropertyChanged, event.property, 0, camera->propertyContext);
        break;
    case CameraEvent::Kind::shutDown:
        // Cleared before the handler runs, so the handler already sees a closed session and
        // EdsGetEvent stops asking this camera for events unless the handler opens it again.
        camera->open = false;
        if (camera->stateHandler != nullptr)
            camera->stateHandler(kEdsStateEvent_Shutdown, 0, camera->stateContext);
        break;
    }
}

} // namespace

// A backend already running stays active; the change counts from the next start with starts at 0.
CameraBackend* InstallCameraBackend(CameraBackend* backend) {
    CameraBackend* before = state().installed;
    state().installed = backend;
    return before;
}

} // namespace camerasdk

using namespace camerasdk;

// Starts nest: after two calls and one EdsTerminateSDK, starts is 1 and the backend still runs.
EdsError EdsInitializeSDK() {
    State& s = state();
    if (s.starts == 0) {
        if (s.installed != nullptr) {
            s.active = s.installed;
        } else {
            s.own = MakeGPhotoCameraBackend();
            s.active = s.own.get();
        }
        // A failed start is undone and starts stays 0, so a later call chooses and starts a
        // backend afresh.
        if (EdsError error = s.active->Start(); error != EDS_ERR_OK) {
            s.active = nullptr;
            s.own.reset();
            return error;
        }
    }
    ++s.starts;
    return EDS_ERR_OK;
}

EdsError EdsTerminateSDK() {
    State& s = state();
    if (s.starts == 0)
        return EDS_ERR_SDK_NOT_INITIALIZED;
    if (--s.starts == 0) {
        // Stopped before own is reset, because active may point at the object own destroys.
        s.active->Stop();
        s.active = nullptr;
        s.own.reset();
    }
    return EDS_ERR_OK;
}

EdsUInt32 EdsRetain(EdsBaseRef ref) {
    if (ref == nullptr)
        return 0xFFFFFFFF;
    return ++ref->refs;
}

EdsUInt32 EdsRelease(EdsBaseRef ref) {
    if (ref == nullptr)
        return 0xFFFFFFFF;
    // The count is kept in a local because the object may be gone by the return. Deleting can
    // cascade: the last release of a list releases its cameras.
    EdsUInt32 left = --ref->refs;
    if (left == 0)
        delete ref;
    return left;
}

EdsError EdsGetCameraList(EdsCameraListRef* list) {
    if (list == nullptr)
        return EDS_ERR_INVALID_PARAMETER;
    *list = nullptr;
    if (state().active == nullptr)
        return EDS_ERR_SDK_NOT_INITIALIZED;
    std::vector<std::shared_ptr<CameraDevice>> devices;
    if (EdsError error = state().active->ListCameras(devices); error != EDS_ERR_OK)
        return error;
    auto* made = new CameraList;
    // Each call makes new camera objects, with closed sessions and no handlers, so nothing set on
    // a camera from an earlier list carries over.
    for (auto& device : devices)
        made->cameras.push_back(new Camera(std::move(device)));
    *list = made;
    return EDS_ERR_OK;
}

EdsError EdsGetChildCount(EdsBaseRef parent, EdsUInt32* count) {
    auto* list = as<CameraList>(parent);
    if (list == nullptr || count == nullptr)
        return list == nullptr ? EDS_ERR_INVALID_HANDLE : EDS_ERR_INVALID_PARAMETER;
    *count = static_cast<EdsUInt32>(list->cameras.size());
    return EDS_ERR_OK;
}

EdsError EdsGetChildAtIndex(EdsBaseRef parent, EdsInt32 index, EdsBaseRef* child) {
    auto* list = as<CameraList>(parent);
    if (list == nullptr || child == nullptr)
        return list == nullptr ? EDS_ERR_INVALID_HANDLE : EDS_ERR_INVALID_PARAMETER;
    *child = nullptr;
    // With two cameras, 0 and 1 are valid and 2 or -1 is refused, the child staying null.
    if (index < 0 || static_cast<std::size_t>(index) >= list->cameras.size())
        return EDS_ERR_INVALID_INDEX;
    *child = list->cameras[index];
    // The caller gets a reference of its own and must release it.
    EdsRetain(*child);
    return EDS_ERR_OK;
}

EdsError EdsGetDeviceInfo(EdsCameraRef ref, EdsDeviceInfo* info) {
    auto* camera = as<Camera>(ref);
    if (camera == nullptr || info == nullptr)
        return camera == nullptr ? EDS_ERR_INVALID_HANDLE : EDS_ERR_INVALID_PARAMETER;
    *info = camera->device->DeviceInfo();
    // Ends both texts within their arrays, whatever the device filled in.
    info->szPortName[EDS_MAX_NAME - 1] = 0;
    info->szDeviceDescription[EDS_MAX_NAME - 1] = 0;
    return EDS_ERR_OK;
}

EdsError EdsOpenSession(EdsCameraRef ref) {
    auto* camera = as<Camera>(ref);
    if (camera == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    // Opening twice succeeds without reaching the device again.
    if (camera->open)
        return EDS_ERR_OK;
    EdsError error = camera->device->OpenSession();
    camera->open = error == EDS_ERR_OK;
    return error;
}

EdsError EdsCloseSession(EdsCameraRef ref) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    // Cleared first, so the camera counts as closed even when the device reports an error.
    camera->open = false;
    return camera->device->CloseSession();
}

EdsError EdsSendCommand(EdsCameraRef ref, EdsCameraCommand command, EdsInt32 parameter) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    return camera->device->SendCommand(command, parameter);
}

EdsError EdsSendStatusCommand(EdsCameraRef ref, EdsCameraStatusCommand command, EdsInt32 parameter) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    return camera->device->SendStatusCommand(command, parameter);
}

EdsError EdsSetCapacity(EdsCameraRef ref, EdsCapacity capacity) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    return camera->device->SetCapacity(capacity);
}

// Reads the whole value just to report its type and length; either output may be null.
// EdsGetPropertyData reads the value again.
EdsError EdsGetPropertySize(EdsBaseRef ref, EdsPropertyID property, EdsInt32, EdsDataType* type, EdsUInt32* size) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    EdsDataType t = kEdsDataType_Unknown;
    std::vector<unsigned char> bytes;
    if (EdsError error = camera->device->GetProperty(property, t, bytes); error != EDS_ERR_OK)
        return error;
    if (type != nullptr)
        *type = t;
    if (size != nullptr)
        *size = static_cast<EdsUInt32>(bytes.size());
    return EDS_ERR_OK;
}

EdsError EdsGetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32, EdsUInt32 size, void* data) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    if (data == nullptr)
        return EDS_ERR_INVALID_PARAMETER;
    EdsDataType type = kEdsDataType_Unknown;
    std::vector<unsigned char> bytes;
    if (EdsError error = camera->device->GetProperty(property, type, bytes); error != EDS_ERR_OK)
        return error;
    // Never more than the caller's size; what the value does not fill is zero.
    std::memset(data, 0, size);
    // With size 8, a 4-byte value leaves the last four bytes zero, and a 12-byte value is cut to
    // its first eight.
    std::memcpy(data, bytes.data(), std::min<std::size_t>(size, bytes.size()));
    return EDS_ERR_OK;
}

EdsError EdsSetPropertyData(EdsBaseRef ref, EdsPropertyID property, EdsInt32, EdsUInt32 size, const void* data) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    if (data == nullptr)
        return EDS_ERR_INVALID_PARAMETER;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The bytes are copied, so the caller's buffer need only last for this call.
    return camera->device->SetProperty(property, std::vector<unsigned char>(bytes, bytes + size));
}

EdsError EdsGetPropertyDesc(EdsBaseRef ref, EdsPropertyID property, EdsPropertyDesc* desc) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    if (desc == nullptr)
        return EDS_ERR_INVALID_PARAMETER;
    // Filled locally, so a failing device leaves the caller's description untouched.
    EdsPropertyDesc made{};
    if (EdsError error = camera->device->GetPropertyDesc(property, made); error != EDS_ERR_OK)
        return error;
    // A count of 200 becomes 128 and -1 becomes 0.
    made.numElements = std::clamp<EdsInt32>(made.numElements, 0, 128);
    *desc = made;
    return EDS_ERR_OK;
}

EdsError EdsGetPropertyValueName(EdsBaseRef ref, EdsPropertyID property, EdsUInt32 value, EdsUInt32 size, char* name) {
    Camera* camera = nullptr;
    if (EdsError error = openCamera(ref, camera); error != EDS_ERR_OK)
        return error;
    // A size of 0 has no room for the terminator, and size - 1 would wrap to a huge number.
    if (name == nullptr || size == 0)
        return EDS_ERR_INVALID_PARAMETER;
    std::string text;
    if (EdsError error = camera->device->GetValueName(property, value, text); error != EDS_ERR_OK)
        return error;
    // Never more than the caller's size, always terminated.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    // With size 4, "Auto" is stored as "Aut" and a terminator.
    std::memcpy(name, text.data(), n);
    name[n] = 0;
    return EDS_ERR_OK;
}

// The event argument is ignored: the handler gets whatever object events come. A new handler
// replaces the old, null removes it, and no session is needed.
EdsError EdsSetObjectEventHandler(EdsCameraRef ref, EdsObjectEvent, EdsObjectEventHandler handler, void* context) {
    auto* camera = as<Camera>(ref);
    if (camera == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    camera->objectHandler = handler;
    camera->objectContext = context;
    return EDS_ERR_OK;
}

EdsError EdsSetPropertyEventHandler(EdsCameraRef ref, EdsPropertyEvent, EdsPropertyEventHandler handler,
                                    void* context) {
    auto* camera = as<Camera>(ref);
    if (camera == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    camera->propertyHandler = handler;
    camera->propertyContext = context;
    return EDS_ERR_OK;
}

EdsError EdsSetCameraStateEventHandler(EdsCameraRef ref, EdsStateEvent, EdsStateEventHandler handler, void* context) {
    auto* camera = as<Camera>(ref);
    if (camera == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    camera->stateHandler = handler;
    camera->stateContext = context;
    return EDS_ERR_OK;
}

EdsError EdsGetEvent() {
    if (state().active == nullptr)
        return EDS_ERR_SDK_NOT_INITIALIZED;
    // A handler may release a camera or make a new one: each camera is held while its events are delivered.
    std::vector<Camera*> cameras = state().cameras;
    // All are retained before the first delivery, because one camera's handler may release
    // another. A camera made by a handler is not in this copy and waits for the next call.
    for (Camera* camera : cameras)
        EdsRetain(camera);
    for (Camera* camera : cameras) {
        CameraEvent event;
        // The session is checked before each event, since the previous handler may have closed it.
        while (camera->open && camera->device->NextEvent(event))
            deliver(camera, event);
    }
    // This may be the last reference; the loop runs over the copy because a destroyed camera edits
    // State's list.
    for (Camera* camera : cameras)
        EdsRelease(camera);
    return EDS_ERR_OK;
}

EdsError EdsGetDirectoryItemInfo(EdsDirectoryItemRef ref, EdsDirectoryItemInfo* info) {
    auto* item = as<DirectoryItem>(ref);
    if (item == nullptr || info == nullptr)
        return item == nullptr ? EDS_ERR_INVALID_HANDLE : EDS_ERR_INVALID_PARAMETER;
    *info = EdsDirectoryItemInfo{};
    info->size = item->file.size;
    // A longer name is cut; the info was zeroed above, so the last byte still terminates it.
    std::strncpy(info->szFileName, item->file.name.c_str(), EDS_MAX_NAME - 1);
    return EDS_ERR_OK;
}

EdsError EdsDownload(EdsDirectoryItemRef ref, EdsUInt64 size, EdsStreamRef streamRef) {
    auto* item = as<DirectoryItem>(ref);
    auto* stream = as<FileStream>(streamRef);
    if (item == nullptr || stream == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    if (item->ended)
        return EDS_ERR_OBJECT_NOTREADY;
    // With a size of 1000 and 600 transferred, 400 is accepted and 401 refused. Subtracting cannot
    // wrap, while adding a huge size to transferred could.
    if (size > item->file.size - item->transferred)
        return EDS_ERR_INVALID_PARAMETER;
    std::vector<unsigned char> bytes;
    if (EdsError error = item->camera->device->ReadFile(item->file, item->transferred, size, bytes);
        error != EDS_ERR_OK)
        return error;
    // A short read is refused before anything is written to the stream.
    if (bytes.size() != size)
        return EDS_ERR_COMM_DISCONNECTED;
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the rest is offered again; an interrupted call is
    // simply repeated.
    while (done < bytes.size()) {
        ssize_t n = ::write(stream->fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return EDS_ERR_FILE_WRITE_ERROR;
        done += static_cast<std::size_t>(n);
    }
    item->transferred += size;
    return EDS_ERR_OK;
}

EdsError EdsDownloadCancel(EdsDirectoryItemRef ref) {
    auto* item = as<DirectoryItem>(ref);
    if (item == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    if (item->ended)
        return EDS_ERR_OK;
    // Set before the device is told, so a failure there does not lead to a second EndTransfer.
    item->ended = true;
    return item->camera->device->EndTransfer(item->file, false);
}

EdsError EdsDownloadComplete(EdsDirectoryItemRef ref) {
    auto* item = as<DirectoryItem>(ref);
    if (item == nullptr)
        return EDS_ERR_INVALID_HANDLE;
    if (item->ended)
        return EDS_ERR_OBJECT_NOTREADY;
    // Completing too early changes nothing, so the remaining bytes can still be downloaded.
    if (item->transferred != item->file.size)
        return EDS_ERR_OBJECT_NOTREADY;
    item->ended = true;
    return item->camera->device->EndTransfer(item->file, true);
}

EdsError EdsCreateFileStreamEx(const char* path, EdsFileCreateDisposition disposition, EdsAccess access,
                               EdsStreamRef* stream) {
    if (path == nullptr || stream == nullptr)
        return EDS_ERR_INVALID_PARAMETER;
    *stream = nullptr;
    int flags = O_CREAT | O_CLOEXEC |
                (access == kEdsAccess_Read    ? O_RDONLY
                 : access == kEdsAccess_Write ? O_WRONLY
                                              : O_RDWR);
    // With CreateNew an existing file makes the open fail; the other dispositions ask for its
    // contents to be dropped.
    flags |= disposition == kEdsFileCreateDisposition_CreateNew ? O_EXCL : O_TRUNC;
    int fd = ::open(path, flags, 0644);
    if (fd < 0)
        return EDS_ERR_FILE_OPEN_ERROR;
    auto* made = new FileStream;
    made->fd = fd;
    *stream = made;
    return EDS_ERR_OK;
}
