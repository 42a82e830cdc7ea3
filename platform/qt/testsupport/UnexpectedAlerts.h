// For the display tests whose windows should raise no alert: a modal alert on the display waits for an answer that
// nobody in a test gives, so the test would hang until its binary is killed. This presenter fails the running test
// at once with the alert's text instead and answers as the headless presenter does (the default item), so the test
// goes on and shows where the alert came from. A test that means to answer an alert installs its own presenter.
#pragma once

#include "platform/carbon/Dialogs.h"

#include <gtest/gtest.h>

namespace displaytest {

class UnexpectedAlerts : public AlertPresenter {
public:
    SInt16 present(const AlertRequest& request) override {
        ADD_FAILURE() << "an alert was raised (" << request.alertID << "): " << request.message;
        return request.defaultItem;
    }
};

} // namespace displaytest
