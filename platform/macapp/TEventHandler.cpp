/*
 * Passes events, keys, commands and idle time along a chain of handlers, and keeps the one current
 * target in a file-wide pointer. For events, keys and menu commands a Handle method calls the
 * first behaviour, or the handler's own Do method when it has none; the default Do method calls
 * the Handle method of the next handler. Menu set-up and idle calls visit the behaviours directly
 * instead.
 */
#include "platform/macapp/TEventHandler.h"

#include "platform/carbon/DateTime.h"
#include "platform/macapp/TBehavior.h"

#include <algorithm>

namespace {
// Not owned; null while nothing is the target.
TEventHandler* gTarget = nullptr;
}

TEventHandler::TEventHandler() : fLifeToken(std::make_shared<int>(0)) {}

// The copy makes its own life token, so references to the original expire with the original,
// however long the copy lives.
TEventHandler::TEventHandler(const TEventHandler& other)
    : TObject(other), MDependable_AC(), fIdentifier(other.fIdentifier), fIdleFreq(other.fIdleFreq),
      fLifeToken(std::make_shared<int>(0)) {
    for (TBehavior* b : other.fBehaviors)
        AddBehavior(b->Clone());
}

TEventHandler::~TEventHandler() {
    // The token goes first, so a CHandlerRef_AC already answers null while the rest is torn down.
    InvalidateHandles();
    // Unlike ResignTarget, this leaves no target at all instead of moving on to fNextHandler.
    if (gTarget == this)
        gTarget = nullptr;
    std::vector<TBehavior*> behaviors;
    // Swapping the list out and clearing fOwner before each delete keeps the loop valid, whatever
    // a behaviour's destructor does to its owner.
    behaviors.swap(fBehaviors);
    for (TBehavior* b : behaviors) {
        b->fOwner = nullptr;
        delete b;
    }
}

TEventHandler* TEventHandler::GetContext(CommandNumber commandNumber) {
    return fNextHandler != nullptr ? fNextHandler->GetContext(commandNumber) : this;
}

void TEventHandler::AddBehavior(TBehavior* behavior) {
    if (behavior == nullptr || behavior->fOwner == this)
        return;
    // Leaving the former owner first keeps a behaviour in one list, so it is deleted once.
    if (behavior->fOwner != nullptr)
        behavior->fOwner->RemoveBehavior(behavior);
    behavior->fOwner = this;
    fBehaviors.push_back(behavior);
}

void TEventHandler::RemoveBehavior(TBehavior* behavior) {
    auto it = std::find(fBehaviors.begin(), fBehaviors.end(), behavior);
    if (it == fBehaviors.end())
        return;
    fBehaviors.erase(it);
    behavior->fOwner = nullptr;
}

TBehavior* TEventHandler::GetBehaviorWithIdentifier(IDType identifier) const {
    for (TBehavior* b : fBehaviors)
        if (b->GetIdentifier() == identifier)
            return b;
    return nullptr;
}

// Only the first behaviour is called; whether later ones and this handler's DoEvent follow is up
// to its DoEvent.
void TEventHandler::HandleEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (!fBehaviors.empty())
        fBehaviors.front()->DoEvent(eventNumber, source, event);
    else
        DoEvent(eventNumber, source, event);
}

// Goes through HandleEvent, not DoEvent, so the next handler's behaviours get their turn. At the
// end of the chain the event is dropped.
void TEventHandler::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (fNextHandler != nullptr)
        fNextHandler->HandleEvent(eventNumber, source, event);
}

void TEventHandler::HandleKeyEvent(TToolboxEvent* event) {
    if (!fBehaviors.empty())
        fBehaviors.front()->DoKeyEvent(event);
    else
        DoKeyEvent(event);
}

void TEventHandler::DoKeyEvent(TToolboxEvent* event) {
    if (fNextHandler != nullptr)
        fNextHandler->HandleKeyEvent(event);
}

void TEventHandler::HandleKeyUp(TToolboxEvent* event) {
    if (!fBehaviors.empty())
        fBehaviors.front()->DoKeyUp(event);
    else
        DoKeyUp(event);
}

void TEventHandler::DoKeyUp(TToolboxEvent* event) {
    if (fNextHandler != nullptr)
        fNextHandler->HandleKeyUp(event);
}

void TEventHandler::HandleCommandKeyEvent(TToolboxEvent* event) {
    if (!fBehaviors.empty())
        fBehaviors.front()->DoCommandKeyEvent(event);
    else
        DoCommandKeyEvent(event);
}

void TEventHandler::DoCommandKeyEvent(TToolboxEvent* event) {
    if (fNextHandler != nullptr)
        fNextHandler->HandleCommandKeyEvent(event);
}

void TEventHandler::HandleMenuCommand(CommandNumber commandNumber) {
    if (!fBehaviors.empty())
        fBehaviors.front()->DoMenuCommand(commandNumber);
    else
        DoMenuCommand(commandNumber);
}

void TEventHandler::DoMenuCommand(CommandNumber commandNumber) {
    if (fNextHandler != nullptr)
        fNextHandler->HandleMenuCommand(commandNumber);
}

void TEventHandler::HandleSetupMenus() {
    if (fNextHandler != nullptr)
        fNextHandler->HandleSetupMenus();
    for (TBehavior* b : fBehaviors)
        b->DoSetupMenus();
    DoSetupMenus();
}

void TEventHandler::DoSetupMenus() {}

// The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
// ticks. A negative frequency counts as 0, which is due at every call.
bool TEventHandler::IdleOwnDue(UInt32 now) const {
    return fIdleFreq != kMaxIdleTime && now - fLastIdle >= UInt32(std::max<long>(fIdleFreq, 0));
}

bool TEventHandler::IsIdleDue(UInt32 now) const {
    if (IdleOwnDue(now))
        return true;
    return std::any_of(fBehaviors.begin(), fBehaviors.end(), [now](TBehavior* b) { return b->IdleOwnDue(now); });
}

// With a frequency of 30 and the last call at tick 100, tick 110 answers 20, and tick 130 answers
// 0.
UInt32 TEventHandler::OwnTicksUntilIdle(UInt32 now) const {
    if (fIdleFreq == kMaxIdleTime)
        return UInt32(kMaxIdleTime);
    const UInt32 freq = UInt32(std::max<long>(fIdleFreq, 0));
    const UInt32 elapsed = now - fLastIdle;
    return elapsed >= freq ? 0 : freq - elapsed;
}

UInt32 TEventHandler::TicksUntilIdleDue(UInt32 now) const {
    UInt32 ticks = OwnTicksUntilIdle(now);
    for (TBehavior* b : fBehaviors)
        ticks = std::min(ticks, b->OwnTicksUntilIdle(now));
    return ticks;
}

bool TEventHandler::HandleIdle(IdlePhase phase) {
    const UInt32 now = TickCount();
    bool again = false;
    // A behaviour's idle may remove behaviours, so walk a copy and skip the ones gone since.
    std::vector<TBehavior*> behaviors = fBehaviors;
    for (TBehavior* b : behaviors) {
        if (std::find(fBehaviors.begin(), fBehaviors.end(), b) == fBehaviors.end())
            continue;
        if (b->IdleOwnDue(now)) {
            // Stamped before DoIdle, because the behaviour may be gone when the call returns.
            b->fLastIdle = now;
            // DoIdle stands left of the ||, so it runs even when an earlier behaviour has already
            // asked for more time.
            again = b->DoIdle(phase) || again;
        }
    }
    if (IdleOwnDue(now)) {
        fLastIdle = now;
        again = DoIdle(phase) || again;
    }
    return again;
}

bool TEventHandler::DoIdle(IdlePhase) {
    return false;
}

TEventHandler* TEventHandler::GetTarget() {
    return gTarget;
}

void TEventHandler::ForceTarget(TEventHandler* handler) {
    gTarget = handler;
}

// Answers true without a second BecameTarget when this is already the target. A refusal leaves
// gTarget as the refusing handler left it.
bool TEventHandler::SetTarget() {
    if (gTarget == this)
        return true;
    if (gTarget != nullptr && !gTarget->ResignTarget())
        return false;
    gTarget = this;
    BecameTarget();
    return true;
}

bool TEventHandler::ResignTarget() {
    // Cleared first, so a refusal that gives no reason does not report the reason of an earlier
    // one.
    fTargetRefusal = 0;
    if (!WillingToResignTarget()) {
        TargetValidationFailed(fTargetRefusal);
        return false;
    }
    // The next handler, or null at the end of the chain, takes over without a BecameTarget call.
    // ResignedTarget runs after the move, so IsTarget no longer answers true for this handler
    // there.
    if (gTarget == this)
        gTarget = fNextHandler;
    ResignedTarget();
    return true;
}

bool TEventHandler::WillingToResignTarget() {
    return true;
}

void TEventHandler::TargetValidationFailed(long) {}

void TEventHandler::BecameTarget() {}

void TEventHandler::ResignedTarget() {}
