/*
 * Shows and edits the settings of text, database, editable text and stamp objects of a layout, one
 * window class for each kind. OpenTextSettingsWindow picks the window by the object's class, fills
 * it and opens it. Filling keeps a pointer to the object, a snapshot for Revert and a working copy
 * of the text settings in fTextInfo. DoEvent changes that working copy as controls are hit; Apply
 * writes it to the object and Revert puts snapshot values back, and both drop the object's text
 * picture and announce the change. Subclasses add their own controls through DoKindEvent, Apply
 * and Revert.
 */
#include "station/editor/TextSettingsWindows.h"

#include "foundation/TimeStrings.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/quickdraw/Fonts.h"
#include "station/editor/SizeWindows.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"
#include "widgets/PredefinedStringWindows.h"
#include "widgets/PredefinedStrings.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

MA_DEFINE_CLASS(TRadioCheckBox)
MA_DEFINE_CLASS(TStyleCluster)
MA_DEFINE_CLASS(TFontStyleSettingsView)
MA_DEFINE_CLASS(TTextSettingsWindow)
MA_DEFINE_CLASS(TDatabaseSettingsWindow)
MA_DEFINE_CLASS(TEditTextSettingsWindow)
MA_DEFINE_CLASS(TStampSettingsWindow)

namespace {

constexpr IDType kApply = FOUR_CHAR_CODE("appl");
constexpr IDType kRevert = FOUR_CHAR_CODE("rvrt");
// Plain is kept out of kStyleBoxes because it has no bit of its own: it stands for a style byte of
// 0.
constexpr IDType kPlain = FOUR_CHAR_CODE("Plai");
// Also the test for a menu that already has its fonts: DoPostCreate fills it only while it holds
// fewer than this many items.
constexpr SInt16 kFirstFontItem = 4;
// In the order of the rotation pop-up's items; RotationItem spells out the same order the other
// way round, so the two must change together.
constexpr SInt16 kRotations[] = {0, 90, 180, 270};

// Pairs a check box with its bit in the QuickDraw style byte, so that GetStyle and SetStyle can
// walk one table.
struct StyleBox {
    IDType id;
    unsigned char bit;
};
constexpr StyleBox kStyleBoxes[] = {
    {FOUR_CHAR_CODE("Bold"), 1},  {FOUR_CHAR_CODE("Ital"), 2},  {FOUR_CHAR_CODE("Ulin"), 4},
    {FOUR_CHAR_CODE("Olin"), 8},  {FOUR_CHAR_CODE("Shad"), 16}, {FOUR_CHAR_CODE("Cond"), 32},
    {FOUR_CHAR_CODE("Xten"), 64},
};

// Null both when the window has no such view and when the view is of another class. The helpers
// below rest on this: reading a missing control gives the caller's fallback and setting one does
// nothing.
template <class T> T* Control(TView& window, IDType id) {
    return dynamic_cast<T*>(window.FindSubView(id));
}
// Callers that apply settings pass the object's present value as the fallback, so a window without
// the control leaves that value as it was.
SInt16 PopupItem(TView& window, IDType id, SInt16 otherwise) {
    auto* popup = Control<TPopup>(window, id);
    return popup != nullptr ? popup->GetCurrentItem() : otherwise;
}
void SetPopupItem(TView& window, IDType id, SInt16 item) {
    if (auto* popup = Control<TPopup>(window, id))
        popup->SetCurrentItem(item, true);
}
bool CheckBoxOn(TView& window, IDType id, bool otherwise) {
    auto* box = Control<TCheckBox>(window, id);
    return box != nullptr ? box->IsOn() : otherwise;
}
void SetCheckBox(TView& window, IDType id, bool on) {
    if (auto* box = Control<TCheckBox>(window, id))
        box->SetState(on, true);
}
void ShowView(TView& window, IDType id, bool shown) {
    if (TView* view = window.FindSubView(id))
        view->Show(shown, true);
}
// Looks for a static text, the class whose GetText and SetText are used here, so the view may be
// of that class or one derived from it.
CStr255_AC FieldText(TView& window, IDType id, const CStr255_AC& otherwise) {
    auto* field = Control<TStaticText>(window, id);
    return field != nullptr ? field->GetText() : otherwise;
}
void SetFieldText(TView& window, IDType id, const CStr255_AC& text) {
    if (auto* field = Control<TStaticText>(window, id))
        field->SetText(text, true);
}

// The rotation pop-up's item of an angle: any angle but 90, 180 or 270 shows item 1.
SInt16 RotationItem(SInt16 degrees) {
    return degrees == 90 ? 2 : degrees == 180 ? 3 : degrees == 270 ? 4 : 1;
}
// The inverse of RotationItem for the four listed angles: item 3 reads kRotations[2], which is
// 180. An item outside 1 to 4, such as 0 for no choice, gives 0 degrees.
SInt16 RotationOfItem(SInt16 item) {
    return item >= 1 && item <= 4 ? kRotations[item - 1] : 0;
}

// The number an item's text makes, read as the toolbox did: a sign, then the leading digits.
SInt16 NumberOfText(const CStr255_AC& text) {
    // Text that does not start with a number gives 0, and anything after the digits is dropped:
    // "12 pt" gives 12.
    return SInt16(std::atol(text.ToString().c_str()));
}

// The font names the pop-up lists after its first three items: the classic fonts the font layer knows by number,
// then every installed family, each in the order of the names.
std::vector<std::string> FontNames() {
    // Family numbers below this go to the classic list, the others to the installed list.
    constexpr SInt32 kFirstFamilyNumber = 1024;
    std::vector<std::string> classic, installed;
    // The counter is wider than the SInt16 font number on purpose: a 16-bit one could not pass
    // 0x7FFF, and the loop would have no proper end.
    for (SInt32 number = kFontIDNewYork; number <= 0x7FFF; ++number) {
        Str255 name;
        GetFontName(SInt16(number), name);
        // An empty name marks a number without a font. The name is a Pascal string, so its length
        // is in byte 0 and its characters start at byte 1.
        if (name[0] != 0)
            (number < kFirstFamilyNumber ? classic : installed)
                .emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    // The lists are sorted apart and joined afterwards, so the classic fonts stay in front. The
    // comparison is by bytes, which puts capitals before small letters.
    std::sort(classic.begin(), classic.end());
    std::sort(installed.begin(), installed.end());
    classic.insert(classic.end(), installed.begin(), installed.end());
    return classic;
}

} // namespace

// TRadioCheckBox

void TRadioCheckBox::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // These two events set the box directly and stop here; they are not handed on to TCheckBox.
    // TStyleCluster sends them to its Plain box to switch it from code.
    if (eventNumber == mTurnOn || eventNumber == mTurnOff)
        SetState(eventNumber == mTurnOn, true);
    else
        TCheckBox::DoEvent(eventNumber, source, event);
}

// TStyleCluster

unsigned char TStyleCluster::GetStyle() {
    // Plain wins over the style boxes. Without it the bits of the boxes that are on are joined:
    // Bold and Ulin give 1 | 4 = 5.
    if (CheckBoxOn(*this, kPlain, false))
        return 0;
    unsigned char bits = 0;
    for (const StyleBox& box : kStyleBoxes)
        if (CheckBoxOn(*this, box.id, false))
            bits |= box.bit;
    return bits;
}

void TStyleCluster::SetStyle(unsigned char bits, bool redraw) {
    if (auto* plain = Control<TCheckBox>(*this, kPlain))
        plain->SetState(bits == 0, redraw);
    for (const StyleBox& box : kStyleBoxes)
        if ((bits & box.bit) != 0)
            if (auto* check = Control<TCheckBox>(*this, box.id))
                check->SetState(true, redraw);
}

// Keeps Plain and the style boxes exclusive after a hit on a check box lying directly in this
// cluster. Other events change nothing here, and whatever happened, the event then goes on to
// TCluster.
void TStyleCluster::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* hit = dynamic_cast<TCheckBox*>(source);
    TView* plain = FindSubView(kPlain);
    if (eventNumber == mCheckBoxHit && hit != nullptr && hit->GetSuperView() == this && plain != nullptr) {
        // Looks at the cluster's direct subviews instead of kStyleBoxes, so a further check box
        // placed here counts as a style too. Plain itself and radio buttons are left out.
        const auto anyStyleOn = [this] {
            for (TView* sub : GetSubViews())
                if (auto* box = dynamic_cast<TCheckBox*>(sub); box != nullptr && box->GetIdentifier() != kPlain &&
                                                               dynamic_cast<TRadio*>(sub) == nullptr && box->IsOn())
                    return true;
            return false;
        };
        if (hit == plain) {
            // Plain means no style at all: switched on, it clears the style boxes; it stays on while none is on.
            if (hit->IsOn()) {
                for (const StyleBox& box : kStyleBoxes)
                    if (auto* check = Control<TCheckBox>(*this, box.id))
                        check->SetState(false, true);
            } else if (!anyStyleOn()) {
                plain->DoEvent(mTurnOn, this, event);
            }
        } else if (!hit->IsOn()) {
            // Switching off the last style brings Plain back. With Bold and Ital on, switching off
            // Bold leaves Plain off; switching off Ital as well turns it on.
            if (!anyStyleOn())
                plain->DoEvent(mTurnOn, this, event);
        } else {
            plain->DoEvent(mTurnOff, this, event);
        }
    }
    TCluster::DoEvent(eventNumber, source, event);
}

// TFontStyleSettingsView

void TFontStyleSettingsView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // Apply and Revert go straight to the window, whose DoEvent knows them by the source's
    // identifier, rather than up through the views in between. In a view without a window they
    // take the ordinary way.
    const IDType id = IdentifierOf(source);
    if ((id == kApply || id == kRevert) && GetWindow() != nullptr)
        GetWindow()->DoEvent(eventNumber, source, event);
    else
        TView::DoEvent(eventNumber, source, event);
}

// TTextSettingsWindow

TTextSettingsWindow::TTextSettingsWindow(const TTextSettingsWindow& other)
    : TSettingsWindow(other), fObject(other.fObject), fTextInfo(other.fTextInfo) {}

TTextSettingsWindow::~TTextSettingsWindow() = default;

void TTextSettingsWindow::DoPostCreate(TDocument* itsDocument) {
    TSettingsWindow::DoPostCreate(itsDocument);
    // The pop-up's menu is the application's; it gets the fonts once.
    auto* fonts = Control<TPopup>(*this, FOUR_CHAR_CODE("PUFN"));
    MenuHandle menu = fonts != nullptr ? fonts->GetMenu() : nullptr;
    // A menu with four or more items was filled by an earlier window; filling it again would list
    // each font twice.
    if (menu == nullptr || CountMenuItems(menu) >= kFirstFontItem)
        return;
    for (const std::string& name : FontNames()) {
        // Set literally: a font named with a menu metacharacter keeps its name.
        AppendMenu(menu, CStr255_AC("x"));
        SetMenuItemText(menu, CountMenuItems(menu), CStr255_AC(name.c_str()));
    }
    fonts->SetPopup(nullptr, fonts->GetCurrentItem(), false);
}

// Shared by the text and stamp windows. The snapshot is taken at the first fill with an object and
// kept from then on, so Revert returns to the state at that time, even after several Applies. A
// null object clears fObject and leaves the controls alone, and DoEvent then passes everything to
// the base class.
void TTextSettingsWindow::FillFrom(TBaseTextObject* object) {
    fObject = object;
    if (object == nullptr)
        return;
    // The copy starts without the object's text picture, so that it never frees the object's.
    if (!fSnapshot)
        fSnapshot.reset(object->Clone());
    // The controls change this copy; the object's own settings stay untouched until ApplyText.
    fTextInfo = object->fTextInfo;
    SetTextStyleSettings();
}

void TTextSettingsWindow::SetTextObject(TTextObject* object) {
    FillFrom(object);
    if (object == nullptr)
        return;
    SetFieldText(*this, FOUR_CHAR_CODE("ftxt"), object->fText);
    SetPopupItem(*this, FOUR_CHAR_CODE("rota"), RotationItem(object->fRotation));
}

// Brings the style, justification, font, size and colour controls into line with fTextInfo, so the
// caller must set fTextInfo first.
void TTextSettingsWindow::SetTextStyleSettings() {
    if (auto* style = Control<TStyleCluster>(*this, FOUR_CHAR_CODE("Styl")))
        style->SetStyle(static_cast<unsigned char>(fTextInfo.style), true);
    // Any value but 0 and 1 shows as right-justified; DoEvent stores -1 for that choice.
    if (auto* justification = Control<TCluster>(*this, FOUR_CHAR_CODE("Just")))
        justification->SetCurrentChoice(fTextInfo.justification == 0   ? FOUR_CHAR_CODE("jlft")
                                        : fTextInfo.justification == 1 ? FOUR_CHAR_CODE("jcen")
                                                                       : FOUR_CHAR_CODE("jrgt"),
                                        true);
    if (auto* fonts = Control<TPopup>(*this, FOUR_CHAR_CODE("PUFN"))) {
        // The first two items stand for the font numbers 0 and 1, hence the + 1; GetFontNum takes
        // it off again.
        if (fTextInfo.font == systemFont || fTextInfo.font == applFont) {
            fonts->SetCurrentItem(SInt16(fTextInfo.font + 1), true);
        } else {
            // Other fonts are found by name, since their item depends on which fonts are
            // installed. When no item has the name, the pop-up keeps the item it had.
            Str255 name;
            GetFontName(fTextInfo.font, name);
            const CStr255_AC wanted(name);
            for (SInt16 item = kFirstFontItem; item <= fonts->CountItems(); ++item) {
                CStr255_AC text;
                fonts->GetItemText(item, text);
                if (text == wanted) {
                    fonts->SetCurrentItem(item, true);
                    break;
                }
            }
        }
    }
    if (auto* size = Control<TNumberText>(*this, FOUR_CHAR_CODE("Size")))
        size->SetValue(fTextInfo.size, true);
    if (auto* sizes = Control<TPopup>(*this, FOUR_CHAR_CODE("PUSZ"))) {
        const CStr255_AC wanted(std::to_string(fTextInfo.size).c_str());
        // A size the pop-up does not list shows item 1, while the number field above still shows
        // the true size. The search runs from the last item upwards to the first.
        SInt16 found = 1;
        for (SInt16 item = sizes->CountItems(); item >= 1; --item) {
            CStr255_AC text;
            sizes->GetItemText(item, text);
            if (text == wanted) {
                found = item;
                break;
            }
        }
        sizes->SetCurrentItem(found, true);
    }
    if (TView* swatch = FindSubView(FOUR_CHAR_CODE("clor")))
        swatch->ForceRedraw();
}

SInt16 TTextSettingsWindow::GetFontNum(TView* fontPopup) {
    auto* popup = dynamic_cast<TPopup*>(fontPopup);
    if (popup == nullptr)
        return systemFont;
    const SInt16 item = popup->GetCurrentItem();
    if (item == 1 || item == 2)
        return SInt16(item - 1);
    // Item 3, or 0 for no choice, names no font and gives -1.
    if (item < kFirstFontItem)
        return -1;
    CStr255_AC name;
    popup->GetItemText(item, name);
    SInt16 number = systemFont;
    GetFNum(name.Ptr(), &number);
    return number;
}

// The common end of Apply. It needs an object, which DoEvent checks before calling Apply. The
// rotation is read through the pop-up's items: without a pop-up, an object at 90 degrees falls
// back to item 2, which is 90 again.
void TTextSettingsWindow::ApplyText() {
    fObject->fTextInfo = fTextInfo;
    fObject->fRotation = RotationOfItem(PopupItem(*this, FOUR_CHAR_CODE("rota"), RotationItem(fObject->fRotation)));
    // The picture was drawn with the old settings, so it goes before the change is announced and
    // the object is drawn anew.
    fObject->DisposeTextOffscreen();
    AnnounceChanged(fObject);
}

// Restores the text and its settings in three places: the object, the working copy and the
// controls. Were fTextInfo left out, the next Apply would bring the reverted settings back.
// FillFrom has made the snapshot whenever there is an object.
void TTextSettingsWindow::RevertText() {
    fObject->fText = fSnapshot->fText;
    SetFieldText(*this, FOUR_CHAR_CODE("ftxt"), fObject->fText);
    fObject->fTextInfo = fSnapshot->fTextInfo;
    fTextInfo = fSnapshot->fTextInfo;
    SetTextStyleSettings();
    // The picture of the applied text would stay on the page otherwise.
    fObject->DisposeTextOffscreen();
    AnnounceChanged(fObject);
}

void TTextSettingsWindow::Apply() {
    // The text field holds at most 255 characters, as the object's text does.
    fObject->fText = FieldText(*this, FOUR_CHAR_CODE("ftxt"), fObject->fText);
    ApplyText();
}

void TTextSettingsWindow::Revert() {
    RevertText();
}

// A plain text window has no controls of its own kind. A subclass returns true for an event it has
// dealt with, and DoEvent then neither tries its own cases nor calls the base class.
bool TTextSettingsWindow::DoKindEvent(IDType) {
    return false;
}

// Sorts events by the identifier of the control they come from. Style, justification, size, font
// and colour change only fTextInfo here; the object gets them with Apply.
void TTextSettingsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = IdentifierOf(source);
    if (fObject == nullptr) {
        TSettingsWindow::DoEvent(eventNumber, source, event);
        return;
    }
    // Apply and Revert come before DoKindEvent, so a subclass changes them by overriding those
    // methods.
    if (id == kApply) {
        Apply();
    } else if (id == kRevert) {
        Revert();
    } else if (DoKindEvent(id)) {
    } else if (id == FOUR_CHAR_CODE("jlft") || id == FOUR_CHAR_CODE("jcen") || id == FOUR_CHAR_CODE("jrgt")) {
        fTextInfo.justification = id == FOUR_CHAR_CODE("jlft") ? 0 : id == FOUR_CHAR_CODE("jcen") ? 1 : -1;
        TSettingsWindow::DoEvent(eventNumber, source, event);
    } else if (id == FOUR_CHAR_CODE("PUSZ")) {
        // The chosen item's text is the size itself, so an item "18" sets 18; the number field is
        // updated to match.
        if (auto* sizes = dynamic_cast<TPopup*>(source)) {
            CStr255_AC text;
            sizes->GetItemText(sizes->GetCurrentItem(), text);
            fTextInfo.size = NumberOfText(text);
            if (auto* size = Control<TNumberText>(*this, FOUR_CHAR_CODE("Size")))
                size->SetValue(fTextInfo.size, true);
        }
    } else if (id == FOUR_CHAR_CODE("PUFN")) {
        fTextInfo.font = GetFontNum(FindSubView(FOUR_CHAR_CODE("PUFN")));
    } else if (id == FOUR_CHAR_CODE("clor")) {
        RGBColor colour{fTextInfo.red, fTextInfo.green, fTextInfo.blue};
        // When PickColor returns false, the working copy keeps its colour.
        if (PickColor(colour)) {
            fTextInfo.red = colour.red;
            fTextInfo.green = colour.green;
            fTextInfo.blue = colour.blue;
        }
    } else {
        TSettingsWindow::DoEvent(eventNumber, source, event);
    }
    // Whatever was hit, the style boxes may have changed.
    if (eventNumber == mCheckBoxHit || eventNumber == mRadioHit)
        if (auto* style = Control<TStyleCluster>(*this, FOUR_CHAR_CODE("Styl")))
            fTextInfo.style = style->GetStyle();
}

// The swatch is painted after the window's own drawing so that it lies on top. It takes the
// working copy's colour, so a newly picked colour can be seen before Apply.
void TTextSettingsWindow::Draw(const CLongRect_AC& area) {
    TSettingsWindow::Draw(area);
    PaintSwatch(RGBColor{fTextInfo.red, fTextInfo.green, fTextInfo.blue});
}

// TDatabaseSettingsWindow

void TDatabaseSettingsWindow::SetTextObject(TDatabaseObject* object) {
    // The base class takes the snapshot and fills the common controls; only the field number is
    // added here.
    TTextSettingsWindow::SetTextObject(object);
    if (object == nullptr)
        return;
    fFieldNumber = object->fStringNumber;
    SetPopupItem(*this, FOUR_CHAR_CODE("prdf"), fFieldNumber);
}

void TDatabaseSettingsWindow::Apply() {
    fObject->fText = FieldText(*this, FOUR_CHAR_CODE("ftxt"), fObject->fText);
    // Without the pop-up the number from the last fill stays. It must reach the object before
    // ApplyText, which announces the change.
    fFieldNumber = PopupItem(*this, FOUR_CHAR_CODE("prdf"), fFieldNumber);
    fObject->fStringNumber = fFieldNumber;
    ApplyText();
}

void TDatabaseSettingsWindow::Revert() {
    // Restored before RevertText for the same reason as in Apply: RevertText announces the object,
    // which must be complete by then.
    fObject->fStringNumber = fSnapshot->fStringNumber;
    fFieldNumber = fSnapshot->fStringNumber;
    RevertText();
    SetPopupItem(*this, FOUR_CHAR_CODE("prdf"), fFieldNumber);
}

// TEditTextSettingsWindow

void TEditTextSettingsWindow::SetTextObject(TEditTextObject* object) {
    TTextSettingsWindow::SetTextObject(object);
    if (object == nullptr)
        return;
    // The number of the predefined string that the text field now shows; DoKindEvent needs it to
    // know where to store the text when another is chosen.
    fCurrentNumber = object->fStringNumber;
    SetPopupItem(*this, FOUR_CHAR_CODE("prdf"), fCurrentNumber);
    SetCheckBox(*this, FOUR_CHAR_CODE("load"), object->fLoadFlag != 0);
}

bool TEditTextSettingsWindow::DoKindEvent(IDType id) {
    if (id == FOUR_CHAR_CODE("prdf")) {
        const SInt16 chosen = PopupItem(*this, id, fCurrentNumber);
        // Going from string 2 to string 5 first stores the field's text as string 2, then shows
        // string 5; the other order would lose what was typed. This happens at once, without
        // waiting for Apply. Choosing the same item again does nothing, so typed text is not
        // overwritten.
        if (chosen != fCurrentNumber) {
            setPredefinedString(fCurrentNumber, FieldText(*this, FOUR_CHAR_CODE("ftxt"), CStr255_AC()));
            fCurrentNumber = chosen;
            SetFieldText(*this, FOUR_CHAR_CODE("ftxt"), getPredefinedString(fCurrentNumber));
        }
        return true;
    }
    if (id == FOUR_CHAR_CODE("edit")) {
        // The strings may have been changed in that window, so the current one is read again when
        // it returns true.
        if (GoToSetupStringsWindowAll())
            SetFieldText(*this, FOUR_CHAR_CODE("ftxt"), getPredefinedString(fCurrentNumber));
        return true;
    }
    return false;
}

void TEditTextSettingsWindow::Apply() {
    // The cast holds because this class's SetTextObject accepts nothing but a TEditTextObject.
    auto* object = static_cast<TEditTextObject*>(fObject);
    object->fText = FieldText(*this, FOUR_CHAR_CODE("ftxt"), object->fText);
    object->fStringNumber = fCurrentNumber;
    // The text goes to the predefined string as well as to the object, so that both hold the same
    // under this number.
    setPredefinedString(fCurrentNumber, object->fText);
    object->fLoadFlag = CheckBoxOn(*this, FOUR_CHAR_CODE("load"), object->fLoadFlag != 0) ? 1 : 0;
    ApplyText();
}

void TEditTextSettingsWindow::Revert() {
    fObject->fStringNumber = fSnapshot->fStringNumber;
    fCurrentNumber = fSnapshot->fStringNumber;
    RevertText();
    SetPopupItem(*this, FOUR_CHAR_CODE("prdf"), fCurrentNumber);
}

// TStampSettingsWindow

void TStampSettingsWindow::SetStampObject(TStampObject* object) {
    // Goes to FillFrom directly because a stamp window does not fill a text field; fStringNumber
    // here holds the kind of stamp.
    FillFrom(object);
    if (object == nullptr)
        return;
    SetPopupItem(*this, FOUR_CHAR_CODE("pstm"), object->fStringNumber);
    SetPopupItem(*this, FOUR_CHAR_CODE("rota"), RotationItem(object->fRotation));
    ShowKindControls(object->fStringNumber);
    SetCheckBox(*this, FOUR_CHAR_CODE("hiex"), object->fStripExtension);
    SetCheckBox(*this, FOUR_CHAR_CODE("hiin"), object->fStripNumber);
    SetCheckBox(*this, FOUR_CHAR_CODE("swap"), object->fSwapNames != 0);
    // Date formats count from 0 and pop-up items from 1, so format 2 shows as item 3.
    // ShowSampleDate reads this pop-up and therefore has to follow.
    SetPopupItem(*this, FOUR_CHAR_CODE("dtfm"), SInt16(object->fDateFormat + 1));
    ShowSampleDate();
    SetPopupItem(*this, FOUR_CHAR_CODE("fosc"), object->fFolderPart);
    SetPopupItem(*this, FOUR_CHAR_CODE("fnch"), object->fFilePart);
    SetCheckBox(*this, FOUR_CHAR_CODE("rpsp"), object->fSpacesToReturns != 0);
}

// Each group of controls is visible just for the kind of stamp it belongs to; any other kind hides
// all four.
void TStampSettingsWindow::ShowKindControls(SInt16 kind) {
    ShowView(*this, FOUR_CHAR_CODE("vw02"), kind == TStampObject::kStampFileName);
    ShowView(*this, FOUR_CHAR_CODE("view"), kind == TStampObject::kStampDate);
    ShowView(*this, FOUR_CHAR_CODE("fosc"), kind == TStampObject::kStampFolderName);
    ShowView(*this, FOUR_CHAR_CODE("fnch"), kind == TStampObject::kStampFileNamePart);
}

void TStampSettingsWindow::ShowSampleDate() {
    // The sample follows the pop-up, not the object, so a format can be looked at before it is
    // applied. Item 1 gives format 0.
    if (FindSubView(FOUR_CHAR_CODE("dtst")) != nullptr)
        SetFieldText(*this, FOUR_CHAR_CODE("dtst"),
                     getCurrentDateString(SInt16(PopupItem(*this, FOUR_CHAR_CODE("dtfm"), 1) - 1)));
}

bool TStampSettingsWindow::DoKindEvent(IDType id) {
    if (id == FOUR_CHAR_CODE("pstm")) {
        // Only the visible controls change here; the stamp gets its new kind with Apply.
        ShowKindControls(PopupItem(*this, id, fObject->fStringNumber));
        return true;
    }
    if (id == FOUR_CHAR_CODE("dtfm")) {
        ShowSampleDate();
        return true;
    }
    return false;
}

void TStampSettingsWindow::Apply() {
    auto* stamp = static_cast<TStampObject*>(fObject);
    stamp->fStringNumber = PopupItem(*this, FOUR_CHAR_CODE("pstm"), stamp->fStringNumber);
    ApplyText();
    stamp->fStripExtension = CheckBoxOn(*this, FOUR_CHAR_CODE("hiex"), stamp->fStripExtension);
    stamp->fStripNumber = CheckBoxOn(*this, FOUR_CHAR_CODE("hiin"), stamp->fStripNumber);
    stamp->fSwapNames = CheckBoxOn(*this, FOUR_CHAR_CODE("swap"), stamp->fSwapNames != 0) ? 1 : 0;
    // The fallback adds 1 and the result takes it off again, so without the pop-up the format
    // stays unchanged.
    stamp->fDateFormat = SInt16(PopupItem(*this, FOUR_CHAR_CODE("dtfm"), SInt16(stamp->fDateFormat + 1)) - 1);
    stamp->fFolderPart = PopupItem(*this, FOUR_CHAR_CODE("fosc"), stamp->fFolderPart);
    stamp->fFilePart = PopupItem(*this, FOUR_CHAR_CODE("fnch"), stamp->fFilePart);
    stamp->fSpacesToReturns = CheckBoxOn(*this, FOUR_CHAR_CODE("rpsp"), stamp->fSpacesToReturns != 0) ? 1 : 0;
}

// Does its own restoring instead of calling RevertText, since the window has no text field to set;
// the stamp's fText is not touched.
void TStampSettingsWindow::Revert() {
    auto* stamp = static_cast<TStampObject*>(fObject);
    const auto* snapshot = static_cast<const TStampObject*>(fSnapshot.get());
    stamp->fStringNumber = snapshot->fStringNumber;
    SetPopupItem(*this, FOUR_CHAR_CODE("pstm"), stamp->fStringNumber);
    ShowKindControls(stamp->fStringNumber);
    stamp->fTextInfo = snapshot->fTextInfo;
    // Must come before SetTextStyleSettings below, which fills the controls from this copy.
    fTextInfo = snapshot->fTextInfo;
    stamp->fStripExtension = snapshot->fStripExtension;
    stamp->fStripNumber = snapshot->fStripNumber;
    SetCheckBox(*this, FOUR_CHAR_CODE("hiex"), stamp->fStripExtension);
    SetCheckBox(*this, FOUR_CHAR_CODE("hiin"), stamp->fStripNumber);
    // The swap box shows the object's own flag, which Revert keeps.
    SetCheckBox(*this, FOUR_CHAR_CODE("swap"), stamp->fSwapNames != 0);
    stamp->fSpacesToReturns = snapshot->fSpacesToReturns;
    SetCheckBox(*this, FOUR_CHAR_CODE("rpsp"), stamp->fSpacesToReturns != 0);
    SetTextStyleSettings();
    stamp->DisposeTextOffscreen();
    AnnounceChanged(stamp);
}

// Opening

bool OpenTextSettingsWindow(TLayoutObject& object, TView& layoutView) {
    TTextSettingsWindow* opened = nullptr;
    // The order of the tests matters: database and editable text objects are also TTextObjects, so
    // a plain text test placed before theirs would catch them and open the wrong window.
    if (auto* stamp = dynamic_cast<TStampObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TStampSettingsWindow>(kStampSettingsView, layoutView)) {
            window->SetStampObject(stamp);
            opened = window;
        }
    } else if (auto* database = dynamic_cast<TDatabaseObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TDatabaseSettingsWindow>(kDatabaseSettingsView, layoutView)) {
            window->SetTextObject(database);
            opened = window;
        }
    } else if (auto* editable = dynamic_cast<TEditTextObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TEditTextSettingsWindow>(kEditTextSettingsView, layoutView)) {
            window->SetTextObject(editable);
            opened = window;
        }
    } else if (auto* text = dynamic_cast<TTextObject*>(&object)) {
        if (auto* window = NewSettingsWindow<TTextSettingsWindow>(kTextSettingsView, layoutView)) {
            window->SetTextObject(text);
            opened = window;
        }
    } else {
        // False means that the object is none of these kinds. For the others the answer is true
        // even when no window could be made.
        return false;
    }
    // Opened after the branches above have filled it, so the controls already show the object's
    // values when the window appears.
    if (opened != nullptr)
        opened->Open();
    return true;
}
