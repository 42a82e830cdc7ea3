// Pictures as 'PICT' version 2 data. Recording keeps a canvas of the picture's source rectangle and the areas
// drawn into it; closing writes those areas as direct-colour pixel images (opcode 0x009A, component-planar
// PackBits). Drawing reads any version 2 picture, draws its pixel images (direct or indexed colour, 1-bit
// bitmaps) and passes over everything else by the opcode lengths of the format. Picture data comes from files
// and resources, so every read is bounded by the data that is there.
#include "platform/quickdraw/PictUtils.h"
#include "platform/quickdraw/QDInternal.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"

#include <cstring>
#include <optional>

namespace qd {

struct PictureRecorder {
    OpaqueGrafPtr* port = nullptr;
    PicHandle pic = nullptr;
    OpenCPicParams params{};
    Rect frame{};
    std::vector<UInt32> canvas;
    SInt32 rowBytes = 0;
    std::vector<Rect> drawn;
};

Surface RecorderSurface(PictureRecorder& recorder) {
    return Surface{reinterpret_cast<UInt8*>(recorder.canvas.data()), recorder.rowBytes, recorder.params.srcRect};
}

void RecorderNote(PictureRecorder& recorder, const Rect& area) {
    recorder.drawn.push_back(area);
}

namespace {

// The pictures being recorded, on whatever port, so that killing one ends its recording wherever it is.
std::vector<PictureRecorder*> gOpenRecorders;

constexpr UInt16 kOpClip = 0x0001;
constexpr UInt16 kOpVersion = 0x0011;
constexpr UInt16 kOpDefHilite = 0x001E;
constexpr UInt16 kOpBitsRect = 0x0090;
constexpr UInt16 kOpBitsRgn = 0x0091;
constexpr UInt16 kOpPackBitsRect = 0x0098;
constexpr UInt16 kOpPackBitsRgn = 0x0099;
constexpr UInt16 kOpDirectBitsRect = 0x009A;
constexpr UInt16 kOpDirectBitsRgn = 0x009B;
constexpr UInt16 kOpEnd = 0x00FF;
constexpr UInt16 kOpHeader = 0x0C00;
constexpr int kMaxTileWidth = 4095; // row bytes of a stored pixel image must fit in 14 bits
constexpr long long kMaxDecodedPixels = 1LL << 28;

// Writing

class Writer {
public:
    void U8(UInt8 v) { data.push_back(v); }
    void U16(UInt16 v) {
        U8(UInt8(v >> 8));
        U8(UInt8(v));
    }
    void U32(UInt32 v) {
        U16(UInt16(v >> 16));
        U16(UInt16(v));
    }
    void RectBE(const Rect& r) {
        U16(UInt16(r.top));
        U16(UInt16(r.left));
        U16(UInt16(r.bottom));
        U16(UInt16(r.right));
    }
    void Bytes(const UInt8* p, std::size_t n) { data.insert(data.end(), p, p + n); }
    void Align() {
        if (data.size() % 2 != 0)
            U8(0);
    }
    std::vector<UInt8> data;
};

void PackBits(const UInt8* src, int n, std::vector<UInt8>& out) {
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && src[i + run] == src[i])
            ++run;
        if (run >= 3 || (run == 2 && i + run == n)) {
            out.push_back(UInt8(-(run - 1)));
            out.push_back(src[i]);
            i += run;
            continue;
        }
        // A literal packet up to the next run of three.
        int start = i;
        int len = 0;
        while (i < n && len < 128) {
            if (i + 2 < n && src[i] == src[i + 1] && src[i] == src[i + 2])
                break;
            ++i;
            ++len;
        }
        out.push_back(UInt8(len - 1));
        out.insert(out.end(), src + start, src + start + len);
    }
}

void WritePixelImage(Writer& w, const PictureRecorder& rec, const Rect& tile) {
    const Surface canvas = RecorderSurface(const_cast<PictureRecorder&>(rec));
    const int width = tile.right - tile.left;
    const UInt16 rowBytes = UInt16(width * 4);
    const bool packed = rowBytes >= 8;
    w.U16(kOpDirectBitsRect);
    w.U32(0x000000FF); // base address field of a direct pixel image
    w.U16(UInt16(rowBytes | 0x8000));
    w.RectBE(tile);
    w.U16(0);                       // pmVersion
    w.U16(packed ? 4 : 1);          // packType
    w.U32(0);                       // packSize
    w.U32(UInt32(rec.params.hRes)); // hRes
    w.U32(UInt32(rec.params.vRes)); // vRes
    w.U16(16);                      // pixelType: direct
    w.U16(32);                      // pixelSize
    w.U16(3);                       // cmpCount
    w.U16(8);                       // cmpSize
    w.U32(0);                       // planeBytes
    w.U32(0);                       // pmTable
    w.U32(0);                       // pmReserved
    w.RectBE(tile);                 // srcRect
    w.RectBE(tile);                 // dstRect
    w.U16(srcCopy);
    std::vector<UInt8> planes(std::size_t(width) * 3);
    std::vector<UInt8> packedRow;
    for (int y = tile.top; y < tile.bottom; ++y) {
        const UInt32* p = canvas.At(tile.left, y);
        if (!packed) {
            for (int x = 0; x < width; ++x) {
                w.U8(0);
                w.U8(PixelRed(p[x]));
                w.U8(PixelGreen(p[x]));
                w.U8(PixelBlue(p[x]));
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            planes[std::size_t(x)] = PixelRed(p[x]);
            planes[std::size_t(width + x)] = PixelGreen(p[x]);
            planes[std::size_t(2 * width + x)] = PixelBlue(p[x]);
        }
        packedRow.clear();
        PackBits(planes.data(), width * 3, packedRow);
        if (rowBytes > 250)
            w.U16(UInt16(packedRow.size()));
        else
            w.U8(UInt8(packedRow.size()));
        w.Bytes(packedRow.data(), packedRow.size());
    }
    w.Align();
}

std::vector<UInt8> EncodePicture(const PictureRecorder& rec) {
    Writer w;
    w.U16(0);
    w.RectBE(rec.frame);
    w.U16(kOpVersion);
    w.U16(0x02FF);
    w.U16(kOpHeader);
    w.U16(0xFFFE); // extended version 2: resolution and source rectangle follow
    w.U16(0);
    w.U32(UInt32(rec.params.hRes));
    w.U32(UInt32(rec.params.vRes));
    w.RectBE(rec.params.srcRect);
    w.U32(0);
    w.U16(kOpDefHilite);
    w.U16(kOpClip);
    w.U16(10);
    w.RectBE(rec.params.srcRect);
    OpaqueRgnHandle area;
    UnionOfRects(rec.drawn, area);
    for (const Band& band : area.bands)
        for (std::size_t i = 0; i + 1 < band.xs.size(); i += 2)
            for (int left = band.xs[i]; left < band.xs[i + 1]; left += kMaxTileWidth) {
                const int right = std::min(band.xs[i + 1], left + kMaxTileWidth);
                WritePixelImage(w, rec, Rect{SInt16(band.top), SInt16(left), SInt16(band.bottom), SInt16(right)});
            }
    w.U16(kOpEnd);
    const std::size_t size = w.data.size();
    w.data[0] = UInt8(size >> 8); // the size field keeps the low 16 bits, as QuickDraw's did
    w.data[1] = UInt8(size);
    return std::move(w.data);
}

// Reading

class Reader {
public:
    Reader(const UInt8* data, std::size_t size) : p(data), end(data + size) {}
    bool Has(std::size_t n) const { return std::size_t(end - p) >= n; }
    std::size_t Left() const { return std::size_t(end - p); }
    bool Skip(std::size_t n) {
        if (!Has(n))
            return Fail();
        p += n;
        return true;
    }
    bool U8(UInt8& v) {
        if (!Has(1))
            return Fail();
        v = *p++;
        return true;
    }
    bool U16(UInt16& v) {
        if (!Has(2))
            return Fail();
        v = LoadUInt16BE(p);
        p += 2;
        return true;
    }
    bool U32(UInt32& v) {
        if (!Has(4))
            return Fail();
        v = LoadUInt32BE(p);
        p += 4;
        return true;
    }
    bool RectBE(Rect& r) {
        UInt16 t, l, b, rr;
        if (!U16(t) || !U16(l) || !U16(b) || !U16(rr))
            return false;
        r = Rect{SInt16(t), SInt16(l), SInt16(b), SInt16(rr)};
        return true;
    }
    bool Bytes(const UInt8*& at, std::size_t n) {
        if (!Has(n))
            return Fail();
        at = p;
        p += n;
        return true;
    }
    void AlignTo(const UInt8* start) {
        if ((p - start) % 2 != 0 && p < end)
            ++p;
    }
    bool Fail() {
        failed = true;
        return false;
    }
    const UInt8* p;
    const UInt8* end;
    bool failed = false;
};

// A QuickDraw region in the stored form: size, bounds, then for each row where the region changes its y and
// the x positions where an edge flips, each list ended by 0x7FFF.
bool ReadRegion(Reader& r, OpaqueRgnHandle& rgn) {
    UInt16 size;
    Rect bounds;
    if (!r.U16(size) || size < 10 || !r.RectBE(bounds))
        return r.Fail();
    if (size == 10) {
        SetRegionRect(rgn, bounds.left, bounds.top, bounds.right, bounds.bottom);
        return true;
    }
    const UInt8* body;
    if (!r.Bytes(body, std::size_t(size) - 10))
        return false;
    Reader b(body, std::size_t(size) - 10);
    OpaqueRgnHandle bands;
    std::vector<int> edges; // the edges in force, sorted; pairs of them are the spans
    int prevY = 0;
    bool started = false;
    for (;;) {
        UInt16 y16;
        if (!b.U16(y16))
            return r.Fail();
        if (y16 == 0x7FFF)
            break;
        const int y = SInt16(y16);
        if (started && y < prevY)
            return r.Fail();
        if (started && y > prevY && !edges.empty())
            bands.bands.push_back(Band{prevY, y, edges});
        for (;;) {
            UInt16 x16;
            if (!b.U16(x16))
                return r.Fail();
            if (x16 == 0x7FFF)
                break;
            const int x = SInt16(x16);
            auto it = std::lower_bound(edges.begin(), edges.end(), x);
            if (it != edges.end() && *it == x)
                edges.erase(it);
            else
                edges.insert(it, x);
        }
        if (edges.size() % 2 != 0)
            return r.Fail();
        prevY = y;
        started = true;
    }
    // Joins touching bands with equal spans.
    OpaqueRgnHandle none;
    CombineRegions(bands, none, RegionOp::kUnion, rgn);
    return true;
}

bool ReadColorTable(Reader& r, std::vector<UInt32>& colors) {
    UInt32 seed;
    UInt16 flags, count;
    if (!r.U32(seed) || !r.U16(flags) || !r.U16(count))
        return false;
    colors.assign(256, ARGBPixel(0xFF, 0, 0, 0));
    const int n = SInt16(count) + 1;
    if (n < 0 || n > 256)
        return r.Fail();
    for (int i = 0; i < n; ++i) {
        UInt16 value, red, green, blue;
        if (!r.U16(value) || !r.U16(red) || !r.U16(green) || !r.U16(blue))
            return false;
        // Device tables (flag 0x8000) list their entries in order; others give the index in value.
        const int index = (flags & 0x8000) != 0 ? i : (value & 0xFF);
        colors[std::size_t(index)] = ARGBPixel(0xFF, UInt8(red >> 8), UInt8(green >> 8), UInt8(blue >> 8));
    }
    return true;
}

// One pixel image of a picture, decoded to 32-bit pixels.
struct PixelImage {
    Rect bounds{};
    Rect srcRect{};
    Rect dstRect{};
    SInt16 mode = srcCopy;
    std::optional<OpaqueRgnHandle> maskRgn;
    std::vector<UInt32> pixels; // empty when only walked
    SInt16 depth = 1;
    bool isPixMap = false;
};

// How the rows of a pixel image are stored: as they are, PackBits, or PackBits of 16-bit words.
enum class RowForm { kRaw, kPackBits, kPackWords };

bool UnpackRow(RowForm form, const UInt8* src, std::size_t n, std::size_t want, std::vector<UInt8>& out) {
    out.clear();
    const std::size_t unit = form == RowForm::kPackWords ? 2 : 1;
    std::size_t i = 0;
    while (i < n && out.size() < want) {
        const SInt8 c = SInt8(src[i++]);
        if (c >= 0) {
            const std::size_t len = (std::size_t(c) + 1) * unit;
            if (len > n - i)
                return false;
            out.insert(out.end(), src + i, src + i + len);
            i += len;
        } else if (c != -128) {
            if (unit > n - i)
                return false;
            for (int k = 0; k < 1 - c; ++k)
                out.insert(out.end(), src + i, src + i + unit);
            i += unit;
        }
    }
    return out.size() >= want;
}

// Reads the pixel image of opcodes 0x0090, 0x0091 and 0x0098 to 0x009B; the pixels are decoded when asked.
bool ReadPixelImage(Reader& r, UInt16 op, bool decode, PixelImage& img) {
    const bool direct = op == kOpDirectBitsRect || op == kOpDirectBitsRgn;
    const bool withRgn = op == kOpBitsRgn || op == kOpPackBitsRgn || op == kOpDirectBitsRgn;
    const bool packedOp = op != kOpBitsRect && op != kOpBitsRgn;
    if (direct && !r.Skip(4))
        return false;
    UInt16 rowField;
    if (!r.U16(rowField) || !r.RectBE(img.bounds))
        return false;
    img.isPixMap = (rowField & 0x8000) != 0;
    const std::size_t rowBytes = rowField & 0x3FFF;
    UInt16 packType = 0, pixelSize = 1, cmpCount = 1;
    std::vector<UInt32> colors{ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF), ARGBPixel(0xFF, 0, 0, 0)};
    if (img.isPixMap) {
        UInt16 version, pixelType, cmpSize;
        UInt32 packSize, hRes, vRes, planeBytes, table, reserved;
        if (!r.U16(version) || !r.U16(packType) || !r.U32(packSize) || !r.U32(hRes) || !r.U32(vRes) ||
            !r.U16(pixelType) || !r.U16(pixelSize) || !r.U16(cmpCount) || !r.U16(cmpSize) || !r.U32(planeBytes) ||
            !r.U32(table) || !r.U32(reserved))
            return false;
        if (!direct && !ReadColorTable(r, colors))
            return false;
    } else if (direct) {
        return r.Fail();
    }
    img.depth = SInt16(pixelSize);
    UInt16 mode;
    if (!r.RectBE(img.srcRect) || !r.RectBE(img.dstRect) || !r.U16(mode))
        return false;
    img.mode = SInt16(mode);
    if (withRgn) {
        OpaqueRgnHandle rgn;
        if (!ReadRegion(r, rgn))
            return false;
        img.maskRgn = std::move(rgn);
    }
    const int width = img.bounds.right - img.bounds.left;
    const int height = img.bounds.bottom - img.bounds.top;
    const bool depthKnown = direct ? (pixelSize == 16 || pixelSize == 32)
                                   : (pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8);
    if (width <= 0 || height <= 0 || !depthKnown || rowBytes * 8 < std::size_t(width) * pixelSize)
        return r.Fail();

    RowForm form = RowForm::kPackBits;
    std::size_t rowLength = rowBytes; // bytes of one row once unpacked
    bool planar = false;
    if (!packedOp || rowBytes < 8) {
        form = RowForm::kRaw;
    } else if (direct && pixelSize == 32) {
        if (packType == 1) {
            form = RowForm::kRaw;
        } else if (packType == 2) {
            form = RowForm::kRaw;
            rowLength = std::size_t(width) * 3;
        } else {
            planar = true;
            if (cmpCount != 3 && cmpCount != 4)
                return r.Fail();
            rowLength = std::size_t(width) * cmpCount;
        }
    } else if (direct) {
        form = packType == 1 ? RowForm::kRaw : RowForm::kPackWords;
    }
    const std::size_t countBytes = rowBytes > 250 ? 2 : 1;
    const std::size_t minPerRow = form == RowForm::kRaw ? rowLength : countBytes;
    if (std::size_t(height) > r.Left() / minPerRow)
        return r.Fail();
    if (decode) {
        if ((long long)width * height > kMaxDecodedPixels)
            return r.Fail();
        img.pixels.assign(std::size_t(width) * std::size_t(height), ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF));
    }
    std::vector<UInt8> row;
    for (int y = 0; y < height; ++y) {
        const UInt8* data;
        std::size_t n = rowLength;
        if (form != RowForm::kRaw) {
            UInt16 count16 = 0;
            UInt8 count8 = 0;
            if (countBytes == 2 ? !r.U16(count16) : !r.U8(count8))
                return false;
            n = countBytes == 2 ? count16 : count8;
        }
        if (!r.Bytes(data, n))
            return false;
        if (!decode)
            continue;
        const UInt8* px = data;
        if (form != RowForm::kRaw) {
            if (!UnpackRow(form, data, n, rowLength, row))
                return r.Fail();
            px = row.data();
        }
        UInt32* out = img.pixels.data() + std::size_t(y) * std::size_t(width);
        if (direct && pixelSize == 32) {
            if (planar) {
                // Component planes, each width bytes: (alpha,) red, green, blue.
                const UInt8* red = px + (cmpCount == 4 ? width : 0);
                for (int x = 0; x < width; ++x)
                    out[x] = ARGBPixel(0xFF, red[x], red[width + x], red[2 * width + x]);
            } else if (rowLength == std::size_t(width) * 3 && packType == 2) {
                for (int x = 0; x < width; ++x)
                    out[x] = ARGBPixel(0xFF, px[3 * x], px[3 * x + 1], px[3 * x + 2]);
            } else {
                for (int x = 0; x < width; ++x)
                    out[x] = ARGBPixel(0xFF, px[4 * x + 1], px[4 * x + 2], px[4 * x + 3]);
            }
        } else if (direct) {
            auto five = [](unsigned c) { return UInt8((c << 3) | (c >> 2)); };
            for (int x = 0; x < width; ++x) {
                const UInt16 v = LoadUInt16BE(px + 2 * x);
                out[x] = ARGBPixel(0xFF, five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
            }
        } else {
            const int perByte = 8 / pixelSize;
            const int mask = (1 << pixelSize) - 1;
            for (int x = 0; x < width; ++x) {
                const int shift = 8 - pixelSize * (x % perByte + 1);
                const int index = (px[x / perByte] >> shift) & mask;
                out[x] = colors[std::size_t(index) % colors.size()];
            }
        }
    }
    return true;
}

// Skips a pixel pattern (opcodes 0x0012 to 0x0014).
bool SkipPixPat(Reader& r) {
    UInt16 type;
    if (!r.U16(type) || !r.Skip(8))
        return false;
    if (type == 2)
        return r.Skip(6);
    if (type != 1)
        return true;
    UInt16 rowField;
    Rect bounds;
    if (!r.U16(rowField) || !r.RectBE(bounds) || !r.Skip(36))
        return false;
    std::vector<UInt32> colors;
    if (!ReadColorTable(r, colors))
        return false;
    const int rowBytes = rowField & 0x3FFF;
    const int height = bounds.bottom - bounds.top;
    if (height < 0)
        return r.Fail();
    for (int y = 0; y < height; ++y) {
        if (rowBytes < 8) {
            if (!r.Skip(std::size_t(rowBytes)))
                return false;
            continue;
        }
        UInt16 n16 = 0;
        UInt8 n8 = 0;
        if (rowBytes > 250 ? !r.U16(n16) : !r.U8(n8))
            return false;
        if (!r.Skip(rowBytes > 250 ? n16 : n8))
            return false;
    }
    return true;
}

// The length of an opcode's data that only needs skipping, or false for the opcodes handled by the walker.
bool SkipOp(Reader& r, UInt16 op) {
    auto skipCounted16 = [&] {
        UInt16 n;
        return r.U16(n) && r.Skip(n);
    };
    auto skipCounted32 = [&] {
        UInt32 n;
        return r.U32(n) && r.Skip(n);
    };
    auto skipSized = [&] { // polygons and regions: the size word counts itself
        UInt16 n;
        return r.U16(n) && n >= 2 && r.Skip(std::size_t(n) - 2);
    };
    if (op >= 0x8100)
        return skipCounted32();
    if (op >= 0x8000)
        return true;
    if (op >= 0x0100)
        return r.Skip(std::size_t(op >> 8) * 2);
    switch (op) {
    case 0x0000:
    case 0x0017:
    case 0x0018:
    case 0x0019:
    case 0x001C:
    case kOpDefHilite:
        return true;
    case 0x0003:
    case 0x0004:
    case 0x0005:
    case 0x0008:
    case 0x000D:
    case 0x0015:
    case 0x0016:
    case 0x0023:
    case 0x00A0:
        return r.Skip(2);
    case 0x0006:
    case 0x0007:
    case 0x000B:
    case 0x000C:
    case 0x000E:
    case 0x000F:
    case 0x0021:
        return r.Skip(4);
    case 0x001A:
    case 0x001B:
    case 0x001D:
    case 0x001F:
    case 0x0022:
        return r.Skip(6);
    case 0x0002:
    case 0x0009:
    case 0x000A:
    case 0x0010:
    case 0x0020:
        return r.Skip(8);
    case 0x0012:
    case 0x0013:
    case 0x0014:
        return SkipPixPat(r);
    case 0x0028: {
        UInt8 n;
        return r.Skip(4) && r.U8(n) && r.Skip(n);
    }
    case 0x0029:
    case 0x002A: {
        UInt8 n;
        return r.Skip(1) && r.U8(n) && r.Skip(n);
    }
    case 0x002B: {
        UInt8 n;
        return r.Skip(2) && r.U8(n) && r.Skip(n);
    }
    case 0x00A1: {
        UInt16 n;
        return r.Skip(2) && r.U16(n) && r.Skip(n);
    }
    default:
        break;
    }
    if (op == 0x0001 || (op >= 0x0080 && op <= 0x0087) || (op >= 0x0070 && op <= 0x0077))
        return skipSized();
    if ((op >= 0x0024 && op <= 0x0027) || (op >= 0x002C && op <= 0x002F) || (op >= 0x0092 && op <= 0x0097) ||
        (op >= 0x009C && op <= 0x009F) || (op >= 0x00A2 && op <= 0x00AF))
        return skipCounted16();
    if (op >= 0x00B0 && op <= 0x00CF)
        return true;
    if (op >= 0x00D0 && op <= 0x00FE)
        return skipCounted32();
    if (op >= 0x0030 && op <= 0x0037)
        return r.Skip(8);
    if (op >= 0x0038 && op <= 0x003F)
        return true;
    if (op >= 0x0040 && op <= 0x0047)
        return r.Skip(8);
    if (op >= 0x0048 && op <= 0x004F)
        return true;
    if (op >= 0x0050 && op <= 0x0057)
        return r.Skip(8);
    if (op >= 0x0058 && op <= 0x005F)
        return true;
    if (op >= 0x0060 && op <= 0x0067)
        return r.Skip(12);
    if (op >= 0x0068 && op <= 0x006F)
        return r.Skip(4);
    if (op >= 0x0078 && op <= 0x007F)
        return true;
    if (op >= 0x0088 && op <= 0x008F)
        return true;
    return r.Fail();
}

struct PictureHeader {
    Rect frame{};
    Rect space{}; // the coordinates the opcodes are given in
    Fixed hRes = Long2Fix(72);
    Fixed vRes = Long2Fix(72);
};

// Walks the opcodes of a version 2 picture; onImage is called for each pixel image. False for data that is
// not a version 2 picture or ends early.
template <class OnImage>
bool WalkPicture(const UInt8* data, std::size_t size, bool decode, PictureHeader& header, OnImage&& onImage) {
    Reader r(data, size);
    UInt16 picSize;
    if (!r.U16(picSize) || !r.RectBE(header.frame))
        return false;
    header.space = header.frame;
    UInt16 op, version;
    if (!r.U16(op) || op != kOpVersion || !r.U16(version) || version != 0x02FF)
        return false;
    const UInt8* start = data + 10; // opcodes are word-aligned from here
    for (;;) {
        r.AlignTo(start);
        if (!r.U16(op))
            return false;
        if (op == kOpEnd)
            return true;
        if (op == kOpHeader) {
            const UInt8* h;
            if (!r.Bytes(h, 24))
                return false;
            if (LoadUInt16BE(h) == 0xFFFE) {
                header.hRes = Fixed(LoadUInt32BE(h + 4));
                header.vRes = Fixed(LoadUInt32BE(h + 8));
                header.space =
                    Rect{LoadSInt16BE(h + 12), LoadSInt16BE(h + 14), LoadSInt16BE(h + 16), LoadSInt16BE(h + 18)};
            }
            continue;
        }
        if (op == kOpBitsRect || op == kOpBitsRgn || (op >= kOpPackBitsRect && op <= kOpDirectBitsRgn)) {
            PixelImage img;
            if (!ReadPixelImage(r, op, decode, img))
                return false;
            onImage(img);
            continue;
        }
        if (!SkipOp(r, op))
            return false;
    }
}

bool PictureData(PicHandle pic, const UInt8*& data, std::size_t& size) {
    if (pic == nullptr || *pic == nullptr)
        return false;
    const Size n = GetHandleSize(reinterpret_cast<Handle>(pic));
    if (n < 10)
        return false;
    data = reinterpret_cast<const UInt8*>(*pic);
    size = std::size_t(n);
    return true;
}

} // namespace

void RecorderDeleter::operator()(PictureRecorder* recorder) const {
    std::erase(gOpenRecorders, recorder);
    delete recorder;
}

} // namespace qd

using namespace qd;

PicHandle OpenCPicture(const OpenCPicParams* params) {
    SetQDError(noErr);
    OpaqueGrafPtr* port = gPort;
    if (params == nullptr || port == nullptr || port->recorder != nullptr || EmptyRect(&params->srcRect) ||
        params->hRes <= 0 || params->vRes <= 0) {
        SetQDError(paramErr);
        return nullptr;
    }
    std::unique_ptr<PictureRecorder, RecorderDeleter> rec(new PictureRecorder);
    rec->params = *params;
    const Rect& s = params->srcRect;
    auto at72 = [](int v, Fixed res) { return SInt16((long long)v * Long2Fix(72) / res); };
    rec->frame = Rect{at72(s.top, params->vRes), at72(s.left, params->hRes), at72(s.bottom, params->vRes),
                      at72(s.right, params->hRes)};
    const int width = s.right - s.left;
    const int height = s.bottom - s.top;
    rec->rowBytes = width * 4;
    try {
        rec->canvas.assign(std::size_t(width) * std::size_t(height), ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF));
    } catch (const std::bad_alloc&) {
        SetQDError(memFullErr);
        return nullptr;
    }
    Handle h = NewHandleClear(10);
    if (h == nullptr) {
        SetQDError(memFullErr);
        return nullptr;
    }
    StoreUInt16BE(*h, 10);
    StoreSInt16BE(*h + 2, rec->frame.top);
    StoreSInt16BE(*h + 4, rec->frame.left);
    StoreSInt16BE(*h + 6, rec->frame.bottom);
    StoreSInt16BE(*h + 8, rec->frame.right);
    rec->pic = reinterpret_cast<PicHandle>(h);
    rec->port = port;
    gOpenRecorders.push_back(rec.get());
    port->recorder = std::move(rec);
    return port->recorder->pic;
}

PicHandle OpenPicture(const Rect* frame) {
    if (frame == nullptr) {
        SetQDError(paramErr);
        return nullptr;
    }
    OpenCPicParams params{*frame, Long2Fix(72), Long2Fix(72), -2, 0, 0};
    return OpenCPicture(&params);
}

void ClosePicture() {
    OpaqueGrafPtr* port = gPort;
    if (port == nullptr || port->recorder == nullptr)
        return;
    std::unique_ptr<PictureRecorder, RecorderDeleter> rec = std::move(port->recorder);
    std::vector<UInt8> data = EncodePicture(*rec);
    Handle h = reinterpret_cast<Handle>(rec->pic);
    SetHandleSize(h, Size(data.size()));
    if (MemError() != noErr || GetHandleSize(h) != Size(data.size())) {
        SetQDError(memFullErr);
        return;
    }
    std::memcpy(*h, data.data(), data.size());
    SetQDError(noErr);
}

void KillPicture(PicHandle pic) {
    if (pic == nullptr)
        return;
    // A picture still being recorded loses its recording with it, so that no later ClosePicture writes into
    // it.
    for (PictureRecorder* rec : gOpenRecorders)
        if (rec->pic == pic) {
            rec->port->recorder.reset();
            break;
        }
    DisposeHandle(reinterpret_cast<Handle>(pic));
}

Rect* QDGetPictureBounds(PicHandle pic, Rect* frame) {
    *frame = Rect{0, 0, 0, 0};
    const UInt8* data;
    std::size_t size;
    if (PictureData(pic, data, size))
        *frame = Rect{LoadSInt16BE(data + 2), LoadSInt16BE(data + 4), LoadSInt16BE(data + 6), LoadSInt16BE(data + 8)};
    return frame;
}

void DrawPicture(PicHandle pic, const Rect* dstRect) {
    SetQDError(noErr);
    const UInt8* data;
    std::size_t size;
    if (dstRect == nullptr || !PictureData(pic, data, size)) {
        SetQDError(paramErr);
        return;
    }
    Target target;
    const bool canDraw = CurrentTarget(target, false);
    const RGBColor op = gPort != nullptr ? gPort->opColor : RGBColor{0x8000, 0x8000, 0x8000};
    const UInt32 bg = gPort != nullptr ? ColorPixel(gPort->bgColor) : ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF);
    PictureHeader header;
    const bool ok = WalkPicture(data, size, canDraw, header, [&](PixelImage& img) {
        if (!canDraw)
            return;
        CopyJob job;
        job.src = Surface{reinterpret_cast<UInt8*>(img.pixels.data()), SInt32((img.bounds.right - img.bounds.left) * 4),
                          img.bounds};
        job.srcRect = img.srcRect;
        job.dstRect = img.dstRect;
        MapRect(&job.dstRect, &header.space, dstRect);
        job.dst = target.surface;
        job.mode = CopyModeSupported(img.mode) ? img.mode : SInt16(srcCopy);
        job.bg = bg;
        job.opColor = op;
        OpaqueRgnHandle clip;
        job.clip = target.clip;
        if (img.maskRgn) {
            // The mask region is in the picture's coordinates: map each of its rectangles.
            std::vector<Rect> rects;
            for (const Band& band : img.maskRgn->bands)
                for (std::size_t i = 0; i + 1 < band.xs.size(); i += 2) {
                    Rect r{SInt16(band.top), SInt16(band.xs[i]), SInt16(band.bottom), SInt16(band.xs[i + 1])};
                    MapRect(&r, &header.space, dstRect);
                    rects.push_back(r);
                }
            OpaqueRgnHandle mapped;
            UnionOfRects(rects, mapped);
            CombineRegions(*target.clip, mapped, RegionOp::kSect, clip);
            job.clip = &clip;
        }
        Rect drawn = job.dstRect;
        if (SectRect(&drawn, &target.surface.bounds, &drawn))
            NoteDrawn(target, drawn);
        RunCopy(job);
    });
    if (!ok)
        SetQDError(paramErr);
}

OSErr GetPictInfo(PicHandle pic, PictInfo* info, SInt16, SInt16, SInt16, SInt16) {
    const UInt8* data;
    std::size_t size;
    if (info == nullptr || !PictureData(pic, data, size))
        return paramErr;
    *info = PictInfo{};
    PictureHeader header;
    const bool ok = WalkPicture(data, size, false, header, [&](PixelImage& img) {
        if (img.isPixMap)
            ++info->pixMapCount;
        else
            ++info->bitMapCount;
        info->depth = std::max(info->depth, img.depth);
    });
    if (!ok)
        return paramErr;
    info->version = 2;
    info->hRes = header.hRes;
    info->vRes = header.vRes;
    info->sourceRect = header.space;
    return noErr;
}
