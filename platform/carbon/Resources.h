// Resources of a program: string lists ('STR#'), alerts ('ALRT'), menus ('MENU') and other typed resources read
// from the program's bundle, Contents/Resources, where each is an XML property list named "<type>/<id>.plist"
// (for example "STR#/4100.plist", an array of strings). Texts are UTF-8 on disk and Mac OS Roman in the API.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/cocoa/PlistValue.h"

// The folder the program's resources are read from: Contents/Resources of the bundle the executable lies in,
// unless set (tests set it to a fixture folder). Setting it drops what was read before.
void SetResourcesFolder(const std::filesystem::path& folder);
std::filesystem::path GetResourcesFolder();

// Item `index` (1-based) of string list `strListID` (a "STR#" resource: an array of strings, each cut to 255
// characters of Mac OS Roman); a missing list or item gives an empty text and ResError resNotFound.
void GetIndString(StringPtr theString, SInt16 strListID, SInt16 index);
// How many items the list holds (0 when missing).
SInt16 CountIndStrings(SInt16 strListID);

// The property list of resource `type`/`id`, or nothing when the program has none.
std::optional<cocoa::PlistValue> GetResourcePlist(ResType type, SInt16 id);

// Result of the last resource call on this thread (resNotFound when the last lookup failed).
OSErr ResError();
void SetResError(OSErr err);

// The type as its four characters (Mac OS Roman), "STR#" for 'STR#'. A type with a '/' or a control character
// in it names no resource file, so that no type reaches outside the resources folder.
std::string ResTypeToString(ResType type);
