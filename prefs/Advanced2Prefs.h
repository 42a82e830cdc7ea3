// The second advanced settings: production-station work (the station's number, the production-station server's
// address, the master server folder keyed pictures are delivered into) and two options of the template modes'
// package and canvas prints. One record with its factory values and validation, and the stream object of the
// user-defaults value "advanced2Prefs"; it has no legacy form.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 876 bytes.
struct tAdvanced2Prefs {
    SInt16 printAllCKTemplates;       // 'mult'
    SInt16 nextImageAfterPrint;       // 'nxun'
    SInt16 productionStation;         // 'nwst'
    tFolderFSSpec masterServerFolder; // alias id 4558; 'fldr', 'volu', 'serv'
    SInt16 stationNumber;             // 'coms' (item = value)
    Str255 serverAddress;             // 'ipad'
    UInt8 reserved[250];
};

#pragma pack(pop)

static_assert(sizeof(tAdvanced2Prefs) == 876 && offsetof(tAdvanced2Prefs, masterServerFolder) == 6);
static_assert(offsetof(tAdvanced2Prefs, stationNumber) == 368 && offsetof(tAdvanced2Prefs, serverAddress) == 370);
static_assert(offsetof(tAdvanced2Prefs, reserved) == 626);

constexpr const char* kMasterServerFolderLabel = "Master Server Folder";

tAdvanced2Prefs* getMyAdvanced2Prefs();
// All 876 bytes zero; station number 1; the folder unset (volume and directory -9999) under alias id 4558, its
// second flag 1 and its label "Master Server Folder". False for a null record. The start-up factory pass leaves
// this record out: only the panel's Factory Settings applies these values.
bool setMyAdvanced2PrefToFactoryDefaults(tAdvanced2Prefs* record);
// After the store has read the record: the folder's alias id becomes 4558, whatever was stored, and a folder still
// at volume and directory 0 (a station that never stored the record starts from zero bytes) becomes unset (-9999),
// so that it never stands for the default directory.
void validateMyAdvanced2Prefs(tAdvanced2Prefs* record);
// The fields in record order, which is also the stream order.
const RecordLayout& Advanced2PrefsLayout();

// A value that runs out or holds a string longer than its field keeps what was read before it.
class TAdvancedPrefObject : public MStreamable_AC {
public:
    TAdvancedPrefObject() = default;
    TAdvancedPrefObject(const TAdvancedPrefObject&) = default;
    ~TAdvancedPrefObject() override = default;
    TAdvancedPrefObject* Clone() const override { return new TAdvancedPrefObject(*this); }

    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
