// Orders an outside ordering system hands the station as a property list: the customer, the pictures and, for each
// ordered package, its picture and the package's product code; every package is printed at once, one package print
// each. The list and the pictures it names come from another program, so a path is taken only when it is a regular
// file inside the folders the station allows for it.
#pragma once

#include "platform/cocoa/PlistValue.h"

#include <filesystem>
#include <optional>
#include <string>

// Reads the order list and prints its packages: the list read, or nothing, after a message, when the file is not a
// property list with a dictionary at its top. Only a list that reads leaves school photography and sets the
// preview's default mode to the one-picture overlay mode.
std::optional<cocoa::PlistValue> getDictionary(const std::filesystem::path& path);

// Loads the pictures of one ordered package into the input list (a media package takes every picture of the order,
// any other its own), prints the package once on the first picture it ordered, for the order's customer, and empties
// the input list.
void PrintItem(const cocoa::PlistValue& package, const cocoa::PlistValue* images, const std::string& customerID);
