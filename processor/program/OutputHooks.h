// The file outputs' folders and hooks (print to file, the four print-to-file sets, the yearbook output), set from
// the processor's settings each time a job is taken: the preferences window may have pointed the print-to-file
// folder or a set's folder elsewhere since the last job.
#pragma once

namespace processor {

// The destination's calls alone, at start-up: no folder is named until the first job is taken.
void InstallPrintToFileCalls();
void SetPrintToFileDestinationFromSettings();

} // namespace processor
