// The thumbnail strip's pages: how many cells fit the strip, which image the first cell shows on each page, and
// where a jump or a scroll command leads. The last page is always full (it starts so that it ends at the last
// image). Image numbers are positions of the input list, from 1.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/MacAppTypes.h"

#include <functional>
#include <string>

// Cell width and strip height of the three thumbnail sizes (any other size: those of size 1).
SInt16 ThumbnailCellWidth(SInt16 size);
SInt16 ThumbnailWindowHeight(SInt16 size);

struct ThumbnailPaging {
    SInt16 images = 0;
    SInt16 cellsPerPage = 0;
    SInt16 pages = 1;
    SInt16 page = 1;
    SInt16 firstShown = 1;

    // Cells per page and pages for a strip of that width.
    void Calculate(SInt16 imageCount, long stripWidth, SInt16 cellWidth);
    // The first image of the page that LoadPage shows: the current page for 0, else the page holding the image.
    // The page is updated; the answer is the first image shown.
    SInt16 LoadPage(SInt16 firstImage);
    // False (a beep) for an image outside the list.
    bool IsValidJump(SInt16 image) const { return image >= 1 && image <= images; }
    // 'frst', 'last', 'prev', 'next' (the strip moves by one page or one image; toEnd goes to the first or last
    // page). False (a beep) when the strip cannot move that way. The answer's firstImage is the LoadPage
    // argument (0: the page).
    bool Scroll(IDType command, bool toEnd, SInt16& firstImage);
    // The first image of the current page.
    SInt16 PageStart() const;
};

// The file name (UTF-8) shown under a thumbnail: without its extension when asked, and shortened in the middle,
// letter by letter, around an ellipsis (U+2026) until `width` answers less than the field's width.
std::string ThumbnailFileName(const std::string& name, bool hideExtension, long fieldWidth,
                              const std::function<long(const std::string&)>& width);
