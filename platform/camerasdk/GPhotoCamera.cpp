// libgphoto2 under the camera backend's seam (GPhotoPort.h): its autodetection of the cameras plugged in (PTP over
// USB drives the Canon EOS cameras), a camera's session on its model and port, its configuration widgets as texts,
// the remote shutter, the event poll without waiting, and a picture's size, bytes and deletion.
#include "platform/camerasdk/GPhotoPort.h"

#include <gphoto2/gphoto2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace camerasdk {
namespace {

// The camera drivers libgphoto2 has and what each can drive: loading them takes most of a detection (tens of
// milliseconds of the caller's thread), and they do not change while the program runs, so they are loaded once.
class Abilities {
public:
    ~Abilities() {
        // The library and each camera it connected share this object, so the list is freed when
        // the last of them goes.
        if (fList != nullptr)
            gp_abilities_list_free(fList);
    }
    // The list, loaded at the first call; null when it cannot be loaded.
    CameraAbilitiesList* get(GPContext* context) {
        if (fList == nullptr && gp_abilities_list_new(&fList) == GP_OK &&
            gp_abilities_list_load(fList, context) != GP_OK) {
            // A list that failed to load is dropped and the pointer cleared, so the next call
            // tries the load again and the destructor does not free it a second time.
            gp_abilities_list_free(fList);
            fList = nullptr;
        }
        return fList;
    }

private:
    CameraAbilitiesList* fList = nullptr;
};

// One camera's session. A null fCamera means it is closed: Init and Exit then still work, while
// the other calls return GP_ERROR_IO_USB_FIND, which GPhotoDevice reports as
// EDS_ERR_DEVICE_NOT_FOUND.
class LibGPhotoCamera : public GPhotoCameraPort {
public:
    LibGPhotoCamera(GPContext* context, std::shared_ptr<Abilities> abilities, GPhotoCameraName name)
        : fContext(context), fAbilities(std::move(abilities)), fName(std::move(name)) {
        // The camera holds its own reference because LibGPhoto2::Stop gives up the library's one,
        // possibly while this session is still open.
        gp_context_ref(fContext);
    }
    ~LibGPhotoCamera() override {
        // The session ends first, since gp_camera_exit still needs the context released on the
        // next line.
        Exit();
        gp_context_unref(fContext);
    }

    // The new camera stays in a local until gp_camera_init succeeds. A failed try therefore leaves
    // the object closed, and Init can be called again; on an open session it changes nothing.
    int Init() override {
        if (fCamera != nullptr)
            return GP_OK;
        ::Camera* camera = nullptr;
        if (int r = gp_camera_new(&camera); r != GP_OK)
            return r;
        // Model and port must be set before gp_camera_init, which would otherwise detect a camera
        // by itself and might open a different one when two are plugged in.
        int r = chooseModelAndPort(camera);
        if (r == GP_OK)
            r = gp_camera_init(camera, fContext);
        if (r != GP_OK) {
            gp_camera_unref(camera);
            return r;
        }
        fCamera = camera;
        return GP_OK;
    }

    // May be called repeatedly: CloseSession calls it, and the destructor calls it once more.
    void Exit() override {
        if (fCamera == nullptr)
            return;
        gp_camera_exit(fCamera, fContext);
        gp_camera_unref(fCamera);
        fCamera = nullptr;
    }

    int GetSetting(const std::string& name, GPhotoSetting& setting) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        CameraWidget* widget = nullptr;
        if (int r = gp_camera_get_single_config(fCamera, name.c_str(), &widget, fContext); r != GP_OK)
            return r;
        // The caller's setting is replaced only once the widget has been read, so a failed read
        // leaves it as it was.
        setting = GPhotoSetting{};
        // For a widget without choices, such as a text or a range, this is a negative error code,
        // and the loop below does not run.
        const int choices = gp_widget_count_choices(widget);
        for (int i = 0; i < choices; ++i) {
            const char* choice = nullptr;
            if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice != nullptr)
                setting.choices.emplace_back(choice);
        }
        CameraWidgetType type = GP_WIDGET_TEXT;
        // Points into the widget's own memory, so the text has to be copied into the setting
        // before gp_widget_free.
        const char* current = nullptr;
        int readOnly = 0;
        setting.readOnly = gp_widget_get_readonly(widget, &readOnly) == GP_OK && readOnly != 0;
        const bool typed = gp_widget_get_type(widget, &type) == GP_OK;
        // Only text-valued widgets (menus, radios, texts) hold a text as their value; a range holds a number.
        if (typed && (type == GP_WIDGET_MENU || type == GP_WIDGET_RADIO || type == GP_WIDGET_TEXT) &&
            gp_widget_get_value(widget, &current) == GP_OK && current != nullptr)
            setting.current = current;
        // The range mark is set last, after both the limits and the value were read; a range
        // widget that fails either read is not passed off as a usable range.
        if (typed && type == GP_WIDGET_RANGE &&
            gp_widget_get_range(widget, &setting.minimum, &setting.maximum, &setting.step) == GP_OK &&
            gp_widget_get_value(widget, &setting.value) == GP_OK)
            setting.range = true;
        gp_widget_free(widget);
        return GP_OK;
    }

    // Fetches the widget, changes its value and sends it back. The change reaches the camera only
    // with gp_camera_set_single_config; gp_widget_set_value alters just the local copy.
    int SetSetting(const std::string& name, const std::string& choice) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        CameraWidget* widget = nullptr;
        if (int r = gp_camera_get_single_config(fCamera, name.c_str(), &widget, fContext); r != GP_OK)
            return r;
        int r = gp_widget_set_value(widget, choice.c_str());
        if (r == GP_OK)
            r = gp_camera_set_single_config(fCamera, name.c_str(), widget, fContext);
        gp_widget_free(widget);
        return r;
    }

    int SetRangeSetting(const std::string& name, float value) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        CameraWidget* widget = nullptr;
        if (int r = gp_camera_get_single_config(fCamera, name.c_str(), &widget, fContext); r != GP_OK)
            return r;
        // A range widget reads a float through the untyped pointer, hence the address of the
        // value; SetSetting passes the characters themselves. Mixing the two up would compile and
        // make libgphoto2 misread the memory.
        int r = gp_widget_set_value(widget, &value);
        if (r == GP_OK)
            r = gp_camera_set_single_config(fCamera, name.c_str(), widget, fContext);
        gp_widget_free(widget);
        return r;
    }

    // Returns without the picture. The camera announces that later, as a fileAdded event from
    // WaitForEvent.
    int TriggerCapture() override {
        return fCamera == nullptr ? GP_ERROR_IO_USB_FIND : gp_camera_trigger_capture(fCamera, fContext);
    }

    int WaitForEvent(GPhotoEvent& event) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        CameraEventType type = GP_EVENT_TIMEOUT;
        void* data = nullptr;
        // A wait of 0 milliseconds: with nothing waiting, the result is GP_OK with
        // GP_EVENT_TIMEOUT, which GPhotoDevice::NextEvent takes as the end of its poll.
        const int r = gp_camera_wait_for_event(fCamera, 0, &type, &data, fContext);
        // Reset also when the poll failed, so no folder or name of an earlier event is left in it.
        event = GPhotoEvent{};
        if (r == GP_OK) {
            switch (type) {
            case GP_EVENT_TIMEOUT:
                event.type = GPhotoEvent::Type::timeout;
                break;
            case GP_EVENT_CAPTURE_COMPLETE:
                event.type = GPhotoEvent::Type::captureComplete;
                break;
            case GP_EVENT_FILE_ADDED:
            case GP_EVENT_FOLDER_ADDED: {
                const auto* path = static_cast<const CameraFilePath*>(data);
                event.type =
                    type == GP_EVENT_FILE_ADDED ? GPhotoEvent::Type::fileAdded : GPhotoEvent::Type::folderAdded;
                if (path != nullptr) {
                    event.folder = path->folder;
                    event.name = path->name;
                }
                break;
            }
            default:
                // Kept apart from timeout on purpose: after such an event NextEvent goes on
                // reading, while a timeout would stop it before a fileAdded queued behind.
                event.type = GPhotoEvent::Type::other;
                break;
            }
        }
        // libgphoto2 allocates the event's data and leaves it to the caller to free, whatever the
        // type; it is null for events without data, which free accepts.
        std::free(data);
        return r;
    }

    int GetFileSize(const std::string& folder, const std::string& name, EdsUInt64& size) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        CameraFileInfo info{};
        if (int r = gp_camera_file_get_info(fCamera, folder.c_str(), name.c_str(), &info, fContext); r != GP_OK)
            return r;
        // The size field means something only when its bit is set. Without it the error makes
        // GPhotoDevice::sizeOf fetch the whole picture and count its bytes.
        if ((info.file.fields & GP_FILE_INFO_SIZE) == 0)
            return GP_ERROR_NOT_SUPPORTED;
        size = info.file.size;
        return GP_OK;
    }

    int GetFile(const std::string& folder, const std::string& name, std::vector<unsigned char>& bytes) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        ::CameraFile* file = nullptr;
        if (int r = gp_file_new(&file); r != GP_OK)
            return r;
        int r = gp_camera_file_get(fCamera, folder.c_str(), name.c_str(), GP_FILE_TYPE_NORMAL, file, fContext);
        const char* data = nullptr;
        unsigned long length = 0;
        if (r == GP_OK)
            r = gp_file_get_data_and_size(file, &data, &length);
        // The data belongs to the file object, so it is copied before gp_file_unref.
        if (r == GP_OK)
            bytes.assign(data, data + length);
        gp_file_unref(file);
        return r;
    }

    int ReadFilePart(const std::string& folder, const std::string& name, EdsUInt64 offset, EdsUInt64 size,
                     std::vector<unsigned char>& bytes) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        bytes.resize(size);
        // Goes in as the number of bytes wanted and comes back as the number read.
        uint64_t read = size;
        const int r = gp_camera_file_read(fCamera, folder.c_str(), name.c_str(), GP_FILE_TYPE_NORMAL, offset,
                                          reinterpret_cast<char*>(bytes.data()), &read, fContext);
        // A short read is still a success: with 1000 bytes asked for and 300 left in the file,
        // bytes ends up holding 300, so the caller must check its size. The minimum keeps a larger
        // reported count from padding the result with zeros; an error leaves it empty.
        bytes.resize(r == GP_OK ? std::min<uint64_t>(read, size) : 0);
        return r;
    }

    int DeleteFile(const std::string& folder, const std::string& name) override {
        if (fCamera == nullptr)
            return GP_ERROR_IO_USB_FIND;
        return gp_camera_file_delete(fCamera, folder.c_str(), name.c_str(), fContext);
    }

private:
    // Looks up the detected model and port by name and sets both on the camera. The first error is
    // carried in r past the remaining steps to the one place where the port list is freed.
    int chooseModelAndPort(::Camera* camera) {
        CameraAbilitiesList* abilities = fAbilities->get(fContext);
        GPPortInfoList* ports = nullptr;
        int r = abilities != nullptr ? GP_OK : GP_ERROR_LIBRARY;
        // Holds either the model's index, from 0 up, or a negative error code, which the else
        // branch below hands on as the result.
        int model = r == GP_OK ? gp_abilities_list_lookup_model(abilities, fName.model.c_str()) : r;
        if (model >= 0) {
            CameraAbilities a;
            r = gp_abilities_list_get_abilities(abilities, model, &a);
            if (r == GP_OK)
                r = gp_camera_set_abilities(camera, a);
        } else {
            r = model;
        }
        if (r == GP_OK)
            r = gp_port_info_list_new(&ports);
        if (r == GP_OK)
            r = gp_port_info_list_load(ports);
        if (r >= GP_OK) {
            int port = gp_port_info_list_lookup_path(ports, fName.port.c_str());
            GPPortInfo info;
            r = port < 0 ? port : gp_port_info_list_get_info(ports, port, &info);
            if (r == GP_OK)
                r = gp_camera_set_port_info(camera, info);
        }
        if (ports != nullptr)
            gp_port_info_list_free(ports);
        return r;
    }

    GPContext* fContext;
    std::shared_ptr<Abilities> fAbilities;
    GPhotoCameraName fName;
    ::Camera* fCamera = nullptr;
};

// Owns the libgphoto2 context from Start to Stop. The driver list is kept across a Stop, so a
// later Start does not load it again.
class LibGPhoto2 : public GPhotoLibrary {
public:
    ~LibGPhoto2() override { Stop(); }
    // Starts are not counted: a second one keeps the same context, and a single Stop ends it.
    int Start() override {
        if (fContext == nullptr)
            fContext = gp_context_new();
        return fContext != nullptr ? GP_OK : GP_ERROR_NO_MEMORY;
    }
    void Stop() override {
        if (fContext != nullptr)
            gp_context_unref(fContext);
        fContext = nullptr;
    }
    // What gp_camera_autodetect does, with the drivers loaded once: the ports present now (their list is made
    // afresh, so a camera plugged in since is seen), the cameras the drivers recognise on them, without the generic
    // "usb:" entry.
    int Detect(std::vector<GPhotoCameraName>& cameras) override {
        cameras.clear();
        if (fContext == nullptr)
            return GP_ERROR_BAD_PARAMETERS;
        CameraAbilitiesList* abilities = fAbilities->get(fContext);
        if (abilities == nullptr)
            return GP_ERROR_LIBRARY;
        GPPortInfoList* ports = nullptr;
        CameraList* list = nullptr;
        int r = gp_port_info_list_new(&ports);
        if (r == GP_OK)
            r = gp_port_info_list_load(ports);
        if (r >= GP_OK)
            r = gp_list_new(&list);
        if (r == GP_OK)
            r = gp_abilities_list_detect(abilities, ports, list, fContext);
        // Stays 0 after any failure, when the list may still be null.
        const int found = r >= GP_OK ? gp_list_count(list) : 0;
        for (int i = 0; i < found; ++i) {
            const char* model = nullptr;
            const char* port = nullptr;
            // Only the bare "usb:" is skipped; a port such as "usb:001,004" is kept. Connect later
            // looks this exact text up again, and GPhotoDevice compares it to tell whether the
            // camera is still plugged in.
            if (gp_list_get_name(list, i, &model) == GP_OK && gp_list_get_value(list, i, &port) == GP_OK &&
                model != nullptr && port != nullptr && std::strcmp(port, "usb:") != 0)
                cameras.push_back({model, port});
        }
        if (list != nullptr)
            gp_list_free(list);
        if (ports != nullptr)
            gp_port_info_list_free(ports);
        // Success may come as a positive number, but the callers compare with GP_OK, so it is
        // evened out here.
        return r < GP_OK ? r : GP_OK;
    }
    // Does not talk to the camera yet; Init on the returned object does. Before Start the result
    // is null.
    std::unique_ptr<GPhotoCameraPort> Connect(const GPhotoCameraName& camera) override {
        if (fContext == nullptr)
            return nullptr;
        return std::make_unique<LibGPhotoCamera>(fContext, fAbilities, camera);
    }

private:
    GPContext* fContext = nullptr;
    std::shared_ptr<Abilities> fAbilities = std::make_shared<Abilities>();
};

} // namespace

// The object comes back unstarted: Detect and Connect need a successful Start first.
std::shared_ptr<GPhotoLibrary> MakeLibGPhoto2() {
    return std::make_shared<LibGPhoto2>();
}

} // namespace camerasdk
