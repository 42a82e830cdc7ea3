// The page made to fit the printer: the output size of each printer family and medium, the turn, the cut and scale,
// the printer's colour settings and the mirror and double-height page of the DNP printers.
#include "processor/printerdata/PrinterDataFile.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "processor/imaging/ColorHelpers.h"

#include <algorithm>

namespace processor {

namespace {

SInt16 Width(const Rect& r) {
    // Rect's fields are 16-bit but the subtraction runs in int, so the result is narrowed back; a
    // span over 32767 would wrap negative and upset the size comparisons below.
    return SInt16(r.right - r.left);
}
SInt16 Height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}
// The test is strict, so a square counts as not landscape: a square page bound for a landscape
// output is still given the quarter turn.
bool IsLandscape(const Rect& r) {
    return Width(r) > Height(r);
}
// Rect lists its fields as top, left, bottom, right, so the height goes in before the width:
// Sized(2048, 1382) gives {0, 0, 1382, 2048}.
Rect Sized(int width, int height) {
    return Rect{0, 0, SInt16(height), SInt16(width)};
}
// Keeps the page's two side lengths and puts the longer one across: a page of 1200 by 1800 gives
// 1800 by 1200. An output made this way asks for a turn at most, not for scaling.
Rect Landscape(const Rect& page) {
    return Sized(std::max(Width(page), Height(page)), std::min(Width(page), Height(page)));
}
Rect Portrait(const Rect& page) {
    return Sized(std::min(Width(page), Height(page)), std::max(Width(page), Height(page)));
}

// A height looked up by a word; `other` for a word without an entry.
struct HeightFor {
    SInt16 word;
    int height;
};
// Scans in table order, so the first entry with the word wins and a repeated word further down
// would be ignored.
template <std::size_t N> int Lookup(const HeightFor (&table)[N], SInt16 word, int other) {
    for (const HeightFor& entry : table)
        if (entry.word == word)
            return entry.height;
    return other;
}

// Negative so that it cannot be mistaken for a real height; a lookup returns it to say that the
// page keeps its own size.
constexpr int kUnchanged = -1;

// With kUnchanged the width is ignored too, and the page's own rectangle comes back whole.
Rect WidthAndHeight(const Rect& page, int width, int height) {
    return height == kUnchanged ? page : Sized(width, height);
}

// Fits the page into a new offscreen of R's size: scaled to the largest rectangle of its proportions when R is
// narrower or lower than the page, else copied unscaled; centred either way. Null (the page untouched) when the new
// offscreen cannot be made; otherwise the page is released.
GWorldPtr CropToNewSize(GWorldPtr page, const Rect& r) {
    // The new offscreen is made before the page is touched, so on failure the caller still owns a
    // valid page.
    GWorldPtr fitted = myNewGWorld(&r);
    if (fitted == nullptr)
        return nullptr;
    const Rect source = myGetPortRect(page);
    Rect destination;
    // One side too small is enough to scale. A page of 3000 by 3600 for an output of 2560 by 3036
    // is limited by its height (3036 / 3600), which gives 2530 by 3036 with 15 columns left over
    // on either side.
    if (Width(r) < Width(source) || Height(r) < Height(source)) {
        destination = ResizeToFit(r, source);
    } else {
        // Neither difference is negative in this branch, and an odd pixel falls to the right or
        // bottom. A page of 1800 by 1200 in 1844 by 1240 gets left 22 and top 20, so the
        // destination is {20, 22, 1220, 1822}, the source's size, and nothing is scaled.
        const SInt16 left = SInt16((Width(r) - Width(source)) / 2);
        const SInt16 top = SInt16((Height(r) - Height(source)) / 2);
        destination = Rect{top, left, SInt16(top + Height(source)), SInt16(left + Width(source))};
    }
    myCopyBits(page, fitted, &source, &destination, srcCopy, nullptr);
    // The old page may go only after the copy has read it; from here on the caller must use the
    // returned pointer.
    myDisposeGWorld(page, false);
    return fitted;
}

// The sixth value comes from slot 6; slot 5 is passed over. The low 16 bits are taken as a signed
// number, so a slot holding 0x0001FFF6 yields -10.
const myImageColorAdjustInfo SixValues(const myUpdColorAdjustInfo2& record) {
    const auto low16 = [&](int slot) { return SInt16(record.slots[slot].value & 0xFFFF); };
    return myImageColorAdjustInfo{low16(0), low16(1), low16(2), low16(3), low16(4), low16(6)};
}

// Calling an empty std::function throws, so a request without a status callback is passed over
// here.
void Status(const tPrinterDataRequest& request, const char* text) {
    if (request.setStatus)
        request.setStatus(text);
}

} // namespace

Rect GetOutputRect(const tPrintInfoStruct& header, const Rect& page, SInt16 mitsubishiMediaType) {
    const SInt16 M = header.media.mediaType;   // header offset 700
    const SInt16 S = header.media.cutMode;     // 702
    const SInt16 O = header.media.orientation; // 704
    const SInt16 R = header.media.ribbonType;  // 708
    const int dpi = header.resolution;
    switch (header.printerIndex) {
    case kSonyUPD8800Kind:
    case kSony5500Kind:
    case kKodakDS8657Kind:
    case kSonyUPD8800At300dpiKind:
    case kSonyD50Kind:
    case kSonyUPD75Kind:
        return Landscape(page);
    case kKodakXLS8600Kind:
    case kKodakDS8650Kind: {
        const int w = Width(page), h = Height(page);
        // At 300 dpi the limits are 2550 and 2100 pixels, both inclusive. A page of 2400 by 1800
        // fits and goes landscape; one of 2400 by 3000 fits neither way round and goes portrait.
        // Both ways are tried, so the page's present orientation does not affect the answer.
        const double longSide = 8.5 * dpi, shortSide = 7.0 * dpi;
        const bool fits = (w <= longSide && h <= shortSide) || (h <= longSide && w <= shortSide);
        return fits ? Landscape(page) : Portrait(page);
    }
    case kSonyUPDR100Kind:
        return Portrait(page);
    case kNoritsuNetOrderKind:
        return O == 1 ? Landscape(page) : Portrait(page);
    case kSonyUPDR150Kind:
    case kSonyUPDR200Kind:
        switch (M) {
        case 3:
            return Sized(2048, 1382);
        case 4:
            return Sized(1728, 1210);
        case 5:
            // A nonzero cut mode adds 40 rows, which makes the height exactly two of the 1382-row
            // sheets of medium 3; the default below does the same with 2420 and the 1210 rows of
            // medium 4.
            return Sized(2048, S != 0 ? 2764 : 2724);
        default:
            return Sized(1728, S != 0 ? 2420 : 2380);
        }
    case kMitsubishi9000Kind:
    case kMitsubishi9550Kind:
        switch (M) {
        case 2:
        case 5:
            return Sized(2152, 1416);
        case 3:
            return Sized(1812, 1240);
        case 4:
            return Sized(2152, 3146);
        default:
            return Sized(1812, 2452);
        }
    case kShinkoS1245Kind: {
        // Returning the page's own rectangle means no turn and no scaling in FitPageToPrinter.
        if (M == 1)
            return page;
        static constexpr HeightFor kHeights[] = {{2, 3036}, {3, 3070}, {4, 2468}, {5, 3070},  {6, 1530},
                                                 {7, 1229}, {8, 1831}, {9, 3636}, {10, 3672}, {11, 3707}};
        return Sized(2446, Lookup(kHeights, M, 3036));
    }
    case kShinkoS9045Kind:
        switch (M) {
        case 1:
            return page;
        case 3:
            return Sized(1548, 1088);
        case 4:
            return Sized(1844, 2740);
        case 5:
            return Sized(1844, 1240);
        case 6:
            return Sized(1726, 1092);
        default:
            return Sized(1548, 2140);
        }
    case kMitsubishi8000Kind:
        // This kind is decided by the word passed in separately; the header's media words play no
        // part.
        switch (mitsubishiMediaType) {
        case 1:
            return page;
        case 3:
            return Sized(1892, 1268);
        case 4:
            return Sized(1592, 1112);
        case 5:
            return Sized(1892, 2788);
        default:
            return Sized(1592, 2176);
        }
    case kKodak6800Kind:
        switch (M) {
        case 2:
            return Sized(1844, 2434);
        case 3:
            return Sized(1844, 2490);
        case 4:
        case 6:
            return Sized(1844, 1240);
        case 5:
            return Sized(1548, 2140);
        case 7:
            return Sized(1548, 1088);
        default:
            return page;
        }
    case kKodak8500Kind:
        switch (M) {
        case 1:
            return Sized(2508, 2954);
        case 2:
        case 3:
            return Sized(2508, 3134);
        default:
            return page;
        }
    case kMitsubishi3020Kind:
    case kMitsubishi3020DAUKind:
        return M == 1 ? Sized(2508, 3134) : M == 3 ? Sized(2508, 3762) : Sized(2508, 2954);
    case kKodak9810Kind:
        // The ribbon type, not the media type, picks the size here.
        switch (R) {
        case 1:
        case 2:
            return Sized(2464, 3024);
        case 3:
        case 4:
            return Sized(2464, 3624);
        default:
            return page;
        }
    case kSonyUPCX1Kind:
    case kSonyUPCR10LKind:
        switch (M) {
        case 2:
            return Sized(1248, 1848);
        case 3:
            return Sized(1248, S == 2 ? 1848 : 2448);
        case 4:
            return Sized(1536, 1100);
        default:
            return Sized(1536, 2148);
        }
    case kOlmecOP800Kind:
    case kSonyUPGR700Kind:
        return M == 2 ? Sized(2444, 3644) : Sized(2444, 3044);
    case kShinkoS2145Kind:
        switch (M) {
        case 3:
            return Sized(1548, 1088);
        case 4:
        case 8:
            return Sized(1844, 1240);
        case 5:
            return Sized(1844, 2740);
        case 6:
            return Sized(1844, 2434);
        case 7:
            return Sized(1844, 2490);
        default:
            return Sized(1548, 2140);
        }
    case kMitsubishi9800Kind:
        switch (M) {
        case 2:
            return Sized(1868, 1228);
        case 3:
            return Sized(1572, 1076);
        case 4:
            return Sized(1868, 2730);
        default:
            return Sized(1572, 2128);
        }
    case kMitsubishi3800Kind:
    case kDNPDS80Kind: {
        // The two tables are keyed by cut mode, and the same word means different heights under
        // the two media types: cut mode 3 gives 2502 rows for medium 1 and 3702 for medium 2. A
        // cut mode without an entry leaves the page as it is for medium 1 but gives 2436 rows for
        // medium 2.
        static constexpr HeightFor kFirst[] = {{1, 3036}, {2, 3102}, {3, 2502}, {4, 3102}, {5, 2802}, {6, 2436}};
        static constexpr HeightFor kSecond[] = {{1, 3636}, {2, 3036}, {3, 3702}, {4, 3102},  {5, 3768},  {6, 2502},
                                                {7, 3402}, {8, 3102}, {9, 2802}, {10, 3702}, {11, 2436}, {12, 3544}};
        if (M == 1)
            return WidthAndHeight(page, 2560, Lookup(kFirst, S, kUnchanged));
        if (M == 2)
            return Sized(2560, Lookup(kSecond, S, 2436));
        return page;
    }
    case kDNPDS40Kind: {
        static constexpr HeightFor kFifth[] = {{1, 2740}, {2, 2498}, {3, 2436}, {4, 1240}};
        switch (M) {
        case 1:
            return Sized(1920, 1088);
        case 2:
            return Sized(1920, 1240);
        case 3:
            return Sized(1920, S == 2 ? 1088 : 2138);
        case 4:
            return Sized(1920, 2436);
        case 5:
            return Sized(1920, Lookup(kFifth, S, 2740));
        default:
            return page;
        }
    }
    case kMitsubishiCPD70Kind:
        switch (M) {
        case 2:
            return Sized(1864, 1228);
        case 3:
            return Sized(1568, 2128);
        case 4:
            return Sized(1864, 2422);
        default:
            return Sized(1568, 1024);
        }
    default:
        return Portrait(page);
    }
}

// The printer colour settings of the kind, applied in place.
void ApplyColorSettings(const tPrinterDataRequest& request, GWorldPtr page) {
    // 0xC9 is the ellipsis in Mac Roman, the encoding of these status texts. A hex escape swallows
    // any hex digits that follow it, so it has to stay last in the literal.
    Status(request, "Applying Color Settings\xC9");
    const tPrinterKindInfo& row = PrinterKindInfo(request.printerKind);
    switch (row.pageColor) {
    case tKindPageColor::sony:
        ApplyColorSettingsToOffscreen(page, SixValues(request.sonyColor), page);
        break;
    case tKindPageColor::kodak:
        ApplyColorSettingsToOffscreen(page, SixValues(request.kodakColor), page);
        break;
    // The record is chosen by the kind's table row; a row naming a settings record other than
    // these four leaves the page's colours untouched.
    case tKindPageColor::settingsRecord:
        if (row.settings == tKindSettingsRecord::mitsubishi)
            ApplyColorSettingsToOffscreen(page, request.mitsubishiSettings.colorAdjust, page);
        else if (row.settings == tKindSettingsRecord::shinko)
            ApplyColorSettingsToOffscreen(page, request.shinkoSettings.colorAdjust, page);
        else if (row.settings == tKindSettingsRecord::noritsu)
            ApplyColorSettingsToOffscreen(page, request.noritsuSettings.colorAdjust, page);
        else if (row.settings == tKindSettingsRecord::olmec)
            ApplyColorSettingsToOffscreen(page, request.olmecSettings.colorAdjust, page);
        break;
    case tKindPageColor::none:
        break;
    }
    Status(request, "Finishing\xC9");
}

// The header must already hold the media words and resolution, since the output size is read from
// them. Turning, fitting and doubling can each replace the page, so request.page is brought up to
// date before leaving whenever the page has changed; the request then holds the one live page,
// even when null is returned.
GWorldPtr FitPageToPrinter(tPrinterDataRequest& request, tPrintInfoStruct& header) {
    GWorldPtr page = request.page;
    if (page == nullptr)
        return nullptr;
    Rect r = GetOutputRect(header, myGetPortRect(page), request.mitsubishiMedia.mediaType);
    // The turn comes before the fit so that long side meets long side: a page of 1200 by 1800 for
    // an output of 1844 by 1240 becomes 1800 by 1200 and is then centred without scaling.
    if (IsLandscape(r) != IsLandscape(myGetPortRect(page)))
        page = rotateGWorld90Degrees(2, page); // the old page is released when the turn was made
    // Read again because the turn swaps the sides; the rectangle taken earlier would no longer
    // match.
    const Rect now = myGetPortRect(page);
    if (Width(now) != Width(r) || Height(now) != Height(r)) {
        GWorldPtr fitted = CropToNewSize(page, r);
        if (fitted == nullptr) {
            // The page may be the turned one, with the original already released, so the request
            // must be given the live pointer before leaving.
            request.page = page;
            return nullptr;
        }
        page = fitted;
    }
    request.page = page;
    // Colour is applied after fitting and before doubling, so the adjustment runs over the
    // single-height page and not over twice the rows.
    ApplyColorSettings(request, page);
    const bool turnsOver = PrinterKindInfo(request.printerKind).mirroredWithFineMode;
    if (turnsOver)
        doMirrorTheImageInGWorld(page);
    // The 600-dpi mode of these printers (word 842 of the header, the DNP settings' second word for 45 and 46 and
    // the Mitsubishi settings' print mode for 44) takes twice the rows of the 300-dpi page.
    if (turnsOver && header.mitsubishiPrinterPrefs.printMode == 2) {
        // The width stays and the rows double, for example 2560 by 3036 to 2560 by 6072; the copy
        // below stretches the page vertically to fill them.
        const Rect doubled = Sized(Width(r), 2 * Height(r));
        GWorldPtr tall = myNewGWorld(&doubled);
        // On this failure request.page still holds the single-height page, already coloured and
        // mirrored, so it is not lost.
        if (tall == nullptr)
            return nullptr;
        myCopyBits(page, tall, &r, &doubled, srcCopy, nullptr);
        myDisposeGWorld(page, false);
        page = tall;
        request.page = page;
    }
    return page;
}

} // namespace processor
