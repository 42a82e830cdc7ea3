// The processor's progress indicator (window 9002): in the processor the progress of a job is the status window's,
// so once the processing controller exists the picture and the status line go to the controller and Continue only
// answers whether the operator stopped; only before the controller exists does the window itself show.
#pragma once

#include "widgets/TMyProgressIndicator.h"

constexpr SInt16 kProcessorProgressWindowView = 9002;

namespace processor {

class TProcessorProgressIndicator : public TMyProgressIndicator {
public:
    // The window built from view 9002, continuation enabled.
    TProcessorProgressIndicator();

    // The stop flag at once while the controller exists or continuation is off; before it, the window's own
    // Continue (shown once its delay has passed).
    bool Continue(long count) override;
    // To the controller, when there is one (the picture with an empty name; the status line).
    void SetImage(GWorldPtr image) override;
    void SetStatus(const CStr255_AC& text) override;
};

// Makes gProgressIndicator the processor's indicator (the one made before is freed): the controller's start-up.
void MakeProcessorProgressIndicator();
// Frees it, when gProgressIndicator is the processor's (the application's end).
void FreeProcessorProgressIndicator();

} // namespace processor
