// A small stopwatch on the tick counter, with which drivers report how long a step took.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <string>

class MessageOwner;

class myTimer {
public:
    // Starts at once, without owner, restarting after each report.
    myTimer();

    // "<label> %8.3f seconds." of the time since the start; with restart on, the next report counts from here.
    std::string formTotalElapsedTime(const std::string& label);
    // The same text, through SetErrorMessage to the owner.
    void showTotalElapsedTime(const std::string& label);
    // Stops the watch and answers the seconds.
    double getTotalElapsedSeconds();
    // Answers the seconds; stops the watch only when `stop` is set.
    double getTotalElapsedSeconds2(bool stop);

    UInt32 fStartTicks;
    UInt32 fEndTicks;
    bool fRunning;
    bool fRestartAfterReport;
    std::string fLastReport;
    MessageOwner* fOwner;
};
