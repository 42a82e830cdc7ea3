// The progress indicator of long operations (saving and copying pictures, composing and printing pages, resizing,
// backups, uploads): one object that owns a progress window built from a view description and that the operation
// drives with Start, Continue once per unit of work, and Stop. Continue answers true once the operator pressed
// Stop or Escape. The window opens at the first Continue at or after the show time that Start armed, so that short
// operations show nothing. The single instance is gProgressIndicator; code may build a private one the same way.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TEventHandler.h"
#include "platform/quickdraw/QDOffscreen.h"

class TProgressIndicator;
class TProgressWindow;

class TMyProgressIndicator {
public:
    TMyProgressIndicator();
    // Closes and frees the window.
    virtual ~TMyProgressIndicator();
    TMyProgressIndicator(const TMyProgressIndicator&) = delete;
    TMyProgressIndicator& operator=(const TMyProgressIndicator&) = delete;

    // Enables Continue and builds the window of description `windowID` (the framework's missing-resource failure
    // when there is none); a window built before is freed.
    void IProgressIndicator(SInt16 windowID);

    // Driving an operation
    virtual void Reset();
    // `max` units, or -1 for an open-ended operation (an indeterminate bar); `delay` in ticks.
    virtual void Start(long max, UInt32 delay);
    virtual void Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32 delay);
    // Advances the bar by `count` units (-1: not at all), keeps the window drawn; answers the cancelled flag.
    virtual bool Continue(long count);
    virtual void Stop();
    virtual void SetTitle(const CStr255_AC& title);
    void SetProgress(long value, long max, bool redraw);

    // Texts and values (each does nothing when the window lacks the subview)
    void SetText1(const CStr255_AC& text);
    void SetText2(const CStr255_AC& text);
    void SetText3(const CStr255_AC& text);
    void SetText4(const CStr255_AC& text);
    void SetText5(const CStr255_AC& text);
    void SetText6(const CStr255_AC& text);
    void SetTemplateName(const CStr255_AC& text) { SetText1(text); }
    void SetPrinterName(const CStr255_AC& text) { SetText2(text); }
    void SetFileName(const CStr255_AC& text) { SetText3(text); }
    // Virtual, so that a program's own indicator (the processor's sends them to its status window) gets them
    // through a base pointer too.
    virtual void SetStatus(const CStr255_AC& text) { SetText4(text); }
    void SetLabel4(const CStr255_AC& text);
    void SetValue1(long value);
    void SetValue2(long value);
    // Shows the image in 'pict', as large as fits, centred.
    virtual void SetImage(GWorldPtr image);

    // Cancelling and pausing
    void SetEnableContinue(bool flag) { fContinueEnabled = flag; }
    bool WasPaused() const { return fPaused; }
    void ResetPause();
    bool WasCancelled() const { return fCancelled; }
    void SetStatusAction(SInt16 index) { fStatusAction = index; }
    SInt16 GetStatusAction() const { return fStatusAction; }
    // Item `status action` of string list 4115 (empty when it does not exist).
    CStr255_AC GetStatusActionString() const;

    // The bar's animation
    void StartIdling();
    void StopIdling();
    void SetDeterminate(bool flag);
    void IdleProgress();
    bool IsVisible() const;

    // What the window's Stop and Pause buttons and the Escape key set.
    void SetCancelled() { fCancelled = true; }
    // Takes a stop request back when the operator chose to go on.
    void ClearCancelled() { fCancelled = false; }
    void SetPaused() { fPaused = true; }

    TProgressWindow* GetWindow() const;
    SInt16 GetWindowID() const { return fWindowID; }
    UInt32 GetShowTime() const { return fShowTime; }

    static constexpr SInt16 kStatusActionStrings = 4115;

private:
    void BuildWindow(SInt16 windowID);
    void FreeWindow();
    void SetText(IDType identifier, const CStr255_AC& text);
    TProgressIndicator* GetBar() const;

    CHandlerRef_AC<TProgressWindow> fWindow; // owned
    UInt32 fShowTime = 0;
    bool fContinueEnabled = false;
    bool fCancelled = false;
    SInt16 fWindowID = 0;
    SInt16 fStatusAction = 1;
    bool fPaused = false;
};

extern TMyProgressIndicator* gProgressIndicator;
// Makes the single instance the first time, and on every call builds its window from description 9001.
TMyProgressIndicator* getTMyProgressIndicator();
// Lets the high-quality resize drive the single instance's bar (nothing while there is none). The start-up installs
// it; making the instance does too.
void InstallResizeProgressHooks();

// The progress descriptions whose windows Continue redraws, with all windows, on every call.
bool ProgressWindowRedrawsAll(SInt16 windowID);
