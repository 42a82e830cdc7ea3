// Reading and writing the station's whole configuration: every settings record, canvas list, media table and
// printer record to the user defaults and back, in a fixed order (later reads see what earlier reads and
// validations left), with one write of the database to disk at the end of a save.
#pragma once

#include "prefs/SettingsRecords.h"

#include <string>
#include <vector>

void myNewWritePrefs();
// Resets everything to its factory values, then reads every key. A value cut short is logged with its key and that
// record keeps its factory values; the other reads and the validations go on. Answers the barcode-station record,
// which callers ignore.
tBarcodeAppPrefs* myNewReadPrefs();
void ReadPreferences();
void SavePreferences();

// The keys whose values the last read of all settings could not use (cut short), in the order read.
const std::vector<std::string>& KeysRejectedByLastRead();
