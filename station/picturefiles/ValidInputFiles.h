// Which files the input handlers take in as pictures, by the extension of their names.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

// True when the name's extension, upper-cased, is ".TIF", ".TIFF", ".JPG", ".JPEG", ".CRW", ".CR2" or ".NEF".
Boolean isValidFileForHere(const CStr255_AC& fileName);
