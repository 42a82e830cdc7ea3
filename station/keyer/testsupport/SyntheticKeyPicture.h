// A picture to key, made rather than loaded so that tests and benchmarks need no files: a subject with soft edges
// and thin hair-like strands over an unevenly lit green backdrop with a little spill, and a background to put
// behind it. Colours are whole bytes times 256, as maps converted from 8-bit offscreens are. Deterministic.
#pragma once

#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/KeyerShaping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

struct SyntheticKeyPicture {
    int width = 0;
    int height = 0;
    pixeli backdrop{};                   // the backdrop colour at the centre of the lighting
    std::vector<pixeli> foreground;      // the camera picture
    std::vector<pixeli> background;      // the replacement background
    std::vector<float> coverage;         // how much subject each pixel holds (0 backdrop, 1 subject)
    std::vector<pixeli> backdropSamples; // colours picked from pure backdrop, as an operator would
    std::vector<pixeli> subjectSamples;  // colours picked from the subject that must stay opaque
};

namespace synthetic {

inline float smoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A small fixed generator: the picture must be the same on every machine.
struct Random {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float uniform() { return float(next() >> 8) / 16777216.0f; } // 0 to 1
};

inline UInt16 toByteChannel(float value) {
    const int byte = std::clamp(int(value / 256.0f + 0.5f), 0, 255);
    return UInt16(byte << 8);
}

} // namespace synthetic

inline SyntheticKeyPicture makeSyntheticKeyPicture(int width, int height) {
    using namespace synthetic;
    SyntheticKeyPicture picture;
    picture.width = width;
    picture.height = height;
    picture.backdrop = pixeli{UInt16(36 << 8), UInt16(170 << 8), UInt16(60 << 8), 0};
    const std::size_t count = std::size_t(width) * std::size_t(height);
    picture.coverage.assign(count, 0.0f);
    std::vector<float> hairCoverage(count, 0.0f);
    const float scale = float(std::min(width, height));

    // Subject: a head over shoulders, with an edge softened over about a thousandth of the picture (at least a
    // pixel and a half).
    const float edge = std::max(1.5f, scale / 700.0f);
    const float headX = width * 0.5f, headY = height * 0.38f, headRadius = scale * 0.17f;
    const float bodyX = width * 0.5f, bodyY = height * 1.02f, bodyRx = scale * 0.42f, bodyRy = scale * 0.45f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float hx = (x - headX) / headRadius, hy = (y - headY) / (headRadius * 1.2f);
            const float headDistance = (std::sqrt(hx * hx + hy * hy) - 1.0f) * headRadius;
            const float bx = (x - bodyX) / bodyRx, by = (y - bodyY) / bodyRy;
            const float bodyDistance = (std::sqrt(bx * bx + by * by) - 1.0f) * std::min(bodyRx, bodyRy);
            const float distance = std::min(headDistance, bodyDistance);
            picture.coverage[std::size_t(y) * width + x] = 1.0f - smoothStep(-edge, edge, distance);
        }
    }

    // Hair: thin curved strands leaving the top of the head, drawn by stamping along each curve.
    Random random{0x2545F491u};
    const int strands = std::max(40, int(scale / 8.0f));
    const float strandWidth = std::max(0.6f, scale / 4000.0f);
    for (int s = 0; s < strands; ++s) {
        const float angle = std::numbers::pi_v<float> * (1.05f + 0.9f * random.uniform()); // over the top of the head
        float px = headX + std::cos(angle) * headRadius * 0.95f;
        float py = headY + std::sin(angle) * headRadius * 1.2f * 0.95f;
        float direction = angle + (random.uniform() - 0.5f) * 0.6f;
        const float bend = (random.uniform() - 0.5f) * 0.004f * 1000.0f / scale;
        const float length = headRadius * (0.15f + 0.45f * random.uniform());
        const float step = 0.5f;
        for (float travelled = 0.0f; travelled < length; travelled += step) {
            const float fade = 1.0f - 0.6f * travelled / length;
            const int x0 = int(std::floor(px - strandWidth - 1.0f)), x1 = int(std::ceil(px + strandWidth + 1.0f));
            const int y0 = int(std::floor(py - strandWidth - 1.0f)), y1 = int(std::ceil(py + strandWidth + 1.0f));
            for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y) {
                for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) {
                    const float dx = x - px, dy = y - py;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    const float c = fade * std::clamp(1.0f - (d - strandWidth * 0.5f) / 1.0f, 0.0f, 1.0f);
                    float& cover = picture.coverage[std::size_t(y) * width + x];
                    cover = std::max(cover, c);
                    float& hair = hairCoverage[std::size_t(y) * width + x];
                    hair = std::max(hair, c);
                }
            }
            direction += bend;
            px += std::cos(direction) * step;
            py += std::sin(direction) * step;
        }
    }

    picture.foreground.resize(count);
    picture.background.resize(count);
    Random noise{0x9E3779B9u};
    const float cx = width * 0.5f, cy = height * 0.5f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            // Uneven lighting of the backdrop: brighter in the middle, darker toward the corners and the bottom.
            const float rx = (x - cx) / width, ry = (y - cy) / height;
            const float light = 1.0f - 0.45f * (rx * rx + ry * ry) - 0.08f * ry;
            const float grain = (noise.uniform() - 0.5f) * 900.0f;
            const float br = picture.backdrop.r * light + grain;
            const float bg = picture.backdrop.g * light + grain;
            const float bb = picture.backdrop.b * light + grain;
            // Subject: skin toward the head, a dark blue shirt below, dark hair strands above the head.
            const float shirt = smoothStep(headY + headRadius * 0.9f, headY + headRadius * 1.4f, float(y));
            const float hair = y < headY - headRadius * 0.9f ? 1.0f : hairCoverage[i];
            const float sr = (52000.0f * (1 - shirt) + 9000.0f * shirt) * (1 - hair) + 14000.0f * hair;
            const float sg = (36000.0f * (1 - shirt) + 12000.0f * shirt) * (1 - hair) + 9000.0f * hair;
            const float sb = (28000.0f * (1 - shirt) + 30000.0f * shirt) * (1 - hair) + 6000.0f * hair;
            const float c = picture.coverage[i];
            // Spill: the backdrop's green creeps into the subject's edge.
            const float spill = 0.25f * c * (1.0f - c) * 4.0f;
            picture.foreground[i] =
                pixeli{toByteChannel(br * (1 - c) + sr * c), toByteChannel(bg * (1 - c) + (sg + spill * 8000.0f) * c),
                       toByteChannel(bb * (1 - c) + sb * c), 0};
            // Background: an evening sky over a darker band.
            const float t = float(y) / height;
            picture.background[i] =
                pixeli{toByteChannel(12000.0f + 40000.0f * t), toByteChannel(20000.0f + 15000.0f * t),
                       toByteChannel(50000.0f - 30000.0f * t + 3000.0f * std::sin(x * 0.01f)), 0};
        }
    }

    // Backdrop samples along the top corners and the sides, where there is no subject.
    for (int k = 0; k < 64; ++k) {
        const int x = k % 2 == 0 ? (k * 7) % std::max(1, width / 6) : width - 1 - (k * 5) % std::max(1, width / 6);
        const int y = (k * 13) % std::max(1, height / 3);
        const std::size_t i = std::size_t(y) * width + x;
        if (picture.coverage[i] == 0.0f)
            picture.backdropSamples.push_back(picture.foreground[i]);
    }
    // Subject samples on a coarse grid over the fully covered part.
    for (int y = height / 16; y < height; y += std::max(1, height / 16))
        for (int x = width / 16; x < width; x += std::max(1, width / 16)) {
            const std::size_t i = std::size_t(y) * width + x;
            if (picture.coverage[i] == 1.0f)
                picture.subjectSamples.push_back(picture.foreground[i]);
        }
    return picture;
}

// The key an operator would make on it: the backdrop colour picked (inner surface at the key colour, the middle and
// outer ones pushed in past 10000 synthetic foreground colours), then the backdrop cleaned with its samples and the
// foreground with the subject's.
inline fixcoef makeSyntheticKey(const SyntheticKeyPicture& picture, SInt32 flag) {
    fixcoef block{};
    initialize_data(&block);
    block.flag = flag;
    setcentercolor(&picture.backdrop, &block);
    makesphereshape(1, 0, &block);
    makesphereshape(130560, 1, &block);
    makesphereshape(130560, 2, &block);
    pixeli* synthetic = nullptr;
    const long count = generate_fakefg(&synthetic, &block);
    dnt_out(synthetic, count, &block);
    keyerFree(synthetic);
    remove_inconsistence(2, &block);
    jut_in(picture.backdropSamples.data(), long(picture.backdropSamples.size()), &block);
    remove_inconsistence(0, &block);
    dnt_out(picture.subjectSamples.data(), long(picture.subjectSamples.size()), &block);
    remove_inconsistence(2, &block);
    primcoef(&block);
    return block;
}
