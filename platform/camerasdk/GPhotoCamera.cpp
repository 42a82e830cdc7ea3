// The camera backend over libgphoto2: cameras found by its autodetection (PTP over USB drives the Canon EOS
// cameras), their settings through its configuration widgets, the remote shutter, the new-file events and the
// download of a picture, which is read whole from the camera at its first chunk and handed out from memory.
#include "platform/camerasdk/CameraBackend.h"
#include "platform/camerasdk/GPhotoValues.h"

#include <gphoto2/gphoto2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace camerasdk {
namespace {

// Cameras whose settings go through the newer remote protocol, the only kind libgphoto2 drives: the interface's
// device sub-type 0 is kept for the older kind, which needs its screen locked around every setting.
constexpr EdsUInt32 kRemoteProtocolSubType = 1;

void copyName(char (&to)[EDS_MAX_NAME], const std::string& from) {
    std::memset(to, 0, sizeof to);
    std::strncpy(to, from.c_str(), EDS_MAX_NAME - 1);
}

EdsError fromGPhoto(int result) {
    switch (result) {
    case GP_OK:
        return EDS_ERR_OK;
    case GP_ERROR_NOT_SUPPORTED:
        return EDS_ERR_NOT_SUPPORTED;
    case GP_ERROR_BAD_PARAMETERS:
        return EDS_ERR_INVALID_PARAMETER;
    case GP_ERROR_CAMERA_BUSY:
        return EDS_ERR_DEVICE_BUSY;
    case GP_ERROR_MODEL_NOT_FOUND:
    case GP_ERROR_IO_USB_FIND:
        return EDS_ERR_DEVICE_NOT_FOUND;
    case GP_ERROR_IO:
    case GP_ERROR_IO_READ:
    case GP_ERROR_IO_WRITE:
    case GP_ERROR_IO_USB_CLAIM:
    case GP_ERROR_TIMEOUT:
        return EDS_ERR_COMM_DISCONNECTED;
    default:
        return EDS_ERR_INTERNAL_ERROR;
    }
}

class GPhotoDevice : public CameraDevice {
public:
    GPhotoDevice(GPContext* context, std::string model, std::string port)
        : fContext(context), fModel(std::move(model)), fPort(std::move(port)) {
        gp_context_ref(fContext);
    }
    ~GPhotoDevice() override {
        CloseSession();
        gp_context_unref(fContext);
    }

    EdsDeviceInfo DeviceInfo() override {
        EdsDeviceInfo info{};
        copyName(info.szPortName, fPort);
        copyName(info.szDeviceDescription, fModel);
        info.deviceSubType = kRemoteProtocolSubType;
        return info;
    }

    EdsError OpenSession() override {
        if (fCamera != nullptr)
            return EDS_ERR_OK;
        Camera* camera = nullptr;
        if (int r = gp_camera_new(&camera); r != GP_OK)
            return fromGPhoto(r);
        int r = chooseModelAndPort(camera);
        if (r == GP_OK)
            r = gp_camera_init(camera, fContext);
        if (r != GP_OK) {
            gp_camera_unref(camera);
            return fromGPhoto(r);
        }
        fCamera = camera;
        fGone = false;
        return EDS_ERR_OK;
    }

    EdsError CloseSession() override {
        dropFile();
        if (fCamera == nullptr)
            return EDS_ERR_OK;
        gp_camera_exit(fCamera, fContext);
        gp_camera_unref(fCamera);
        fCamera = nullptr;
        return EDS_ERR_OK;
    }

    EdsError GetPropertyDesc(EdsPropertyID property, EdsPropertyDesc& desc) override {
        CameraWidget* widget = nullptr;
        if (EdsError error = readSetting(property, widget); error != EDS_ERR_OK)
            return error;
        desc = EdsPropertyDesc{};
        int choices = gp_widget_count_choices(widget);
        for (int i = 0; i < choices && desc.numElements < 128; ++i) {
            const char* choice = nullptr;
            EdsUInt32 value = 0;
            if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice != nullptr &&
                EdsValueFromGPhotoChoice(property, choice, value) &&
                std::find(desc.propDesc, desc.propDesc + desc.numElements, static_cast<EdsInt32>(value)) ==
                    desc.propDesc + desc.numElements)
                desc.propDesc[desc.numElements++] = static_cast<EdsInt32>(value);
        }
        gp_widget_free(widget);
        return EDS_ERR_OK;
    }

    EdsError GetProperty(EdsPropertyID property, EdsDataType& type, std::vector<unsigned char>& bytes) override {
        if (fCamera == nullptr)
            return EDS_ERR_DEVICE_NOT_FOUND;
        if (property == kEdsPropID_ProductName) {
            // The model as libgphoto2 names it, without the maker in front ("EOS 5D Mark II").
            std::string name = fModel.rfind("Canon ", 0) == 0 ? fModel.substr(6) : fModel;
            type = kEdsDataType_String;
            bytes.assign(name.begin(), name.end());
            bytes.push_back(0);
            return EDS_ERR_OK;
        }
        CameraWidget* widget = nullptr;
        if (EdsError error = readSetting(property, widget); error != EDS_ERR_OK)
            return error;
        const char* current = nullptr;
        EdsUInt32 value = 0;
        bool known = gp_widget_get_value(widget, &current) == GP_OK && current != nullptr &&
                     EdsValueFromGPhotoChoice(property, current, value);
        gp_widget_free(widget);
        if (!known)
            return EDS_ERR_PROPERTIES_UNAVAILABLE;
        type = kEdsDataType_UInt32;
        bytes.resize(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return EDS_ERR_OK;
    }

    EdsError SetProperty(EdsPropertyID property, const std::vector<unsigned char>& bytes) override {
        if (bytes.size() != sizeof(EdsUInt32))
            return EDS_ERR_INVALID_PARAMETER;
        EdsUInt32 wanted = 0;
        std::memcpy(&wanted, bytes.data(), sizeof wanted);
        CameraWidget* widget = nullptr;
        if (EdsError error = readSetting(property, widget); error != EDS_ERR_OK)
            return error;
        // The first choice that stands for the value is the one set.
        EdsError result = EDS_ERR_INVALID_PARAMETER;
        int choices = gp_widget_count_choices(widget);
        for (int i = 0; i < choices; ++i) {
            const char* choice = nullptr;
            EdsUInt32 value = 0;
            if (gp_widget_get_choice(widget, i, &choice) == GP_OK && choice != nullptr &&
                EdsValueFromGPhotoChoice(property, choice, value) && value == wanted) {
                int r = gp_widget_set_value(widget, choice);
                if (r == GP_OK)
                    r = gp_camera_set_single_config(fCamera, std::string(GPhotoSettingName(property)).c_str(), widget,
                                                    fContext);
                result = fromGPhoto(r);
                break;
            }
        }
        gp_widget_free(widget);
        return result;
    }

    EdsError SendCommand(EdsCameraCommand command, EdsInt32) override {
        if (fCamera == nullptr)
            return EDS_ERR_DEVICE_NOT_FOUND;
        if (command != kEdsCameraCommand_TakePicture)
            return EDS_ERR_NOT_SUPPORTED;
        return fromGPhoto(gp_camera_trigger_capture(fCamera, fContext));
    }

    // libgphoto2 locks and unlocks the camera's own controls around what it does itself.
    EdsError SendStatusCommand(EdsCameraStatusCommand, EdsInt32) override {
        return fCamera == nullptr ? EDS_ERR_DEVICE_NOT_FOUND : EDS_ERR_OK;
    }
    // libgphoto2 tells the camera the host's room itself.
    EdsError SetCapacity(const EdsCapacity&) override {
        return fCamera == nullptr ? EDS_ERR_DEVICE_NOT_FOUND : EDS_ERR_OK;
    }

    bool NextEvent(CameraEvent& event) override {
        if (fCamera == nullptr || fGone)
            return false;
        for (;;) {
            CameraEventType type = GP_EVENT_TIMEOUT;
            void* data = nullptr;
            int r = gp_camera_wait_for_event(fCamera, 0, &type, &data, fContext);
            if (r != GP_OK) {
                // The camera went away (switched off or unplugged): one shut-down event, then none.
                fGone = true;
                event = CameraEvent{};
                event.kind = CameraEvent::Kind::shutDown;
                return true;
            }
            if (type == GP_EVENT_TIMEOUT || type == GP_EVENT_CAPTURE_COMPLETE) {
                std::free(data);
                return false;
            }
            if (type == GP_EVENT_FILE_ADDED) {
                auto* path = static_cast<CameraFilePath*>(data);
                event = CameraEvent{};
                event.kind = CameraEvent::Kind::fileAdded;
                event.file.folder = path->folder;
                event.file.name = path->name;
                CameraFileInfo info{};
                if (gp_camera_file_get_info(fCamera, path->folder, path->name, &info, fContext) == GP_OK &&
                    (info.file.fields & GP_FILE_INFO_SIZE) != 0)
                    event.file.size = info.file.size;
                else
                    event.file.size = fetchSize(event.file);
                std::free(data);
                return true;
            }
            // Folder and other events carry nothing the interface reports.
            std::free(data);
        }
    }

    EdsError ReadFile(const CameraFile& file, EdsUInt64 offset, EdsUInt64 size,
                      std::vector<unsigned char>& bytes) override {
        if (fCamera == nullptr)
            return EDS_ERR_DEVICE_NOT_FOUND;
        if (EdsError error = fetch(file); error != EDS_ERR_OK)
            return error;
        const char* data = nullptr;
        unsigned long length = 0;
        if (int r = gp_file_get_data_and_size(fFile, &data, &length); r != GP_OK)
            return fromGPhoto(r);
        if (offset > length || size > length - offset)
            return EDS_ERR_COMM_DISCONNECTED;
        bytes.assign(data + offset, data + offset + size);
        return EDS_ERR_OK;
    }

    EdsError EndTransfer(const CameraFile& file, bool complete) override {
        dropFile();
        if (fCamera == nullptr)
            return EDS_ERR_DEVICE_NOT_FOUND;
        // A picture taken into the camera's memory is gone from it once the host has it.
        if (complete)
            gp_camera_file_delete(fCamera, file.folder.c_str(), file.name.c_str(), fContext);
        return EDS_ERR_OK;
    }

private:
    int chooseModelAndPort(Camera* camera) {
        CameraAbilitiesList* abilities = nullptr;
        GPPortInfoList* ports = nullptr;
        int r = gp_abilities_list_new(&abilities);
        if (r == GP_OK)
            r = gp_abilities_list_load(abilities, fContext);
        int model = r == GP_OK ? gp_abilities_list_lookup_model(abilities, fModel.c_str()) : r;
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
            int port = gp_port_info_list_lookup_path(ports, fPort.c_str());
            GPPortInfo info;
            r = port < 0 ? port : gp_port_info_list_get_info(ports, port, &info);
            if (r == GP_OK)
                r = gp_camera_set_port_info(camera, info);
        }
        if (ports != nullptr)
            gp_port_info_list_free(ports);
        if (abilities != nullptr)
            gp_abilities_list_free(abilities);
        return r;
    }

    EdsError readSetting(EdsPropertyID property, CameraWidget*& widget) {
        if (fCamera == nullptr)
            return EDS_ERR_DEVICE_NOT_FOUND;
        std::string_view name = GPhotoSettingName(property);
        if (name.empty())
            return EDS_ERR_NOT_SUPPORTED;
        int r = gp_camera_get_single_config(fCamera, std::string(name).c_str(), &widget, fContext);
        if (r != GP_OK) {
            widget = nullptr;
            return r == GP_ERROR_BAD_PARAMETERS ? EDS_ERR_NOT_SUPPORTED : fromGPhoto(r);
        }
        return EDS_ERR_OK;
    }

    EdsError fetch(const CameraFile& file) {
        if (fFile != nullptr && fFileName == file.folder + "/" + file.name)
            return EDS_ERR_OK;
        dropFile();
        if (int r = gp_file_new(&fFile); r != GP_OK) {
            fFile = nullptr;
            return fromGPhoto(r);
        }
        int r =
            gp_camera_file_get(fCamera, file.folder.c_str(), file.name.c_str(), GP_FILE_TYPE_NORMAL, fFile, fContext);
        if (r != GP_OK) {
            dropFile();
            return fromGPhoto(r);
        }
        fFileName = file.folder + "/" + file.name;
        return EDS_ERR_OK;
    }

    EdsUInt64 fetchSize(const CameraFile& file) {
        const char* data = nullptr;
        unsigned long length = 0;
        if (fetch(file) == EDS_ERR_OK && gp_file_get_data_and_size(fFile, &data, &length) == GP_OK)
            return length;
        return 0;
    }

    void dropFile() {
        if (fFile != nullptr)
            gp_file_unref(fFile);
        fFile = nullptr;
        fFileName.clear();
    }

    GPContext* fContext;
    std::string fModel;
    std::string fPort;
    Camera* fCamera = nullptr;
    bool fGone = false;
    ::CameraFile* fFile = nullptr;
    std::string fFileName;
};

class GPhotoBackend : public CameraBackend {
public:
    EdsError Start() override {
        fContext = gp_context_new();
        return fContext != nullptr ? EDS_ERR_OK : EDS_ERR_INTERNAL_ERROR;
    }
    void Stop() override {
        if (fContext != nullptr)
            gp_context_unref(fContext);
        fContext = nullptr;
    }
    EdsError ListCameras(std::vector<std::shared_ptr<CameraDevice>>& cameras) override {
        cameras.clear();
        if (fContext == nullptr)
            return EDS_ERR_SDK_NOT_INITIALIZED;
        CameraList* list = nullptr;
        if (int r = gp_list_new(&list); r != GP_OK)
            return fromGPhoto(r);
        int found = gp_camera_autodetect(list, fContext);
        for (int i = 0; i < found; ++i) {
            const char* model = nullptr;
            const char* port = nullptr;
            if (gp_list_get_name(list, i, &model) == GP_OK && gp_list_get_value(list, i, &port) == GP_OK &&
                model != nullptr && port != nullptr)
                cameras.push_back(std::make_shared<GPhotoDevice>(fContext, model, port));
        }
        gp_list_free(list);
        // Finding none is no failure: the list is empty.
        return found < 0 ? fromGPhoto(found) : EDS_ERR_OK;
    }

private:
    GPContext* fContext = nullptr;
};

} // namespace

std::unique_ptr<CameraBackend> MakeGPhotoCameraBackend() {
    return std::make_unique<GPhotoBackend>();
}

} // namespace camerasdk
