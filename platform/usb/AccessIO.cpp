/*
 * Keeps two views of the boards on a watched USB bus: the list of units now attached, which the
 * bus's reports maintain, and a numbered table that an enumeration builds from that list.
 * Transfers address boards by table index, check the record and then send one or two control
 * requests. List and table share each unit, so a removal flagged on the unit still reaches its
 * record after the list has dropped it. A bus must be set first and an enumeration run before an
 * index means anything. All of it lives in one unlocked static object.
 */
#include "platform/usb/AccessIO.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The byte count is the length of the board's digital-I/O transfers; 0, as for 0xC001 and 0x8020,
// makes every transfer answer kAccessIOOperationNotSupported.
struct BoardModel {
    UInt16 productID;
    const char* name;
    UInt8 bytes;
    UInt8 counters;
};

// In the order an enumeration looks for them.
constexpr std::array<BoardModel, 10> kModels{{
    {0x8001, "USB-DIO-32", 4, 3},
    {0xC001, "USB-DA12-8A", 0, 0},
    {0x8010, "USB-IIRO-16", 4, 0},
    {0x8020, "USB-CTR-15", 0, 5},
    {0x8030, "USB-IIRO4-2SM", 2, 0},
    {0x8011, "USB-II-16", 4, 0},
    {0x8012, "USB-RO-16", 4, 0},
    {0x8014, "USB-IIRO-8", 4, 0},
    {0x8015, "USB-II-8", 4, 0},
    {0x8016, "USB-RO-8", 4, 0},
}};

// Returns null for an unlisted product, including the product id 0 that a removed board's record
// carries.
const BoardModel* ModelOf(UInt16 productID) {
    for (const BoardModel& model : kModels)
        if (model.productID == productID)
            return &model;
    return nullptr;
}

// A unit of the vendor as the bus reported it; `gone` once the bus reported its removal.
struct AttachedUnit {
    // Shared with the table records, so the interface outlives its removal from the attached list
    // for as long as a record refers to it.
    std::shared_ptr<IOUSBDeviceInterface> device;
    UInt64 registryID = 0;
    UInt16 productID = 0;
    bool gone = false;
};

struct DeviceRecord {
    UInt16 productID = 0;
    // Bytes moved by each request; it sets the transfer length and the range of valid byte
    // indexes.
    UInt8 ports = 0;
    UInt8 counters = 0;
    bool valid = false;
    UInt64 address = 0; // the unit's registry entry: a unit found twice is taken once
    std::shared_ptr<AttachedUnit> unit;
};

struct Layer {
    std::shared_ptr<IOUSBBus> bus;
    bool watching = false;
    std::vector<std::shared_ptr<AttachedUnit>> attached;
    // One slot more than kAccessIOMaxDevices; an enumeration stops at 31 entries, so its last
    // write goes to index 30.
    std::array<DeviceRecord, 32> records{};
    UInt8 count = 0;
};

Layer& TheLayer() {
    static Layer layer;
    return layer;
}

// Notices a board that went away: its record loses its product id and validity.
void NoticeRemoval(DeviceRecord& record) {
    if (record.unit != nullptr && record.unit->gone) {
        record.productID = 0;
        record.valid = false;
    }
}

// The checks every transfer makes first; the record when they pass.
SInt8 CheckedRecord(SInt8 device, DeviceRecord*& out) {
    Layer& layer = TheLayer();
    // Removal is noted against the whole array before the index is compared with the count, so the
    // validity test below sees the unit's present state.
    if (device >= 0 && device < SInt8(layer.records.size()))
        NoticeRemoval(layer.records[size_t(device)]);
    if (device < 0 || device >= SInt8(layer.count))
        return kAccessIOInvalidDeviceIndex;
    DeviceRecord& record = layer.records[size_t(device)];
    // This comes before the test for digital I/O, so a removed board answers
    // kAccessIODeviceNotConnected even if its model has no such bytes.
    if (!record.valid)
        return kAccessIODeviceNotConnected;
    if (record.ports == 0)
        return kAccessIOOperationNotSupported;
    out = &record;
    return kAccessIOSuccess;
}

// Sends one vendor request on the default pipe: type 0xC0 reads from the device, 0x40 writes to
// it. The buffer must hold record.ports bytes.
SInt8 Request(DeviceRecord& record, UInt8 requestType, UInt8 request, void* data) {
    IOUSBDevRequest control;
    control.bmRequestType = requestType;
    control.bRequest = request;
    control.wValue = 0;
    control.wIndex = 0;
    control.wLength = record.ports;
    control.pData = data;
    const IOReturn result = record.unit->device->DeviceRequest(control);
    // A short transfer counts as a failure: on a 4-byte board, a successful result with only 3
    // bytes done still gives kAccessIORequestFailed.
    return result == kIOReturnSuccess && control.wLenDone == record.ports ? kAccessIOSuccess : kAccessIORequestFailed;
}

} // namespace

void AccessIO_UseBus(std::shared_ptr<IOUSBBus> bus) {
    Layer& layer = TheLayer();
    // The old bus is stopped before its units are dropped and the new one takes its place.
    if (layer.watching && layer.bus != nullptr)
        layer.bus->Stop();
    // Table records may still hold these units; the flag makes their next transfer answer
    // kAccessIODeviceNotConnected instead of reaching a board of the old bus.
    for (const std::shared_ptr<AttachedUnit>& unit : layer.attached)
        unit->gone = true;
    layer.attached.clear();
    layer.bus = std::move(bus);
    // The bus is started last, with the list already emptied, so units it reports from here on are
    // kept.
    layer.watching = layer.bus != nullptr && layer.bus->Start(devAdded, devRemoved);
}

void devAdded(std::unique_ptr<IOUSBDeviceInterface> unit) {
    UInt16 vendor = 0, product = 0;
    // A unit that cannot give its vendor or product, or is of another vendor, is released on
    // return, as this function owns it.
    if (unit == nullptr || unit->GetDeviceVendor(&vendor) != kIOReturnSuccess || vendor != kAccessIOVendorID ||
        unit->GetDeviceProduct(&product) != kIOReturnSuccess)
        return;
    auto attached = std::make_shared<AttachedUnit>();
    attached->registryID = unit->GetRegistryEntryID();
    attached->productID = product;
    // The pointer is handed over only after the registry ID has been read through it, since it is
    // null afterwards.
    attached->device = std::move(unit);
    TheLayer().attached.push_back(std::move(attached));
}

void devRemoved(UInt64 registryEntryID, UInt32) {
    std::vector<std::shared_ptr<AttachedUnit>>& attached = TheLayer().attached;
    // Marking comes before erasing because the table's records see the removal only through the
    // shared flag. An ID not in the list changes nothing.
    for (const std::shared_ptr<AttachedUnit>& unit : attached)
        if (unit->registryID == registryEntryID)
            unit->gone = true;
    std::erase_if(attached, [](const std::shared_ptr<AttachedUnit>& unit) { return unit->gone; });
}

SInt8 AccessIO_queryDevices() {
    Layer& layer = TheLayer();
    // Emptied before the bus is checked, so after a failed enumeration every index is invalid
    // rather than pointing at old boards.
    layer.count = 0;
    if (!layer.watching)
        return kAccessIOCouldNotCreateMasterPort;
    for (DeviceRecord& record : layer.records)
        record.address = 0;
    // Table order follows the model list, then the order of attachment: if a 0x8020 was attached
    // before a 0x8001, the 0x8001 still gets index 0.
    for (const BoardModel& model : kModels)
        for (const std::shared_ptr<AttachedUnit>& unit : layer.attached) {
            if (unit->gone || unit->productID != model.productID)
                continue;
            const auto known = layer.records.begin() + layer.count;
            // Only entries added during this enumeration are compared; older records beyond the
            // count play no part.
            if (std::any_of(layer.records.begin(), known,
                            [&](const DeviceRecord& record) { return record.address == unit->registryID; }))
                continue;
            DeviceRecord& record = layer.records[layer.count];
            record = DeviceRecord{};
            record.address = unit->registryID;
            record.unit = unit;
            record.productID = model.productID;
            // The count and the valid flag must be set before the query below, which refuses an
            // index at or past the count and a record that is not valid.
            ++layer.count;
            record.valid = true;
            SInt8 bytes = 0, counters = 0;
            // Fills in the sizes from the model list: a 0x8001 gets 4 bytes and 3 counters. Until
            // then the fresh record has 0 of both.
            AccessIO_queryDeviceInfo(SInt8(layer.count - 1), nullptr, 0, nullptr, &bytes, &counters);
            record.ports = UInt8(bytes);
            record.counters = UInt8(counters);
            // Further boards are left out once the table is full.
            if (layer.count == kAccessIOMaxDevices)
                return SInt8(layer.count);
        }
    return SInt8(layer.count);
}

// Answers from the table and the model list alone, without a request to the board. Null outputs
// are skipped, and on an error none is touched.
SInt8 AccessIO_queryDeviceInfo(SInt8 device, UInt16* productId, unsigned long nameLength, char* name, SInt8* bytes,
                               SInt8* counters) {
    const Layer& layer = TheLayer();
    if (device < 0 || device >= SInt8(layer.count))
        return kAccessIOInvalidDeviceIndex;
    const DeviceRecord& record = layer.records[size_t(device)];
    if (!record.valid)
        return kAccessIODeviceNotConnected;
    const BoardModel* model = ModelOf(record.productID);
    if (productId != nullptr)
        *productId = record.productID;
    if (name != nullptr && nameLength > 0) {
        const char* text = model != nullptr ? model->name : "";
        // One place is kept for the terminating zero: with nameLength 5, "USB-DIO-32" becomes
        // "USB-" and the zero. A nameLength of 0 is excluded above, where the subtraction would
        // wrap.
        const size_t length = std::min<size_t>(std::strlen(text), nameLength - 1);
        std::memcpy(name, text, length);
        name[length] = 0;
    }
    if (bytes != nullptr)
        *bytes = SInt8(model != nullptr ? model->bytes : 0);
    if (counters != nullptr)
        *counters = SInt8(model != nullptr ? model->counters : 0);
    return kAccessIOSuccess;
}

// The caller gets no length back; it must size the buffer from the byte count that
// AccessIO_queryDeviceInfo reports.
SInt8 AccessIO_DIO_ReadAll(SInt8 device, UInt8* data) {
    DeviceRecord* record = nullptr;
    if (const SInt8 checked = CheckedRecord(device, record); checked != kAccessIOSuccess)
        return checked;
    return Request(*record, 0xC0, 0x11, data);
}

SInt8 AccessIO_DIO_WriteAll(SInt8 device, const UInt8* data) {
    DeviceRecord* record = nullptr;
    if (const SInt8 checked = CheckedRecord(device, record); checked != kAccessIOSuccess)
        return checked;
    // The request does not write through its buffer for host-to-device transfers.
    return Request(*record, 0x40, 0x10, const_cast<UInt8*>(data));
}

namespace {

// The checks of a one-byte transfer, then all the board's bytes read into `all`.
SInt8 ReadAllForByte(SInt8 device, UInt8 byteIndex, DeviceRecord*& record, std::vector<UInt8>& all) {
    if (const SInt8 checked = CheckedRecord(device, record); checked != kAccessIOSuccess)
        return checked;
    // A 4-byte board takes indexes 0 to 3. The test needs the record, so a bad device index is
    // reported before a bad byte index.
    if (byteIndex >= record->ports)
        return kAccessIOInvalidByteIndex;
    // Sized to the full transfer, since the request always moves all the board's bytes, even when
    // one is wanted.
    all.assign(record->ports, 0);
    return Request(*record, 0xC0, 0x11, all.data());
}

} // namespace

// The value is stored only after a complete read; on failure the caller's byte stays as it was.
SInt8 AccessIO_DIO_Read8(SInt8 device, UInt8 byteIndex, UInt8* value) {
    DeviceRecord* record = nullptr;
    std::vector<UInt8> all;
    if (const SInt8 read = ReadAllForByte(device, byteIndex, record, all); read != kAccessIOSuccess)
        return read;
    *value = all[byteIndex];
    return kAccessIOSuccess;
}

// Takes two requests, a read and a write, because the board is written as a whole. With 01 02 03
// 04 on the board, writing FF at index 2 sends 01 02 FF 04. If the read fails nothing is written,
// as the other bytes would be unknown.
SInt8 AccessIO_DIO_Write8(SInt8 device, UInt8 byteIndex, const UInt8* value) {
    DeviceRecord* record = nullptr;
    std::vector<UInt8> all;
    if (const SInt8 read = ReadAllForByte(device, byteIndex, record, all); read != kAccessIOSuccess)
        return read;
    all[byteIndex] = *value;
    return Request(*record, 0x40, 0x10, all.data());
}

// Returns string literals, so the caller frees nothing and never gets null. kAccessIORequestFailed
// has no case and yields the empty string.
const char* AccessIOErrorName(SInt8 code) {
    switch (code) {
    case kAccessIOCouldNotCreateMasterPort:
        return "COULD_NOT_CREATE_MASTER_PORT";
    case kAccessIOCouldNotCreateDictionary:
        return "COULD_NOT_CREATE_DICTIONARY";
    case kAccessIOInvalidDeviceIndex:
        return "INVALID_DEVICE_INDEX";
    case kAccessIODeviceNotConnected:
        return "DEVICE_NOT_CONNECTED";
    case kAccessIOOperationNotSupported:
        return "OPERATION_NOT_SUPPORTED";
    case kAccessIOInvalidByteIndex:
        return "INVALID_BYTE_INDEX";
    case kAccessIOInvalidBlockIndex:
        return "INVALID_BLOCK_INDEX";
    case kAccessIOInvalidCounterIndex:
        return "INVALID_COUNTER_INDEX";
    case kAccessIOInvalidBitIndex:
        return "INVALID_BIT_INDEX";
    default:
        return "";
    }
}
