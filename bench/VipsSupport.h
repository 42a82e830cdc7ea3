// What the benchmarks that race libvips in their own process share (built where libvips-dev is installed, with
// NELV_BENCH_VIPS set): the images of one pipeline released however it ends, and libvips started with its operation
// cache off, so that every run makes its picture anew as ours does.
#pragma once

#if NELV_BENCH_VIPS
#include <cstdio>
#include <deque>

#include <vips/vips.h>

namespace bench {

// Unreferences the images it holds however the pipeline ends (a deque: the places handed out stay where they are).
struct VipsImages {
    std::deque<VipsImage*> held;
    VipsImage** Next() {
        held.push_back(nullptr);
        return &held.back();
    }
    ~VipsImages() {
        for (VipsImage* image : held)
            if (image != nullptr)
                g_object_unref(image);
    }
};

inline void StartVips(const char* program) {
    if (VIPS_INIT(program) != 0)
        std::printf("libvips could not start: %s\n", vips_error_buffer());
    vips_cache_set_max(0);
}

} // namespace bench
#endif
