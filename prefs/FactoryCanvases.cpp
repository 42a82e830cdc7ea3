/*
 * Fills a printer kind's canvas slots from built-in lists whose entries give a slot, a display
 * name, a template and a print mode. doPrinterFactoryCanvasSettings finds the kind's canvas array,
 * writes the resolution over all slots and hands a list to applyList, which passes each entry to
 * applyEntry. Slots that a list does not mention keep what they held, so some kinds run
 * initializePrinterCanvases first to give them fresh names and values. The named lists are built
 * on first use and then shared read-only; the canvases are changed in place.
 */
#include "prefs/FactoryCanvases.h"

#include "foundation/StationFolders.h"
#include "platform/carbon/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Decides what applyEntry touches: kTemplate rewrites the template link, kNoTemplate leaves the
// link as it was, and kSeparator writes a "-" line and ignores the entry's mode, minimum and
// enabled flag.
enum class EntryKind { kTemplate, kNoTemplate, kSeparator };

// One slot of a factory list. The short brace form {slot, name, templateName, count} relies on
// this field order and on the defaults: selected images, no repeat, page 0, minimum untouched,
// enabled, with a template.
struct FactoryEntry {
    SInt16 slot;
    std::string name;
    std::string templateName; // empty: the display name
    SInt16 count;             // stored in the tone field; prints as normal tone
    SInt16 mode = kPrintSelected;
    SInt16 repeat = 0;
    SInt16 page = 0;
    SInt16 minimum = -1; // -1: left as it was
    bool enabled = true;
    EntryKind kind = EntryKind::kTemplate;
};

using FactoryList = std::vector<FactoryEntry>;

// A separator has no template unless a name is passed; list H passes "Blank", which makes
// applyEntry link that template before it writes the dash.
FactoryEntry separator(SInt16 slot, std::string templateName = {}) {
    FactoryEntry e{slot, "-", std::move(templateName), 1};
    e.kind = EntryKind::kSeparator;
    return e;
}

// For layouts that print other than the selected images. Repeat defaults to 1 here, against 0 in a
// plain brace entry, so lists that want no repeat pass 0 explicitly.
FactoryEntry marked(SInt16 slot, std::string name, std::string templateName, SInt16 count, SInt16 mode = kPrintMarked,
                    SInt16 repeat = 1, SInt16 page = 0) {
    FactoryEntry e{slot, std::move(name), std::move(templateName), count};
    e.mode = mode;
    e.repeat = repeat;
    e.page = page;
    return e;
}

// Builds an entry without a template: applyEntry sets its mode, repeat and page directly. A
// disabled entry still gets its name and count, but its canvas is marked as not in use.
FactoryEntry plain(SInt16 slot, std::string name, SInt16 count, bool enabled = true) {
    FactoryEntry e{slot, std::move(name), {}, count};
    e.kind = EntryKind::kNoTemplate;
    e.enabled = enabled;
    return e;
}

// Replaces the first occurrence only; a text without the pattern comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Entries can share a template and still differ: slots 2 and 3 both link "2-5 x7 [Prt] template",
// but slot 3 prints marked images with repeat on and stores 3 instead of 2. The count is therefore
// not simply the number of pictures on the sheet.
const FactoryList& listA() {
    static const FactoryList list = {
        {1, "1-8x10 [Portrait]", "1-8 x10 [Prt] template", 1},
        {2, "2-5x7 [Portrait]", "2-5 x7 [Prt] template", 2},
        marked(3, "2-5x7 [2 different][Portrait]", "2-5 x7 [Prt] template", 3),
        {4, "1-5x7 + 4 wallets [Portrait]", "1-5 x 7 & 4 W [Prt] Template", 20},
        {5, "8 wallets [Portrait]", "8-wallets [Prt] template", 8},
        {6, "4Up Same [Portrait]", "4-4 x 5 [Prt] template", 4},
        marked(7, "4Up Unique All [Portrait]", "4-4 x 5 [Prt] template", 5),
        marked(8, "4Up ProofSheet [Portrait]", "4Up-Proof [Prt] template", 5),
        separator(9),
        {10, "1-8x10 [Landscape]", "1-8 x10 [LS] template", 1},
        {11, "2-5x7 [Landscape]", "2-5 x7 [LS] template", 2},
        marked(12, "2-5x7 [2 different][Landscape]", "2-5 x7 [LS] template", 3),
        {13, "1-5x7 + 4 wallets [Landscape]", "1-5 x 7 & 4 W [LS] Template", 20},
        {14, "8 wallets [Landscape]", "8-wallets [LS] template", 8},
        {15, "4Up Same [Landscape]", "4-4 x 5 [LS] template", 4},
        marked(16, "4Up Unique All [Landscape]", "4-4 x 5 [LS] template", 5),
        marked(17, "4Up ProofSheet [Landscape]", "4Up-Proof [LS] template", 5),
        marked(18, "Contact Sheet [Portrait]", "8 x10 [20up] template", 19, kPrintAll, 1, 1),
        marked(19, "6Up ProofSheet [Portrait]", "6Up-Proof [Prt] template", 7),
        marked(20, "8Up ProofSheet [Portrait]", "8Up-Proof [Prt] template", 9),
        {21, "1- 8x10 Prt [ Graphic]", "1 - 8 x 10  Border Template", 1},
    };
    return list;
}

const FactoryList& listB() {
    static const FactoryList list = [] {
        FactoryList portrait = {
            {1, "1-8x10 [Portrait]", "1-8 x10 [Prt] template", 1},
            {2, "2-5x7 [Portrait]", "2-5 x7 [Prt] template", 2},
            {3, "1-5x7 + 4 wallets [Portrait]", "1-5 x 7 & 4 W [Prt] Template", 20},
            {4, "8 wallets [Portrait]", "8-wallets [Prt] template", 8},
            {5, "1-8.5x12 [Portrait]", "1-8.5 x12 [Prt] template", 1},
            marked(6, "2-5x7 [2 different][Portrait]", "2-5 x7 [Prt] template", 3),
            {7, "4Up Same [Portrait]", "4-4 x 5 [Prt] template", 4},
            marked(8, "4Up Different [Portrait]", "4-4 x 5 [Prt] template", 5),
        };
        FactoryList list = portrait;
        list.push_back(separator(9));
        // Derives the landscape half from the portrait one, so a portrait change carries over.
        // Slots move up by 9, past the separator: slot 1 becomes 10 and slot 8 becomes 17. The
        // display name and the template name use different tags, hence two replacements; each
        // entry is a copy, so the portrait half stays intact.
        for (FactoryEntry e : portrait) {
            e.slot = SInt16(e.slot + 9);
            e.name = replaced(e.name, "[Portrait]", "[Landscape]");
            e.templateName = replaced(e.templateName, "[Prt]", "[LS]");
            list.push_back(e);
        }
        return list;
    }();
    return list;
}

const FactoryList& listC() {
    static const FactoryList list = [] {
        FactoryList list;
        for (const char* side : {"[LS]", "[Prt]"}) {
            // The list is empty only in the first pass, so the landscape entries take slots 1 to 4
            // and the portrait ones 6 to 9, with the separator in slot 5 between them.
            SInt16 first = list.empty() ? 1 : 6;
            std::string s = side;
            list.push_back({first, "1 - 5 x 7  " + s + " DR100", {}, 1});
            list.push_back({SInt16(first + 1), "2 - 3.5 x 5 " + s + " DR100", {}, 1});
            // The marked entry shares the template of the one before it, so its template name is
            // given without the " Marked" ending of the display name. It is also the one entry
            // here that sets a minimum of marked images.
            FactoryEntry m = marked(SInt16(first + 2), "2 - 3.5 x 5 " + s + " DR100 Marked",
                                    "2 - 3.5 x 5 " + s + " DR100", 1, kPrintMarked, 0);
            m.minimum = 1;
            list.push_back(m);
            list.push_back({SInt16(first + 3), "4 - Wallets " + s + " DR100", {}, 1});
            if (first == 1)
                list.push_back(separator(5));
        }
        return list;
    }();
    return list;
}

// Slots 7 and 8 reuse the templates of slots 3 and 6 for two different pictures: only the mode,
// repeat and count differ.
const FactoryList& listD() {
    static const FactoryList list = {
        {1, "1-Full Size [Portrait]", "5 x 6.8 [1up] Prt Template", 1},
        {2, "4 Wallets [Portrait]", "5x6.8 [4up] Prt template", 4},
        {3, "2-3x5 [Portrait]", "5x6.8 [2up] Prt template", 2},
        {4, "1-Full Size [Landscape]", "5 x 6.8 [1up] LS Template", 1},
        {5, "4 Wallets [Landscape]", "5 x 6.8 [4up] LS template", 4},
        {6, "2-3x5 [Landscape]", "5 x 6.8 [2up] LS template", 2},
        marked(7, "2-3x5 [2 different][Portrait]", "5x6.8 [2up] Prt template", 3),
        marked(8, "2-3x5 [2 different][Landscape]", "5 x 6.8 [2up] LS template", 3),
        marked(9, "20Up [Landscape]", "5 x 6.8 [20 up Contact sheet]", 19, kPrintAll, 1, 0),
    };
    return list;
}

const FactoryList& listE() {
    static const FactoryList list = [] {
        // The template name stays empty, so the display name also serves as the template name and
        // must match the template file's name exactly. Prints all images, with repeat off and a
        // minimum of 1.
        auto diff = [](SInt16 slot, const char* name) {
            FactoryEntry e = marked(slot, name, {}, 1, kPrintAll, 0);
            e.minimum = 1;
            return e;
        };
        return FactoryList{
            {1, "1 - 5 x 7 [LS] D50", {}, 1},
            {2, "2 - 3.5  x 5 [LS] D50", {}, 1},
            diff(3, "2-3.5x5 diff [Landscape]"),
            {4, "4 - Wallets [LS] D50", {}, 1},
            separator(5),
            {6, "1 - 5 x 7 [Prt] D50", {}, 1},
            {7, "2 - 3.5 x 5 [Prt] D50", {}, 1},
            diff(8, "2-3.5x5 diff [Portrait]"),
            {9, "4 - Wallets [Prt] D50", {}, 1},
        };
    }();
    return list;
}

// Slots follow the order of the entries from 1, so inserting an entry moves all later ones down a
// slot. The template name is left empty, which makes each display name the template name as well.
FactoryList numbered(std::initializer_list<std::pair<const char*, SInt16>> entries) {
    FactoryList list;
    SInt16 slot = 1;
    for (auto [name, count] : entries)
        list.push_back({slot++, name, {}, count});
    return list;
}

const FactoryList& listF() {
    static const FactoryList list = numbered({{"[9500] 1-4x6", 1},
                                              {"[9500] 1-5x7", 1},
                                              {"[9500] 2-3.5x5", 2},
                                              {"[9500] 2-3x4", 2},
                                              {"[9500] 4-2.5x3.5", 4},
                                              {"[9500] 4-2x3", 4}});
    return list;
}

const FactoryList& listG() {
    static const FactoryList list = numbered({{"[6800] 1-4x6", 1},
                                              {"[6800] 1-5x7", 1},
                                              {"[6800] 1-6x8", 1},
                                              {"[6800] 2-3x4", 2},
                                              {"[6800] 2-4x6", 2},
                                              {"[6800] 2-4x6 (cut)", 2},
                                              {"[6800] 4-2x3", 4},
                                              {"[6800] 4-3x4", 4},
                                              {"[6800] 4-3x4 (cut)", 4}});
    return list;
}

const FactoryList& listH() {
    static const FactoryList list = [] {
        FactoryList list;
        SInt16 slot = 1;
        for (const char* name : {"1-8x10", "2-5x7", "1-5x7 & 4-Wallets", "8-2.5x3.5", "4-4x5", "", "1-10x8", "2-7x5",
                                 "1-7x5 & 4 Wallets", "8-3.5x2.5", "4-5x4"}) {
            // The empty string marks the gap between the two orientations: it becomes the
            // separator in slot 6, linked to "Blank". Every other name gets a prefix for its
            // template, so "2-5x7" links "[S_D75] 2-5x7".
            if (*name == 0)
                list.push_back(separator(slot++, "Blank"));
            else
                list.push_back({slot++, name, std::string("[S_D75] ") + name, 1});
        }
        return list;
    }();
    return list;
}

FactoryList plainList(std::initializer_list<std::pair<const char*, SInt16>> entries, SInt16 disabledSlot,
                      SInt16 first = 1) {
    FactoryList list;
    SInt16 slot = first;
    for (auto [name, count] : entries) {
        list.push_back(plain(slot, name, count, slot != disabledSlot));
        ++slot;
    }
    return list;
}

const FactoryList& listI() {
    static const FactoryList list =
        plainList({{"1-Full Size", 1}, {"2-up", 2}, {"4-up", 4}, {"16-up", 16}, {"Mug", 1}}, 2);
    return list;
}

// The stereo entry takes slot 1, so the five shared layouts run from slot 2 to 6 and the
// lenticular ones follow at 7 and 8.
const FactoryList& listL() {
    static const FactoryList list = [] {
        FactoryList list = {plain(1, "Stereo Images [Landscape]", 24)};
        for (FactoryEntry e :
             plainList({{"1-Full Size", 1}, {"2-up", 2}, {"4-up", 4}, {"16-up", 16}, {"Mug", 1}}, 3, 2))
            list.push_back(e);
        list.push_back(plain(7, "Lenticular Print [Landscape]", 25));
        list.push_back(plain(8, "Lenticular Print [Portrait]", 25));
        return list;
    }();
    return list;
}

const FactoryList& listM() {
    static const FactoryList list = [] {
        FactoryList list;
        SInt16 slot = 1;
        for (const char* side : {"[Landscape]", "[Portrait]"})
            for (auto [name, count] :
                 std::initializer_list<std::pair<const char*, SInt16>>{{"1-Full Size ", 1},
                                                                       {"2-up ", 2},
                                                                       {"4-up ", 4},
                                                                       {"16-up ", 16},
                                                                       {"Mug ", 1},
                                                                       {"4-Up [2-Different] ", 5}}) {
                // The count doubles as the switch: only "2-up" has count 2, so slots 2 and 8 end
                // up disabled. Another layout given the count 2 would be disabled too.
                list.push_back(plain(slot, std::string(name) + side, count, count != 2));
                ++slot;
            }
        return list;
    }();
    return list;
}

// Uses the full-size templates of list D under 5x7 display names.
const FactoryList& listJ() {
    static const FactoryList list = {
        {1, "5x7 [Portrait]", "5 x 6.8 [1up] Prt Template", 1},
        {2, "5x7 [Landscape]", "5 x 6.8 [1up] LS Template", 1},
    };
    return list;
}

void setPascalText(StringPtr field, const std::string& text, size_t capacity) {
    StringToPascal(text, field, capacity);
}

// Writes one entry into its canvas. Resolution, mirror and colour are not touched here, so the
// callers set them separately.
void applyEntry(tNewCanvasSizesVersion14& canvas, const FactoryEntry& e) {
    if (e.kind == EntryKind::kSeparator) {
        // Without a template name the canvas keeps its earlier link, mode, repeat and page. With
        // one, the link is made first because it also overwrites the canvas name, which the dash
        // below must replace.
        if (!e.templateName.empty()) {
            Str255 name;
            StringToPascal(e.templateName, name, 31);
            FillInTemplateLinks(&canvas, name, kPrintSelected, 0, 0);
        }
        canvas.inUse = 1;
        setPascalText(canvas.name, "-", 31);
        canvas.tone = 1;
        return;
    }
    if (e.kind == EntryKind::kTemplate) {
        Str255 name;
        // An empty template name means that the display name is also the file name, as in "[9500]
        // 1-4x6".
        StringToPascal(e.templateName.empty() ? e.name : e.templateName, name, 31);
        FillInTemplateLinks(&canvas, name, e.mode, e.repeat, e.page);
    } else {
        canvas.printMode = e.mode;
        canvas.repeat = e.repeat ? 1 : 0;
        canvas.page = e.page;
    }
    // Must come after the link: FillInTemplateLinks names the canvas after the template, and slot
    // 1 of list A would otherwise show "1-8 x10 [Prt] template" instead of "1-8x10 [Portrait]".
    setPascalText(canvas.name, e.name, 31);
    canvas.inUse = e.enabled ? 1 : 0;
    canvas.tone = e.count;
    // The value -1 means no opinion, so the canvas keeps its minimum; 0 and above are written.
    if (e.minimum >= 0)
        canvas.minimumMarked = e.minimum;
}

// Slots count from 1 and the array from 0, so slot 9 lands in list[8]. Entries outside 1 to
// lastSlot are skipped, which keeps a longer list from writing past the array.
void applyList(tNewCanvasSizesVersion14* list, const FactoryList& entries, SInt16 lastSlot = kCanvasesPerPrinter) {
    for (const FactoryEntry& e : entries)
        if (e.slot >= 1 && e.slot <= lastSlot)
            applyEntry(list[e.slot - 1], e);
}

void setResolution(tNewCanvasSizesVersion14* list, SInt16 resolution) {
    for (int i = 0; i < kCanvasesPerPrinter; ++i)
        list[i].resolution = resolution;
}

// "common N" then the list given.
void commonWith(tNewCanvasSizesVersion14* list, SInt16 resolution, const FactoryList& entries) {
    setupDefaultCommonPrefs(list, resolution);
    applyList(list, entries);
}

void dpiCommonWith(tNewCanvasSizesVersion14* list, SInt16 resolution, const FactoryList& entries) {
    setResolution(list, resolution);
    commonWith(list, resolution, entries);
}

} // namespace

void initializePrinterCanvases(tPrinterType kind) {
    // Kind 0 stands for no printer and is never looked up; a kind without canvases gives null and
    // is left alone.
    tNewCanvasSizesVersion14* list = kind == 0 ? nullptr : getThePrinterCanvas(kind);
    if (list == nullptr)
        return;
    Str255 kindName;
    GetStringFromPrinterType(kind, kindName);
    // The name is a Pascal string: byte 0 is the length and the text starts at byte 1. The slot
    // number is appended from 1, giving endings from " print 1" up.
    std::string prefix(reinterpret_cast<const char*>(kindName + 1), kindName[0]);
    for (int slot = 1; slot <= kCanvasesPerPrinter; ++slot) {
        setPascalText(list[slot - 1].name, prefix + " print " + std::to_string(slot), 31);
        initializeCanvasStruct(&list[slot - 1]);
    }
}

// Names, template links, modes and tones stay as they were, so this can run before a list is
// applied without clearing slots outside it.
void setupDefaultCommonPrefs(tNewCanvasSizesVersion14* list, SInt16 resolution) {
    for (int i = 0; i < kCanvasesPerPrinter; ++i) {
        list[i].resolution = resolution;
        list[i].mirror = 0;
        list[i].color = 1;
    }
}

// Only stores the link; the template file itself is not opened or looked up here. Callers that
// want another display name must write it afterwards.
void FillInTemplateLinks(tNewCanvasSizesVersion14* canvas, ConstStr255Param templateName, SInt16 printMode,
                         SInt16 repeat, SInt16 page) {
    FSSpec templates = StationTemplatesFolder();
    // Both name fields take at most 31 characters after the length byte, so a longer name is cut:
    // 40 characters become 31.
    UInt8 length = std::min<UInt8>(templateName[0], 31);
    // The folder's spec supplies the parent of the template, so its parID has to be the folder's
    // own directory ID.
    canvas->templateFile.vRefNum = templates.vRefNum;
    canvas->templateFile.parID = templates.parID;
    canvas->templateFile.name[0] = length;
    std::memcpy(canvas->templateFile.name + 1, templateName + 1, length);
    canvas->name[0] = length;
    std::memcpy(canvas->name + 1, templateName + 1, length);
    canvas->printMode = printMode;
    canvas->page = page;
    canvas->repeat = repeat ? 1 : 0;
}

void setupDefaultSony8x10CanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution) {
    setResolution(list, resolution);
    applyList(list, listA());
}

// List B fills slots 1 to 17; slots 18 and up get only the resolution, mirror and colour.
void setupDefaultKodakCanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution) {
    setupDefaultCommonPrefs(list, resolution);
    setResolution(list, resolution);
    applyList(list, listB());
}

void setupDefaultPictrographyCanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution) {
    setupDefaultKodakCanvasList(list, resolution);
}

// Leaves slots 12 and up alone apart from their resolution, and does not set mirror or colour.
void setupDefaultSonyUPD75CanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution) {
    setResolution(list, resolution);
    applyList(list, listH(), 11);
}

void setupDefaultSonyUPD8800CanvasList(tNewCanvasSizesVersion14* list, SInt16 resolution) {
    setupDefaultSonyUPD75CanvasList(list, resolution);
}

// The result tells whether the kind has a procedure, not whether a canvas changed. Within a case
// the order matters: fresh values first, then the common ones, then the list, since each step
// overwrites fields of the one before.
bool doPrinterFactoryCanvasSettings(tPrinterType kind) {
    tNewCanvasSizesVersion14* list = kind == 0 ? nullptr : getThePrinterCanvas(kind);
    if (list == nullptr)
        return false;
    auto initialised = [&] { initializePrinterCanvases(kind); };
    switch (kind) {
    case kSonyUPD8800Kind: // common 150; list A at 150
        setupDefaultCommonPrefs(list, 150);
        setupDefaultSony8x10CanvasList(list, 150);
        return true;
    case kSony5500Kind:
        dpiCommonWith(list, 300, listD());
        return true;
    case kSony1500Kind:
        dpiCommonWith(list, 144, listI());
        return true;
    case kFlashKind:
        setupDefaultKodakCanvasList(list, 72);
        return true;
    case kKodakXLS8600Kind:
    case kKodakDS8650Kind:
    case kPrintToFileKind:
    case kCDKind:
        setupDefaultKodakCanvasList(list, 300);
        return true;
    // Sets no mirror or colour, so all slots keep theirs; the same holds for kSonyUPD8800Kind's
    // relative kFujiNC600Kind below.
    case kKodakDS8657Kind:
        setResolution(list, 300);
        applyList(list, listJ());
        return true;
    // List A ends at slot 21. Initialising first gives slots 22 to 40 fresh values and numbered
    // names instead of leftovers from earlier use.
    case kSystemPrinterKind:
        initialised();
        setupDefaultCommonPrefs(list, 150);
        setupDefaultSony8x10CanvasList(list, 150);
        return true;
    case kSonyUPDR150Kind:
    case kSonyUPDR100Kind:
        commonWith(list, 334, listC());
        return true;
    case kSonyUPD8800At300dpiKind:
        setupDefaultCommonPrefs(list, 300);
        setupDefaultSony8x10CanvasList(list, 300);
        return true;
    case kMitsubishi9000Kind:
    case kMitsubishi9550Kind:
        commonWith(list, 346, listF());
        return true;
    case kFujiPictrography3000Kind:
    case kFujiPictrography4000Kind:
        setupDefaultPictrographyCanvasList(list, 200);
        return true;
    // A one-entry list: slot 1 links the template of the same name, and the other 39 slots get
    // only the common values.
    case kShinkoS1245Kind:
        commonWith(list, 300, {{1, "[s1245] 1-8x10", {}, 1}});
        return true;
    case kShinkoS9045Kind:
        commonWith(list, 300,
                   {{1, "[s9045] 1-5x7", {}, 1}, {2, "[s9045] 2-3.5x5", {}, 2}, {3, "[s9045] 4-2.5x3.5", {}, 4}});
        return true;
    case kSonyD50Kind:
        dpiCommonWith(list, 282, listE());
        return true;
    case kFujiNC600Kind:
        setResolution(list, 320);
        applyList(list, {{1, "4.75x7 Landscape", {}, 1}, {2, "4.75x7 Portrait", {}, 1}});
        return true;
    case kFujiPictrography3500Kind:
        initialised();
        setupDefaultPictrographyCanvasList(list, 267);
        return true;
    case kMitsubishi8000Kind:
        commonWith(list, 304, listC());
        return true;
    case kKodak6800Kind:
        commonWith(list, 300, listG());
        return true;
    case kPrintToFileSet1Kind:
    case kPrintToFileSet2Kind:
    case kPrintToFileSet3Kind:
    case kPrintToFileSet4Kind:
    case kKodak9810Kind:
    case kPrintToCDSetKind:
        initialised();
        setupDefaultCommonPrefs(list, 300);
        setupDefaultSony8x10CanvasList(list, 300);
        return true;
    case kKodak8500Kind:
    case kNoritsuNetOrderKind:
    case kMitsubishi3020Kind:
    case kMitsubishi3020DAUKind:
        initialised();
        setupDefaultCommonPrefs(list, 314);
        setupDefaultSony8x10CanvasList(list, 314);
        return true;
    // List H goes over list A, so the order decides the result: slots 1 to 11 come from H and 12
    // to 21 stay from A. Slot 3, for example, changes from marked images with repeat to selected
    // images without it, while slot 12 keeps its two-different landscape layout.
    case kSonyUPD75Kind:
        setupDefaultCommonPrefs(list, 300);
        setupDefaultSony8x10CanvasList(list, 300);
        setupDefaultSonyUPD75CanvasList(list, 300);
        return true;
    case kSonyUPCX1Kind:
        dpiCommonWith(list, 300, {{1, "1-Full Size [Portrait]", "5 x 6.8 [1up] Prt Template", 1}});
        return true;
    case kOlmecOP800Kind:
    case kSonyUPGR700Kind:
        dpiCommonWith(list, 300, {{1, "1-8x10 [Portrait]", "1-8 x10 [Prt] template", 1}});
        return true;
    case kShinkoS2145Kind:
        commonWith(list, 300, {{1, "[s2145] 1-5x7", {}, 1}});
        return true;
    case kMitsubishi9800Kind:
        return true; // the 9800's factory reset changes no canvas
    default:
        return false;
    }
}

// Works on its own array instead of a kind's. The array needs room for kCanvasesPerPrinter
// canvases, because the resolution is written to every slot.
void doSony2500FactorySettings() {
    dpiCommonWith(g2500CanvasSizes, 155, listI());
}

void doSony2550FactorySettings() {
    dpiCommonWith(g2550CanvasSizes, 310, listL());
}

void doSonyM55FactorySettings() {
    dpiCommonWith(gM55CanvasSizes, 144, listM());
}

// Results are ignored on purpose of the loop: kinds without a procedure return false and are
// simply passed over. Kind 0 is left out because it has no canvases.
void doAllFactoryCanvasSettings() {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        doPrinterFactoryCanvasSettings(kind);
    doSony2500FactorySettings();
    doSony2550FactorySettings();
    doSonyM55FactorySettings();
}
