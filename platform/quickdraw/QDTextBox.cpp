// Text boxes and truncation, on the text calls of the current port: lines are measured with the font's whole-pixel
// advances (a line's width is the sum of its characters' widths, as there is no kerning), broken at spaces and
// drawn one run per line.
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/TextUtils.h"

#include "platform/carbon/TextEncoding.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kEllipsis = 0xC9;
constexpr unsigned char kReturn = 0x0D;
constexpr unsigned char kLineFeed = 0x0A;

// The widths of the 256 characters in the current port's font, measured once per call.
class CharWidths {
public:
    int operator()(unsigned char c) {
        if (!known_[c]) {
            widths_[c] = CharWidth(c);
            known_[c] = true;
        }
        return widths_[c];
    }
    int Of(const unsigned char* text, int count) {
        int w = 0;
        for (int i = 0; i < count; ++i)
            w += (*this)(text[i]);
        return w;
    }

private:
    std::array<int, 256> widths_{};
    std::array<bool, 256> known_{};
};

struct TextLine {
    int start;
    int count; // characters drawn, trailing spaces left out
    int width;
};

// Breaks the text into lines no wider than `width` where it can: after the last space that fits, else (a word
// wider than the line) after the last character that fits, at least one character a line.
std::vector<TextLine> BreakLines(const unsigned char* text, int length, int width, CharWidths& widths) {
    std::vector<TextLine> lines;
    int i = 0;
    while (i <= length) {
        const int start = i;
        int lineWidth = 0;
        int lastBreak = -1; // index just past the last space that fits
        int end = start;    // one past the last character of the line
        while (end < length && text[end] != kReturn && text[end] != kLineFeed) {
            const int w = widths(text[end]);
            if (text[end] == ' ') {
                lastBreak = end + 1;
                lineWidth += w;
                ++end;
                continue;
            }
            if (lineWidth + w > width && end > start)
                break;
            lineWidth += w;
            ++end;
        }
        int next;
        const bool paragraphEnd = end >= length || text[end] == kReturn || text[end] == kLineFeed;
        if (paragraphEnd) {
            next = end + 1;
            if (end < length && text[end] == kReturn && end + 1 < length && text[end + 1] == kLineFeed)
                ++next; // a return and a line feed end one line
        } else if (lastBreak > start) {
            end = lastBreak;
            next = lastBreak;
        } else {
            next = end;
        }
        int drawn = end;
        while (drawn > start && text[drawn - 1] == ' ')
            --drawn;
        lines.push_back(TextLine{start, drawn - start, widths.Of(text + start, drawn - start)});
        if (next > length)
            break;
        i = next;
        if (i == length && paragraphEnd && end < length)
            break; // a text that ends with a return has no empty line after it
    }
    return lines;
}

} // namespace

void qd::DrawTextBox(const void* text, SInt32 length, const Rect* box, SInt16 just, bool eraseBox) {
    CGrafPtr port;
    GetPort(&port);
    if (port == nullptr || box == nullptr || EmptyRect(box))
        return;
    if (eraseBox)
        EraseRect(box);
    if (text == nullptr || length <= 0)
        return;
    length = std::min<SInt32>(length, 32767);
    const auto* bytes = static_cast<const unsigned char*>(text);
    CharWidths widths;
    const std::vector<TextLine> lines = BreakLines(bytes, int(length), box->right - box->left, widths);
    FontInfo info;
    GetFontInfo(&info);
    const int lineHeight = info.ascent + info.descent + info.leading;

    // Clipped to the box within the port's own clip; the pen and the clip are put back afterwards.
    RgnHandle saved = NewRgn();
    RgnHandle clip = NewRgn();
    RgnHandle boxRgn = NewRgn();
    GetClip(saved);
    RectRgn(boxRgn, box);
    SectRgn(saved, boxRgn, clip);
    SetClip(clip);
    Point pen;
    GetPen(&pen);
    int baseline = box->top + info.ascent;
    for (const TextLine& line : lines) {
        if (baseline - info.ascent >= box->bottom)
            break;
        int x = box->left;
        const int room = box->right - box->left - line.width;
        if (just == teCenter)
            x += room / 2;
        else if (just == teFlushRight)
            x += room;
        MoveTo(SInt16(x), SInt16(baseline));
        DrawText(bytes, SInt16(line.start), SInt16(line.count));
        baseline += lineHeight;
    }
    MoveTo(pen.h, pen.v);
    SetClip(saved);
    DisposeRgn(boxRgn);
    DisposeRgn(clip);
    DisposeRgn(saved);
}

void TextBox(const void* text, SInt32 length, const Rect* box, SInt16 just) {
    qd::DrawTextBox(text, length, box, just, true);
}

namespace {

// What is left of the text with the ellipsis in place of what was cut, to fit `room` (the width less the ellipsis's).
template <class Char, class Widths>
std::basic_string<Char> Truncated(std::basic_string_view<Char> text, int room, SInt16 truncWhere, Char ellipsis,
                                  Widths& widths) {
    const int n = int(text.size());
    std::basic_string<Char> out;
    if (truncWhere == truncMiddle) {
        // Characters are taken alternately from the front and the back while they fit, the front first.
        int front = 0, back = 0, used = 0;
        for (bool fromFront = true;; fromFront = !fromFront) {
            const int index = fromFront ? front : n - 1 - back;
            if (front + back >= n || used + widths(text[size_t(index)]) > room)
                break;
            used += widths(text[size_t(index)]);
            (fromFront ? front : back) += 1;
        }
        out = text.substr(0, size_t(front));
        out.push_back(ellipsis);
        out += text.substr(size_t(n - back));
    } else {
        int keep = 0, used = 0;
        while (keep < n && used + widths(text[size_t(keep)]) <= room)
            used += widths(text[size_t(keep++)]);
        out = text.substr(0, size_t(keep));
        out.push_back(ellipsis);
    }
    return out;
}

} // namespace

SInt16 TruncText(SInt16 width, Ptr textPtr, SInt16* length, SInt16 truncWhere) {
    if (textPtr == nullptr || length == nullptr || *length < 0 || width < 0)
        return truncErr;
    auto* text = reinterpret_cast<unsigned char*>(textPtr);
    const int n = *length;
    CharWidths widths;
    if (widths.Of(text, n) <= width)
        return notTruncated;
    const int room = width - widths(kEllipsis);
    if (room < 0) {
        *length = 0;
        return truncated;
    }
    const std::basic_string<unsigned char> out =
        Truncated(std::basic_string_view<unsigned char>(text, size_t(n)), room, truncWhere, kEllipsis, widths);
    std::copy(out.begin(), out.end(), text);
    *length = SInt16(out.size());
    return truncated;
}

SInt16 TruncUTF8Text(SInt16 width, std::string& utf8, SInt16 truncWhere) {
    if (width < 0)
        return truncErr;
    if (UTF8TextWidth(utf8) <= width)
        return notTruncated;
    std::map<char32_t, int> known;
    auto widths = [&known](char32_t c) {
        auto [it, added] = known.try_emplace(c, 0);
        if (added)
            it->second = UTF8TextWidth(UTF32ToUTF8(std::u32string(1, c)));
        return it->second;
    };
    constexpr char32_t kUnicodeEllipsis = U'\u2026';
    const int room = width - widths(kUnicodeEllipsis);
    if (room < 0) {
        utf8.clear();
        return truncated;
    }
    const std::u32string text = UTF8ToUTF32(utf8);
    utf8 = UTF32ToUTF8(Truncated(std::u32string_view(text), room, truncWhere, kUnicodeEllipsis, widths));
    return truncated;
}

SInt16 TruncString(SInt16 width, StringPtr theString, SInt16 truncWhere) {
    if (theString == nullptr)
        return truncErr;
    SInt16 length = theString[0];
    const SInt16 result = TruncText(width, reinterpret_cast<Ptr>(theString + 1), &length, truncWhere);
    if (result != truncErr)
        theString[0] = UInt8(length);
    return result;
}
