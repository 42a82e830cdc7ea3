// The camera hot-folder options window of the input panel (window 1170): whether and how the camera application is
// launched, what happens to the hot folder's files, the camera name and the delay before new files are taken in.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

class THotFolderOptionsWindow : public TWindow {
public:
    THotFolderOptionsWindow() = default;
    THotFolderOptionsWindow(const THotFolderOptionsWindow&) = default;
    ~THotFolderOptionsWindow() override = default;
    THotFolderOptionsWindow* Clone() const override { return new THotFolderOptionsWindow(*this); }

    // 'chap' chooses the camera application: its name (the first 20 characters) goes into the input record at
    // once and is shown in 'app ', and the camera-application folder then holds only an alias file of it. A
    // cancelled choice changes nothing.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

MA_DECLARE_CLASS(THotFolderOptionsWindow)
