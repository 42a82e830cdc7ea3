// The one progress indicator for the editor's tests, recording what it is asked: each start, the steps advanced and
// the stops.
#pragma once

#include "widgets/TMyProgressIndicator.h"

#include <string>
#include <vector>

namespace editortest {

class RecordingProgress : public TMyProgressIndicator {
public:
    void Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32) override {
        fStarts.push_back({max, windowID, title.ToString()});
    }
    bool Continue(long count) override {
        fAdvanced += count;
        return false;
    }
    void Stop() override { ++fStops; }
    struct Started {
        long max;
        SInt16 window;
        std::string title;
    };
    std::vector<Started> fStarts;
    long fAdvanced = 0;
    int fStops = 0;
};

} // namespace editortest
