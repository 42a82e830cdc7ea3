/*
 * Draws a page preview: a sheet with the template's name and a two by two grid holding the first
 * pictures of the list. DrawViews stores the page settings, replaces the loaded pictures and asks
 * for a redraw; Draw then works only from that stored state and loads nothing. The view owns the
 * loaded pictures and frees them before each new load and on destruction.
 */
#include "station/preview/TDropView.h"

#include "foundation/OffscreenImages.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/preview/TPreviewImage.h"

#include <algorithm>

namespace {

constexpr SInt16 kGridPictures = 4;
constexpr SInt16 kPageMargin = 16;
constexpr SInt16 kNameHeight = 20;

// Scales the source by the smaller of the two ratios and centres it, enlarging small sources too.
// A source 200 wide and 100 high in a 100 by 100 box at 0, 0 gets scale 0.5 and becomes 100 by 50
// with its top at 25. An empty source yields the whole box.
Rect fitted(const Rect& box, const Rect& source) {
    const double sw = source.right - source.left, sh = source.bottom - source.top;
    const double bw = box.right - box.left, bh = box.bottom - box.top;
    if (sw <= 0 || sh <= 0)
        return box;
    const double scale = std::min(bw / sw, bh / sh);
    const SInt16 w = SInt16(sw * scale), h = SInt16(sh * scale);
    const SInt16 left = SInt16(box.left + (bw - w) / 2), top = SInt16(box.top + (bh - h) / 2);
    return Rect{top, left, SInt16(top + h), SInt16(left + w)};
}

} // namespace

// The pictures are not copied: both views would otherwise dispose the same ones. The copy shows
// empty cells until its own DrawViews.
TDropView::TDropView(const TDropView& other)
    : TView(other), fTemplate(other.fTemplate), fChromaKeyPage(other.fChromaKeyPage), fPage(other.fPage) {}

TDropView::~TDropView() {
    FreePictures();
}

void TDropView::FreePictures() {
    for (GWorldPtr picture : fPictures)
        if (picture != nullptr)
            myDisposeGWorld(picture, true);
    // Clearing the list keeps disposed pictures from being drawn or disposed again.
    fPictures.clear();
}

void TDropView::DrawViews(const CLongRect_AC& page, const FSSpec& templateSpec, bool chromaKeyPage) {
    fPage = page;
    fTemplate = templateSpec;
    fChromaKeyPage = chromaKeyPage;
    FreePictures();
    // List numbers start at 1. A picture that does not load is skipped and later ones move up: if
    // number 2 fails, number 3 takes the second cell.
    for (SInt16 n = 1; n <= kGridPictures; ++n)
        if (GWorldPtr picture = TPreviewImage::LoadListImage(n))
            fPictures.push_back(picture);
    ForceRedraw();
}

void TDropView::Draw(const CLongRect_AC&) {
    if (!Focus())
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect e = ViewToQD(extent);
    const RGBColor backdrop{0x5000, 0x5000, 0x5000}, paper{0xFFFF, 0xFFFF, 0xFFFF}, ink{0, 0, 0};
    const RGBColor keyBackground{0x2000, 0xA000, 0x3000};
    RGBForeColor(&backdrop);
    PaintRect(&e);
    // The page: a portrait sheet as large as fits the view.
    const Rect sheet = fitted(Rect{SInt16(e.top + 8), SInt16(e.left + 8), SInt16(e.bottom - 8), SInt16(e.right - 8)},
                              Rect{0, 0, 1000, 800});
    RGBForeColor(&paper);
    PaintRect(&sheet);
    RGBForeColor(&ink);
    FrameRect(&sheet);
    Str255 name;
    // A Pascal string keeps its length in the first byte, hence one byte more than the length is
    // copied.
    std::copy(fTemplate.name, fTemplate.name + fTemplate.name[0] + 1, name);
    MoveTo(SInt16(sheet.left + kPageMargin), SInt16(sheet.top + kPageMargin + 12));
    DrawString(name);
    const SInt16 top = SInt16(sheet.top + kPageMargin + kNameHeight);
    // Three margins across leave room for two columns. A sheet 400 wide and 500 high gives cells
    // of (400 - 48) / 2 = 176 by (500 - 36 - 32) / 2 = 216.
    const SInt16 cellW = SInt16((sheet.right - sheet.left - 3 * kPageMargin) / 2);
    const SInt16 cellH = SInt16((sheet.bottom - top - 2 * kPageMargin) / 2);
    for (SInt16 i = 0; i < kGridPictures; ++i) {
        // The remainder picks the column and the quotient the row, so index 2 is the left cell of
        // the second row.
        const SInt16 left = SInt16(sheet.left + kPageMargin + (i % 2) * (cellW + kPageMargin));
        const SInt16 cellTop = SInt16(top + (i / 2) * (cellH + kPageMargin));
        const Rect cell{cellTop, left, SInt16(cellTop + cellH), SInt16(left + cellW)};
        if (fChromaKeyPage) {
            RGBForeColor(&keyBackground);
            PaintRect(&cell);
        }
        // The key fill changed the pen colour, so ink is set again for each frame.
        RGBForeColor(&ink);
        FrameRect(&cell);
        if (size_t(i) < fPictures.size()) {
            // The inset of 4 keeps the picture off the frame and lets the key colour show around
            // it.
            const Rect inner{SInt16(cell.top + 4), SInt16(cell.left + 4), SInt16(cell.bottom - 4),
                             SInt16(cell.right - 4)};
            const Rect d = fitted(inner, myGetPortRect(fPictures[size_t(i)]));
            CopyWorldBits(fPictures[size_t(i)], GetWindow()->GetMacWindow(), &d);
        }
    }
}

MA_DEFINE_CLASS(TDropView)

void RegisterDropViewClass() {
    RegisterClass_TDropView();
}
