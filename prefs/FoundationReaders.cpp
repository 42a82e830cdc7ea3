/*
 * Connects the foundation's helpers with the settings records by handing over four groups of small
 * functions. The functions capture nothing and fetch their record at each call, so a changed
 * setting shows at the next read without another installation. Until this has run, the foundation
 * has none of these readers from here.
 */
#include "prefs/FoundationReaders.h"

#include "foundation/ColorProfiles.h"
#include "foundation/ImageImportExport.h"
#include "foundation/NamingSettings.h"
#include "foundation/StationFolders.h"
#include "foundation/StringUtils.h"
#include "prefs/ColorSyncPrefs.h"
#include "prefs/InternetUploadPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/OutputPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "prefs/StartSittingPrefs.h"

#include <vector>

void InstallPrefsFoundationReaders() {
    NamingSettingsReaders naming;
    naming.baseName = [] { return getBaseNamePrefPtr(); };
    naming.locationNumber = [] { return getMyInternetUploadPrefs()->locationID; };
    InstallNamingSettingsReaders(naming);

    StationFolderReaders folders;
    folders.oneUpTemplateFolderName = [] { return FieldText(getMyNewOneUpPrefs()->ckFolderName, 63); };
    folders.sittingDirectoryVolume = [] { return getMySittingDirectoryPrefs()->mainVRefNum; };
    folders.folderVolumes = [] {
        // Empty volume names are left out, but repeated ones stay: two folders on the same volume
        // give its name twice. The list is built anew at each call.
        std::vector<CStr255_AC> names;
        for (ConstStr255Param field :
             {getMyPrintServerPrefs()->spoolFolderSpec.volumeName, getMyPrintToFilePrefs()->folder.volumeName,
              getMyStartSittingPrefs()->cardVolumeName, getMySittingDirectoryPrefs()->mainImagesFolder.volumeName})
            if (field[0] != 0)
                names.push_back(FieldText(field, 31));
        return names;
    };
    InstallStationFolderReaders(folders);

    ColorSyncReaders colorSync;
    // Passes a pointer to the record as plain bytes, so the receiver depends on the record's byte
    // layout.
    colorSync.colorSyncPrefs = [] { return reinterpret_cast<const UInt8*>(getMyColorSyncPrefs()); };
    colorSync.printerType = [] { return getMyPrinterType(); };
    InstallColorSyncReaders(colorSync);

    ImageFileReaders imageFiles;
    imageFiles.jpegQuality = [] { return getMyOutputPrefs()->jpegQuality; };
    imageFiles.applyEmbeddedProfile = [] { return getMyColorSyncPrefs()->applyEmbeddedProfiles; };
    InstallImageFileReaders(imageFiles);
}
