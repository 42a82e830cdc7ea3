// The utility sheet of the Olmec OP800 and Sony GR-700 (types 80 and 81): the generic sheet in its own
// description, the printer's information text and no firmware tab.
#pragma once

#include "printcenter/app/PrintCenterGenericUtilityController.h"

class OlmecUtilityController : public PrintCenterGenericUtilityController {
public:
    static bool IsOlmecType(short type) { return type == 80 || type == 81; }
    // From "OlmecUtilityDialog", or the generic layout when that is missing.
    static std::shared_ptr<OlmecUtilityController> controller() {
        return std::static_pointer_cast<OlmecUtilityController>(
            ownOrGeneric("OlmecUtilityDialog",
                         [](const std::string& nib) { return std::make_shared<OlmecUtilityController>(nib); }));
    }
    using PrintCenterGenericUtilityController::PrintCenterGenericUtilityController;
};
