// The settings command (1014): the modal preferences window, then every settings record saved, or every record
// read again when the window was cancelled. Also what the preferences window asks of the shell (the preview
// window, the start window, the operator password) and, until the application object holds it, the start window.
#pragma once

#include "platform/macapp/MacAppTypes.h"

class TWindow;

constexpr CommandNumber cNelvSettings = 1014;
// Window identifiers of the shell's window lookup.
constexpr IDType kPreviewWindowIdentifier = ID("prev");
constexpr IDType kCameraWindowIdentifier = ID("cams");
// The progress description shown while the settings are saved.
constexpr SInt16 kSavingPreferencesProgressView = 9002;

// The start window (view 1000) that the application's command 1311 makes; the shell holds it for the settings
// panels and the utilities (a freed window counts as none).
void SetStartWindow(TWindow* window);
TWindow* GetStartWindow();

// Installs the preferences window's questions: the preview window is open when a window 'prev' is; the start
// window when it is open and shown; a lock changes only after getValidPassword grants it. An old preference file
// read makes its overlay folder the current overlay category. The station's start-up
// installs them (station/program/StationHooks.h).
void InstallPreferencesWindowHooks();

// Runs the settings command: the window of template 1035 posed modally; when it closes the shown panel writes its
// views back and the window is freed; after Cancel ('canc') every record is read again from the store, otherwise
// every record is saved and the overlay category of the graphics settings becomes current; a changed input type
// rebuilds the input handler while the start window is shown. Answers the identifier that dismissed the window.
// The application's command 1014 runs it.
IDType DoNelvSettingsMenuItem();
