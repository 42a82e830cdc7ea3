// Recording pictures as 'PICT' version 2 data. Recording keeps a canvas of the picture's source rectangle and
// the areas drawn into it; closing writes those areas as direct-colour pixel images (opcode 0x009A,
// component-planar PackBits). Reading and drawing pictures is QDPictPlayer.cpp.
#include "platform/quickdraw/PictUtils.h"
#include "platform/quickdraw/QDInternal.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"

#include <cstring>
#include <optional>

namespace qd {

// Opening a picture gives the current port a recorder with an all-white 32-bit canvas and hands
// the caller a ten-byte handle. While the recorder is attached, drawing lands on that canvas and
// reports each touched rectangle through RecorderNote. ClosePicture detaches the recorder, encodes
// the noted rectangles from the finished canvas and copies the bytes into the handle. Pixels are
// read only at closing, so areas drawn over several times are stored once, with their final
// content. The port owns the recorder, while the list of open recorders holds plain pointers that
// RecorderDeleter removes.
struct PictureRecorder {
    OpaqueGrafPtr* port = nullptr;
    PicHandle pic = nullptr;
    OpenCPicParams params{};
    // The source rectangle scaled to 72 dpi. It is written into the picture's header, while the
    // canvas keeps the full source resolution.
    Rect frame{};
    std::vector<UInt32> canvas;
    SInt32 rowBytes = 0;
    std::vector<Rect> drawn;
};

// The surface points into the canvas vector, so it must not outlive the recorder. Its bounds are
// the source rectangle, which lets drawing use picture coordinates unchanged.
Surface RecorderSurface(PictureRecorder& recorder) {
    return Surface{reinterpret_cast<UInt8*>(recorder.canvas.data()), recorder.rowBytes, recorder.params.srcRect};
}

void RecorderNote(PictureRecorder& recorder, const Rect& area) {
    recorder.drawn.push_back(area);
}

namespace {

// The pictures being recorded, on whatever port, so that killing one ends its recording wherever it is.
std::vector<PictureRecorder*> gOpenRecorders;

// At four bytes a pixel, 4095 gives 16380 and fits; 4096 would give 16384, which needs a fifteenth
// bit.
constexpr int kMaxTileWidth = 4095; // row bytes of a stored pixel image must fit in 14 bits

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
    // Coordinates go out in the order top, left, bottom, right. The cast keeps the two's
    // complement bits, so -1 becomes FF FF.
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

// Each packet is a flag byte followed by one repeated byte or by literal bytes. The input 5 5 5 7
// 8 becomes FE 05, a run of three, then 01 07 08, two literals. Empty input writes nothing.
void PackBits(const UInt8* src, int n, std::vector<UInt8>& out) {
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && src[i + run] == src[i])
            ++run;
        // A pair is packed as a run only at the very end; elsewhere it stays literal, since a run
        // packet would also take two bytes and could split a literal in two.
        if (run >= 3 || (run == 2 && i + run == n)) {
            // Runs of 2 to 128 give flags FF down to 81, which keeps them apart from the literal
            // flags 00 to 7F.
            out.push_back(UInt8(-(run - 1)));
            out.push_back(src[i]);
            i += run;
            continue;
        }
        // A literal packet up to the next run of three.
        int start = i;
        int len = 0;
        while (i < n && len < 128) {
            // This cannot stop the loop on its first byte, because a run of three there was taken
            // above. Every literal packet therefore holds at least one byte and the outer loop
            // advances.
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
    // Only a tile one pixel wide, with 4 row bytes, falls below this limit and is stored unpacked.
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
    // Source and destination are the same rectangle, so the tile returns to the place it had on
    // the canvas.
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
        // The three planes are packed as one string, so a run may cross from one colour into the
        // next. Alpha is not stored.
        PackBits(planes.data(), width * 3, packedRow);
        // The width of the count follows the unpacked row bytes, not the packed size: 62 pixels
        // give 248 and a one-byte count, 63 give 252 and a two-byte count.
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
    // Holds the place of the size field, which is filled in once the length is known.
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
    // Merging the noted rectangles first keeps overlapping drawing from being stored twice.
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

} // namespace

// Runs whether the recording was closed, killed or never got under way; in the last case the list
// has no entry and the erase does nothing.
void RecorderDeleter::operator()(PictureRecorder* recorder) const {
    std::erase(gOpenRecorders, recorder);
    delete recorder;
}

} // namespace qd

using namespace qd;

PicHandle OpenCPicture(const OpenCPicParams* params) {
    SetQDError(noErr);
    OpaqueGrafPtr* port = gPort;
    // A port takes one recording at a time. The resolution test also keeps at72 from dividing by
    // zero.
    if (params == nullptr || port == nullptr || port->recorder != nullptr || EmptyRect(&params->srcRect) ||
        params->hRes <= 0 || params->vRes <= 0) {
        SetQDError(paramErr);
        return nullptr;
    }
    std::unique_ptr<PictureRecorder, RecorderDeleter> rec(new PictureRecorder);
    rec->params = *params;
    const Rect& s = params->srcRect;
    // At 300 dpi a coordinate of 1500 becomes 1500 × 72 / 300 = 360. The product with a Fixed
    // exceeds 32 bits, hence the long long.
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
    // Registration waits until the canvas and the handle exist, so a reported failure leaves the
    // port without a recorder.
    gOpenRecorders.push_back(rec.get());
    port->recorder = std::move(rec);
    return port->recorder->pic;
}

PicHandle OpenPicture(const Rect* frame) {
    if (frame == nullptr) {
        SetQDError(paramErr);
        return nullptr;
    }
    // At 72 dpi the scaling in OpenCPicture changes nothing, so the picture's frame equals the one
    // given.
    OpenCPicParams params{*frame, Long2Fix(72), Long2Fix(72), -2, 0, 0};
    return OpenCPicture(&params);
}

void ClosePicture() {
    OpaqueGrafPtr* port = gPort;
    if (port == nullptr || port->recorder == nullptr)
        return;
    // Taking the recorder off the port sends later drawing to the port's own pixels again, and
    // ends the recording even when the handle cannot grow.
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
            // The reset runs RecorderDeleter, which erases from the list being walked and frees
            // rec. The loop must end here without touching either again.
            rec->port->recorder.reset();
            break;
        }
    DisposeHandle(reinterpret_cast<Handle>(pic));
}
