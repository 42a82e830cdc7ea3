#include "prefspanels/TCanvasPrefs.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "prefs/CanvasCodec.h"
#include "prefs/FactoryCanvases.h"
#include "prefs/FactoryDefaults.h"
#include "prefs/MediaTables.h"
#include "prefs/Print2FileSets.h"
#include "prefs/SettingsFiles.h"
#include "prefspanels/CanvasMediaDialogs.h"
#include "widgets/ControlHelpers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

MA_DEFINE_CLASS(TCanvasPrefs)

namespace {

constexpr IDType kPrinterPopup = ID("prtr");
constexpr IDType kCanvasPopup = ID("size");
constexpr IDType kNameField = ID("name");
constexpr IDType kInUseBox = ID("use ");
constexpr IDType kUsePrinterBox = ID("usep");
constexpr IDType kMirrorBox = ID("mirr");
constexpr IDType kGreyBox = ID("colr");
constexpr IDType kResolutionField = ID("dpi ");
constexpr IDType kPrintModePopup = ID("prnt");
constexpr IDType kMarkedGroup = ID("view");
constexpr IDType kMinimumField = ID("minm");
constexpr IDType kPagePopup = ID("page");
constexpr IDType kRepeatBox = ID("rpea");
constexpr IDType kSepiaBox = ID("cpia");
constexpr IDType kOldTimeBox = ID("otph");
constexpr IDType kLinkButton = ID("link");
constexpr IDType kTemplateText = ID("file");
constexpr IDType kMediaButton = ID("spec");

template <class T> T* view(TView* panel, IDType id) {
    return dynamic_cast<T*>(panel->FindSubView(id));
}

void setCheck(TView* panel, IDType id, bool on) {
    if (auto* box = view<TCheckBox>(panel, id))
        box->SetState(on, true);
}
// The state a check box shows, or `held` when the panel has none.
UInt8 checkValue(TView* panel, IDType id, UInt8 held) {
    auto* box = view<TCheckBox>(panel, id);
    return box != nullptr ? UInt8(box->IsOn() ? 1 : 0) : held;
}
void setNumber(TView* panel, IDType id, SInt16 value) {
    if (auto* field = view<TNumberText>(panel, id))
        field->SetValue(value, true);
}
// The number a field shows, kept within the field's limits (when it has any) and a 16-bit value, so that a typed
// number too large for the record does not come back as a different one; `held` when the panel has no such field.
SInt16 numberValue(TView* panel, IDType id, SInt16 held) {
    auto* field = view<TNumberText>(panel, id);
    if (field == nullptr)
        return held;
    long value = field->GetValue();
    if (field->GetMaximum() > field->GetMinimum())
        value = std::clamp(value, field->GetMinimum(), field->GetMaximum());
    return SInt16(std::clamp<long>(value, -32768, 32767));
}
void setPopup(TView* panel, IDType id, SInt16 item) {
    if (auto* popup = view<TPopup>(panel, id))
        popup->SetCurrentItem(item, true);
}
SInt16 popupValue(TView* panel, IDType id, SInt16 held) {
    auto* popup = view<TPopup>(panel, id);
    return popup != nullptr ? popup->GetCurrentItem() : held;
}
void show(TView* panel, IDType id, bool shown) {
    if (TView* v = panel->FindSubView(id))
        v->Show(shown, true);
}

CStr255_AC fromPascal(ConstStr255Param text) {
    return CStr255_AC(text);
}

// The text the canvas pop-up shows for a slot.
CStr255_AC slotText(const tNewCanvasSizesVersion14& canvas) {
    if (canvas.name[0] > 0 && canvas.name[1] == '-')
        return CStr255_AC(kCanvasSeparatorText);
    return fromPascal(canvas.name);
}

// An item whose text is set literally: the Menu Manager's metacharacters in a canvas name show as they are.
void appendLiteral(MenuHandle menu, const CStr255_AC& text) {
    AppendMenu(menu, CStr255_AC("x"));
    SetMenuItemText(menu, CountMenuItems(menu), text);
}

// Whether the bundle's factory file holds a value for the key. The factory copy answers true whenever the file
// loads, also when the key is missing, and then re-reads what the user defaults held before: the panel asks first,
// so that a kind the file does not list gets its built-in factory canvases.
bool factoryFileHolds(const std::string& key) {
    std::filesystem::path path;
    if (!GetPathFromResourceFolderFromAppBundle(kFactoryDefaultsFileName, &path))
        return false;
    std::optional<cocoa::PlistValue> file = cocoa::PlistValue::fromFile(path);
    if (!file)
        return false;
    const cocoa::PlistValue* settings = file->find(kSettingsDictionaryKey);
    return settings != nullptr && settings->find(key) != nullptr;
}

// The built-in reset of a kind's canvases also resets the media table or print-to-file set of these kinds; the
// Mitsubishi 9550 has always been given the 9000/9500 entries here (media type 1 in every entry), not its own.
void resetMediaTableWithCanvases(tPrinterType kind) {
    switch (kind) {
    case kSonyUPDR150Kind:
    case kMitsubishi9000Kind:
    case kSonyUPDR100Kind:
    case kMitsubishi8000Kind:
    case kKodak6800Kind:
    case kKodak8500Kind:
    case kMitsubishi3020Kind:
    case kMitsubishi3020DAUKind:
    case kSonyUPGR700Kind:
    case kMitsubishi9800Kind:
        setMediaTableOfKindToFactoryDefaults(kind);
        break;
    case kMitsubishi9550Kind:
        setMyMitsubishi9000MediaPrefToFactoryDefaults(getMyMediaPrefsForKind(kMitsubishi9550Kind));
        break;
    case kPrintToFileSet1Kind:
    case kPrintToFileSet2Kind:
    case kPrintToFileSet3Kind:
    case kPrintToFileSet4Kind:
        setMyPrint2FileSetPrefToFactoryDefaults(getMyPrint2FileSetPref(kind), kind);
        break;
    default:
        break;
    }
}

bool templateExists(const tNewCanvasSizesVersion14& canvas) {
    FSSpec spec = canvas.templateFile;
    return spec.name[0] != 0 && IsExistingTemplateFile(spec);
}

} // namespace

TCanvasPrefs::~TCanvasPrefs() {
    if (!IsPreviewWindowOpen())
        GetSettings();
    StoreUsePrinter();
}

tPrinterType TCanvasPrefs::KindOfPrinterItem(SInt16 item) const {
    auto* printers = view<TPopup>(const_cast<TCanvasPrefs*>(this), kPrinterPopup);
    if (printers == nullptr)
        return 0;
    CStr255_AC name;
    printers->GetItemText(item, name);
    return GetPrinterTypeFromMenu(name);
}

void TCanvasPrefs::StoreUsePrinter() {
    if (fKind >= 1 && fKind <= kMaxPrinterType)
        gUsePrinter[fKind] = checkValue(this, kUsePrinterBox, gUsePrinter[fKind]);
}

void TCanvasPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fPrinterItem = 1;
    // A negative kind is no kind either.
    if (getMyPrinterType() <= 0 || getMyPrinterType() > kMaxPrinterType)
        setMyPrinterType(1);
    auto* printers = view<TPopup>(this, kPrinterPopup);
    if (printers != nullptr && printers->GetMenu() != nullptr) {
        Str255 name;
        GetStringFromPrinterType(getMyPrinterType(), name);
        // A kind the printer menu does not offer (14 has no canvases) shows the first printer.
        SInt16 item = FindStringInResourceMenu(name, kPrinterMenuID);
        if (item < 1)
            item = 1;
        printers->SetCurrentItem(item, false);
        fPrinterItem = item;
    }
    SetupCanvasMenu(fPrinterItem);

    if (auto* canvases = view<TPopup>(this, kCanvasPopup); canvases != nullptr && fKind != 0) {
        SInt16 slot = 0;
        if (const tNewCanvasSizesVersion14* current = getCurrentCanvas()) {
            const CStr255_AC wanted = fromPascal(current->name);
            for (SInt16 item = 1; item <= canvases->CountItems() && slot == 0; ++item) {
                CStr255_AC text;
                canvases->GetItemText(item, text);
                if (text == wanted)
                    slot = item;
            }
            // No item carries the name (a separator, or a name the list no longer has): the current canvas's own
            // slot when it lies in the shown list, else the first.
            const tNewCanvasSizesVersion14* list = getThePrinterCanvas(fKind);
            if (slot == 0 && list != nullptr && current >= list && current < list + kCanvasesPerPrinter)
                slot = SInt16(current - list + 1);
        }
        canvases->SetCurrentItem(slot != 0 ? slot : 1, false);
    }
    SetSettings();
    if (fCanvas != nullptr) {
        const FSSpec templates = StationTemplatesFolder();
        fCanvas->templateFile.vRefNum = templates.vRefNum;
        fCanvas->templateFile.parID = templates.parID;
    }
    ShowTemplateLink();
}

void TCanvasPrefs::SetupCanvasMenu(SInt16 printerItem) {
    auto* printers = view<TPopup>(this, kPrinterPopup);
    auto* canvases = view<TPopup>(this, kCanvasPopup);
    if (printers == nullptr || canvases == nullptr || canvases->GetMenuID() <= 0)
        return;
    MenuHandle menu = canvases->GetMenu();
    if (menu == nullptr)
        return;
    const SInt16 remembered = CountMenuItems(menu) > 0 ? canvases->GetCurrentItem() : SInt16(1);
    const tPrinterType kind = KindOfPrinterItem(printerItem);
    const tNewCanvasSizesVersion14* list = kind >= 1 ? getThePrinterCanvas(kind) : nullptr;
    if (list == nullptr)
        return;
    fKind = kind;
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, CountMenuItems(menu));
    for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
        appendLiteral(menu, slotText(list[slot]));
    gCanvasChanged[kind] = 1;
    if (CountMenuItems(menu) > 0) {
        canvases->SetMinimum(1, false);
        canvases->SetMaximum(kCanvasesPerPrinter, false);
        canvases->SetCurrentItem(remembered, true);
    }
}

void TCanvasPrefs::SetSettings() {
    auto* printers = view<TPopup>(this, kPrinterPopup);
    if (printers == nullptr)
        return;
    const tPrinterType kind = KindOfPrinterItem(printers->GetCurrentItem());
    tNewCanvasSizesVersion14* list = kind >= 1 ? getThePrinterCanvas(kind) : nullptr;
    // A printer item that names no kind with canvases leaves the panel on the canvas it showed.
    if (list == nullptr)
        return;
    const SInt16 slot = std::clamp<SInt16>(popupValue(this, kCanvasPopup, 1), 1, kCanvasesPerPrinter);
    fCanvas = &list[slot - 1];
    const tNewCanvasSizesVersion14& c = *fCanvas;

    if (auto* name = view<TEditText>(this, kNameField)) {
        name->SetText(fromPascal(c.name), true);
        fRecordedName = name->GetText();
    }
    setCheck(this, kInUseBox, c.inUse != 0);
    if (fKind >= 1 && fKind <= kMaxPrinterType)
        setCheck(this, kUsePrinterBox, gUsePrinter[fKind] != 0);
    setCheck(this, kMirrorBox, c.mirror != 0);
    setCheck(this, kGreyBox, c.color == 0);
    setNumber(this, kResolutionField, c.resolution);
    setPopup(this, kPrintModePopup, c.printMode);
    if (auto* pages = view<TPopup>(this, kPagePopup)) {
        // A page beyond the pop-up's items gets its item, so that showing the canvas never changes its page.
        if (MenuHandle menu = pages->GetMenu(); menu != nullptr && c.page >= 0 && c.page < 999)
            while (CountMenuItems(menu) < c.page + 1)
                appendLiteral(menu, CStr255_AC(std::to_string(CountMenuItems(menu) + 1)));
        pages->SetCurrentItem(SInt16(c.page + 1), true);
    }
    setCheck(this, kRepeatBox, c.repeat != 0);
    show(this, kMarkedGroup, c.printMode == kPrintMarked);
    show(this, kRepeatBox, c.printMode == kPrintAll);
    // Shown for every print mode (the field is hidden outside mode 2): a canvas switched to mode 2 then keeps its
    // own minimum instead of taking the one of the canvas shown before.
    setNumber(this, kMinimumField, c.minimumMarked);
    if (TView* media = FindSubView(kMediaButton)) {
        media->Show(HasCanvasMediaDialog(kind), false);
        if (TView* enclosing = media->GetSuperView())
            enclosing->ForceRedraw();
    }
    setCheck(this, kSepiaBox, c.tone == kToneSepia);
    setCheck(this, kOldTimeBox, c.tone == kToneOldTimeColor);
}

void TCanvasPrefs::GetSettings() {
    if (fCanvas == nullptr)
        return;
    tNewCanvasSizesVersion14& c = *fCanvas;
    if (auto* name = view<TEditText>(this, kNameField)) {
        const CStr255_AC text = name->GetText();
        const UInt8 length = std::min<UInt8>(text.Length(), 31);
        c.name[0] = length;
        std::memcpy(c.name + 1, ConstStr255Param(text) + 1, length);
    }
    c.inUse = checkValue(this, kInUseBox, c.inUse);
    c.mirror = checkValue(this, kMirrorBox, c.mirror);
    if (auto* grey = view<TCheckBox>(this, kGreyBox))
        c.color = grey->IsOn() ? 0 : 1;
    c.resolution = numberValue(this, kResolutionField, c.resolution);
    const SInt16 mode = popupValue(this, kPrintModePopup, c.printMode);
    if (mode == kPrintMarked)
        c.minimumMarked = numberValue(this, kMinimumField, c.minimumMarked);
    c.printMode = mode;
    c.page = SInt16(popupValue(this, kPagePopup, SInt16(c.page + 1)) - 1);
    c.repeat = checkValue(this, kRepeatBox, c.repeat);
    // Old-time colour wins over sepia.
    c.tone = checkValue(this, kSepiaBox, 0) != 0 ? kToneSepia : 1;
    if (checkValue(this, kOldTimeBox, 0) != 0)
        c.tone = kToneOldTimeColor;
}

void TCanvasPrefs::ShowTemplateLink() {
    auto* file = view<TStaticText>(this, kTemplateText);
    if (file == nullptr || fCanvas == nullptr)
        return;
    if (templateExists(*fCanvas))
        file->SetText(fromPascal(fCanvas->templateFile.name), true);
    else
        file->SetText(CStr255_AC(kNoTemplateLinkedText), true);
}

void TCanvasPrefs::ChooseTemplate() {
    if (fCanvas == nullptr)
        return;
    FSSpec chosen{};
    const FSSpec templates = StationTemplatesFolder();
    chosen.vRefNum = templates.vRefNum;
    chosen.parID = templates.parID;
    if (ShellChooseFile(&chosen, FOUR_CHAR_CODE("tmpl"), kChooseTemplatePrompt) != noErr)
        return;
    fCanvas->templateFile = chosen;
    const CStr255_AC fileName = fromPascal(chosen.name);
    if (auto* name = view<TEditText>(this, kNameField)) {
        name->SetText(fileName, true);
        fRecordedName = fileName;
        name->SetTarget();
    }
    if (auto* canvases = view<TPopup>(this, kCanvasPopup)) {
        if (MenuHandle menu = canvases->GetMenu()) {
            SetMenuItemText(menu, canvases->GetCurrentItem(), fileName);
            canvases->ForceRedraw();
        }
    }
    if (templateExists(*fCanvas))
        setCheck(this, kInUseBox, true);
    else
        DisplayNormalMessage(kNotAValidFileText);
    if (auto* file = view<TStaticText>(this, kTemplateText))
        file->SetText(fileName, true);
}

void TCanvasPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    const IDType from = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    auto* canvases = view<TPopup>(this, kCanvasPopup);

    if (from == kNameField) {
        auto* name = dynamic_cast<TEditText*>(source);
        if (name != nullptr && eventNumber == kCanvasNameRecordEvent) {
            if (canvases != nullptr)
                canvases->GetItemText(canvases->GetCurrentItem(), fRecordedSizeText);
            fRecordedName = name->GetText();
            SysBeep(1);
        } else if (name != nullptr && name->GetText() != fRecordedName) {
            // The pop-up follows the typing.
            if (canvases != nullptr)
                if (MenuHandle menu = canvases->GetMenu()) {
                    SetMenuItemText(menu, canvases->GetCurrentItem(), name->GetText());
                    canvases->ForceRedraw();
                }
            fRecordedName = name->GetText();
        }
    } else if (eventNumber == mPopupHit) {
        auto* printers = view<TPopup>(this, kPrinterPopup);
        const bool samePrinter =
            from == kPrinterPopup && printers != nullptr && printers->GetCurrentItem() == fPrinterItem;
        if (!samePrinter && printers != nullptr) {
            StoreUsePrinter();
            if (from == kPrinterPopup) {
                if (canvases != nullptr)
                    canvases->SetCurrentItem(1, false);
                fPrinterItem = printers->GetCurrentItem();
            }
            // The edits of the canvas shown until now go into its list before the panel shows another.
            GetSettings();
            SetupCanvasMenu(printers->GetCurrentItem());
            SetSettings();
            if (canvases != nullptr)
                canvases->ForceRedraw();
        }
        if (from == kPrintModePopup)
            show(this, kMarkedGroup, popupValue(this, kPrintModePopup, 0) == kPrintMarked);
    } else if (from == kLinkButton && eventNumber == mButtonHit) {
        ChooseTemplate();
    } else if (from == kMediaButton && eventNumber == mButtonHit) {
        if (canvases != nullptr)
            OpenCanvasMediaDialog(fKind, canvases->GetCurrentItem());
    }

    if (eventNumber == mPopupHit || eventNumber == kCanvasFileRefreshEvent)
        ShowTemplateLink();
}

void TCanvasPrefs::SetFactorySettings() {
    auto* printers = view<TPopup>(this, kPrinterPopup);
    if (printers == nullptr)
        return;
    const tPrinterType kind = KindOfPrinterItem(printers->GetCurrentItem());
    if (kind < 1 || getThePrinterCanvas(kind) == nullptr)
        return;
    if (!factoryFileHolds(OutputCanvasesKey(kind)) || !CopyPrinterCanvasesFromDefaultPrefFile(kind)) {
        doPrinterFactoryCanvasSettings(kind);
        resetMediaTableWithCanvases(kind);
    }
    gUsePrinter[kind] = 1;
    SetupCanvasMenu(printers->GetCurrentItem());
    SetSettings();
    if (TView* canvases = FindWindowView(kCanvasPopup))
        canvases->ForceRedraw();
    ShowTemplateLink();
}

void TCanvasPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kNameField, kInUseBox, kUsePrinterBox, kMirrorBox, kGreyBox, kResolutionField, kPrintModePopup,
                      kPagePopup, kRepeatBox, kMinimumField, kLinkButton, kSepiaBox})
        if (TView* v = FindSubView(id))
            EnableControl(v, enable);
}
