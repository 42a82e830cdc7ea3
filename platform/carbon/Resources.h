// Resources of a program: string lists ('STR#'), alerts ('ALRT'), menus ('MENU') and other typed resources read
// from the program's bundle, Contents/Resources, where each is an XML property list named "<type>/<id>.plist"
// (for example "STR#/4100.plist", an array of strings). Texts are UTF-8 on disk and Mac OS Roman in the API.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cocoa/PlistValue.h"

// The folders the program's resources are read from, searched in order: the first folder that holds a
// resource's file gives it, as the Mac's resource chain gave the first file's. A program reads Contents/Resources
// of the bundle the executable lies in; tests set their fixture folders instead (for example their own data
// before resources/common), so no resources need copying. An empty list restores the bundle's. Setting them
// drops what was read before.
void SetResourcesFolders(std::vector<std::filesystem::path> folders);
std::vector<std::filesystem::path> GetResourcesFolders();
// One folder: the same as a list of one (empty restores the bundle's).
void SetResourcesFolder(const std::filesystem::path& folder);

// Item `index` (1-based) of string list `strListID` (a "STR#" resource: an array of strings, each cut to 255
// characters of Mac OS Roman); a missing list or item gives an empty text and ResError resNotFound.
void GetIndString(StringPtr theString, SInt16 strListID, SInt16 index);
// How many items the list holds (0 when missing).
SInt16 CountIndStrings(SInt16 strListID);

// The property list of resource `type`/`id`, or nothing when the program has none.
std::optional<cocoa::PlistValue> GetResourcePlist(ResType type, SInt16 id);
// The ids of every resource of the type in any of the folders, lowest first (for lookups by name, which the Mac
// answered with the lowest id).
std::vector<SInt16> GetResourceIDs(ResType type);

// Result of the last resource call on this thread (resNotFound when the last lookup failed).
OSErr ResError();
void SetResError(OSErr err);

// The type as its four characters (Mac OS Roman), "STR#" for 'STR#'. A type with a '/' or a control character
// in it names no resource file, so that no type reaches outside the resources folder.
std::string ResTypeToString(ResType type);
