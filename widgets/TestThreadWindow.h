// The thread test window of the cooperative task framework: two panels, each of which loads a resize task and can
// ask to abort it, and a check that lets the panels release the tasks that have completed. The station opens it
// only through its debug menu command; nothing drives the tasks it creates.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <memory>

class CThreadRunner_AC;
class TProgressView2;
class taskClass;

// One panel ('vueA' or 'vueB'). It owns its thread runner (none is made here), its task and its two offscreen
// images; its progress group 'prgv' is one of its subviews.
class TTestThreadView : public TView {
public:
    TTestThreadView();
    // A copy owns nothing of the original's (runner, task, images: each has one owner), and finds its own 'prgv'
    // among its copied subviews.
    TTestThreadView(const TTestThreadView& other);
    ~TTestThreadView() override;
    TTestThreadView* Clone() const override { return new TTestThreadView(*this); }

    // After the panel's views were built: "Need to Load an Image…" and "Waiting…" in 'prgv', 'abrt' disabled.
    void InitializeTestView();
    // 'load' and 'abrt'; the other events go on.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // 'load': asks for a picture, makes the first offscreen image (640 by 480) when there is none, and creates a
    // new resize task; 'load' is then disabled and 'abrt' enabled.
    void LoadTask();
    // 'abrt': for an enabled task only, asks with alert 1050; its first button moves the task to the abort
    // level, disables 'abrt' and enables 'load'.
    void AskToAbortTask();
    // Frees the task, the offscreen images and the thread runner.
    void ReleaseTask();

    taskClass* GetTask() const { return fTask.get(); }
    TProgressView2* GetProgressGroup() const { return fProgressGroup; }
    GWorldPtr GetOffscreen(int n) const { return n == 1 ? fOffscreen1 : fOffscreen2; }

private:
    void enableButton(IDType identifier, bool enable);

    std::unique_ptr<CThreadRunner_AC> fThreadRunner;
    std::unique_ptr<taskClass> fTask;
    TProgressView2* fProgressGroup = nullptr; // a subview
    GWorldPtr fOffscreen1 = nullptr;
    GWorldPtr fOffscreen2 = nullptr;
};

// The window of view description 2110, with the panels 'vueA' and 'vueB', and the buttons 'chck' and 'okay'.
class TTestThreadWindow : public TWindow {
public:
    TTestThreadWindow() = default;
    TTestThreadWindow(const TTestThreadWindow&) = default;
    TTestThreadWindow* Clone() const override { return new TTestThreadWindow(*this); }

    // Builds the views of description 3100 in each panel there is and initialises the panels. With at least one
    // panel built the window opens; otherwise "Missing Views for Test!" is shown and the window closes on the
    // next pass of the event loop. True when it opened.
    bool SetUpTestWindow();
    // 'chck': each panel whose task has completed releases it, any other beeps. 'okay': the menu bar is shown and
    // the window closes on the next pass of the event loop.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    TTestThreadView* GetPanel(IDType identifier);

private:
    void closeLater();

    // The panels' tasks as they were when the window was set up (none had one yet); not owned, never used
    // through these pointers, which may be stale once a panel has replaced or released its task.
    taskClass* fTaskA = nullptr;
    taskClass* fTaskB = nullptr;
};

// Opens the thread test window from view description 2110.
void testDummyThread();
// Shows the choose-image dialog; the chosen file is not used. Answers 0.
OSErr PromptForAnImageToResize();
