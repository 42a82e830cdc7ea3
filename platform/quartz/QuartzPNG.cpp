// PNG files of offscreens through cairo's PNG writer.
#include "platform/quartz/QuartzPNG.h"

#include "platform/quartz/QuartzInternal.h"

namespace quartz {

// Copies the world's pixels into a temporary cairo surface, has cairo encode that as a PNG, and
// destroys the surface whether or not the writing succeeds. The world's own pixels are only read.
bool WritePNG(GWorldPtr world, const std::filesystem::path& file) {
    PixMapHandle pm = world != nullptr ? GetGWorldPixMap(world) : nullptr;
    if (pm == nullptr || GetPixBaseAddr(pm) == nullptr)
        return false;
    Rect bounds;
    GetPixBounds(pm, &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo returns a surface in an error state rather than null, so the status is what
    // must be checked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    // cairo gives its stride in bytes, while PortRowsToCairo steps in 32-bit words, hence the
    // division by 4.
    PortRowsToCairo(reinterpret_cast<const std::uint8_t*>(GetPixBaseAddr(pm)), GetPixRowBytes(pm),
                    reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
                    cairo_image_surface_get_stride(surface) / 4, width, height);
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace quartz
