// PNG files on libpng. libpng reports a fatal error through longjmp to the function that set it up; those hold
// only plain C objects between setjmp and the end, and everything they fill lives with their caller.
//
// libpng's chunk-size limit only warns while its benign errors are on (a 73-byte file declaring a text chunk of
// 1.8 GB had it allocate that much), and turning benign errors off would refuse real photographs for a slightly
// wrong colour profile. So libpng allocates through a function that refuses any block larger than a few times the
// data: no chunk can hold more than the file does.
#include "platform/imaging/ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <png.h>

namespace imaging::codecs {

namespace {

struct MemoryInput {
    const UInt8* data;
    std::size_t size;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > input->size - input->at)
        png_error(png, "cut short");
    std::memcpy(out, input->data + input->at, length);
    input->at += length;
}

void WriteToMemory(png_structp png, png_bytep in, png_size_t length) {
    auto* output = static_cast<std::vector<UInt8>*>(png_get_io_ptr(png));
    try {
        output->insert(output->end(), in, in + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "no memory");
    }
}

void Flush(png_structp) {}

thread_local std::size_t tLargestAllocation = 0;

struct AllocationBound {
    std::size_t bound;
};

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
    const auto* limit = static_cast<const AllocationBound*>(png_get_mem_ptr(png));
    if (limit != nullptr && size > limit->bound)
        return nullptr; // libpng then skips the chunk or stops the read
    tLargestAllocation = std::max<std::size_t>(tLargestAllocation, size);
    return std::malloc(size);
}

void Release(png_structp, png_voidp block) {
    std::free(block);
}

[[noreturn]] void ErrorExit(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void Warning(png_structp, png_const_charp) {}

// Header, transforms and pixels; `raster` null reads the description only.
OSErr Read(png_structp png, png_infop pngInfo, const ImageLimits& limits, ImageFileInfo& info, Raster* raster) {
    png_read_info(png, pngInfo);
    const png_uint_32 width = png_get_image_width(png, pngInfo);
    const png_uint_32 height = png_get_image_height(png, pngInfo);
    if (!WithinLimits(limits, width, height))
        return codecSizeErr;
    info.width = int(width);
    info.height = int(height);
    const int colorType = png_get_color_type(png, pngInfo);
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, pngInfo, PNG_INFO_tRNS);
    info.depth = alpha ? 32 : 24;
    png_uint_32 xPerUnit = 0;
    png_uint_32 yPerUnit = 0;
    int unit = 0;
    if (png_get_pHYs(png, pngInfo, &xPerUnit, &yPerUnit, &unit) && unit == PNG_RESOLUTION_METER && xPerUnit > 0 &&
        yPerUnit > 0) {
        info.hRes = xPerUnit * 0.0254;
        info.vRes = yPerUnit * 0.0254;
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(png, pngInfo, &name, &compression, &profile, &profileLength) && profile != nullptr &&
        profileLength <= limits.maxProfileBytes)
        info.iccProfile.assign(profile, profile + profileLength);
    png_bytep exif = nullptr;
    png_uint_32 exifLength = 0;
    if (png_get_eXIf_1(png, pngInfo, &exifLength, &exif) && exif != nullptr)
        ParseExif(exif, exifLength, info);
    if (raster == nullptr)
        return noErr;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    else
        png_set_swap_alpha(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, pngInfo);
    if (png_get_rowbytes(png, pngInfo) != std::size_t(width) * 4)
        return codecBadDataErr;
    const OSErr allocated = raster->Allocate(int(width), int(height));
    if (allocated != noErr)
        return allocated;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, raster->Row(int(y)), nullptr);
    png_read_end(png, nullptr);
    return noErr;
}

// At most this many text, palette-suggestion and unknown chunks are kept; a file of many small chunks cannot grow
// the description without end.
constexpr png_uint_32 kMaxAncillaryChunks = 1000;

OSErr DecodeWith(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster) {
    tLargestAllocation = 0;
    AllocationBound bound{PNGAllocationBound(size)};
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, Warning, &bound, Allocate, Release);
    if (png == nullptr)
        return memFullErr;
    png_infop pngInfo = png_create_info_struct(png);
    if (pngInfo == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return memFullErr;
    }
    MemoryInput input{data, size, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &pngInfo, nullptr);
        return codecBadDataErr;
    }
    png_set_read_fn(png, &input, ReadFromMemory);
    png_set_user_limits(png, png_uint_32(limits.maxSide), png_uint_32(limits.maxSide));
    png_set_chunk_malloc_max(png, std::min(limits.maxProfileBytes, bound.bound));
    png_set_chunk_cache_max(png, kMaxAncillaryChunks);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    const OSErr result = Read(png, pngInfo, limits, info, raster);
    png_destroy_read_struct(&png, &pngInfo, nullptr);
    return result;
}

bool EncodeWith(const RGBRows& rows, double dpi, std::vector<UInt8>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, Warning);
    if (png == nullptr)
        return false;
    png_infop pngInfo = png_create_info_struct(png);
    if (pngInfo == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pngInfo);
        return false;
    }
    png_set_write_fn(png, &out, WriteToMemory, Flush);
    png_set_IHDR(png, pngInfo, png_uint_32(rows.width), png_uint_32(rows.height), 8,
                 rows.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto perMetre = png_uint_32(dpi / 0.0254 + 0.5);
    png_set_pHYs(png, pngInfo, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_write_info(png, pngInfo);
    for (int y = 0; y < rows.height; ++y)
        png_write_row(png, rows.Row(y));
    png_write_end(png, pngInfo);
    png_destroy_write_struct(&png, &pngInfo);
    return true;
}

} // namespace

std::size_t LargestPNGAllocation() {
    return tLargestAllocation;
}

std::size_t PNGAllocationBound(std::size_t size) {
    constexpr std::size_t kFloor = std::size_t(1) << 20; // rows of the widest picture, the inflater's window
    return size > (SIZE_MAX - kFloor) / 8 ? SIZE_MAX : std::max(kFloor, 8 * size + kFloor);
}

OSErr DecodePNG(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster) {
    if (data == nullptr || size < 8)
        return codecBadDataErr;
    try {
        return DecodeWith(data, size, limits, info, raster);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

std::vector<UInt8> EncodePNG(const RGBRows& rows, double dpi) {
    std::vector<UInt8> out;
    if (rows.width <= 0 || rows.height <= 0 || !EncodeWith(rows, dpi, out))
        return {};
    return out;
}

} // namespace imaging::codecs
