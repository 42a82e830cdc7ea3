// The user's store of login secrets in place of the keychain: one password per service and account. The desktop's
// Secret Service (through libsecret) keeps them when the session runs one; otherwise, and for a password stored
// while none ran, a property-list file of mode 0600 in the user's configuration folder (the folder of the user
// defaults), never beside the plain settings. A password is never logged.
#pragma once

#include <optional>
#include <string>

namespace cocoa {

std::optional<std::string> CopyGenericPassword(const std::string& service, const std::string& account);
// Stores (or replaces) the password; false with the reason on failure.
bool SetGenericPassword(const std::string& service, const std::string& account, const std::string& password,
                        std::string* error = nullptr);
bool DeleteGenericPassword(const std::string& service, const std::string& account);

// Where the passwords go: the Secret Service when one answers on the session bus, else the 0600 file.
enum class SecretStoreKind { SecretService, File };
// Asks the session bus now whether a Secret Service runs or can be started; the store chosen by the calls above.
SecretStoreKind CurrentSecretStore();

} // namespace cocoa
