// Fuzz target: the customer and order files beside a sitting's pictures, which come from outside with the pictures.
// Byte 0 picks the file (even: a customer's info file, odd: a student order file beside a picture); the rest is the
// file. The reader never reads outside the file or its record, and what it read, written back and read again, is
// the same record. Its seeds (seeds/CustomerFilesFuzz/) are a customer file with its fields and dates and an order
// file of three packages.
#include "station/input/tests/fuzz/InputFuzzWorld.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/StudentOrderFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace inputfuzz;

void CheckCustomerFile(const std::uint8_t* body, std::size_t size) {
    WriteBytes("Smith.info", body, size);
    auto first = std::make_unique<tCustOrder>();
    readCustomerInfoDoNotCreate(SpecOf("Smith.info"), first.get());
    std::remove((Folder() / "Copy.info").c_str());
    const FSSpec copy = SpecOf("Copy.info");
    if (writeCustomerInfo(copy, first.get()) != noErr)
        std::abort();
    auto again = std::make_unique<tCustOrder>();
    std::memset(again.get(), 0xA5, sizeof(tCustOrder));
    if (readCustomerInfoDoNotCreate(copy, again.get()) != noErr ||
        std::memcmp(first.get(), again.get(), sizeof(tCustOrder)) != 0)
        std::abort();
}

void CheckOrderFile(const std::uint8_t* body, std::size_t size) {
    const std::uint8_t picture[] = {'J', 'P', 'E', 'G'};
    WriteBytes("IMG_0001.jpg", picture, sizeof picture);
    WriteBytes("IMG_0001.jpg.info", body, size);
    const FSSpec spec = SpecOf("IMG_0001.jpg");
    tStudentOrderStruct first{};
    if (!readStudentOrderFile(spec, &first))
        return;
    writeStudentOrderFile(spec, &first);
    tStudentOrderStruct again{};
    if (!readStudentOrderFile(spec, &again) || std::memcmp(&first, &again, sizeof first) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        CheckCustomerFile(data + 1, size - 1);
    else
        CheckOrderFile(data + 1, size - 1);
    return 0;
}
