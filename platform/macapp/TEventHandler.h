// The handler chain: every view, window, behaviour and the application is a TEventHandler. What a handler does not
// handle it passes to its next handler (view → superview → window → application). Behaviours attached to a handler
// see its events, keys, menu commands and idle calls first. One handler at a time is the framework's target: keys
// and menu commands start there. Every handler can depend on other objects (MDependable_AC), so views and windows
// hear the changes of the lists they show.
#pragma once

#include "platform/macapp/MDependable_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TObject.h"

#include <memory>
#include <vector>

class TBehavior;
class TEvent;
class TToolboxEvent;

class TEventHandler : public TObject, public MDependable_AC {
public:
    TEventHandler();
    // A copy has no next handler, gets copies of the behaviours, is not the target and has no dependencies.
    TEventHandler(const TEventHandler& other);
    TEventHandler& operator=(const TEventHandler&) = delete;
    ~TEventHandler() override;
    TEventHandler* Clone() const override { return new TEventHandler(*this); }

    // Identity
    IDType GetIdentifier() const { return fIdentifier; }
    virtual void SetIdentifier(IDType identifier) { fIdentifier = identifier; }
    // Shared with every CHandlerRef_AC to this handler; released when the handler is freed.
    std::weak_ptr<const void> GetLifeToken() const { return fLifeToken; }

    // The chain
    TEventHandler* GetNextHandler() const { return fNextHandler; }
    void SetNextHandler(TEventHandler* handler) { fNextHandler = handler; }
    // The handler that is the context of commands of that number: the next handler's, or this one at the end.
    virtual TEventHandler* GetContext(CommandNumber commandNumber);

    // Behaviours (owned; the first added sees everything first)
    void AddBehavior(TBehavior* behavior);
    // Takes the behaviour out without freeing it.
    void RemoveBehavior(TBehavior* behavior);
    TBehavior* GetBehaviorWithIdentifier(IDType identifier) const;
    const std::vector<TBehavior*>& GetBehaviors() const { return fBehaviors; }

    // Events: Handle… goes through the behaviours to Do…; Do… passes on to the next handler unless overridden.
    void HandleEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event);
    virtual void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event);
    void HandleKeyEvent(TToolboxEvent* event);
    virtual void DoKeyEvent(TToolboxEvent* event);
    // The release of a key, from the target on.
    void HandleKeyUp(TToolboxEvent* event);
    virtual void DoKeyUp(TToolboxEvent* event);
    // A key pressed with the command key, from the target on; at the end of the chain the dispatcher turns it into
    // the menu command of the enabled menu item with that key equivalent.
    void HandleCommandKeyEvent(TToolboxEvent* event);
    virtual void DoCommandKeyEvent(TToolboxEvent* event);
    void HandleMenuCommand(CommandNumber commandNumber);
    virtual void DoMenuCommand(CommandNumber commandNumber);
    // Menu set-up runs from the end of the chain inwards, so the handlers nearer the target have the last word.
    // The dispatcher disables every command first (SetupTheMenus); handlers enable theirs with Enable.
    void HandleSetupMenus();
    virtual void DoSetupMenus();

    // Idle: DoIdle is called once the idle frequency (in ticks) has passed since the last call; kMaxIdleTime stops
    // the calls. Answers whether the handler wants to be called again soon.
    bool HandleIdle(IdlePhase phase);
    virtual bool DoIdle(IdlePhase phase);
    void SetIdleFreq(long ticks) { fIdleFreq = ticks; }
    long GetIdleFreq() const { return fIdleFreq; }
    // Whether this handler or one of its behaviours is due for an idle call at the tick.
    bool IsIdleDue(UInt32 now) const;
    // Ticks from `now` until this handler or one of its behaviours is due (kMaxIdleTime when none ever is).
    UInt32 TicksUntilIdleDue(UInt32 now) const;

    // Target
    static TEventHandler* GetTarget();
    bool IsTarget() const { return GetTarget() == this; }
    // Makes this handler the target, once the present target agreed to resign; false when it refused.
    bool SetTarget();
    // Gives up being the target (the next handler becomes it); false when the handler is not willing.
    virtual bool ResignTarget();
    // Asked before resigning; an edit field answers false while its text is invalid.
    virtual bool WillingToResignTarget();
    // Told when ResignTarget was refused, with the reason the refusal gave (RefuseToResignTarget; 0 for none).
    virtual void TargetValidationFailed(long reason);
    // Whether the handler takes the target when clicked or tabbed to.
    virtual bool WantsToBeTarget() { return false; }
    virtual void BecameTarget();
    virtual void ResignedTarget();

protected:
    // Frees the token early, at the start of a subclass's destructor, so that no handle sees a half-destroyed object.
    void InvalidateHandles() { fLifeToken.reset(); }
    // Moves the target without asking anybody (a freed or closed handler's target goes elsewhere).
    static void ForceTarget(TEventHandler* handler);
    // WillingToResignTarget's refusal with a reason for TargetValidationFailed; answers false.
    bool RefuseToResignTarget(long reason) {
        fTargetRefusal = reason;
        return false;
    }

private:
    friend class TBehavior;
    bool IdleOwnDue(UInt32 now) const;
    UInt32 OwnTicksUntilIdle(UInt32 now) const;

    IDType fIdentifier = kNoIdentifier;
    TEventHandler* fNextHandler = nullptr;
    std::vector<TBehavior*> fBehaviors;
    long fIdleFreq = kMaxIdleTime;
    UInt32 fLastIdle = 0;
    std::shared_ptr<const void> fLifeToken;
    long fTargetRefusal = 0;
};

// A reference to a handler (a view, a window, the application) that tells when the handler was freed: Get answers
// null from then on. Posted commands hold their targets this way, since a window may close before they run.
template <class T> class CHandlerRef_AC {
public:
    CHandlerRef_AC() = default;
    CHandlerRef_AC(T* handler) : fHandler(handler) {
        if (handler != nullptr)
            fToken = handler->GetLifeToken();
    }
    T* Get() const { return fToken.expired() ? nullptr : fHandler; }
    // Whether a handler was given at all (it may be gone since).
    bool WasSet() const { return fHandler != nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* fHandler = nullptr;
    std::weak_ptr<const void> fToken;
};
