// The factory the processor's start-up hands the job state machine: one page renderer per job, reporting to the
// host it is given.
#pragma once

#include "processor/JobPageView.h"

#include <memory>

std::unique_ptr<TJobPageView> MakeSpoolerPrintView(TJobPageHost* host);
