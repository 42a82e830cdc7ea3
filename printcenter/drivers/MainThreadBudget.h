// The half second that the print center's main thread may spend on a printer's readiness question. Dispatch asks
// it there while the queue holds no job; every pause and every USB transfer made during the question is bounded by
// what is left of the half second, so a printer that does not answer never holds up the window. On the printing
// thread there is no budget: pauses keep their length and transfers the device's own time-out.
#pragma once

#include "platform/carbon/MacTypes.h"

class MainThreadBudget {
public:
    static constexpr UInt32 kTicks = 30; // 0.5 s

    // Starts the budget when called on the main thread (elsewhere it ends one that runs). `minimumTransferSeconds`:
    // the shortest limit a transfer gets, even when the half second is spent.
    void Start(double minimumTransferSeconds = 0);
    void End() { fDeadline = 0; }
    bool Active() const { return fDeadline != 0; }
    // Whether the half second is spent (never without a budget).
    bool Spent() const;
    // The ticks of a pause that fit what is left (all of them without a budget).
    long FitPause(long ticks) const;
    // The limit of the next transfer in seconds: what is left, at least the minimum (and never nothing); 0 (none)
    // without a budget.
    double TransferLimit() const;

    // Starts the budget for one readiness question and ends it however the question ends.
    class Scope {
    public:
        explicit Scope(MainThreadBudget& budget, double minimumTransferSeconds = 0) : fBudget(budget) {
            fBudget.Start(minimumTransferSeconds);
        }
        ~Scope() { fBudget.End(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        MainThreadBudget& fBudget;
    };

private:
    UInt64 fDeadline = 0; // process clock ticks; 0: no budget
    double fMinimumTransferSeconds = 0;
};

// Within the main thread's budget one transfer of the device is bounded by what is left of it; afterwards the
// device keeps its own time-out again. `Device` has SetTimeOutLimit(seconds), 0 meaning none (USB and network).
template <class Device> class BudgetedTransfer {
public:
    BudgetedTransfer(Device& device, const MainThreadBudget& budget) : fDevice(device), fActive(budget.Active()) {
        if (fActive)
            fDevice.SetTimeOutLimit(budget.TransferLimit());
    }
    ~BudgetedTransfer() {
        if (fActive)
            fDevice.SetTimeOutLimit(0);
    }
    BudgetedTransfer(const BudgetedTransfer&) = delete;
    BudgetedTransfer& operator=(const BudgetedTransfer&) = delete;

private:
    Device& fDevice;
    bool fActive;
};
