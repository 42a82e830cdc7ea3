// Alerts on the display: a modal Qt dialog with the alert's icon, texts and buttons (item 1 at the right, as on
// the Mac), answered with the mouse, Return or Enter (the default item) or Escape (the cancel item, when the
// alert has one). An alert raised on another thread is shown by the GUI thread, which the caller waits for.
#pragma once

#include "platform/carbon/Dialogs.h"

#include <QDialog>

class QtAlertDialog : public QDialog {
public:
    explicit QtAlertDialog(const AlertRequest& request);
    // The button of that item (item 1 first), or null.
    class QPushButton* GetButton(SInt16 item) const;

protected:
    // Escape answers the cancel item, or nothing when there is none.
    void reject() override;

private:
    SInt16 fCancelItem;
    std::vector<class QPushButton*> fButtons;
};

class QtAlertPresenter : public AlertPresenter {
public:
    SInt16 present(const AlertRequest& request) override;
};
