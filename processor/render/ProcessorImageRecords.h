// The processor's forms of the settings a picture carries in its own resource fork (image properties 'Pref' 5000,
// chroma-key image properties 5001, colour adjustment 5002). The processor has no input or one-up settings of its
// own, so these read and write whenever they are called: the station's forms ask those settings first. The records
// and their byte order are the station's (station/picturefiles/PerImageRecords.h).
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/TFile.h"
#include "station/picturefiles/PerImageRecords.h"

namespace processor {

// 'Pref' 5002 of the file's resource fork, opened read-only, turned to host order and validated. True when the
// resource was read; a shorter resource fills the leading part of the record, a larger one is refused.
Boolean loadColorAdjustFromFile(const FSSpec& file, myCocoaImageColorAdjustInfo* record);
// 'Pref' 5000 "Image Properties": stored big-endian, the file keeping its type and creator; the resource fork is
// made when the file has none. False when the file is not there or its fork cannot be opened (nothing written).
Boolean savePropertiesToFile(TFile* file, const tImageProperties* record);
Boolean savePropertiesToFile(const FSSpec& file, const tImageProperties* record);
Boolean loadPropertiesFromFile(TFile* file, tImageProperties* record);
Boolean loadPropertiesFromFile(const FSSpec& file, tImageProperties* record);
// 'Pref' 5001 "CK Image Properties", as above.
Boolean saveCKPropertiesToFile(TFile* file, const tCKImageProperties* record);
Boolean saveCKPropertiesToFile(const FSSpec& file, const tCKImageProperties* record);

} // namespace processor
