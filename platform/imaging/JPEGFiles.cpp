// JPEG reading and writing on libjpeg. libjpeg reports a fatal error by calling back, and the call back leaves
// through longjmp to the function that set it up; those functions hold only plain C objects, so nothing is left
// undestroyed, and every buffer they fill lives in their caller.
#include "platform/imaging/JPEGFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>

#include <jpeglib.h>

namespace imaging {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf exit;
    bool damaged; // a warning about corrupt data (libjpeg goes on with made-up pixels)
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->exit, 1);
}

void EmitMessage(j_common_ptr info, int level) {
    if (level < 0)
        reinterpret_cast<ErrorManager*>(info->err)->damaged = true;
}

void OutputMessage(j_common_ptr) {}

void SetUp(ErrorManager& errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.emit_message = EmitMessage;
    errors.base.output_message = OutputMessage;
    errors.damaged = false;
}

PictureRead Decode(const std::vector<UInt8>& data, std::size_t maxPixels, RGBAPicture* picture) {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    SetUp(errors);
    info.err = &errors.base;
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&info);
        return PictureRead::unreadable;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    picture->width = int(info.image_width);
    picture->height = int(info.image_height);
    if (std::size_t(info.image_width) * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return PictureRead::tooLarge;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return PictureRead::unreadable;
    }
    const std::size_t rowBytes = std::size_t(info.output_width) * 4;
    try {
        picture->pixels.assign(rowBytes * info.output_height, 0);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(&info);
        return PictureRead::unreadable;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture->pixels.data() + std::size_t(info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.damaged ? PictureRead::unreadable : PictureRead::read;
}

// Leaves `*out` (malloc'd by libjpeg) for the caller to free, also after a failure.
bool Encode(const UInt8* rgba, int width, int height, std::ptrdiff_t rowBytes, int quality, unsigned char** out,
            unsigned long* size) {
    jpeg_compress_struct info{};
    ErrorManager errors;
    SetUp(errors);
    info.err = &errors.base;
    if (setjmp(errors.exit)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<UInt8*>(rgba + std::ptrdiff_t(info.next_scanline) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

PictureRead ReadJPEGFile(const std::filesystem::path& file, std::size_t maxPixels, RGBAPicture& picture) {
    picture = RGBAPicture();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return PictureRead::unreadable;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return PictureRead::unreadable;
    std::vector<UInt8> data;
    try {
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) { // no memory, or a read error the stream throws for
        return PictureRead::unreadable;
    }
    if (in.bad() || data.empty())
        return PictureRead::unreadable;
    const PictureRead result = Decode(data, maxPixels, &picture);
    if (result == PictureRead::unreadable)
        picture = RGBAPicture();
    else if (result == PictureRead::tooLarge)
        picture.pixels.clear();
    return result;
}

std::vector<UInt8> EncodeJPEG(const UInt8* rgba, int width, int height, std::ptrdiff_t rowBytes, int quality) {
    if (rgba == nullptr || width <= 0 || height <= 0 || rowBytes < std::ptrdiff_t(width) * 4 ||
        width > int(JPEG_MAX_DIMENSION) || height > int(JPEG_MAX_DIMENSION))
        return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<UInt8> data;
    if (Encode(rgba, width, height, rowBytes,
               quality < 1     ? 1
               : quality > 100 ? 100
                               : quality,
               &out, &size) &&
        out != nullptr)
        data.assign(out, out + size);
    std::free(out);
    return data;
}

bool WriteJPEGData(const std::filesystem::path& file, const std::vector<UInt8>& data) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += std::size_t(wrote);
    }
    return ::close(fd) == 0 && done == data.size();
}

} // namespace imaging
