/*
 * Gives the advanced settings record its factory values, its validation and its stream form. One
 * RecordLayout describes the fields in order, and both WriteTo and ReadFrom work from it on the
 * single record that getMyAdvanced2Prefs returns, so the TAdvancedPrefObject itself holds no
 * settings.
 */
#include "prefs/Advanced2Prefs.h"

#include "platform/macapp/CException_AC.h"
#include "prefs/FolderReferences.h"
#include "prefs/SettingsRecords.h"

#include <cstring>

namespace {

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tAdvanced2Prefs));
        // The steps must follow the struct field by field: the three numbers fill 6 bytes, the
        // folder reaches 368, the station number 370, the address 626 and the reserved bytes 876.
        l.Int16().Int16().Int16();
        // The folder: its file reference, volume name, alias id, two flags, label and reserved bytes.
        l.FileSpec().StringText(32).Int16().Int16().Int16().StringText(32).Bytes(222);
        return l.Int16().StringText(256).Bytes(250);
    }();
    return layout;
}

// Writes a length byte and then the text without a terminator; the caller must see that both fit
// the field. The folder label has 20 characters, so it takes 21 bytes.
void setPascal(StringPtr target, const char* text) {
    const size_t length = std::strlen(text);
    target[0] = UInt8(length);
    std::memcpy(target + 1, text, length);
}

} // namespace

bool setMyAdvanced2PrefToFactoryDefaults(tAdvanced2Prefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->stationNumber = 1;
    tFolderFSSpec& folder = record->masterServerFolder;
    folder.vRefNum = kUnsetFolderValue;
    folder.parID = kUnsetFolderValue;
    folder.aliasID = kMasterServerFolderAliasID;
    folder.optionFlag2 = 1;
    setPascal(folder.label, kMasterServerFolderLabel);
    return true;
}

void validateMyAdvanced2Prefs(tAdvanced2Prefs* record) {
    if (record == nullptr)
        return;
    tFolderFSSpec& folder = record->masterServerFolder;
    folder.aliasID = kMasterServerFolderAliasID;
    // Both numbers must be 0: a folder with volume 0 and directory 5 stays as stored.
    if (folder.vRefNum == 0 && folder.parID == 0) {
        folder.vRefNum = kUnsetFolderValue;
        folder.parID = kUnsetFolderValue;
    }
}

const RecordLayout& Advanced2PrefsLayout() {
    return recordLayout();
}

void TAdvancedPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyAdvanced2Prefs(), recordLayout());
}

void TAdvancedPrefObject::ReadFrom(CStream_AC& stream) {
    try {
        ReadRecordFields(stream, getMyAdvanced2Prefs(), recordLayout());
    } catch (const CException_AC&) {
    }
}
