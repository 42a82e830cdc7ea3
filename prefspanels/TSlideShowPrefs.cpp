/*
 * Edits the slide-show settings in a panel and the full-screen details in a modal window that the
 * panel opens. Both work on the same global record: the panel stores its values in its destructor,
 * the window on OK. The stamp dialogs reached from that window are given the record's stamps
 * directly. The delay is stored in ticks but shown in seconds, and the picture size is stored one
 * below its menu item, so loading, storing and comparing must convert in the same way.
 */
#include "prefspanels/TSlideShowPrefs.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TViewServer.h"
#include "prefspanels/PanelViews.h"
#include "prefspanels/TExternalVideoPrefs.h"

MA_DEFINE_CLASS(TSlideShowPrefs)
MA_DEFINE_CLASS(TConfigureSlideShowWindow)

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
constexpr IDType kJumpToLast = ID("slas");
constexpr IDType kRows = ID("rows");
constexpr IDType kColumns = ID("cols");
constexpr IDType kDisplay = ID("slss");
constexpr IDType kOnMain = ID("slom");
constexpr IDType kOnExtra = ID("sloe");
constexpr IDType kFitLarger = ID("resi");
constexpr IDType kFitSmaller = ID("upsi");
constexpr SInt16 kSlideShowStamps = 5;
constexpr IDType kOK = ID("ok  ");
constexpr SInt16 kTicksPerSecond = 60;

void Enable(TView* root, IDType id, bool enable) {
    if (TView* view = root->FindSubView(id))
        view->ViewEnable(enable, true);
}

SInt16 SizeItem(SInt16 size) {
    // Sizes 1 and 2 give items 2 and 3; 0 and any unknown size give item 1. The destructor holds
    // the inverse, so the two must change together.
    return size == 1 ? 2 : size == 2 ? 3 : 1;
}

} // namespace

TSlideShowPrefs::~TSlideShowPrefs() {
    tSlideShowPrefStruct* r = getMySlideShowPrefs();
    // Whole seconds only: 180 ticks are shown as item 3, and item 3 is stored as 3 * 60 = 180.
    r->delay = SInt16(PopupItem(this, kDelay, r->delay / kTicksPerSecond) * kTicksPerSecond);
    r->showSlides = CheckValue(this, kShowSlides, r->showSlides);
    r->markedOnly = CheckValue(this, kMarkedOnly, r->markedOnly);
    r->startWhenIdle = CheckValue(this, kStartWhenIdle, r->startWhenIdle);
    r->idleTime = SInt16(NumberValue(this, kIdleTime, r->idleTime));
    // Without the pop-up there is no item to translate, so the stored size is kept.
    if (Has(this, kPictureSize)) {
        const SInt16 item = PopupItem(this, kPictureSize, 1);
        r->pictureSize = item == 2 ? 1 : item == 3 ? 2 : 0;
    }
    // ChoiceOf is not given the stored mode, so a panel without the cluster has to skip this or
    // the mode could be lost.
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
    if (const auto* view = dynamic_cast<TView*>(source); view != nullptr && view->GetIdentifier() == kConfigure)
        GotoFullScreenSlideShowMode();
    // Runs after every event, as a click in the cluster may have switched between the simple and
    // the expert show.
    EnableConfigure();
}

void TSlideShowPrefs::GotoFullScreenSlideShowMode() {
    TWindow* window =
        gViewServer != nullptr ? gViewServer->NewTemplateWindow(kConfigureSlideShowView, nullptr) : nullptr;
    if (window == nullptr)
        return;
    tSlideShowPrefStruct* r = getMySlideShowPrefs();
    SetCheck(window, kJumpToLast, r->jumpToLastPicture);
    SetNumber(window, kRows, r->rows);
    SetNumber(window, kColumns, r->columns);
    SetChoice(window, kDisplay, r->onExternalDisplays != 0 ? kOnExtra : kOnMain);
    SetPopupItem(window, kFitLarger, r->fitLarger);
    SetPopupItem(window, kFitSmaller, r->fitSmaller);
    for (SInt16 n = 1; n <= kSlideShowStamps; ++n)
        if (TView* box = window->FindSubView(Numbered("use", n))) {
            tMonitorStamp& stamp = r->stamps[n];
            if (stamp.kind <= 0)
                stamp.kind = kStampFileName;
            ShowStampBox(box, stamp);
        }
    // Sets the state the window opens with; TConfigureSlideShowWindow::DoEvent applies the same
    // rule after later events.
    Enable(window, kJumpToLast, ChoiceOf(window, kDisplay) == kOnMain);
    if (window->PoseModally() == kOK) {
        r->jumpToLastPicture = CheckValue(window, kJumpToLast, r->jumpToLastPicture);
        r->onExternalDisplays = ChoiceOf(window, kDisplay) == kOnExtra ? 1 : 0;
        r->rows = SInt16(NumberValue(window, kRows, r->rows));
        r->columns = SInt16(NumberValue(window, kColumns, r->columns));
        r->fitLarger = PopupItem(window, kFitLarger, r->fitLarger);
        r->fitSmaller = PopupItem(window, kFitSmaller, r->fitSmaller);
        // Of the stamps, only the in-use boxes are read back here; the rest of a stamp is edited
        // in its own dialog through EditMonitorStamp.
        for (SInt16 n = 1; n <= kSlideShowStamps; ++n)
            if (Has(window, Numbered("use", n)))
                r->stamps[n].inUse = CheckValue(window, Numbered("use", n), r->stamps[n].inUse);
        // This works one way: the extra displays force the expert show, while the main display
        // leaves the mode as it was.
        if (r->onExternalDisplays != 0)
            r->expertMode = 1;
    }
    // Has to precede Close, which then also frees the window, so the pointer must not be used
    // afterwards. OK and cancel both end here.
    window->SetFreeOnClosing(true);
    window->Close();
}

void TConfigureSlideShowWindow::GotoSlideShowStampWindow(SInt16 stamp) {
    // The number doubles as the index into the record's stamps, so anything outside 1 to 5 is
    // turned away.
    if (stamp < 1 || stamp > kSlideShowStamps)
        return;
    EditMonitorStamp(getMySlideShowPrefs()->stamps[stamp], FindSubView(Numbered("use", stamp)));
}

void TConfigureSlideShowWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    if (const auto* view = dynamic_cast<TView*>(source))
        for (SInt16 n = 1; n <= kSlideShowStamps; ++n)
            if (view->GetIdentifier() == Numbered("stp", n))
                GotoSlideShowStampWindow(n);
    Enable(this, kJumpToLast, ChoiceOf(this, kDisplay) == kOnMain);
}

bool TSlideShowPrefs::IsChanged() {
    const tSlideShowPrefStruct& s = fSnapshot;
    // The delay is converted back to ticks before comparing, so item 3 counts as 180. For the
    // picture size the snapshot is converted instead: a stored size of 1 expects item 2.
    return PopupItem(this, kDelay, s.delay / kTicksPerSecond) * kTicksPerSecond != s.delay ||
           CheckValue(this, kShowSlides, s.showSlides) != s.showSlides ||
           CheckValue(this, kMarkedOnly, s.markedOnly) != s.markedOnly ||
           CheckValue(this, kStartWhenIdle, s.startWhenIdle) != s.startWhenIdle ||
           PopupItem(this, kPictureSize, SizeItem(s.pictureSize)) != s.pictureSize + 1 ||
           NumberValue(this, kIdleTime, s.idleTime) != s.idleTime;
}

void TSlideShowPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // Enable skips identifiers it does not find, so the list can name views of the configuration
    // window, such as 'rows', that this panel need not have.
    for (IDType id : {ID("shsl"), ID("ausl"), ID("ssid"), ID("dlay"), ID("ssma"), ID("enex"), ID("rows"), ID("cols"),
                      ID("resi"), ID("upsi"), ID("size"), ID("slas")})
        Enable(this, id, enable);
}

void TSlideShowPrefs::SetFactorySettings() {
    setMySlideShowPrefToFactoryDefaults(getMySlideShowPrefs());
    // Without this the destructor would store the old values from the views over the defaults.
    SetSettings(getMySlideShowPrefs());
}

void TSlideShowPrefs::Revert() {
    SetSettings(&fSnapshot);
}
