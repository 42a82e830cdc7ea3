// What the page view's host interface (processor/JobPageView.h) does not carry: the job information the job file
// reader finds in a job, handed to the controller for the job's line of the print log.
#pragma once

#include "foundation/StoredRecords.h"

// Copies the job's information into the controller (nothing before the controller exists).
void SetCurrentJobInfo(const tJobInfo& info);
