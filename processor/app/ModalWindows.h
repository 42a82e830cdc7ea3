// The processor's small modal windows (about, print count, range of days) are made, posed and freed by the
// printing library's helper, shared with the station.
#pragma once

#include "station/printcount/ModalWindows.h"

namespace processor {

using ::PoseModalWindow;

} // namespace processor
