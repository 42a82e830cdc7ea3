// The raw-image half of the Kodak camera calls: raw files decoded by LibRaw with the image's processing
// attributes, and those attributes kept at the end of the raw file itself, after the data a decoder reads, as
// the maker's interface kept its settings inside the file.
#include "platform/camerasdk/KPDC.h"

#include "platform/camerasdk/KPDCObjects.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace camerasdk::kpdc {

namespace {

// The settings kept in the file: a block "NLVKPDC\0", then per attribute its identifier, type and byte count
// (32-bit little-endian each) and its bytes, then the block's whole length and "KPDC".
constexpr char kBlockStart[8] = {'N', 'L', 'V', 'K', 'P', 'D', 'C', '\0'};
// These four bytes close the file, with the block length just before them, so Open can find the
// block by reading backwards from the end without knowing where the raw data stop.
constexpr char kBlockEnd[4] = {'K', 'P', 'D', 'C'};
// Serves both directions: Save writes exactly these attributes, in ascending identifier order, and
// Open ignores a stored one that is not listed. Each identifier here needs a default in Open,
// because Save looks it up with at(), which throws when the entry is absent.
const std::set<KPDCUInt32> kPersistent = {
    KPDCWhiteBalanceID, KPDCKelvinBalanceID,       KPDCColorBalanceID,       KPDCExposureID,
    KPDCSharpnessID,    KPDCNoiseReductionValueID, KPDCNoiseReductionModeID, KPDCIlluminantID,
    KPDCNoiseRadiusID,  KPDCSharpeningID,          KPDCUserMetaDataID,       KPDCLookProfileID,
    KPDCScaleBy16ID,    KPDCOutputColorSpaceID,    KPDCExposureLevelsID,     KPDCExposureLevelsEnableID};

// Shifting out single bytes gives the same file on hosts of either byte order: 0x01020304 is
// written as 04 03 02 01.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}
// The caller must have checked that four bytes are there.
uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies instead of casting the byte pointer, so the alignment of the byte buffer does not matter.
// A remainder smaller than one element is dropped, and an identifier the table lacks throws.
template <typename T> std::vector<T> Values(const AttributeTable& table, KPDCUInt32 id) {
    const Attribute& a = table.values.at(id);
    std::vector<T> v(a.bytes.size() / sizeof(T));
    std::memcpy(v.data(), a.bytes.data(), v.size() * sizeof(T));
    return v;
}

// Rendered pixels: LibRaw's own image, kept as it came, or a buffer made here.
struct Pixels {
    // Decode attaches a deleter that gives the memory back to LibRaw, which allocated it.
    std::shared_ptr<libraw_processed_image_t> image;
    std::vector<uint16_t> own;
    // The LibRaw image wins when both are set, so code that fills `own` must leave `image` null.
    // The pointer is good only while this object keeps its buffer.
    const uint16_t* data() const { return image ? reinterpret_cast<const uint16_t*>(image->data) : own.data(); }
};

} // namespace

// One open raw file. Open unpacks it once and fills the attribute table; Render and Sample then
// develop the same unpacked data as often as needed, and Save writes the persistent part of the
// table back through the stream.
class Image : public KPDCObject {
public:
    Image() : KPDCObject(Kind::image) {}
    // Changing a value in this table decodes nothing by itself; the next Render notices the change
    // by comparing SettingsKey.
    AttributeTable* Attributes() override { return &table; }

    KPDCError Open(const std::shared_ptr<Stream>& s);
    KPDCError Render(KPDCUInt32 resolution);
    KPDCError Sample(const KPDCRect& rect, uint16_t balance[3]);
    KPDCError Save();

    std::shared_ptr<Stream> stream;
    // LibRaw reads from this buffer without copying it, so it must stay unchanged while `raw` uses
    // it. Being declared before `raw`, it is also destroyed after it.
    std::vector<unsigned char> data;
    // Length of the raw data without the settings block. It limits what LibRaw gets to see and is
    // the offset at which Save writes.
    size_t rawLength = 0;
    AttributeTable table;
    LibRaw raw;
    // Channel multipliers for daylight from LibRaw, with 1 where it gives none; balances are
    // expressed relative to them.
    std::array<float, 3> daylight{1, 1, 1};
    // The last rendering: its resolution, the attributes it was made with and its pixels.
    struct Rendering {
        // No valid resolution has this value, so the first Render cannot mistake the empty
        // rendering for a finished one.
        KPDCUInt32 resolution = ~0u;
        std::vector<unsigned char> settings;
        int width = 0, height = 0;
        Pixels rgb;
    } rendering;

private:
    struct Params {
        // 200 stands for a gain of 1 over daylight, so these defaults are plain daylight.
        std::array<uint16_t, 3> balance{200, 200, 200};
        float exposure = 0;
        int32_t noiseMode = 0, noiseValue = 0;
        // scaleBy16 is true here although the table's attribute starts at 0: Sample uses this
        // default and needs the full 16-bit range for its brightness limits.
        bool linear = false, cameraColors = false, scaleBy16 = true, half = false;
    };
    KPDCError Decode(const Params& p, int& width, int& height, Pixels& rgb);
    std::vector<unsigned char> SettingsKey() const;
};

// The settings block is split off before LibRaw opens the data, the defaults are then built from
// the decoded file, and the stored values are laid over them last, since they are checked against
// those defaults.
KPDCError Image::Open(const std::shared_ptr<Stream>& s) {
    stream = s;
    if (KPDCError err = stream->ReadAll(data))
        return err;
    rawLength = data.size();
    // The settings block at the end, when it is whole.
    std::vector<std::pair<KPDCUInt32, Attribute>> stored;
    // 16 bytes is the smallest block: 8 for the start mark, 4 for the length and 4 for the end
    // mark.
    if (data.size() >= 16 && std::memcmp(&data[data.size() - 4], kBlockEnd, 4) == 0) {
        const uint32_t length = Get32(&data[data.size() - 8]);
        // The length counts the whole block, marks included. Checking it against the file size
        // first keeps the subtraction from wrapping below zero.
        if (length >= 16 && length <= data.size() && std::memcmp(&data[data.size() - length], kBlockStart, 8) == 0) {
            size_t at = data.size() - length + 8;
            const size_t end = data.size() - 8;
            bool whole = true;
            while (at < end) {
                if (end - at < 12) {
                    whole = false;
                    break;
                }
                const uint32_t id = Get32(&data[at]), type = Get32(&data[at + 4]), size = Get32(&data[at + 8]);
                at += 12;
                // Comparing with the bytes left, rather than adding size to the position, cannot
                // overflow on a huge stored size.
                if (size > end - at) {
                    whole = false;
                    break;
                }
                stored.push_back({id, Attribute{type, {data.begin() + at, data.begin() + at + size}, true}});
                at += size;
            }
            // A block with a cut-off record counts for nothing: its settings are dropped and
            // rawLength stays the full file size.
            if (whole)
                rawLength = data.size() - length;
            else
                stored.clear();
        }
    }
    if (raw.open_buffer(data.data(), rawLength) != LIBRAW_SUCCESS || raw.unpack() != LIBRAW_SUCCESS)
        return KPDC_NotAnImageErr;
    const auto& color = raw.imgdata.color;
    for (int c = 0; c < 3; ++c)
        daylight[c] = color.pre_mul[c] > 0 ? color.pre_mul[c] : 1.0f;
    // The camera's balance as shot, relative to daylight, green at 200.
    std::array<uint16_t, 3> asShot{200, 200, 200};
    // With daylight 2, 1, 1.5 and camera multipliers 2.5, 1, 1.2, green is 1 and the balance
    // becomes 250, 200, 160. If a multiplier is missing, the balance stays at daylight's 200, 200,
    // 200.
    if (color.cam_mul[0] > 0 && color.cam_mul[1] > 0 && color.cam_mul[2] > 0) {
        const float green = color.cam_mul[1] / daylight[1];
        for (int c = 0; c < 3; ++c)
            asShot[c] = uint16_t(std::clamp(std::lround(200.0 * color.cam_mul[c] / daylight[c] / green), 1L, 65535L));
    }
    const int width = raw.imgdata.sizes.width, height = raw.imgdata.sizes.height;
    // The half size rounds up and the quarter size rounds down from it, as Render does: a width of
    // 4001 gives 2001 and then 1000.
    const int halfW = (width + 1) / 2, halfH = (height + 1) / 2;
    auto& v = table.values;
    const std::vector<uint16_t> shot(asShot.begin(), asShot.end());
    v[KPDCWhiteBalanceID] = UInt16s(shot);
    v[KPDCTungstenBalanceID] = UInt16s({120, 200, 340}, false);
    v[KPDCFlashBalanceID] = UInt16s({206, 200, 188}, false);
    v[KPDCFluorescentBalanceID] = UInt16s({170, 200, 255}, false);
    v[KPDCAsShotBalanceID] = UInt16s(shot, false);
    v[KPDCDaylightBalanceID] = UInt16s({200, 200, 200}, false);
    // No balance of its own is computed from the picture: automatic is the camera's as shot.
    v[KPDCAutoBalanceID] = UInt16s(shot, false);
    v[KPDCAvailableBalancesID] = Int32s({301, 302, 303, 304, 305, 306}, false);
    v[KPDCKelvinBalanceID] = UInt16s({0, 5500, 0});
    v[KPDCDaylightKelvinID] = UInt16s({4000, 5500, 8000}, false);
    v[KPDCTungstenKelvinID] = UInt16s({2500, 3200, 4500}, false);
    v[KPDCFluorescentKelvinID] = UInt16s({3500, 4200, 5500}, false);
    v[KPDCFlashKelvinID] = UInt16s({5000, 5800, 7000}, false);
    v[KPDCColorBalanceID] = UInt16s({0, 0, 0});
    v[KPDCFullWidthID] = Int32s({width}, false);
    v[KPDCFullHeightID] = Int32s({height}, false);
    v[KPDCHalfWidthID] = Int32s({halfW}, false);
    v[KPDCHalfHeightID] = Int32s({halfH}, false);
    v[KPDCQuarterWidthID] = Int32s({std::max(1, halfW / 2)}, false);
    v[KPDCQuarterHeightID] = Int32s({std::max(1, halfH / 2)}, false);
    v[KPDCModelStringID] = String(raw.imgdata.idata.model);
    v[KPDCExposureID] = Floats({0});
    v[KPDCMinExposureID] = Floats({-2}, false);
    v[KPDCMaxExposureID] = Floats({3}, false);
    v[KPDCSharpnessID] = Int32s({0});
    v[KPDCNoiseReductionValueID] = Int32s({0});
    v[KPDCAvailableNoiseModesID] = Int32s({0, 1}, false);
    v[KPDCNoiseReductionModeID] = Int32s({0});
    v[KPDCIlluminantID] = Attribute{KPDCInt16Type, {0, 0}, true};
    v[KPDCNoiseRadiusID] = Int32s({0});
    v[KPDCSharpeningID] = Int32s({0, 0, 0}, true, KPDCInt32ArrayType);
    v[KPDCUserMetaDataID] = Attribute{KPDCDataBytesType, std::vector<unsigned char>(142, 0), true};
    v[KPDCLookProfileID] = Attribute{KPDCDataBytesType, {}, true};
    v[KPDCDecoderVersionID] = Int32s({LIBRAW_VERSION}, false);
    // Off by default, so Render delivers samples in the 12-bit range until this is set.
    v[KPDCScaleBy16ID] = Attribute{KPDCBooleanType, {0}, true};
    v[KPDCOutputColorSpaceID] = Int32s({0});
    v[KPDCLookFamilyID] = Int32s({1}, false);
    v[KPDCDefaultNoiseRadiiID] = Int32s({0, 1, 2, 3, 4}, false);
    v[KPDCDefaultNoiseStrengthsID] = Int32s({0, 100, 200, 400, 800}, false);
    // The levels (shadows, mid-tones, highlights) within the tone values' least and most, at least the least gap
    // (1961) apart.
    v[KPDCExposureLevelsID] = Floats({-2, 0, 2}, true, KPDCFloatArrayType);
    v[KPDCToneValuesID] = Floats({-4, 0, 4}, false, KPDCFloatArrayType);
    v[KPDCExposureLevelsEnableID] = Attribute{KPDCBooleanType, {0}, true};
    v[KPDCToneGammaID] = Floats({0.5f}, false);
    // What the file stored replaces the defaults where it has the attribute's form.
    for (auto& [id, a] : stored) {
        // A stored value must be persistent and match the default's type, and its size too unless
        // it is plain data bytes. Render relies on this when it takes the first element, or three
        // balance values, without checking the count.
        auto it = v.find(id);
        if (!kPersistent.count(id) || it == v.end() || it->second.type != a.type)
            continue;
        if (it->second.type != KPDCDataBytesType && it->second.bytes.size() != a.bytes.size())
            continue;
        it->second.bytes = std::move(a.bytes);
    }
    return KPDC_NoErr;
}

// Must cover each attribute that Render reads; one left out could change without the cached
// picture being decoded again. Attributes that do not affect the decoding, such as the sharpness,
// are left out so that changing them keeps the cache.
std::vector<unsigned char> Image::SettingsKey() const {
    std::vector<unsigned char> key;
    for (KPDCUInt32 id : {KPDCWhiteBalanceID, KPDCExposureID, KPDCNoiseReductionModeID, KPDCNoiseReductionValueID,
                          KPDCScaleBy16ID, KPDCOutputColorSpaceID}) {
        const auto& b = table.values.at(id).bytes;
        key.insert(key.end(), b.begin(), b.end());
    }
    return key;
}

// LibRaw's parameters persist between calls, so all those that differ between Render and Sample
// are set afresh each time. The outputs are touched only when decoding succeeds.
KPDCError Image::Decode(const Params& p, int& width, int& height, Pixels& rgb) {
    auto& params = raw.imgdata.params;
    params.output_bps = 16;
    params.use_camera_wb = 0;
    params.use_auto_wb = 0;
    // Automatic brightening would make the result depend on the picture's content and hide the
    // exposure setting.
    params.no_auto_bright = 1;
    params.half_size = p.half ? 1 : 0;
    // A daylight multiplier of 2 with a balance of 250 gives 2 * 250 / 200 = 2.5. The minimum of 1
    // keeps a zero balance from producing a zero multiplier.
    for (int c = 0; c < 3; ++c)
        params.user_mul[c] = daylight[c] * float(std::max<uint16_t>(p.balance[c], 1)) / 200.0f;
    params.user_mul[3] = params.user_mul[1];
    params.exp_correc = p.exposure != 0 ? 1 : 0;
    // Exposure is in stops, LibRaw's shift is a linear factor: +1 gives 2. The limits 0.25 and 8
    // correspond to the -2 and +3 stops offered as least and most exposure.
    params.exp_shift = std::clamp(float(std::pow(2.0, p.exposure)), 0.25f, 8.0f);
    params.exp_preser = 0;
    params.threshold = p.noiseMode != 0 ? float(std::max(0, p.noiseValue)) : 0.0f;
    params.output_color = p.cameraColors ? 0 : 1;
    // The first value is the inverse of the gamma power and the second the slope near black; 1 and
    // 1 give linear output.
    params.gamm[0] = p.linear ? 1.0 : 0.45;
    params.gamm[1] = p.linear ? 1.0 : 4.5;
    if (raw.dcraw_process() != LIBRAW_SUCCESS)
        return KPDC_DecodeErr;
    int err = 0;
    libraw_processed_image_t* out = raw.dcraw_make_mem_image(&err);
    if (out == nullptr || out->colors != 3 || out->bits != 16) {
        if (out)
            LibRaw::dcraw_clear_mem(out);
        return KPDC_DecodeErr;
    }
    width = out->width;
    height = out->height;
    rgb.own.clear();
    rgb.image.reset(out, [](libraw_processed_image_t* image) { LibRaw::dcraw_clear_mem(image); });
    // Done in place on the copy LibRaw made for this call: 65535 becomes 4095.
    if (!p.scaleBy16) {
        auto* samples = reinterpret_cast<uint16_t*>(out->data);
        for (size_t i = 0; i < size_t(width) * height * 3; ++i)
            samples[i] >>= 4; // the camera's 12-bit range
    }
    return KPDC_NoErr;
}

// Reuses the last rendering when resolution and settings are the same. A new one is stored only
// once complete, so a failed decoding leaves the previous one intact.
KPDCError Image::Render(KPDCUInt32 resolution) {
    const std::vector<unsigned char> key = SettingsKey();
    if (rendering.resolution == resolution && rendering.settings == key)
        return KPDC_NoErr;
    Params p;
    const auto balance = Values<uint16_t>(table, KPDCWhiteBalanceID);
    std::copy_n(balance.begin(), 3, p.balance.begin());
    p.exposure = Values<float>(table, KPDCExposureID)[0];
    p.noiseMode = Values<int32_t>(table, KPDCNoiseReductionModeID)[0];
    p.noiseValue = Values<int32_t>(table, KPDCNoiseReductionValueID)[0];
    p.scaleBy16 = table.values.at(KPDCScaleBy16ID).bytes[0] != 0;
    p.cameraColors = Values<int32_t>(table, KPDCOutputColorSpaceID)[0] != 1;
    // Resolutions 1 and 2 both decode at half size; the quarter is then made from that.
    p.half = resolution > 0;
    Rendering r;
    if (KPDCError err = Decode(p, r.width, r.height, r.rgb))
        return err;
    if (resolution == 2) {
        // A quarter of the full size: every two by two pixels of the half size averaged.
        const int w = std::max(1, r.width / 2), h = std::max(1, r.height / 2);
        const uint16_t* half = r.rgb.data();
        std::vector<uint16_t> quarter(size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    unsigned sum = 0, n = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const int sx = 2 * x + dx, sy = 2 * y + dy;
                            // Matters only when the half-size picture is one pixel wide or high;
                            // the average is then taken over fewer than four samples. Adding n / 2
                            // below rounds to nearest: a sum of 10 over 4 gives 3.
                            if (sx < r.width && sy < r.height) {
                                sum += half[(size_t(sy) * r.width + sx) * 3 + c];
                                ++n;
                            }
                        }
                    quarter[(size_t(y) * w + x) * 3 + c] = uint16_t((sum + n / 2) / n);
                }
        r.width = w;
        r.height = h;
        r.rgb = Pixels{nullptr, std::move(quarter)};
    }
    r.resolution = resolution;
    r.settings = key;
    rendering = std::move(r);
    return KPDC_NoErr;
}

// Decodes at full size, so the rectangle is in full-size coordinates, and clips it to the picture.
// The result is only returned; the caller must set it as the white balance for it to take effect.
KPDCError Image::Sample(const KPDCRect& rect, uint16_t balance[3]) {
    Params p; // daylight, linear camera colours: the balance is a gain per channel over daylight
    p.linear = true;
    p.cameraColors = true;
    int width = 0, height = 0;
    Pixels pixels;
    if (KPDCError err = Decode(p, width, height, pixels))
        return err;
    // Drops the cached picture, so the next Render decodes again.
    rendering = Rendering{};
    const uint16_t* rgb = pixels.data();
    const int top = std::max(0, rect.top), left = std::max(0, rect.left);
    const int bottom = std::min(height, rect.bottom), right = std::min(width, rect.right);
    if (top >= bottom || left >= right)
        return KPDC_ParamErr;
    double sum[3] = {0, 0, 0};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint16_t s = rgb[(size_t(y) * width + x) * 3 + c];
                // One such sample rejects the whole area, because a clipped channel would pull its
                // mean down and falsify the balance.
                if (s >= 65000)
                    return KPDC_TooBrightErr;
                sum[c] += s;
            }
    const double n = double(bottom - top) * (right - left);
    for (double& s : sum)
        s /= n;
    // Also keeps the divisions below away from zero.
    if (std::min({sum[0], sum[1], sum[2]}) < 256)
        return KPDC_TooDarkErr;
    // Means of 8000, 16000 and 10000 give 400, 200 and 320: gains of 2, 1 and 1.6 that bring red
    // and blue up to green.
    balance[0] = uint16_t(std::clamp(std::lround(200.0 * sum[1] / sum[0]), 1L, 65535L));
    balance[1] = 200;
    balance[2] = uint16_t(std::clamp(std::lround(200.0 * sum[1] / sum[2]), 1L, 65535L));
    return KPDC_NoErr;
}

KPDCError Image::Save() {
    std::vector<unsigned char> block(kBlockStart, kBlockStart + 8);
    for (KPDCUInt32 id : kPersistent) {
        const Attribute& a = table.values.at(id);
        Put32(block, id);
        Put32(block, a.type);
        Put32(block, uint32_t(a.bytes.size()));
        block.insert(block.end(), a.bytes.begin(), a.bytes.end());
    }
    // The size is taken before the length itself is appended; the 8 added are the length field and
    // the end mark.
    Put32(block, uint32_t(block.size() + 8));
    block.insert(block.end(), kBlockEnd, kBlockEnd + 4);
    // Writing at rawLength replaces an earlier block, so repeated saves do not make the file grow
    // by a block each time.
    return stream->ReplaceTail(rawLength, block);
}

// The image is handed over only after a successful Open, and the caller then owns it; on failure
// it is freed here and the caller's reference is left untouched.
KPDCError NewImage(const std::shared_ptr<Stream>& stream, KPDCRef* image) {
    if (image == nullptr)
        return KPDC_ParamErr;
    auto made = std::make_unique<Image>();
    if (KPDCError err = made->Open(stream))
        return err;
    *image = made.release();
    return KPDC_NoErr;
}

} // namespace camerasdk::kpdc

using camerasdk::kpdc::Image;

// The kind check is what makes the static_cast valid; null and references of other kinds both give
// null.
static Image* AsImage(KPDCRef ref) {
    return ref != nullptr && ref->kind == KPDCObject::Kind::image ? static_cast<Image*>(ref) : nullptr;
}

KPDCError KPDCGetImageRectangle(KPDCRef image, KPDCUInt32 resolution, const KPDCRect* rect,
                                const KPDCPixelLayout* layout) {
    Image* i = AsImage(image);
    if (!i)
        return KPDC_BadRefErr;
    if (rect == nullptr || layout == nullptr || resolution > 2 || layout->bitsPerSample != 16 || layout->planes != 3)
        return KPDC_ParamErr;
    // Comes before the rectangle checks because they need the rendered size.
    if (KPDCError err = i->Render(resolution))
        return err;
    const auto& r = i->rendering;
    if (rect->top < 0 || rect->left < 0 || rect->bottom > r.height || rect->right > r.width ||
        rect->top >= rect->bottom || rect->left >= rect->right)
        return KPDC_ParamErr;
    // The casts to unsigned are sound only because empty and reversed rectangles were refused
    // above.
    if (KPDCUInt32(rect->bottom - rect->top) > layout->rows || KPDCUInt32(rect->right - rect->left) > layout->columns)
        return KPDC_ParamErr;
    for (int c = 0; c < 3; ++c)
        if (layout->plane[c] == nullptr)
            return KPDC_ParamErr;
    const int columns = rect->right - rect->left;
    // Interleaved red, green, blue as the rendering holds them: whole rows at once.
    const bool interleaved =
        layout->pixelBytes == 6 && layout->plane[1] == layout->plane[0] + 2 && layout->plane[2] == layout->plane[0] + 4;
    for (int y = rect->top; y < rect->bottom; ++y) {
        const uint16_t* from = r.rgb.data() + (size_t(y) * r.width + rect->left) * 3;
        // Signed arithmetic lets rowBytes be negative for a layout stored bottom row first.
        const ptrdiff_t row = ptrdiff_t(y - rect->top) * layout->rowBytes;
        if (interleaved) {
            std::memcpy(layout->plane[0] + row, from, size_t(columns) * 6);
            continue;
        }
        // Any other layout is filled sample by sample; copying two bytes at a time does not
        // require the caller's planes to be aligned for 16-bit access.
        for (int x = 0; x < columns; ++x, from += 3)
            for (int c = 0; c < 3; ++c)
                std::memcpy(layout->plane[c] + row + ptrdiff_t(x) * layout->pixelBytes, from + c, 2);
    }
    return KPDC_NoErr;
}

// The flags are ignored, and exactly three values are written even when count is larger.
KPDCError KPDCSampleBalance(KPDCRef image, KPDCUInt32, const KPDCRect* rect, uint16_t* balance, KPDCUInt32 count) {
    Image* i = AsImage(image);
    if (!i)
        return KPDC_BadRefErr;
    if (rect == nullptr || balance == nullptr || count < 3)
        return KPDC_ParamErr;
    return i->Sample(*rect, balance);
}

KPDCError KPDCSavePersistentAttributes(KPDCRef image) {
    Image* i = AsImage(image);
    return i ? i->Save() : KPDC_BadRefErr;
}
