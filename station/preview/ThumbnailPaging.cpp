/*
 * Does the arithmetic of a paged strip of thumbnails and shortens the names under them. Calculate
 * must come first, since the other methods use its cell and page counts. Scroll then either
 * changes the page or names a first image, and LoadPage turns that into the image the first cell
 * shows, from which the next Scroll starts.
 */
#include "station/preview/ThumbnailPaging.h"

#include "platform/carbon/TextEncoding.h"

#include <algorithm>

SInt16 ThumbnailCellWidth(SInt16 size) {
    switch (size) {
    case 2:
        return 105;
    case 3:
        return 194;
    default:
        return 56;
    }
}

SInt16 ThumbnailWindowHeight(SInt16 size) {
    switch (size) {
    case 2:
        return 162;
    case 3:
        return 220;
    default:
        return 106;
    }
}

void ThumbnailPaging::Calculate(SInt16 imageCount, long stripWidth, SInt16 cellWidth) {
    images = std::max<SInt16>(imageCount, 0);
    // Each cell takes 2 pixels more than its width: a strip of 600 with cells of 56 holds 600 / 58
    // = 10. 25 images then make 3 pages, while 4 images lower the count to 4 and make one page.
    cellsPerPage = SInt16(std::min<long>(stripWidth / (cellWidth + 2), images));
    if (images == 0 || cellsPerPage <= 0) {
        pages = 1;
        return;
    }
    pages = SInt16(images / cellsPerPage + (images % cellsPerPage != 0 ? 1 : 0));
}

SInt16 ThumbnailPaging::LoadPage(SInt16 firstImage) {
    if (page <= 0)
        page = 1;
    if (cellsPerPage <= 0) {
        firstShown = 1;
        return firstShown;
    }
    SInt16 first = SInt16((page - 1) * cellsPerPage + 1);
    if (firstImage != 0) {
        first = firstImage;
        page = SInt16((firstImage - 1) / cellsPerPage + 1);
    }
    // Pulls the start back so that the cells stay filled: with 25 images and 10 cells, page 3
    // would start at 21 but starts at 16.
    if (page >= pages || images - first < cellsPerPage)
        first = SInt16(images - cellsPerPage + 1);
    firstShown = std::max<SInt16>(first, 1);
    return firstShown;
}

bool ThumbnailPaging::Scroll(IDType command, bool toEnd, SInt16& firstImage) {
    firstImage = 0;
    switch (command) {
    case FOUR_CHAR_CODE("frst"):
        page = toEnd ? SInt16(1) : std::max<SInt16>(SInt16(page - 1), 1);
        return true;
    case FOUR_CHAR_CODE("last"):
        if (toEnd) {
            page = pages;
            return true;
        }
        if (page >= pages)
            return false;
        ++page;
        return true;
    case FOUR_CHAR_CODE("prev"):
        if (firstShown < 2)
            return false;
        firstImage = SInt16(firstShown - 1);
        return true;
    case FOUR_CHAR_CODE("next"):
        if (firstShown >= images)
            return false;
        firstImage = SInt16(firstShown + 1);
        return true;
    default:
        return false;
    }
}

SInt16 ThumbnailPaging::PageStart() const {
    if (page >= pages)
        return std::max<SInt16>(SInt16(images - cellsPerPage + 1), 1);
    return SInt16((page - 1) * cellsPerPage + 1);
}

std::string ThumbnailFileName(const std::string& name, bool hideExtension, long fieldWidth,
                              const std::function<long(const std::string&)>& width) {
    std::string shown = name;
    if (hideExtension)
        if (const size_t dot = shown.rfind('.'); dot != std::string::npos)
            shown.erase(dot);
    if (width(shown) <= fieldWidth)
        return shown;
    // Cut by letters, not by the bytes that spell them.
    const std::u32string letters = UTF8ToUTF32(shown);
    const std::u32string ellipsis = U"\u2026";
    // Keeps c letters from each end, starting at half the name and dropping one from each side per
    // turn: IMG_12345 is tried as IMG_…2345, then as IMG…345. If nothing fits, the ellipsis stands
    // alone, whatever its width.
    for (size_t c = letters.size() / 2; c > 0; --c) {
        const std::string candidate = UTF32ToUTF8(letters.substr(0, c) + ellipsis + letters.substr(letters.size() - c));
        if (width(candidate) < fieldWidth)
            return candidate;
    }
    return UTF32ToUTF8(ellipsis);
}
