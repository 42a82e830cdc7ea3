// The user's store of login secrets in place of the keychain: one password per service and account. Kept in a
// property-list file of mode 0600 in the user's configuration folder (the folder of the user defaults), never
// beside the plain settings.
#pragma once

#include <optional>
#include <string>

namespace cocoa {

std::optional<std::string> CopyGenericPassword(const std::string& service, const std::string& account);
// Stores (or replaces) the password; false with the reason on failure.
bool SetGenericPassword(const std::string& service, const std::string& account, const std::string& password,
                        std::string* error = nullptr);
bool DeleteGenericPassword(const std::string& service, const std::string& account);

} // namespace cocoa
