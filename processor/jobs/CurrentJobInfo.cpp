/*
 * Hands a job's information on to the global controller through its SetJobInfo.
 */
#include "processor/jobs/CurrentJobInfo.h"

#include "processor/jobs/TPrintBGBehavior.h"

void SetCurrentJobInfo(const tJobInfo& info) {
    if (gPrintBGBehavior != nullptr)
        gPrintBGBehavior->SetJobInfo(info);
}
