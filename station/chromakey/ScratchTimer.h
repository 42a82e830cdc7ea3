/*
 * Prints how many milliseconds a scope took when it ends; the timer's name is kept as a pointer
 * and must outlive it.
 */
#pragma once
#include <chrono>
#include <cstdio>
struct ScratchTimer {
    const char* name;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    explicit ScratchTimer(const char* n) : name(n) {}
    ~ScratchTimer() {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(stdout, "T %-28s %8.2f\n", name, ms);
    }
};
/* Two steps are needed so that __LINE__ expands before it is pasted. Two STIME uses on one line of
   a scope would clash. */
#define ST_CAT2(a, b) a##b
#define ST_CAT(a, b) ST_CAT2(a, b)
#define STIME(n) ScratchTimer ST_CAT(st_, __LINE__)(n)
