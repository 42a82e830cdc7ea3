// What the tests of the framework and of every library built on it share: a virtual clock with scripted input and
// alerts, an application object over a resources folder of the test's choosing, a window class that records the
// events and menu commands reaching it, a command that counts its runs, and the points and dates the tests speak in.
#pragma once

#include "cmake/TestPaths.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/DateTimeUtils.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

struct RecordedEvent {
    EventNumber number;
    IDType source;
};

class TRecordingWindow : public TWindow {
public:
    TRecordingWindow* Clone() const override { return new TRecordingWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override {
        fEvents.push_back({eventNumber, source != nullptr ? source->GetIdentifier() : kNoIdentifier});
        TWindow::DoEvent(eventNumber, source, event);
    }
    void DoMenuCommand(CommandNumber commandNumber) override { fCommands.push_back(commandNumber); }
    // The events that came from the control with that identifier, in order.
    std::vector<EventNumber> EventsFrom(IDType source) const {
        std::vector<EventNumber> out;
        for (const RecordedEvent& e : fEvents)
            if (e.source == source)
                out.push_back(e.number);
        return out;
    }

    std::vector<RecordedEvent> fEvents;
    std::vector<CommandNumber> fCommands;
};

// A command that counts how often it ran.
class TCountingCommand : public TCommand {
public:
    explicit TCountingCommand(int& runs) : fRuns(runs) {}
    void DoIt() override { ++fRuns; }

private:
    int& fRuns;
};

inline MStreamable_AC* NewRecordingWindow() {
    return new TRecordingWindow;
}

class FrameworkFixture : public testing::Test {
protected:
    // The fixture's own resources first, then the programs' common ones (alerts and texts the framework shows).
    explicit FrameworkFixture(const std::filesystem::path& resources) {
        SetResourcesFolders({resources, std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        CClassRegistration_AC::RegisterClass_AC("TRecordingWindow", &NewRecordingWindow,
                                                typeid(TRecordingWindow).name());
        fApp = std::make_unique<TApplication>();
    }
    ~FrameworkFixture() override {
        fApp.reset();
        ClearMenuBar();
        ShowMenuBar();
        if (fPresenterReplaced)
            SetWindowPresenter(fPreviousPresenter);
    }

    // Presents the windows through `presenter` for the test; the one before comes back after it.
    void UsePresenter(std::shared_ptr<WindowPresenter> presenter) {
        std::shared_ptr<WindowPresenter> previous = SetWindowPresenter(std::move(presenter));
        if (!fPresenterReplaced)
            fPreviousPresenter = std::move(previous);
        fPresenterReplaced = true;
    }
    // The window of that description, open.
    template <class T = TRecordingWindow> T* OpenWindow(SInt16 id) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(id, nullptr));
        EXPECT_NE(window, nullptr);
        if (window != nullptr)
            window->Open();
        return window;
    }
    // Runs passes of the event loop.
    void Serve(int passes = 3) {
        for (int i = 0; i < passes; ++i)
            fApp->PollEvent(false);
    }
    // Global points of a view: its middle, and a point in its own coordinates.
    static Point CenterOf(const TView* view) {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
    }
    static Point GlobalOf(const TView* view, long h, long v) {
        return view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint();
    }

    ScopedVirtualClock fClock{1000};
    ScriptedInput fInput{fClock};
    ScopedScriptedAlerts fAlerts;
    std::unique_ptr<TApplication> fApp;

private:
    std::shared_ptr<WindowPresenter> fPreviousPresenter;
    bool fPresenterReplaced = false;
};

template <class T> T* Find(TView* root, const char (&id)[5]) {
    return dynamic_cast<T*>(root->FindSubView(ID(id)));
}

inline Point Offset(Point p, SInt16 dh, SInt16 dv) {
    return Point{SInt16(p.v + dv), SInt16(p.h + dh)};
}

// The seconds since 1904 of a local date and time; fields out of range carry over.
inline LongDateTime LongSeconds(SInt16 year, SInt16 month, SInt16 day, SInt16 hour = 0, SInt16 minute = 0,
                                SInt16 second = 0) {
    LongDateRec r{};
    r.ld.year = year;
    r.ld.month = month;
    r.ld.day = day;
    r.ld.hour = hour;
    r.ld.minute = minute;
    r.ld.second = second;
    LongDateTime secs;
    LongDateToSeconds(&r, &secs);
    return secs;
}
