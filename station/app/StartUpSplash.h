// The start-up splash window and its status line, the program's version text, the about window and the opening
// of a web address in the desktop's browser.
#pragma once

#include <functional>

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TWindow.h"

#include <string>

class TView;

// The splash window (window description 1700) and the view placed into it (view description 1018).
constexpr SInt16 kSplashWindowID = 1700;
constexpr SInt16 kSplashViewID = 1018;
// The classic about window's view (view description 1015) and the window that holds it (not 1016: that number is the
// sitting-folder deletion window's).
constexpr SInt16 kAboutViewID = 1015;
constexpr SInt16 kAboutWindowID = 1081;

// The version text of the bundle's information dictionary ("CFBundleShortVersionString"), or the fallback that
// says what was missing: "Cant find CFNelvBundleVersion" without a dictionary, "Cant CFDictionaryGetValue" without
// the key, "Unknown Version" for an empty value. Answers 0.
OSErr GetSoftwareVersion(Str255 out);
OSErr GetSoftwareVersion2(Str255 out);

// Opens the splash window with its first texts and draws it at once; null (one beep) when its window or view
// description is missing. The argument is not used.
TWindow* MyStartupSplashWindowCreate(ConstStr255Param unused);
// Shows the text in the splash window's status line, waits 10 ticks and redraws every window; nothing for a null
// view or an empty text.
void MyStartUpSplashWindowUpdateStatus(TView* view, ConstStr255Param text);
// 'txt1' the version text, 'txt2' the fixed build text; nothing for a null view.
void MyStartupSplashWindowUpdateCurrentVersions(TView* view);
// Closes and frees the window; nothing for null. Answers 0.
OSErr MyStartupSplashWindowDestroy(TWindow* window);

// The fixed build text of 'txt2'.
std::string FixedBuildText();

// The about command and the start window's about button: shows the about window.
void showAboutBox();
// The about window of the window library, which only the station's program links; its start-up installs it. A
// program without it (a test of the shell alone) shows the classic about window, which holds the same texts.
void SetAboutBoxCall(std::function<bool()> show);
// Opens the address (at most 255 characters) in the desktop's browser; false when it could not.
bool GotoURL(const CStr255_AC& address);
// The same for a text of the Cocoa side (UTF-8, no length limit; the about window's links): nothing for none.
bool GotoNSURL(const std::string* address);

// The classic about window: view 1015 placed into it, its version texts filled; a click on 'url1' or 'url2'
// opens the address that text shows.
class TAboutWindow : public TWindow {
public:
    TAboutWindow() = default;
    TAboutWindow(const TAboutWindow&) = default;
    ~TAboutWindow() override = default;
    TAboutWindow* Clone() const override { return new TAboutWindow(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoPostCreate(TDocument* itsDocument) override;
};
MA_DECLARE_CLASS(TAboutWindow)
