// A behaviour: a handler attached to another handler (its owner) that sees the owner's events, keys, menu commands
// and set-up first. What it does not handle goes on to the owner's next behaviour, and after the last one to the
// owner's own handling.
#pragma once

#include "platform/macapp/TEventHandler.h"

class TBehavior : public TEventHandler {
public:
    TBehavior() = default;
    explicit TBehavior(IDType identifier);
    // A copy belongs to no owner.
    TBehavior(const TBehavior& other);
    ~TBehavior() override;
    TBehavior* Clone() const override { return new TBehavior(*this); }

    TEventHandler* GetOwner() const { return fOwner; }

    // Passing on
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoKeyUp(TToolboxEvent* event) override;
    void DoCommandKeyEvent(TToolboxEvent* event) override;
    void DoMenuCommand(CommandNumber commandNumber) override;

private:
    friend class TEventHandler;
    // The next behaviour of the owner, or null after the last.
    TBehavior* NextBehavior() const;

    TEventHandler* fOwner = nullptr;
};
