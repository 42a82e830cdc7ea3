// The sample pictures: libjpeg for the JPEG; the PNG is a fixed byte string (signature, IHDR, IDAT, IEND).
#include "platform/testing/SamplePictures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <jpeglib.h>

namespace testing_support {

// Every pixel has the value 128. The standard libjpeg error handler exits the process on an error,
// so width and height must be sizes libjpeg accepts; zero is not.
std::vector<unsigned char> EncodeGrayJPEG(int width, int height) {
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Starting from a null pointer and size 0, libjpeg allocates the buffer itself and leaves it
    // to the caller to free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so it is set first.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(width), 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The pointer and size are final only after jpeg_finish_compress, as the buffer may be
    // replaced while it grows.
    std::vector<unsigned char> result(out, out + size);
    std::free(out);
    return result;
}

std::vector<unsigned char> TinyPNG() {
    return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00,
            0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01,
            0x48, 0xAF, 0xA4, 0x71, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}

// An existing file is replaced. A folder that cannot be made throws.
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace testing_support
