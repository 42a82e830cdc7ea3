// The small window that says where a compiled order log was written: its path in 'path', 'done' to close it, and
// 'reve' to show the folders that hold the log (the window's path menu) before it closes.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

class TFile;

constexpr SInt16 kEndLogFileWindowView = 1289;

class TEndLogFileWindow : public TWindow {
public:
    TEndLogFileWindow() = default;
    TEndLogFileWindow(const TEndLogFileWindow&) = default;
    ~TEndLogFileWindow() override = default;
    TEndLogFileWindow* Clone() const override { return new TEndLogFileWindow(*this); }

    // 'done' closes the window; 'reve' shows the path menu first. Other events are dropped.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // A command-click in the title shows the path menu; a folder chosen from it brings the file manager to the
    // front. Whether the click was such a click and was handled.
    bool HandlePathSelect(TToolboxEvent* event) override;

    // The compiled log, owned by the compiler that opened the window; its location becomes the window's proxy, so
    // that the path menu lists the folders that hold it.
    void SetLogFile(TFile* logFile);
    TFile* GetLogFile() const { return fLogFile; }

private:
    void PostClose();

    TFile* fLogFile = nullptr;
};
MA_DECLARE_CLASS(TEndLogFileWindow)
