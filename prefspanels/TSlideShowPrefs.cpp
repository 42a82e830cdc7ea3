#include "prefspanels/TSlideShowPrefs.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "prefspanels/PanelViews.h"

MA_DEFINE_CLASS(TSlideShowPrefs)

using namespace panelviews;

namespace {

constexpr IDType kDelay = ID("dlay");
constexpr IDType kShowSlides = ID("shsl");
constexpr IDType kKind = ID("clus");
constexpr IDType kSimple = ID("rad1");
constexpr IDType kExpert = ID("rad2");
constexpr IDType kConfigure = ID("conf");
constexpr IDType kMarkedOnly = ID("ssma");
constexpr IDType kStartWhenIdle = ID("ausl");
constexpr IDType kIdleTime = ID("ssid");
constexpr IDType kPictureSize = ID("size");
constexpr SInt16 kTicksPerSecond = 60;

void Enable(TView* root, IDType id, bool enable) {
    if (TView* view = root->FindSubView(id))
        view->ViewEnable(enable, true);
}

SInt16 SizeItem(SInt16 size) {
    return size == 1 ? 2 : size == 2 ? 3 : 1;
}

} // namespace

TSlideShowPrefs::~TSlideShowPrefs() {
    tSlideShowPrefStruct* r = getMySlideShowPrefs();
    r->delay = SInt16(PopupItem(this, kDelay, r->delay / kTicksPerSecond) * kTicksPerSecond);
    r->showSlides = CheckValue(this, kShowSlides, r->showSlides);
    r->markedOnly = CheckValue(this, kMarkedOnly, r->markedOnly);
    r->startWhenIdle = CheckValue(this, kStartWhenIdle, r->startWhenIdle);
    r->idleTime = SInt16(NumberValue(this, kIdleTime, r->idleTime));
    if (Has(this, kPictureSize)) {
        const SInt16 item = PopupItem(this, kPictureSize, 1);
        r->pictureSize = item == 2 ? 1 : item == 3 ? 2 : 0;
    }
    if (Has(this, kKind))
        r->expertMode = ChoiceOf(this, kKind) == kExpert ? 1 : 0;
}

void TSlideShowPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMySlideShowPrefs();
    SetSettings(getMySlideShowPrefs());
    EnableConfigure();
}

void TSlideShowPrefs::SetSettings(const tSlideShowPrefStruct* r) {
    if (r == nullptr)
        return;
    SetPopupItem(this, kDelay, SInt16(r->delay / kTicksPerSecond));
    SetCheck(this, kShowSlides, r->showSlides);
    SetCheck(this, kMarkedOnly, r->markedOnly);
    SetCheck(this, kStartWhenIdle, r->startWhenIdle);
    SetNumber(this, kIdleTime, r->idleTime);
    SetPopupItem(this, kPictureSize, SizeItem(r->pictureSize));
    SetChoice(this, kKind, r->expertMode == 0 ? kSimple : kExpert);
}

void TSlideShowPrefs::EnableConfigure() {
    Enable(this, kConfigure, ChoiceOf(this, kKind) == kExpert);
}

void TSlideShowPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TPreferencesView::DoEvent(eventNumber, source, event);
    // FIXME: 'conf' opens the full-screen configuration window (the grid, the display, the fitting and the stamps)
    // once it is built.
    EnableConfigure();
}

bool TSlideShowPrefs::IsChanged() {
    const tSlideShowPrefStruct& s = fSnapshot;
    return PopupItem(this, kDelay, s.delay / kTicksPerSecond) * kTicksPerSecond != s.delay ||
           CheckValue(this, kShowSlides, s.showSlides) != s.showSlides ||
           CheckValue(this, kMarkedOnly, s.markedOnly) != s.markedOnly ||
           CheckValue(this, kStartWhenIdle, s.startWhenIdle) != s.startWhenIdle ||
           PopupItem(this, kPictureSize, SizeItem(s.pictureSize)) != s.pictureSize + 1 ||
           NumberValue(this, kIdleTime, s.idleTime) != s.idleTime;
}

void TSlideShowPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {ID("shsl"), ID("ausl"), ID("ssid"), ID("dlay"), ID("ssma"), ID("enex"), ID("rows"), ID("cols"),
                      ID("resi"), ID("upsi"), ID("size"), ID("slas")})
        Enable(this, id, enable);
}

void TSlideShowPrefs::SetFactorySettings() {
    setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
    SetSettings(getMySlideShowPrefs());
}

void TSlideShowPrefs::Revert() {
    SetSettings(&fSnapshot);
}
