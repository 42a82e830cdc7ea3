// The small windows a sitting start asks through: the base-name window (1091), which offers the base name formed
// from the current naming settings and the starting number, and the sitting-folder window (1017), which offers the
// default sitting folder name; and the chasing arrows that turn while a long step runs.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/TWindow.h"

constexpr SInt16 kBaseNameWindowID = 1091;
constexpr SInt16 kCreateSittingFolderWindowID = 1017;

class TBaseNameWindow : public TWindow {
public:
    TBaseNameWindow() = default;
    TBaseNameWindow(const TBaseNameWindow&) = default;
    ~TBaseNameWindow() override = default;
    TBaseNameWindow* Clone() const override { return new TBaseNameWindow(*this); }

    // 'defa' puts the base name formed from the current naming settings into 'bsnm', 'defb' the starting number
    // into 'stno'; then the framework's window handling. The fields are redrawn at once: nothing else redraws them
    // while the window is posed, and the operator would not see what the button put there.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // Held within 1 to 999999, except that 0 stays 0.
    void SetStartingNumber(long number);
    SInt32 GetStartingNumber() const { return fStartingNumber; }

private:
    SInt32 fStartingNumber = 1;
};

class TCreateSittingFolderWindow : public TWindow {
public:
    TCreateSittingFolderWindow() = default;
    TCreateSittingFolderWindow(const TCreateSittingFolderWindow&) = default;
    ~TCreateSittingFolderWindow() override = default;
    TCreateSittingFolderWindow* Clone() const override { return new TCreateSittingFolderWindow(*this); }

    // 'defa' puts the default sitting folder name into 'ctnm', redrawn; then the framework's handling.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
};

class TMyChasingArrows : public TChasingArrows {
public:
    TMyChasingArrows() = default;
    TMyChasingArrows(const TMyChasingArrows&) = default;
    ~TMyChasingArrows() override = default;
    TMyChasingArrows* Clone() const override { return new TMyChasingArrows(*this); }

    // While running: focused and turned one step per idle call. Never asks for anything else.
    bool DoIdle(IdlePhase phase) override;

    void SetRunning(bool running);
    bool IsRunning() const { return fRunning; }

private:
    bool fRunning = false;
};

MA_DECLARE_CLASS(TBaseNameWindow)
MA_DECLARE_CLASS(TCreateSittingFolderWindow)
MA_DECLARE_CLASS(TMyChasingArrows)
