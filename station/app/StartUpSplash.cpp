/*
 * Builds the start-up splash and the classic about window from view templates, fills in their
 * version texts and hands web addresses to the desktop. Both windows go through the same steps: a
 * view description is placed into the window, its text fields are set by identifier, and the
 * window is resized to fit the view. The splash starts with placeholder texts, which the version
 * and status updates replace through the view passed to them. The about box goes first to an
 * installed call and falls back to the classic window when there is none.
 */
#include "station/app/StartUpSplash.h"

#include "foundation/ReaderSlots.h"

#include "platform/appkit/NSWorkspace.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "widgets/EventPollHooks.h"

#include <cstdio>
#include <cstring>

MA_DEFINE_CLASS(TAboutWindow)

namespace {

const CLongPoint_AC kView1Loc(0, 0);
constexpr UInt32 kStatusPauseTicks = 10;

// A null view, an identifier that is not found or a view that is not static text is passed over
// silently, so a template may lack a field.
void SetShownText(TView* view, IDType id, const CStr255_AC& text, bool redraw) {
    if (view == nullptr)
        return;
    if (auto* shown = dynamic_cast<TStaticText*>(view->FindSubView(id)))
        shown->SetText(text, redraw);
}

void CopyOut(const CStr255_AC& text, Str255 out) {
    // The length byte travels with the characters, hence the one added: "Unknown Version" has 15
    // characters and copies 16 bytes. The target must be a full Str255.
    std::memcpy(out, static_cast<ConstStringPtr>(text), size_t(text.Length()) + 1);
}

// The window takes the frame of its view, and the window's frame 'vueC' that of the view's frame 'vueB'.
void FitWindowToView(TWindow* window, TView* view) {
    CLongRect_AC frame;
    view->GetFrame(frame);
    window->Resize(CLongPoint_AC(frame.right - frame.left, frame.bottom - frame.top), false);
    TView* inner = window->FindSubView(FOUR_CHAR_CODE("vueC"));
    TView* outer = view->FindSubView(FOUR_CHAR_CODE("vueB"));
    if (inner != nullptr && outer != nullptr) {
        CLongRect_AC place;
        outer->GetFrame(place);
        inner->SetFrame(place, false);
        inner->Show(true, false);
    }
}

// The view description's views placed into the window; null when the description is missing.
TView* PlaceView(TWindow* window, SInt16 viewID) {
    try {
        // A failed creation arrives as an exception; turning it into null lets callers test the
        // result.
        return gViewServer->DoCreateViews(nullptr, window, viewID, kView1Loc);
    } catch (const CException_AC&) {
        return nullptr;
    }
}

} // namespace

OSErr GetSoftwareVersion(Str255 out) {
    return GetSoftwareVersion2(out);
}

OSErr GetSoftwareVersion2(Str255 out) {
    // Written first so that an empty version value, which no branch below handles, leaves this
    // text in place.
    CopyOut(CStr255_AC("Unknown Version"), out);
    if (!cocoa::InfoDictionary()) {
        CopyOut(CStr255_AC("Cant find CFNelvBundleVersion"), out);
        return 0;
    }
    const std::optional<std::string> version = cocoa::InfoString("CFBundleShortVersionString");
    if (!version) {
        CopyOut(CStr255_AC("Cant CFDictionaryGetValue"), out);
        return 0;
    }
    if (!version->empty()) {
        // Converted before it is cut: Mac Roman has one byte per character, so the cut cannot
        // split a character, and 253 stays within the 255 a Str255 can hold.
        std::string roman = UTF8ToMacRoman(*version);
        if (roman.size() > 253)
            roman.resize(253);
        CopyOut(CStr255_AC(std::string_view(roman)), out);
    }
    return 0;
}

std::string FixedBuildText() {
    char text[32];
    // Gives "2.1.1 13".
    std::snprintf(text, sizeof text, "%d.%d.%d%c%d", 2, 1, 1, ' ', 13);
    return text;
}

TWindow* MyStartupSplashWindowCreate(ConstStr255Param) {
    TWindow* window = nullptr;
    try {
        window = gViewServer->NewTemplateWindow(kSplashWindowID, nullptr);
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr) {
        SysBeep(1);
        return nullptr;
    }
    TView* view = PlaceView(window, kSplashViewID);
    if (view != nullptr) {
        SetShownText(view, FOUR_CHAR_CODE("stat"), CStr255_AC("Starting Up Application\xC9"), false);
        SetShownText(view, FOUR_CHAR_CODE("txt1"), CStr255_AC("Unknown Version"), false);
        SetShownText(view, FOUR_CHAR_CODE("txt2"), CStr255_AC(""), false);
        FitWindowToView(window, view);
    }
    window->Open();
    myNewApplicationPollEvent();
    return window;
}

void MyStartUpSplashWindowUpdateStatus(TView* view, ConstStr255Param text) {
    if (view == nullptr || text == nullptr || text[0] == 0)
        return;
    auto* status = dynamic_cast<TStaticText*>(view->FindSubView(FOUR_CHAR_CODE("stat")));
    if (status == nullptr)
        return;
    // The text is set without a redraw because the forced redraw follows at once.
    status->SetText(CStr255_AC(text), false);
    status->ForceRedraw();
    myNewApplicationPollEvent();
    // The pause lets the display show the line: its events are served meanwhile (a plain sleep would leave the
    // splash unpainted until the start-up ends), and no command runs.
    const UInt32 end = TickCount() + kStatusPauseTicks;
    const std::shared_ptr<WindowPresenter> presenter = CurrentWindowPresenter();
    // Each wait gets only the ticks that remain. Starting at tick 1000, the end is 1010; if an
    // event returns the wait at 1004, the next one is for 6.
    for (UInt32 now = TickCount(); now < end; now = TickCount()) {
        if (presenter != nullptr)
            presenter->WaitForEvent(end - now);
        // When the tick has not moved, because there is no presenter or its wait came back at
        // once, one tick of delay keeps the loop from spinning.
        if (TickCount() == now)
            Delay(1, nullptr);
    }
}

void MyStartupSplashWindowUpdateCurrentVersions(TView* view) {
    if (view == nullptr)
        return;
    Str255 version;
    GetSoftwareVersion(version);
    SetShownText(view, FOUR_CHAR_CODE("txt1"), CStr255_AC(version), false);
    SetShownText(view, FOUR_CHAR_CODE("txt2"), CStr255_AC(std::string_view(FixedBuildText())), false);
    view->ForceRedraw();
}

OSErr MyStartupSplashWindowDestroy(TWindow* window) {
    if (window == nullptr)
        return 0;
    window->Close();
    return 0;
}

namespace {

// The function-local static is built on first use, so the registration below can take it during
// static initialisation.
std::function<bool()>& aboutBoxCall() {
    static std::function<bool()> call;
    return call;
}
[[maybe_unused]] const bool kAboutBoxCallRegistered = RegisterHookCall("AboutBoxCall", aboutBoxCall());

} // namespace

void SetAboutBoxCall(std::function<bool()> show) {
    aboutBoxCall() = std::move(show);
}

void showAboutBox() {
    // The about window's own alerts say why it did not come up; nothing else is shown then.
    if (HookHolds(aboutBoxCall())) {
        aboutBoxCall()();
        return;
    }
    TWindow* window = nullptr;
    try {
        window = gViewServer->NewTemplateWindow(kAboutWindowID, nullptr);
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr)
        return;
    window->Open();
    window->Select();
}

bool GotoURL(const CStr255_AC& address) {
    if (address.Length() == 0)
        return false;
    // The Pascal string is Mac Roman and is converted to UTF-8 here; GotoNSURL passes its text on
    // unchanged.
    return cocoa::NSWorkspace::sharedWorkspace().openURL(MacRomanToUTF8(address.View()));
}

bool GotoNSURL(const std::string* address) {
    if (address == nullptr || address->empty())
        return false;
    return cocoa::NSWorkspace::sharedWorkspace().openURL(*address);
}

void TAboutWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    TView* view = PlaceView(this, kAboutViewID);
    if (view == nullptr)
        return;
    MyStartupSplashWindowUpdateCurrentVersions(view);
    FitWindowToView(this, view);
    ForceRedraw();
}

// A link's event ends here whether or not the address opened; every other event goes on to the
// inherited handler.
void TAboutWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (source != nullptr &&
        (source->GetIdentifier() == FOUR_CHAR_CODE("url1") || source->GetIdentifier() == FOUR_CHAR_CODE("url2"))) {
        if (auto* link = dynamic_cast<TStaticText*>(source)) {
            GotoURL(link->GetText());
            return;
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}
