// What the framework's tests share: a virtual clock with scripted input and alerts, the fixture resources, an
// application object, and a window class that records the events reaching it.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/ScriptedInput.h"
#include "platform/testing/VirtualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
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

    std::vector<RecordedEvent> fEvents;
    std::vector<CommandNumber> fCommands;
};

inline MStreamable_AC* NewRecordingWindow() {
    return new TRecordingWindow;
}

class MacAppTest : public testing::Test {
protected:
    MacAppTest() {
        // The fixture's own resources first, then the framework's alerts and texts where the programs keep them.
        SetResourcesFolders({NELV_TEST_DATA_DIR, std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        CClassRegistration_AC::RegisterClass_AC("TRecordingWindow", &NewRecordingWindow,
                                                typeid(TRecordingWindow).name());
        fApp = std::make_unique<TApplication>();
    }
    ~MacAppTest() override {
        fApp.reset();
        ClearMenuBar();
    }

    // The controls window of description 100, open.
    TRecordingWindow* OpenControlsWindow() {
        auto* window = dynamic_cast<TRecordingWindow*>(gViewServer->NewTemplateWindow(100, nullptr));
        window->Open();
        return window;
    }
    // The global point at the middle of a view.
    static Point CenterOf(const TView* view) {
        CLongRect_AC extent;
        view->GetExtent(extent);
        return view->LocalToGlobal(CLongPoint_AC(extent.GetWidth() / 2, extent.GetHeight() / 2)).ToPoint();
    }

    ScopedVirtualClock fClock{1000};
    ScriptedInput fInput{fClock};
    ScopedScriptedAlerts fAlerts;
    std::unique_ptr<TApplication> fApp;
};

template <class T> T* Find(TView* root, const char (&id)[5]) {
    return dynamic_cast<T*>(root->FindSubView(ID(id)));
}
