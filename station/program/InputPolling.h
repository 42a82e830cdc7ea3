// The application's idle calls of the current input handler: while a sitting runs and the polling flag is on, the
// handler looks at its hot folder at its idle frequency. A headless station, which has no operator to press the
// start window's buttons, starts a hot-folder sitting by itself once its input handler is made.
#pragma once

// Installs the idle frequency call of the input handlers and attaches the poll to the application once it runs;
// headless, the station also starts its hot-folder sitting by itself.
void InstallInputPolling(bool headless);
// The idle frequency call alone, at start-up, before the display is chosen.
void InstallInputIdleFrequency();
