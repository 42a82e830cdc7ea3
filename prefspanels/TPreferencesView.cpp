/*
 * Connects a settings panel with the buttons, list and lock picture of the window around it, and
 * fetches factory values from a property list in the application bundle. Derived panels call these
 * methods first and then deal with their own controls and record.
 */
#include "prefspanels/TPreferencesView.h"

#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TWindow.h"
#include "prefs/SettingsFiles.h"
#include "prefspanels/PreferenceAreas.h"
#include "prefspanels/TPreferencesWindow.h"
#include "widgets/ControlHelpers.h"

#include <filesystem>

MA_DEFINE_CLASS(TPreferencesView)

namespace {
constexpr IDType kRevertButton = FOUR_CHAR_CODE("rvrt");
constexpr IDType kFactoryButton = FOUR_CHAR_CODE("fact");
constexpr IDType kPanelList = FOUR_CHAR_CODE("cate");
constexpr IDType kTypeView = FOUR_CHAR_CODE("type");
constexpr IDType kLockPicture = FOUR_CHAR_CODE("lock");
} // namespace

TPreferencesView::TPreferencesView() {
    Resize(CLongPoint_AC(4, 4), false);
}

// Searches from the window down, because the buttons, the list and the lock lie outside the panel
// itself.
TView* TPreferencesView::FindWindowView(IDType identifier) const {
    TWindow* window = GetWindow();
    return window != nullptr ? window->FindSubView(identifier) : nullptr;
}

void TPreferencesView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // Revert is switched off without asking IsChanged: a derived panel calls this before it takes
    // its snapshot, so a comparison would be meaningless here.
    EnableControl(FindWindowView(kRevertButton), false);
    if (TView* type = FindSubView(kTypeView))
        type->ViewEnable(false, false);
    if (auto* lock = dynamic_cast<TPicture*>(FindWindowView(kLockPicture)))
        lock->SetPictID(IsPreferenceLocked(gLastSelectedPreference) ? kLockedPicture : kUnlockedPicture, true);
}

void TPreferencesView::CheckIfChanged() {
    EnableControl(FindWindowView(kRevertButton), IsChanged());
}

void TPreferencesView::ViewsEnable(bool enable) {
    // With `enable` false the panel is not asked for changes at all.
    EnableControl(FindWindowView(kRevertButton), enable && IsChanged());
    EnableControl(FindWindowView(kFactoryButton), enable);
}

bool TPreferencesView::CopyFromDefaultPrefFile(const PrefReader& reader) {
    auto* list = dynamic_cast<TPreferencesListView*>(FindWindowView(kPanelList));
    if (list == nullptr)
        return false;
    // The selected position is a row of the list, while the keys are ordered by area, so the row
    // is translated first.
    const char* key = gPreferencesKeyList[list->AreaAtPosition(gLastSelectedPreference)];
    if (key == nullptr)
        return false;
    return CopyFromDefaultPrefFile(std::string(key), reader);
}

bool TPreferencesView::CopyFromDefaultPrefFile(const std::string& key, const PrefReader& reader) {
    if (FindWindowView(kPanelList) == nullptr)
        return false;
    std::filesystem::path path;
    if (!GetPathFromResourceFolderFromAppBundle(kFactoryDefaultsFileName, &path))
        return false;
    std::optional<cocoa::PlistValue> file = cocoa::PlistValue::fromFile(path);
    if (!file)
        return false;
    // The value lies two levels down, under the settings dictionary and then the key, and has to
    // be a data item.
    const cocoa::PlistValue* settings = file->find(kSettingsDictionaryKey);
    const cocoa::PlistValue* value = settings != nullptr ? settings->find(key) : nullptr;
    if (value == nullptr || !value->isData())
        return false;
    // Any result other than a whole read counts as failure, so that the caller sets its code
    // values.
    return ReadPrefValue(value->data(), reader) == PrefReadResult::kRead;
}
