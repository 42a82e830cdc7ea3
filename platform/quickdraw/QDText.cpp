// Text through fontconfig and FreeType. A font number and face pick a font file by family (the classic
// numbers through a table of metric-alike substitutes), FreeType renders each glyph hinted and anti-aliased
// at one pixel per point, and the glyphs are kept so that a line of text is rendered once. Advances are whole
// pixels, as QuickDraw's were without fractional widths.
#include "platform/quickdraw/QDInternal.h"

#include "platform/carbon/TextEncoding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <cctype>
#include <map>
#include <string>
#include <unordered_map>

namespace qd {
namespace {

struct ClassicFont {
    SInt16 number;
    const char* name;
    // Offered to fontconfig in this order, so the first is preferred; Match skips null slots.
    const char* families[3];
};

// The fonts of the Mac that the programs name, each with installed families of like shape and metrics.
constexpr ClassicFont kClassicFonts[] = {
    {systemFont, "Lucida Grande", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {applFont, "Geneva", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {kFontIDNewYork, "New York", {"DejaVu Serif", "Liberation Serif", nullptr}},
    {kFontIDGeneva, "Geneva", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {kFontIDMonaco, "Monaco", {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
    {kFontIDTimes, "Times", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {kFontIDHelvetica, "Helvetica", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {kFontIDCourier, "Courier", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {kFontIDSymbol, "Symbol", {"Symbol", "DejaVu Sans", nullptr}},
};

// Installed families are numbered from here up. The last slot gives 1024 + 30999 = 32023, which
// still fits an SInt16 font number.
constexpr SInt16 kFirstFamilyNumber = 1024;
constexpr int kFamilyNumberRange = 31000;
// When the cache reaches this many glyphs GlyphFor empties it whole; no record of use is kept to
// choose among them.
constexpr std::size_t kMaxCachedGlyphs = 20000;

// The cast to unsigned char matters: tolower is undefined for the negative values that a plain
// char can give for bytes above 127.
std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Null means that the number is not in the classic table; callers then look for it among the
// installed families.
const ClassicFont* ClassicByNumber(SInt16 number) {
    for (const ClassicFont& f : kClassicFonts)
        if (f.number == number)
            return &f;
    return nullptr;
}

// A rendered glyph, placed relative to the pen: `left` is the offset to its first column, `top`
// the height of its first row above the baseline. `coverage` holds width * height bytes, top row
// first, without padding between rows. A glyph that could not be loaded stays all zeros, so it
// draws nothing and takes no room.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<UInt8> coverage;
};

// A null face records that the search failed. The two flags say that bold or italic was asked for
// but the file found does not have it, so GlyphFor has to alter the outline.
struct ResolvedFont {
    FT_Face face = nullptr;
    bool emboldenSynthetic = false;
    bool slantSynthetic = false;
};

// The face is compared by address, which works because faces stay open once opened. `synth` keeps
// altered and plain renderings of the same glyph apart: 1 for emboldened, 2 for slanted, 3 for
// both.
struct GlyphKey {
    FT_Face face;
    int size;
    FT_UInt index;
    int synth;
    bool operator==(const GlyphKey&) const = default;
};

// Mixes the same four fields that the equality compares, so equal keys hash alike; a field added
// to the key belongs in both.
struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::size_t h = std::hash<const void*>()(k.face);
        h = h * 31 + std::size_t(k.size);
        h = h * 31 + k.index;
        return h * 31 + std::size_t(k.synth);
    }
};

class FontLibrary {
public:
    static FontLibrary& Get() {
        static FontLibrary library; // lives until exit with its faces
        return library;
    }

    bool Ready() const { return ft_ != nullptr; }

    // Only bold and italic choose a file; underline, condense and extend are applied while
    // measuring and drawing, so they are masked out of the key. Failures are stored too, so
    // fontconfig is asked once for a number and style. The pointer returned stays good because map
    // entries do not move and none is erased.
    const ResolvedFont* Resolve(SInt16 number, Style face) {
        const int styleKey = face & (bold | italic);
        auto key = std::make_pair(int(number), styleKey);
        if (auto it = resolved_.find(key); it != resolved_.end())
            return it->second.face != nullptr ? &it->second : nullptr;
        ResolvedFont font = Match(number, (face & bold) != 0, (face & italic) != 0);
        auto& stored = resolved_[key] = font;
        return stored.face != nullptr ? &stored : nullptr;
    }

    // Sets the face's size; false when the font cannot be had at it.
    bool SetSize(FT_Face face, int size) {
        // A face carries one size at a time and may serve several font numbers, so the size last
        // set is remembered per face. Size changes must go through here, or this record would no
        // longer match the face.
        auto it = sizes_.find(face);
        if (it != sizes_.end() && it->second == size)
            return true;
        // A width of 0 tells FreeType to use the height for both.
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0)
            return false;
        sizes_[face] = size;
        return true;
    }

    // A character the port's font lacks is drawn in an installed font that has it, when there is one.
    const Glyph* GlyphFor(const ResolvedFont& portFont, int size, char32_t character) {
        // A copy, so that switching to a fallback below leaves the entry in `resolved_` as it was.
        ResolvedFont font = portFont;
        FT_UInt index = FT_Get_Char_Index(font.face, character);
        // Index 0 is the font's missing-glyph shape. Control characters are not searched for
        // elsewhere and keep that index.
        if (index == 0 && character >= 0x20)
            if (FT_Face fallback = FallbackFor(character); fallback != nullptr) {
                // The fallback is used without synthetic bold or slant, whatever the port's style.
                font = ResolvedFont{fallback, false, false};
                index = FT_Get_Char_Index(fallback, character);
            }
        const int synth = (font.emboldenSynthetic ? 1 : 0) | (font.slantSynthetic ? 2 : 0);
        // Keyed by glyph index and not by character, so all characters that a face lacks share its
        // one missing-glyph entry.
        GlyphKey key{font.face, size, index, synth};
        if (auto it = glyphs_.find(key); it != glyphs_.end())
            return &it->second;
        // Clearing invalidates the glyph pointers given out before, so a caller must finish with
        // one glyph before asking for the next, as the measuring and drawing loops do. Mere growth
        // of the table does not move entries.
        if (glyphs_.size() >= kMaxCachedGlyphs)
            glyphs_.clear();
        Glyph g;
        // On failure the zeroed glyph is still stored below, so the load is not tried again while
        // the entry lasts.
        if (SetSize(font.face, size) && FT_Load_Glyph(font.face, index, FT_LOAD_DEFAULT) == 0) {
            FT_GlyphSlot slot = font.face->glyph;
            // Both alterations work on the outline and so must come before rendering; emboldening
            // also widens the advance, which is why that is read after them.
            if (font.slantSynthetic)
                FT_GlyphSlot_Oblique(slot);
            if (font.emboldenSynthetic)
                FT_GlyphSlot_Embolden(slot);
            // Advances are in 64ths of a pixel; adding 32 rounds to the nearest whole one: 480
            // (7.5 pixels) gives 512 >> 6 = 8. It is taken before rendering, so a glyph whose
            // rendering fails still moves the pen.
            g.advance = int((slot->advance.x + 32) >> 6);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = int(bm.width);
                g.height = int(bm.rows);
                g.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
                for (int y = 0; y < g.height; ++y) {
                    // The pitch is the distance in bytes between rows and can be more than the
                    // width, so rows are stepped by it and packed tightly into `coverage`.
                    const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
                    for (int x = 0; x < g.width; ++x) {
                        // A font may supply an embedded one-bit bitmap instead of an outline. Its
                        // pixels are packed eight to a byte, leftmost in the highest bit: x = 10
                        // reads byte 1, shifted right by 5. They become 0 or 255 so that drawing
                        // sees one format.
                        UInt8 v =
                            bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
                        g.coverage[std::size_t(y * g.width + x)] = v;
                    }
                }
            }
        }
        return &(glyphs_[key] = std::move(g));
    }

    // Case is ignored, and the classic table goes before installed families of the same name.
    // applFont is passed over because it shares the name Geneva and stands earlier in the table;
    // without that, "Geneva" would give applFont. An unknown name gives systemFont.
    SInt16 NumberForName(const std::string& name) {
        const std::string lower = Lower(name);
        for (const ClassicFont& f : kClassicFonts)
            if (f.number != applFont && Lower(f.name) == lower)
                return f.number;
        ListFamilies();
        for (const auto& [family, number] : families_)
            if (Lower(family) == lower)
                return number;
        return systemFont;
    }

    // Empty for a number that belongs to no font. The trip from number to name and back is not
    // exact: applFont gives "Geneva", which NumberForName turns into kFontIDGeneva.
    std::string NameForNumber(SInt16 number) {
        if (const ClassicFont* f = ClassicByNumber(number))
            return f->name;
        ListFamilies();
        for (const auto& [family, n] : families_)
            if (n == number)
                return family;
        return {};
    }

private:
    // If either library fails to start, `ft_` is null; Match then finds no face, and text measures
    // 0 and draws nothing.
    FontLibrary() {
        if (FcInit() && FT_Init_FreeType(&ft_) != 0)
            ft_ = nullptr;
    }

    // Builds a fontconfig pattern with the wanted families in order of preference, takes the
    // closest font, then compares what was found with what was wanted to decide on synthetic
    // styles.
    ResolvedFont Match(SInt16 number, bool wantBold, bool wantItalic) {
        ResolvedFont font;
        if (ft_ == nullptr)
            return font;
        FcPattern* pattern = FcPatternCreate();
        if (const ClassicFont* f = ClassicByNumber(number)) {
            for (const char* family : f->families)
                if (family != nullptr)
                    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        } else {
            // Not a classic number, so it is looked up among the installed families; an unknown
            // one falls back to DejaVu Sans.
            std::string name = NameForNumber(number);
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(name.empty() ? "DejaVu Sans" : name.c_str()));
        }
        // Added after the named families, so it counts only when none of them is installed.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddInteger(pattern, FC_WEIGHT, wantBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, wantItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // fontconfig needs both substitutions done before the match: first the configured rules,
        // then defaults for whatever is still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr)
            return font;
        FcChar8* file = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        // The file name belongs to `match`, so the face must be opened before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            font.face = Face(reinterpret_cast<const char*>(file), index);
            // The match is only the nearest font, so its weight and slant are read back. A
            // demibold file counts as bold enough, and an oblique one as italic; neither is
            // altered further.
            font.emboldenSynthetic = wantBold && weight < FC_WEIGHT_DEMIBOLD;
            font.slantSynthetic = wantItalic && slant == FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
        return font;
    }

    // Finds an installed face that has the character, or null. Null is remembered as well, so a
    // character that no font has costs one search and not one per drawing.
    FT_Face FallbackFor(char32_t character) {
        if (auto it = fallbacks_.find(character); it != fallbacks_.end())
            return it->second;
        FT_Face face = nullptr;
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, FcChar32(character));
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result); match != nullptr) {
            FcChar8* file = nullptr;
            int index = 0;
            FcCharSet* has = nullptr;
            // fontconfig answers with its nearest font even when that lacks the character, so the
            // character set of the match is checked before the face is accepted.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetHasChar(has, FcChar32(character))) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                face = Face(reinterpret_cast<const char*>(file), index);
            }
            FcPatternDestroy(match);
        }
        FcCharSetDestroy(set);
        FcPatternDestroy(pattern);
        fallbacks_[character] = face;
        return face;
    }

    // Opens a file's face once; the index is part of the key because one file can hold several
    // faces. Fonts that lead to the same file share the FT_Face, and with it the cached glyphs and
    // the recorded size. Faces are not closed, since the other tables hold bare pointers to them.
    // A file that fails to open is kept as null.
    FT_Face Face(const std::string& file, int index) {
        const std::string key = file + "#" + std::to_string(index);
        if (auto it = faces_.find(key); it != faces_.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(ft_, file.c_str(), index, &face) != 0)
            face = nullptr;
        faces_[key] = face;
        return face;
    }

    // Numbers for the installed families: a hash of the name, so that the same fonts give the same numbers on
    // every run, moved on past numbers already given.
    void ListFamilies() {
        if (familiesListed_)
            return;
        familiesListed_ = true;
        FcPattern* all = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(nullptr, all, os);
        // The map drops duplicates and sorts the names, so collisions below are settled in the
        // same order on each run.
        std::map<std::string, bool> names;
        if (set != nullptr) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* family = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                    names[reinterpret_cast<const char*>(family)] = true;
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(os);
        FcPatternDestroy(all);
        std::vector<bool> taken(kFamilyNumberRange, false);
        for (const auto& [name, unused] : names) {
            UInt32 h = 2166136261u;
            // Names are hashed in lower case, so the case of a name does not affect where its
            // search for a slot starts.
            for (unsigned char c : Lower(name))
                h = (h ^ c) * 16777619u;
            int slot = int(h % kFamilyNumberRange);
            // Steps to the next free slot, wrapping at the end: if 30999 is taken, slot 0 is
            // tried, which is number 1024. The loop relies on there being fewer families than
            // slots. Installing a family can shift the number of another that collides with it.
            while (taken[std::size_t(slot)])
                slot = (slot + 1) % kFamilyNumberRange;
            taken[std::size_t(slot)] = true;
            families_.emplace_back(name, SInt16(kFirstFamilyNumber + slot));
        }
    }

    FT_Library ft_ = nullptr;
    std::map<std::pair<int, int>, ResolvedFont> resolved_;
    std::map<std::string, FT_Face> faces_;
    std::map<FT_Face, int> sizes_;
    std::unordered_map<char32_t, FT_Face> fallbacks_;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
    std::vector<std::pair<std::string, SInt16>> families_;
    bool familiesListed_ = false;
};

// What a port's text settings come to at the moment of a call. `font` is null when no face was
// found, which users of this must check.
struct PortTextStyle {
    const ResolvedFont* font = nullptr;
    int size = 12;
    Style face = normal;
};

// Without a port this is plain system font at 12, so measuring still works. A size of zero or less
// also means 12.
PortTextStyle StyleOf(const OpaqueGrafPtr* port) {
    PortTextStyle style;
    const SInt16 number = port != nullptr ? port->txFont : SInt16(systemFont);
    style.face = port != nullptr ? port->txFace : Style(normal);
    style.size = port != nullptr && port->txSize > 0 ? port->txSize : 12;
    style.font = FontLibrary::Get().Resolve(number, style.face);
    return style;
}

// Condense and extend change only the spacing, by one pixel a character, and cancel out when both
// are set. Measuring and drawing both go through here, which keeps the measured width equal to the
// distance the pen moves.
int Advance(const PortTextStyle& style, const Glyph& g) {
    int a = g.advance;
    if ((style.face & condense) != 0)
        a -= 1;
    if ((style.face & extend) != 0)
        a += 1;
    return a;
}

// The characters of a text as the glyphs are looked up: Mac OS Roman bytes, or Unicode scalar values.
std::u32string Characters(const unsigned char* macRoman, int count) {
    std::u32string characters;
    for (int i = 0; i < count; ++i)
        characters.push_back(MacRomanToUnicode(macRoman[i]));
    return characters;
}

int MeasureText(const PortTextStyle& style, std::u32string_view text) {
    if (style.font == nullptr)
        return 0;
    int width = 0;
    for (char32_t c : text)
        width += Advance(style, *FontLibrary::Get().GlyphFor(*style.font, style.size, c));
    return width;
}

int MeasureText(const PortTextStyle& style, const unsigned char* text, int count) {
    return count <= 0 ? 0 : MeasureText(style, Characters(text, count));
}

// The size must be set first, as the metrics of a face are those of its last size. Ascent and
// descent are rounded up from 64ths of a pixel: an ascender of 713 gives 12, a descender of -151
// gives 3. A height of 894 rounds to 14, less than 12 + 3, so the leading is held at 0. All fields
// are 0 when there is no usable font.
FontInfo MetricsOf(const PortTextStyle& style) {
    FontInfo info{0, 0, 0, 0};
    if (style.font == nullptr || !FontLibrary::Get().SetSize(style.font->face, style.size))
        return info;
    const FT_Size_Metrics& m = style.font->face->size->metrics;
    info.ascent = SInt16((m.ascender + 63) >> 6);
    info.descent = SInt16((-m.descender + 63) >> 6);
    info.widMax = SInt16((m.max_advance + 63) >> 6);
    info.leading = SInt16(std::max<long>(0, ((m.height + 32) >> 6) - info.ascent - info.descent));
    return info;
}

// Blends `color` over `d` by a coverage of 0 to 255, treating `color` as opaque; adding 127 rounds
// the division. Black over white at coverage 128 gives (255 * 127 + 127) / 255 = 127.
inline UInt32 Over(UInt32 color, UInt32 d, UInt32 cov) {
    auto mix = [cov](UInt32 a, UInt32 b) { return (a * cov + b * (255 - cov) + 127) / 255; };
    return ARGBPixel(UInt8(mix(255, PixelAlpha(d))), UInt8(mix(PixelRed(color), PixelRed(d))),
                     UInt8(mix(PixelGreen(color), PixelGreen(d))), UInt8(mix(PixelBlue(color), PixelBlue(d))));
}

// Draws one line of text from the pen, whose vertical position is the baseline. Takes three passes
// over the area: background for srcCopy, then the glyphs, then the underline.
void DrawTextRun(std::u32string_view text) {
    OpaqueGrafPtr* port = gPort;
    if (port == nullptr || text.empty())
        return;
    const PortTextStyle style = StyleOf(port);
    const int width = MeasureText(style, text);
    const Point start = port->pnLoc;
    // The pen moves before the target is looked up, so text that cannot be drawn for lack of a
    // target still advances it.
    port->pnLoc.h = SInt16(start.h + width);
    Target t;
    if (style.font == nullptr || !CurrentTarget(t, true))
        return;
    const FontInfo info = MetricsOf(style);
    const Rect cell{SInt16(start.v - info.ascent), start.h, SInt16(start.v + info.descent), SInt16(start.h + width)};
    // Only srcCopy replaces what lies behind the text; this has to come before the glyphs, which
    // are blended onto it.
    if (port->txMode == srcCopy)
        PaintArea(t, cell, ErasePaint(*port));
    const UInt32 color = ColorPixel(port->txMode == srcBic ? port->bgColor : port->fgColor);
    const Surface& s = t.surface;
    // Starts as the cell and grows with each inked glyph, since slanted or overhanging shapes can
    // reach outside the cell and must be reported as drawn too.
    Rect drawn = cell;
    int x = start.h;
    for (char32_t c : text) {
        const Glyph& g = *FontLibrary::Get().GlyphFor(*style.font, style.size, c);
        const int gx = x + g.left;
        // `top` counts upwards from the baseline: with the baseline at 100 and a top of 9, the
        // first row is 91.
        const int gy = start.v - g.top;
        if (g.width > 0 && g.height > 0) {
            Rect box{SInt16(gy), SInt16(gx), SInt16(gy + g.height), SInt16(gx + g.width)};
            UnionRect(&drawn, &box, &drawn);
            for (int row = 0; row < g.height; ++row) {
                const int y = gy + row;
                if (y < s.bounds.top || y >= s.bounds.bottom)
                    continue;
                // Columns are cut to the surface, but coverage is still indexed from the glyph's
                // own left edge: with gx = -3 and a surface starting at 0, the first pixel uses
                // cov[3].
                const int x0 = std::max(gx, int(s.bounds.left));
                const int x1 = std::min(gx + g.width, int(s.bounds.right));
                const UInt8* cov = g.coverage.data() + std::size_t(row) * std::size_t(g.width);
                ClipSpan(t.clip, y, x0, x1, [&](int yy, int a, int b) {
                    UInt32* p = s.At(a, yy);
                    for (int px = a; px < b; ++px, ++p) {
                        const UInt32 c = cov[px - gx];
                        // Full coverage is stored without blending and zero coverage leaves the
                        // pixel alone; only the edges pay for the mix.
                        if (c == 255)
                            *p = color;
                        else if (c != 0)
                            *p = Over(color, *p, c);
                    }
                });
            }
        }
        x += Advance(style, g);
    }
    if ((style.face & underline) != 0) {
        Pattern black;
        GetQDGlobalsBlack(&black);
        // One pixel high: with the baseline at 100 it fills row 101 alone. The text color is
        // passed for both colors, so the line is solid whatever the pattern.
        PaintArea(t, Rect{SInt16(start.v + 1), start.h, SInt16(start.v + 2), SInt16(start.h + width)},
                  Paint{black, patCopy, color, color});
    }
    Rect noted;
    // Only the part that lies on the surface is reported, and nothing when the text fell wholly
    // outside it.
    if (SectRect(&drawn, &s.bounds, &noted))
        NoteDrawn(t, noted);
}

void DrawTextRun(const unsigned char* text, int count) {
    if (count > 0)
        DrawTextRun(Characters(text, count));
}

} // namespace
} // namespace qd

using namespace qd;

// GCC says it builds with AddressSanitizer by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QD_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(QD_ADDRESS_SANITIZER)
// fontconfig 2.14 loses a few hundred bytes while it parses its configuration files, once per process; the
// leak checker of the sanitizer builds is told so, so that it still reports every leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    // The sanitizer's runtime finds this function by its fixed name, so the name and the C linkage
    // must stay as they are.
    return "leak:libfontconfig.so\n";
}
#endif

// Only records the number; the font is looked up when text is measured or drawn, so an unknown
// number is accepted here and falls back then.
void TextFont(SInt16 font) {
    if (gPort != nullptr)
        gPort->txFont = font;
}

// Stored as given: after a size of 0 GetPortTextSize answers 0, while text is drawn and measured
// at 12.
void TextSize(SInt16 size) {
    if (gPort != nullptr)
        gPort->txSize = size;
}

void TextFace(StyleParameter face) {
    if (gPort != nullptr)
        gPort->txFace = Style(face);
}

void TextMode(SInt16 mode) {
    if (gPort != nullptr)
        gPort->txMode = mode;
}

SInt16 GetPortTextFont(CGrafPtr port) {
    return port != nullptr ? port->txFont : SInt16(systemFont);
}
SInt16 GetPortTextSize(CGrafPtr port) {
    return port != nullptr ? port->txSize : 0;
}
Style GetPortTextFace(CGrafPtr port) {
    return port != nullptr ? port->txFace : Style(normal);
}
SInt16 GetPortTextMode(CGrafPtr port) {
    return port != nullptr ? port->txMode : SInt16(srcOr);
}

// The first byte of a Pascal string is its length, so the characters start at s + 1.
void DrawString(ConstStr255Param s) {
    if (s != nullptr)
        DrawTextRun(s + 1, s[0]);
}

// The offset is in bytes, one to a Mac Roman character. A byteCount of zero or less draws nothing
// and leaves the pen where it is.
void DrawText(const void* textBuf, SInt16 firstByte, SInt16 byteCount) {
    if (textBuf != nullptr && firstByte >= 0)
        DrawTextRun(static_cast<const unsigned char*>(textBuf) + firstByte, byteCount);
}

// Only the low byte of `ch` is used.
void DrawChar(SInt16 ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    DrawTextRun(&c, 1);
}

SInt16 StringWidth(ConstStr255Param s) {
    return s == nullptr ? 0 : SInt16(MeasureText(StyleOf(gPort), s + 1, s[0]));
}

SInt16 TextWidth(const void* textBuf, SInt16 firstByte, SInt16 byteCount) {
    if (textBuf == nullptr || firstByte < 0)
        return 0;
    return SInt16(MeasureText(StyleOf(gPort), static_cast<const unsigned char*>(textBuf) + firstByte, byteCount));
}

// Skips the Mac Roman step, so it can draw characters that the byte-based calls cannot express.
void DrawUTF8Text(std::string_view utf8) {
    DrawTextRun(UTF8ToUTF32(utf8));
}

SInt16 UTF8TextWidth(std::string_view utf8) {
    return SInt16(MeasureText(StyleOf(gPort), UTF8ToUTF32(utf8)));
}

// As there is no kerning, adding up these widths gives the width of a whole run; the text box code
// relies on that.
SInt16 CharWidth(SInt16 ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return SInt16(MeasureText(StyleOf(gPort), &c, 1));
}

void GetFontInfo(FontInfo* info) {
    if (info != nullptr)
        *info = MetricsOf(StyleOf(gPort));
}

// The name is turned into UTF-8 to be compared with the names fontconfig gives. A null or unknown
// name answers systemFont, so that result alone does not show that the name was found.
void GetFNum(ConstStr255Param name, SInt16* familyID) {
    if (familyID == nullptr)
        return;
    *familyID =
        name == nullptr ? SInt16(systemFont) : FontLibrary::Get().NumberForName(MacRomanToUTF8(PascalToString(name)));
}

void GetFontName(SInt16 familyID, StringPtr name) {
    if (name == nullptr)
        return;
    // An unknown number has an empty name, which is passed on as an empty string.
    StringToPascal(UTF8ToMacRoman(FontLibrary::Get().NameForNumber(familyID)), name);
}
