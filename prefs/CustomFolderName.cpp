/*
 * Builds sitting folder names from the global start-sitting settings, which are read afresh at
 * every call. The mode picks fixed text, a composed name or a plain date, and those results pass
 * through one helper that limits their length.
 */
#include "prefs/CustomFolderName.h"

#include "foundation/TimeStrings.h"
#include "platform/carbon/DateTime.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <cstdio>
#include <string>

namespace {

constexpr std::size_t kFolderNameCapacity = 31;

// Cuts from the end, so in a long composed name the location id is lost first, then the date.
CStr255_AC folderName(std::string text) {
    if (text.size() > kFolderNameCapacity)
        text.resize(kFolderNameCapacity);
    return CStr255_AC(text.c_str());
}

std::string textOf(ConstStr255Param field) {
    return CStr255_AC(field).ToString();
}

} // namespace

CStr255_AC ComposeCustomFolderName(bool useText, const CStr255_AC& text, bool useDate, bool useLocation) {
    std::string name;
    if (useText)
        name = text.ToString();
    if (useDate) {
        if (!name.empty())
            name += "_";
        name += getCurrentDateString(0).ToString();
    }
    if (useLocation) {
        // With text "A", date "D" and id "L" the name is "A_D_L"; with the id alone no "_" is put
        // in front.
        if (useDate || !name.empty())
            name += "_";
        name += getLocationIDString(true).ToString();
    }
    return folderName(std::move(name));
}

CStr255_AC getCustomFolderName() {
    const tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    // Any non-zero flag counts as on.
    return ComposeCustomFolderName(r.folderNameUseText != 0, CStr255_AC(ConstStr255Param(r.folderNameText)),
                                   r.folderNameUseDate != 0, r.folderNameUseLocation != 0);
}

CStr255_AC getMyNewCustomFolderName() {
    const tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    switch (r.folderNameMode) {
    case 0:
        return folderName(textOf(r.customerNameText));
    case 1:
        return getCustomFolderName();
    case 2: {
        DateTimeRec now{};
        GetTime(&now);
        char digits[32];
        // Zero padding keeps the fields at fixed width: 5 March 2024 gives 20240305.
        std::snprintf(digits, sizeof digits, "%04d%02d%02d", int(now.year), int(now.month), int(now.day));
        return folderName(digits);
    }
    default:
        return CStr255_AC();
    }
}

CStr255_AC FormDefaultSittingFolderName() {
    const tStartSittingPrefStruct& r = *getMyStartSittingPrefs();
    // Mode 0 would give the same text through getMyNewCustomFolderName, so its case 0 and the
    // return below must stay alike.
    if (r.folderNameMode != 0)
        return getMyNewCustomFolderName();
    return folderName(textOf(r.customerNameText));
}
