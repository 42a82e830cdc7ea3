/*
 * Sends a job's picture and status line to gPrintBGBehavior and, while that pointer is set,
 * answers Continue from the stop flag alone. While it is null, pictures and status texts are
 * dropped and Continue is the base class's. The pointer is tested at each call, so an indicator
 * made before the controller switches over by itself.
 */
#include "processor/app/TProcessorProgressIndicator.h"

#include "platform/macapp/CException_AC.h"
#include "processor/jobs/TPrintBGBehavior.h"

#include <cstdio>

namespace processor {

TProcessorProgressIndicator::TProcessorProgressIndicator() {
    IProgressIndicator(kProcessorProgressWindowView);
}

bool TProcessorProgressIndicator::Continue(long count) {
    if (gPrintBGBehavior != nullptr)
        return WasCancelled();
    return TMyProgressIndicator::Continue(count);
}

void TProcessorProgressIndicator::SetImage(GWorldPtr image) {
    if (gPrintBGBehavior != nullptr)
        gPrintBGBehavior->SetImage(image, std::string());
}

void TProcessorProgressIndicator::SetStatus(const CStr255_AC& text) {
    if (gPrintBGBehavior != nullptr)
        gPrintBGBehavior->SetStatus(text.ToString());
}

void MakeProcessorProgressIndicator() {
    delete gProgressIndicator;
    try {
        gProgressIndicator = new TProcessorProgressIndicator;
    } catch (const CException_AC& failure) {
        // Without its window the processor still runs: nothing asks for progress once the controller exists.
        std::fprintf(stderr, "Nelv-Processor: no progress window %d (%s)\n", kProcessorProgressWindowView,
                     failure.what());
        // The old indicator was deleted above and the failed construction assigned nothing, so
        // without this the pointer would keep the freed address.
        gProgressIndicator = nullptr;
    }
}

void FreeProcessorProgressIndicator() {
    if (dynamic_cast<TProcessorProgressIndicator*>(gProgressIndicator) != nullptr)
        delete gProgressIndicator;
}

} // namespace processor
