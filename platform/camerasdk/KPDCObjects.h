// The objects behind KPDC.h's references, shared by its camera and image halves (private to the layer).
#pragma once

#include "platform/camerasdk/KPDC.h"
#include "platform/camerasdk/KodakCameraBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace camerasdk::kpdc {

// One attribute value: its type and the bytes of its elements (host order).
struct Attribute {
    KPDCUInt32 type = 0;
    std::vector<unsigned char> bytes;
    bool writable = true;
};
size_t ElementSize(KPDCUInt32 type);
KPDCUInt32 CountOf(const Attribute& a);
Attribute Int32s(std::vector<int32_t> values, bool writable = true, KPDCUInt32 type = KPDCInt32Type);
Attribute Floats(std::vector<float> values, bool writable = true, KPDCUInt32 type = KPDCFloatType);
Attribute UInt16s(std::vector<uint16_t> values, bool writable = true);
Attribute String(const std::string& text);

struct AttributeTable {
    std::map<KPDCUInt32, Attribute> values;
    KPDCError Info(KPDCUInt32 id, KPDCUInt32* type, KPDCUInt32* count) const;
    KPDCError Get(KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, void* value) const;
    KPDCError Set(KPDCUInt32 id, KPDCUInt32 type, KPDCUInt32 count, const void* value);
};

// The data an I/O object reads and writes.
class Stream {
public:
    virtual ~Stream() = default;
    virtual KPDCError Read(KPDCUInt32 count, void* buffer) = 0;
    virtual KPDCError Write(KPDCUInt32 count, const void* buffer) = 0;
    // The whole data from its start, for an image.
    virtual KPDCError ReadAll(std::vector<unsigned char>& bytes) = 0;
    // Replaces the data from `offset` to the end (a file only).
    virtual KPDCError ReplaceTail(size_t offset, const std::vector<unsigned char>& bytes) = 0;
};

class Image;

} // namespace camerasdk::kpdc

struct KPDCObject {
    enum class Kind {
        session,
        cameraIterator,
        camera,
        propertyIterator,
        property,
        folder,
        file,
        directoryIterator,
        io,
        image
    };
    explicit KPDCObject(Kind k) : kind(k) {}
    virtual ~KPDCObject() = default;
    // Attributes other than the table's, answered by the object itself (an image's sizes, a camera's names).
    virtual camerasdk::kpdc::AttributeTable* Attributes() { return nullptr; }
    Kind kind;
};

namespace camerasdk::kpdc {

// The image half's entry points, for KPDC.cpp.
KPDCError NewImage(const std::shared_ptr<Stream>& stream, KPDCRef* image);

} // namespace camerasdk::kpdc
