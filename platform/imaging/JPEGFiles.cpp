// JPEG reading and writing on libjpeg. libjpeg reports a fatal error by calling back, and the call back leaves
// through longjmp to the function that set it up; those functions hold only plain C objects, so nothing is left
// undestroyed, and every buffer they fill lives in their caller.
#include "platform/imaging/JPEGFiles.h"

#include "platform/imaging/ImageCodecs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include <jpeglib.h>
#include <lcms2.h>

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

namespace imaging::codecs {

namespace {

// The reduction libjpeg decodes at: the smallest picture, of 1/1, 1/2, 1/4 or 1/8 of each side, that is still
// at least the size wanted, so the average that follows has the pixels it needs.
unsigned ScaleDenominator(const jpeg_decompress_struct& info, const Raster& raster) {
    unsigned denominator = 1;
    if (!raster.wanted())
        return 1;
    for (unsigned d = 2; d <= 8; d *= 2) {
        const unsigned long width = (info.image_width + d - 1) / d;
        const unsigned long height = (info.image_height + d - 1) / d;
        if (width < unsigned(raster.wantedWidth()) || height < unsigned(raster.wantedHeight()))
            break;
        denominator = d;
    }
    return denominator;
}

// The matching of a CMYK picture into sRGB through the profile it carries; none when it carries no CMYK profile.
cmsHTRANSFORM CMYKToRGBTransform(const std::vector<UInt8>& profile) {
    if (profile.size() < 128 || std::memcmp(profile.data() + 16, "CMYK", 4) != 0)
        return nullptr;
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    if (source == nullptr)
        return nullptr;
    cmsHPROFILE destination = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = destination == nullptr
                                  ? nullptr
                                  : cmsCreateTransform(source, TYPE_CMYK_8, destination, TYPE_ARGB_8, INTENT_PERCEPTUAL,
                                                       cmsFLAGS_BLACKPOINTCOMPENSATION);
    cmsCloseProfile(source);
    if (destination != nullptr)
        cmsCloseProfile(destination);
    return transform;
}

// A row of CMYK pixels (ink amounts, 255 full) made red, green and blue with opaque alpha in place: through the
// picture's profile when it has one, else by the plain complement.
void CMYKRowToARGB(UInt8* row, JDIMENSION width, bool inverted, cmsHTRANSFORM transform) {
    if (inverted)
        for (JDIMENSION i = 0; i < width * 4; ++i)
            row[i] = UInt8(255 - row[i]);
    if (transform != nullptr) {
        cmsDoTransform(transform, row, row, width);
        for (JDIMENSION x = 0; x < width; ++x)
            row[x * 4] = 0xFF;
        return;
    }
    for (JDIMENSION x = 0; x < width; ++x) {
        UInt8* p = row + x * 4;
        const unsigned white = 255u - p[3];
        const UInt8 r = UInt8((255u - p[0]) * white / 255u);
        const UInt8 g = UInt8((255u - p[1]) * white / 255u);
        const UInt8 b = UInt8((255u - p[2]) * white / 255u);
        p[0] = 0xFF;
        p[1] = r;
        p[2] = g;
        p[3] = b;
    }
}

OSErr DecodeJPEGInto(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info,
                     Raster* raster) {
    // Made before the jump target is set, so that a fatal error of the decoder can free it.
    cmsHTRANSFORM volatile cmykTransform = nullptr;
    jpeg_decompress_struct decoder{};
    ErrorManager errors;
    SetUp(errors);
    decoder.err = &errors.base;
    // Only plain C objects from here to the end: a longjmp skips no destructor.
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&decoder);
        if (cmykTransform != nullptr)
            cmsDeleteTransform(cmykTransform);
        return codecBadDataErr;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&decoder, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&decoder, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&decoder, TRUE);
    if (!WithinLimits(limits, decoder.image_width, decoder.image_height)) {
        jpeg_destroy_decompress(&decoder);
        return codecSizeErr;
    }
    info.width = int(decoder.image_width);
    info.height = int(decoder.image_height);
    info.depth = 24;
    if (decoder.saw_JFIF_marker && decoder.X_density > 0 && decoder.Y_density > 0 && decoder.density_unit != 0) {
        const double perInch = decoder.density_unit == 2 ? 2.54 : 1.0;
        info.hRes = decoder.X_density * perInch;
        info.vRes = decoder.Y_density * perInch;
    }
    std::size_t profileBytes = 0;
    for (jpeg_saved_marker_ptr marker = decoder.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0 && info.exifThumbnail.empty())
            ParseExif(marker->data + 6, marker->data_length - 6, info);
        if (marker->marker == JPEG_APP0 + 2)
            profileBytes += marker->data_length;
    }
    unsigned int profileLength = 0;
    if (profileBytes > limits.maxProfileBytes) {
        jpeg_destroy_decompress(&decoder);
        return codecSizeErr;
    }
    JOCTET* profile = nullptr;
    if (profileBytes > 0 && jpeg_read_icc_profile(&decoder, &profile, &profileLength)) {
        try {
            info.iccProfile.assign(profile, profile + profileLength);
        } catch (const std::bad_alloc&) {
            info.iccProfile.clear();
        }
        std::free(profile);
    }
    if (raster == nullptr) {
        jpeg_destroy_decompress(&decoder);
        return errors.damaged ? OSErr(codecBadDataErr) : OSErr(noErr);
    }
    // CMYK and YCCK pictures come out as CMYK (libjpeg turns YCCK into it) and are matched into RGB row by row;
    // Adobe's files store the inks inverted, as their marker says.
    const bool cmyk = decoder.jpeg_color_space == JCS_CMYK || decoder.jpeg_color_space == JCS_YCCK;
    const bool inverted = cmyk && decoder.saw_Adobe_marker;
    decoder.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
    if (cmyk)
        cmykTransform = CMYKToRGBTransform(info.iccProfile);
    if (raster->eighths() >= 1 && raster->eighths() <= 8) {
        // A size the caller resamples from itself: the chroma is upsampled as at the picture's own size.
        decoder.scale_num = unsigned(raster->eighths());
        decoder.scale_denom = 8;
    } else {
        decoder.scale_num = 1;
        decoder.scale_denom = ScaleDenominator(decoder, *raster);
        if (decoder.scale_denom > 1) {
            // A reduced picture is averaged down further anyway: the plain chroma upsampling is enough for it.
            decoder.do_fancy_upsampling = FALSE;
        }
    }
    jpeg_calc_output_dimensions(&decoder);
    if (raster->Allocate(int(decoder.output_width), int(decoder.output_height)) != noErr) {
        jpeg_destroy_decompress(&decoder);
        return memFullErr;
    }
    jpeg_start_decompress(&decoder);
    if (decoder.output_components != 4) {
        jpeg_destroy_decompress(&decoder);
        if (cmykTransform != nullptr)
            cmsDeleteTransform(cmykTransform);
        return codecBadDataErr;
    }
    JSAMPROW rows[16];
    while (decoder.output_scanline < decoder.output_height) {
        const JDIMENSION first = decoder.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, decoder.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = raster->Row(int(first + i));
        const JDIMENSION read = jpeg_read_scanlines(&decoder, rows, count);
        if (cmyk)
            for (JDIMENSION i = 0; i < read; ++i)
                CMYKRowToARGB(rows[i], decoder.output_width, inverted, cmykTransform);
        if (read == 0)
            break;
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    if (cmykTransform != nullptr)
        cmsDeleteTransform(cmykTransform);
    return errors.damaged ? OSErr(codecBadDataErr) : OSErr(noErr);
}

// Reads the picture to its end at an eighth of each side into a few rows used over and over: every entropy-coded
// segment is still decoded (so a cut or damaged one is found), while the inverse transform, the upsampling and the
// colour conversion work on 1/64 of the pixels and no picture is kept.
OSErr CheckJPEGData(const UInt8* data, std::size_t size, const ImageLimits& limits) {
    jpeg_decompress_struct decoder{};
    ErrorManager errors;
    SetUp(errors);
    decoder.err = &errors.base;
    if (setjmp(errors.exit)) {
        jpeg_destroy_decompress(&decoder);
        return codecBadDataErr;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
    jpeg_read_header(&decoder, TRUE);
    if (!WithinLimits(limits, decoder.image_width, decoder.image_height)) {
        jpeg_destroy_decompress(&decoder);
        return codecSizeErr;
    }
    decoder.scale_num = 1;
    decoder.scale_denom = 8;
    decoder.do_fancy_upsampling = FALSE;
    // No colour conversion: the components come out as stored.
    decoder.out_color_space = decoder.jpeg_color_space;
    jpeg_start_decompress(&decoder);
    constexpr JDIMENSION kRows = 16;
    // In the decoder's own pool, freed with it also after a fatal error.
    JSAMPARRAY rows = (*decoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                                   decoder.output_width * JDIMENSION(decoder.output_components), kRows);
    while (decoder.output_scanline < decoder.output_height)
        if (jpeg_read_scanlines(&decoder, rows, kRows) == 0)
            break;
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return errors.damaged ? OSErr(codecBadDataErr) : OSErr(noErr);
}

bool EncodeRows(const RGBRows& rows, double dpi, int quality, unsigned char** out, unsigned long* size) {
    jpeg_compress_struct encoder{};
    ErrorManager errors;
    SetUp(errors);
    encoder.err = &errors.base;
    if (setjmp(errors.exit)) {
        jpeg_destroy_compress(&encoder);
        return false;
    }
    jpeg_create_compress(&encoder);
    jpeg_mem_dest(&encoder, out, size);
    encoder.image_width = JDIMENSION(rows.width);
    encoder.image_height = JDIMENSION(rows.height);
    encoder.input_components = rows.alpha ? 4 : 3;
    encoder.in_color_space = rows.alpha ? JCS_EXT_RGBX : JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    encoder.write_JFIF_header = TRUE;
    encoder.density_unit = 1;
    encoder.X_density = UINT16(std::clamp(dpi + 0.5, 1.0, 65535.0));
    encoder.Y_density = encoder.X_density;
    jpeg_start_compress(&encoder, TRUE);
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW row = const_cast<UInt8*>(rows.Row(int(encoder.next_scanline)));
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    return true;
}

} // namespace

OSErr DecodeJPEG(const UInt8* data, std::size_t size, const ImageLimits& limits, ImageFileInfo& info, Raster* raster) {
    if (data == nullptr || size < 4)
        return codecBadDataErr;
    return DecodeJPEGInto(data, size, limits, info, raster);
}

OSErr CheckJPEG(const UInt8* data, std::size_t size, const ImageLimits& limits) {
    if (data == nullptr || size < 4)
        return codecBadDataErr;
    return CheckJPEGData(data, size, limits);
}

std::vector<UInt8> EncodeJPEG(const RGBRows& rows, double dpi, int quality) {
    if (rows.width <= 0 || rows.height <= 0 || rows.width > int(JPEG_MAX_DIMENSION) ||
        rows.height > int(JPEG_MAX_DIMENSION))
        return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<UInt8> data;
    if (EncodeRows(rows, dpi, quality, &out, &size) && out != nullptr)
        data.assign(out, out + size);
    std::free(out);
    return data;
}

} // namespace imaging::codecs
