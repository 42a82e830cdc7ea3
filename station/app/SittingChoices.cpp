/*
 * Asks the operator which settings to use and applies the answer. Both questions go through
 * PoseChoiceWindow, which makes the window, lets the caller prepare it, poses it and frees it, so
 * the callers see only the identifier that dismissed it. An installed poser can answer in place of
 * the modal loop. The team choice then loads a settings file, while the pair choice only switches
 * the current set numbers.
 */
#include "station/app/SittingChoices.h"

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TWindow.h"
#include "prefs/InputPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/SettingsExport.h"
#include "prefs/StartSittingPrefs.h"
#include "station/app/UtilitiesWindow.h"

#include <string>

namespace {

constexpr IDType kCancelButton = FOUR_CHAR_CODE("canc");

// Empty by default, which means the window's own PoseModally is used.
ChoiceWindowPoser gPoser;

std::string NameOf(ConstStr255Param name) {
    return CStr255_AC(name).ToString();
}

} // namespace

IDType PoseChoiceWindow(TWindow& window) {
    return gPoser ? gPoser(window) : window.PoseModally();
}

IDType PoseChoiceWindow(SInt16 view, const std::function<void(TWindow&)>& prepare) {
    TWindow* window = NewTaskWindow(view);
    if (window == nullptr)
        return kCancelButton;
    // Preparation runs before posing, so titles set here are in place when the operator first sees
    // the window.
    if (prepare)
        prepare(*window);
    const IDType dismisser = PoseChoiceWindow(*window);
    window->SetFreeOnClosing(true);
    window->Close();
    return dismisser;
}

ChoiceWindowPoser SetChoiceWindowPoser(ChoiceWindowPoser poser) {
    // After the swap the parameter holds the former poser, which the caller can install again
    // later.
    std::swap(poser, gPoser);
    return poser;
}

bool ChooseProductionTeamSettings(bool forPreview) {
    const IDType choice = PoseChoiceWindow(kProductionSettingsWindowView);
    constexpr SInt16 kWyns = 1, kBorels = 0;
    if (choice == FOUR_CHAR_CODE("wyns") || choice == FOUR_CHAR_CODE("borl")) {
        // A team's file replaces the settings wholesale: the operator password is asked first, as for every other
        // wholesale load, and a refusal ends the choice as its cancel does.
        if (!MaySettingsBeReplacedWholesale())
            return false;
        const SInt16 file = choice == FOUR_CHAR_CODE("wyns") ? kWyns : kBorels;
        if (forPreview)
            LoadFromNewBorelsOrWynPreferencesFileForPreview(file);
        else
            LoadFromNewBorelsOrWynPreferencesFile(file);
    }
    // A dismisser other than the three named ones loads nothing and still counts as going on.
    return choice != kCancelButton;
}

SInt16 ChooseSettingsPair() {
    const IDType choice = PoseChoiceWindow(kSettingsPairWindowView, [](TWindow& window) {
        for (SInt16 set = 1; set <= 2; ++set) {
            const IDType id = set == 1 ? FOUR_CHAR_CODE("com1") : FOUR_CHAR_CODE("com2");
            auto* button = dynamic_cast<TButton*>(window.FindSubView(id));
            // A window without this button still works: the other button gets its title and the
            // question is posed.
            if (button == nullptr)
                continue;
            const std::string title = NameOf(getNewInputPrefs(set)->inputSetName) + " - " +
                                      NameOf(getNewStartSittingPrefs(set)->sittingSetName);
            button->SetTitle(CStr255_AC(std::string_view(title)), false);
        }
    });
    // A dismisser other than the two set buttons maps to 0, and both records then keep their
    // current set numbers.
    const SInt16 set = choice == FOUR_CHAR_CODE("com1") ? 1 : choice == FOUR_CHAR_CODE("com2") ? 2 : 0;
    if (set == 0)
        return 0;
    if (getMyInputPrefs()->inputSetNumber != set)
        getMyInputPrefs()->inputSetNumber = set;
    if (getMyStartSittingPrefs()->sittingSetNumber != set)
        getMyStartSittingPrefs()->sittingSetNumber = set;
    return set;
}
