// Alerts: Alert(id, filter) with the four ^0 to ^3 parameters of ParamText, shown by an alert presenter.
// Without a display the headless presenter writes the alert to the program's log and standard error and answers
// the default button; tests install a scripted presenter that records and answers each alert.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct EventRecord;
using ModalFilterUPP = Boolean (*)(void* dialog, EventRecord* evt, SInt16* itemHit);

enum AlertKind { kPlainAlert = 0, kStopAlert = 1, kNoteAlert = 2, kCautionAlert = 3 };

// One alert as the presenter sees it: texts after the ^0 to ^3 substitution, in UTF-8.
struct AlertRequest {
    SInt16 alertID = 0;
    AlertKind kind = kPlainAlert;
    std::string message;              // the static texts of the alert, joined with new lines
    std::vector<std::string> buttons; // item 1 first
    SInt16 defaultItem = 1;
    SInt16 cancelItem = 0; // 0 when the alert has no cancel button
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert modally and answers the item number of the button chosen.
    virtual SInt16 present(const AlertRequest& request) = 0;
};

// Whether an alert posed now should end at once, answered as cancelled (its cancel item, else its default item):
// a presenter asks this about ten times a second while its alert is up. The program installs the check (a
// termination signal noted); without one an alert waits for its answer.
void SetAlertInterruption(std::function<bool()> shouldEnd);
bool AlertShouldEnd();

// Installs the presenter (null restores the headless one); returns the one it replaced.
std::shared_ptr<AlertPresenter> SetAlertPresenter(std::shared_ptr<AlertPresenter> presenter);
// The presenter installed now (the headless one when none is).
std::shared_ptr<AlertPresenter> CurrentAlertPresenter();
// The log file the headless presenter appends each alert to (empty: standard error only).
void SetAlertLogFile(const std::filesystem::path& file);

void ParamText(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3);

// Runs alert `alertID` from the program's resources; answers the item hit, or -1 when the alert resource is
// missing (ResError then says resNotFound).
SInt16 Alert(SInt16 alertID, ModalFilterUPP filter);
SInt16 StopAlert(SInt16 alertID, ModalFilterUPP filter);
SInt16 NoteAlert(SInt16 alertID, ModalFilterUPP filter);
SInt16 CautionAlert(SInt16 alertID, ModalFilterUPP filter);
