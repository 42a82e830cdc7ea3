// The validations the read of all settings applies as records arrive: each brings its record back into the range
// its window and the station accept.
// The input, start-sitting, one-up and preview-window validations are their records' own (prefs/InputPrefs.h,
// prefs/StartSittingPrefs.h, prefs/OneUpPrefs.h, prefs/PreviewWindowPrefs.h).
// The barcode station's validation is its record's own (prefs/BarcodeAppPrefs.h).
// The general options record (prefs/GeneralPrefs.h) needs none: its panel shows any value it holds as one of its
// two choices.
#pragma once

#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/StartSittingPrefs.h"
