/*
 * Answers each call with no result and touches no argument: the bool functions return false and
 * GraphicOnOffscreen returns null, so pages keep their pixels and FindPageProfile leaves `found`
 * as the caller set it.
 */
#include "processor/render/ProcessorImaging.h"

namespace processor {

bool ApplyColorAdjustment(GWorldPtr, const myImageColorAdjustInfo&) {
    return false;
}

GWorldPtr GraphicOnOffscreen(ConstStr255Param, ConstStr255Param) {
    return nullptr;
}

} // namespace processor

namespace processor {

bool ConvertPageTone(GWorldPtr, const myImageColorAdjustInfo&, SInt16, const tOldTimePhotoPrefs&) {
    return false;
}

bool FindPageProfile(const FSSpec&, OSType, FSSpec&) {
    return false;
}

bool MatchPage(GWorldPtr, const FSSpec&, const FSSpec&) {
    return false;
}

bool ApplyPrinterColorAdjustment(GWorldPtr, const myUpdColorAdjustInfo&) {
    return false;
}

} // namespace processor
