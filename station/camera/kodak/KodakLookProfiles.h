// Where the looks' profiles are installed, and the description a look profile carries.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <string>
#include <vector>

// Whether the look's profile file is installed: first in "Library/ColorSync/Profiles" of the start-up volume, then
// in the system's profiles folder. On success `name` becomes the profile's description and `volume` and `folder`
// those of the folder it lies in.
bool isProfileAvailable(short look, unsigned char name[256], short* volume, long* folder);
// The description of a profile held in memory; its last 254 bytes as text when they are no profile.
std::string GetProfileNameFromDataHandle(const std::vector<unsigned char>& profile);
// The look a profile description names (the first of the looks' texts found in it), 0 when none.
short LookOfProfileDescription(const std::string& description);
