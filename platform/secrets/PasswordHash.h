// One-way password hashes for passwords the programs keep themselves (the operator password): Argon2id through
// libsodium, in its self-describing text form ("$argon2id$v=19$m=…,t=…,p=…$salt$hash") that carries its own salt
// and cost, so a hash made today still verifies when the cost is raised later. Nothing here keeps or logs the
// clear text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cocoa {

// The longest hash text HashPassword makes, terminator not counted (fits a 127-byte field).
inline constexpr std::size_t kPasswordHashMaxLength = 127;

// A fresh salted hash of the password; nullopt only when the machine cannot spare the memory the hash needs.
std::optional<std::string> HashPassword(std::string_view password);

// True when the password hashes to the stored hash, compared in constant time. A stored value that is not a hash
// (IsPasswordHash false) never matches.
bool VerifyPassword(std::string_view storedHash, std::string_view password);

// True when the text is a hash in the form HashPassword makes (as opposed to a clear-text password from an old
// settings file, which the caller converts).
bool IsPasswordHash(std::string_view stored);

// True when the stored hash was made with a lower cost than HashPassword uses now; the caller may hash again after
// a successful check.
bool PasswordHashNeedsRehash(std::string_view storedHash);

} // namespace cocoa
