#include "foundation/MenuHelpers.h"

#include "platform/carbon/DateTime.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/TextEdit.h"

namespace {

CStr255_AC shownText(const CStr255_AC& text, bool flag, bool forAppend) {
    if (flag) {
        if (forAppend && text.IsEmpty())
            return CStr255_AC(kEmptyItemString);
        if (!text.IsEmpty() && text[1] == '-')
            return CStr255_AC(kItemSeparatorLine);
    }
    return text;
}

} // namespace

void myAppendMenu(MenuHandle menu, const CStr255_AC& text, Boolean flag) {
    if (menu == nullptr)
        return;
    // The placeholder is appended first and then replaced literally, so that characters the Menu Manager would
    // read as commands ('-', ';', '^', '!', '<', '/', '(') show as they are.
    AppendMenu(menu, CStr255_AC(kItemNotDefined));
    CStr255_AC shown = shownText(text, flag, true);
    SetMenuItemText(menu, CountMenuItems(menu), shown);
}

void myInsertMenu(MenuHandle menu, const CStr255_AC& text, Boolean flag) {
    if (menu == nullptr || text.IsEmpty())
        return;
    InsertMenuItem(menu, CStr255_AC(kItemNotDefined), 0);
    CStr255_AC shown = shownText(text, flag, false);
    SetMenuItemText(menu, 1, shown);
}

void PathToMenu(const CStr255_AC& path, SInt16 menuID) {
    MenuHandle menu = GetMenuHandle(menuID);
    if (menu == nullptr)
        return;
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, 1);
    if (path.Length() < 3)
        return;
    CStr255_AC rest = path;
    // Each component goes to the top, so the deepest folder ends up first and the volume last.
    for (size_t colon = rest.Pos(":"); colon != 0; colon = rest.Pos(":")) {
        myInsertMenu(menu, rest.Copy(1, colon - 1), false);
        rest.Delete(1, colon);
    }
    if (!rest.IsEmpty())
        myInsertMenu(menu, rest, false);
}

void myMakeTextFit(const Rect& r, const CStr255_AC& text, SInt16 startSize, const TextStyle& style) {
    constexpr SInt16 kDefaultStartSize = 15;
    constexpr SInt16 kSmallestSize = 5;
    SInt16 size = startSize == 0 ? kDefaultStartSize : startSize;
    TextSize(size);
    TextFace(style.tsFace);

    FontInfo info{};
    GetFontInfo(&info);
    int lineHeight = info.ascent + info.descent + info.leading;
    // Room for two lines or more: the text may wrap, so it is left as it is.
    if (r.bottom - r.top >= 2 * lineHeight)
        return;
    int width = r.right - r.left;
    auto fits = [&] { return StringWidth(text) <= width; };
    if (fits())
        return;
    TextFace(StyleParameter(style.tsFace | condense));
    if (fits())
        return;
    for (SInt16 smaller = SInt16(size - 1); smaller >= kSmallestSize; --smaller) {
        TextSize(smaller);
        if (fits())
            return;
    }
    TextSize(kSmallestSize);
}

void waitfor(UInt32 ticks) {
    UInt32 finalTicks = 0;
    Delay(ticks, &finalTicks);
}

void waitForQDDone() {}
