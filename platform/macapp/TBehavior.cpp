/*
 * Forwards what a behaviour leaves unhandled. The five handlers share one shape: the call goes to
 * the behaviour NextBehavior finds in the owner's list, else to the owner's own method, and
 * without an owner it is dropped. A subclass that overrides one of them has to call the base
 * version for the chain to continue.
 */
#include "platform/macapp/TBehavior.h"

#include "platform/macapp/TToolboxEvent.h"

#include <algorithm>

TBehavior::TBehavior(IDType identifier) {
    SetIdentifier(identifier);
}

TBehavior::TBehavior(const TBehavior& other) : TEventHandler(other) {}

// An attached behaviour takes itself off its owner, whose list would otherwise still point at it.
TBehavior::~TBehavior() {
    if (fOwner != nullptr)
        fOwner->RemoveBehavior(this);
}

TBehavior* TBehavior::NextBehavior() const {
    if (fOwner == nullptr)
        return nullptr;
    const auto& list = fOwner->fBehaviors;
    auto it = std::find(list.begin(), list.end(), this);
    // The increment runs only when this behaviour was found, so the iterator never moves past the
    // end.
    if (it == list.end() || ++it == list.end())
        return nullptr;
    return *it;
}

void TBehavior::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (TBehavior* next = NextBehavior())
        next->DoEvent(eventNumber, source, event);
    else if (fOwner != nullptr)
        fOwner->DoEvent(eventNumber, source, event);
}

void TBehavior::DoKeyEvent(TToolboxEvent* event) {
    if (TBehavior* next = NextBehavior())
        next->DoKeyEvent(event);
    else if (fOwner != nullptr)
        fOwner->DoKeyEvent(event);
}

void TBehavior::DoKeyUp(TToolboxEvent* event) {
    if (TBehavior* next = NextBehavior())
        next->DoKeyUp(event);
    else if (fOwner != nullptr)
        fOwner->DoKeyUp(event);
}

void TBehavior::DoCommandKeyEvent(TToolboxEvent* event) {
    if (TBehavior* next = NextBehavior())
        next->DoCommandKeyEvent(event);
    else if (fOwner != nullptr)
        fOwner->DoCommandKeyEvent(event);
}

void TBehavior::DoMenuCommand(CommandNumber commandNumber) {
    if (TBehavior* next = NextBehavior())
        next->DoMenuCommand(commandNumber);
    else if (fOwner != nullptr)
        fOwner->DoMenuCommand(commandNumber);
}
