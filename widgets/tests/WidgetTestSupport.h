// What the widgets' tests share: a virtual clock with scripted input and alerts, an application object, a window
// class that records the events and menu commands reaching it, and one resources folder made of the framework's
// resources, the widgets' shipping resources (progress descriptions, status texts, the general format) and the
// test fixtures.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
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

inline MStreamable_AC* NewRecordingWindow() {
    return new TRecordingWindow;
}

// A presenter with the displays a test asks for.
class DisplaysPresenter : public WindowPresenter {
public:
    std::vector<DisplayInfo> GetDisplays() override { return fDisplays; }
    std::vector<DisplayInfo> fDisplays{{Rect{0, 0, 1080, 1920}, true}};
};

class WidgetTest : public testing::Test {
protected:
    WidgetTest() {
        // The fixture's own resources first, then the programs' common ones.
        SetResourcesFolders({NELV_TEST_DATA_DIR, std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        fPreviousPresenter = SetWindowPresenter(fPresenter);
        CClassRegistration_AC::RegisterClass_AC("TRecordingWindow", &NewRecordingWindow,
                                                typeid(TRecordingWindow).name());
        fApp = std::make_unique<TApplication>();
        RegisterWidgetClasses();
        InitUFields();
    }
    ~WidgetTest() override {
        fApp.reset();
        ClearMenuBar();
        SetWindowPresenter(fPreviousPresenter);
    }

    template <class T = TRecordingWindow> T* OpenWindow(SInt16 id) {
        auto* window = dynamic_cast<T*>(gViewServer->NewTemplateWindow(id, nullptr));
        EXPECT_NE(window, nullptr);
        window->Open();
        return window;
    }
    // Global points of a view.
    static Point CenterOf(const TView* view) {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
    }
    static Point GlobalOf(const TView* view, long h, long v) {
        return view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint();
    }
    void Serve(int passes) {
        for (int i = 0; i < passes; ++i)
            fApp->PollEvent(false);
    }

    ScopedVirtualClock fClock{1000};
    ScriptedInput fInput{fClock};
    ScopedScriptedAlerts fAlerts;
    std::shared_ptr<DisplaysPresenter> fPresenter = std::make_shared<DisplaysPresenter>();
    std::shared_ptr<WindowPresenter> fPreviousPresenter;
    std::unique_ptr<TApplication> fApp;
};

template <class T> T* Find(TView* root, const char (&id)[5]) {
    return dynamic_cast<T*>(root->FindSubView(ID(id)));
}

inline Point Offset(Point p, SInt16 dh, SInt16 dv) {
    return Point{SInt16(p.v + dv), SInt16(p.h + dh)};
}
