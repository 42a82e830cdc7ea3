// The seam through which tests make one allocation fail: after the next `successes` allocations the following one
// fails, once. Code that checks its allocations asks nextFails() before each one.
#pragma once

#include <atomic>

class tAllocationFailureSeam {
public:
    // -1: none fails.
    void failAfter(long successes) { fLeft.store(successes < 0 ? -1 : successes, std::memory_order_relaxed); }

    bool nextFails() {
        long left = fLeft.load(std::memory_order_relaxed);
        while (left >= 0) {
            if (fLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
                return left == 0;
        }
        return false;
    }

private:
    std::atomic<long> fLeft{-1};
};
