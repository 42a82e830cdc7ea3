/*
 * Hashes passwords with libsodium's Argon2id and checks them against the stored text. Each
 * function that calls into libsodium first makes sure it is initialised, and those that take a
 * stored hash test its form before copying it into a terminated buffer. One pair of cost limits
 * serves both new hashes and the question whether an old one is outdated.
 */
#include "platform/secrets/PasswordHash.h"

#include <sodium.h>

#include <cstring>

namespace cocoa {

namespace {

bool SodiumReady() {
    // sodium_init gives 1 when it was already initialised, so only a negative value is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The interactive cost: about a tenth of a second and 64 MiB, fitting a password prompt in front of customers.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

static_assert(crypto_pwhash_STRBYTES <= kPasswordHashMaxLength + 1);

} // namespace

std::optional<std::string> HashPassword(std::string_view password) {
    if (!SodiumReady())
        return std::nullopt;
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(out, ::strnlen(out, sizeof out));
}

bool IsPasswordHash(std::string_view stored) {
    constexpr std::string_view prefix = crypto_pwhash_argon2id_STRPREFIX;
    // The length must stay below STRBYTES, which counts the terminator. The zeroed buffers below
    // rely on this for their closing zero byte.
    return stored.size() > prefix.size() && stored.size() < crypto_pwhash_STRBYTES &&
           stored.substr(0, prefix.size()) == prefix;
}

bool VerifyPassword(std::string_view storedHash, std::string_view password) {
    if (!SodiumReady() || !IsPasswordHash(storedHash))
        return false;
    char hash[crypto_pwhash_STRBYTES] = {};
    std::memcpy(hash, storedHash.data(), storedHash.size());
    return crypto_pwhash_str_verify(hash, password.data(), password.size()) == 0;
}

bool PasswordHashNeedsRehash(std::string_view storedHash) {
    // Text that is not a hash needs hashing too, so the answer is true.
    if (!SodiumReady() || !IsPasswordHash(storedHash))
        return true;
    char hash[crypto_pwhash_STRBYTES] = {};
    std::memcpy(hash, storedHash.data(), storedHash.size());
    return crypto_pwhash_str_needs_rehash(hash, kOpsLimit, kMemLimit) != 0;
}

} // namespace cocoa
