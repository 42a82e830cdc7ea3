// What the input handlers ask of the application shell during a sitting: the sitting folder, its capture
// sub-folders and the memory card's clean-up.
#pragma once

// Installs those calls among the input handlers' calls, keeping the others installed.
void InstallSittingCalls();
