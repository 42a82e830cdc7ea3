// The Secret Service is asked on the session bus at each call (a local socket, cheap next to the upload it serves),
// so a keyring that starts or stops while the program runs is followed. A password stored while no service ran
// sits in the 0600 file <config>/<service>.secrets.plist (a dictionary of account to password, written atomically)
// and moves into the service at its first read once one answers, so no clear copy stays behind.
#include "platform/secrets/Keychain.h"

#include "platform/cocoa/NSUserDefaults.h"
#include "platform/cocoa/PlistValue.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>

namespace cocoa {

namespace {

// Held by the three password functions for their whole run, so that reading, changing and writing
// the file, or moving a password into the service, is one step for other threads. The helpers
// below take no lock and rely on their caller for it.
std::recursive_mutex gSecretsLock;

// The 0600 file

std::filesystem::path secretsFile(const std::string& service) {
    // The service name becomes a file name: "NelvTest" gives NelvTest.secrets.plist. A slash could
    // lead out of the folder and a leading dot would make a hidden or relative name, so both are
    // refused. An empty path is the sign of refusal that the callers test for.
    std::filesystem::path folder = UserDefaultsFolder();
    if (folder.empty() || service.empty() || service.find('/') != std::string::npos || service[0] == '.')
        return {};
    return folder / (service + ".secrets.plist");
}

PlistDictionary readSecrets(const std::filesystem::path& file) {
    // No readable dictionary counts as an empty one, so the first store for a service needs no
    // case of its own.
    auto value = PlistValue::fromFile(file);
    return value && value->isDictionary() ? value->dictionary() : PlistDictionary{};
}

bool writeSecrets(const std::filesystem::path& file, const PlistDictionary& secrets, std::string* error) {
    // A failure to make the folder is not reported here, since the write that follows then fails
    // and reports it.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    posix::FileError failure;
    if (!PlistValue(secrets).writeToFile(file, 0600, &failure)) {
        if (error)
            *error = file.string() + ": cannot write the secrets file";
        return false;
    }
    ::chmod(file.c_str(), 0600);
    return true;
}

std::optional<std::string> fileLookup(const std::string& service, const std::string& account) {
    auto file = secretsFile(service);
    if (file.empty())
        return std::nullopt;
    PlistDictionary secrets = readSecrets(file);
    auto it = secrets.find(account);
    // An entry that is not a string is treated as if the account had no password.
    if (it == secrets.end() || !it->second.isString())
        return std::nullopt;
    return it->second.string();
}

bool fileStore(const std::string& service, const std::string& account, const std::string& password,
               std::string* error) {
    auto file = secretsFile(service);
    if (file.empty()) {
        if (error)
            *error = "no folder for the secrets of " + service;
        return false;
    }
    // The whole dictionary is read and written back, so the other accounts of the service keep
    // their passwords.
    PlistDictionary secrets = readSecrets(file);
    secrets[account] = password;
    return writeSecrets(file, secrets, error);
}

bool fileErase(const std::string& service, const std::string& account) {
    auto file = secretsFile(service);
    if (file.empty())
        return false;
    PlistDictionary secrets = readSecrets(file);
    // False when the account was not there, in which case the file is not rewritten.
    if (!secrets.erase(account))
        return false;
    // The last account takes the file with it, so no empty store is left on the disk.
    if (secrets.empty()) {
        std::error_code ec;
        return std::filesystem::remove(file, ec);
    }
    return writeSecrets(file, secrets, nullptr);
}

// The Secret Service

const SecretSchema* schema() {
    // Built once and kept for the life of the process, because libsecret gets a pointer to it.
    // Zeroing matters: the attribute list ends at the first entry without a name. The schema name
    // and the two attribute names are what stored passwords are found by, so a change to them
    // would make existing ones unfindable.
    static const SecretSchema value = [] {
        SecretSchema s;
        std::memset(&s, 0, sizeof s);
        s.name = "org.nelv.GenericPassword";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "service";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "account";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &value;
}

// Copies the message before the error is freed and leaves the caller's pointer null, so clearing
// it once more does no harm.
std::string takeError(GError*& error) {
    std::string text = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

// Opens a connection of its own for each question instead of using GLib's shared one, which would
// stay tied to the bus it first met. First it asks whether the name has an owner, then whether the
// bus could start one. Any failure on the way counts as no service.
bool busKnowsSecretService() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
        g_clear_error(&error);
        return false;
    }
    // The message bus flag makes GLib send the Hello greeting, without which a bus daemon accepts
    // no other call.
    GDBusConnection* bus =
        g_dbus_connection_new_for_address_sync(address,
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, &error);
    g_free(address);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    auto call = [&](const char* method, GVariant* arguments, const char* replyType) {
        // Each call waits at most 2000 ms. A reply of another type than the one named comes back
        // as null with the error set, so the readers below can unpack without checking.
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           method, arguments, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, 2000,
                                           nullptr, &error);
    };
    bool found = false;
    if (GVariant* reply = call("NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), "(b)")) {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        found = owned;
        g_variant_unref(reply);
    }
    // GLib wants a null error pointer at the start of a call, so a failure of the first question
    // is cleared before the second.
    g_clear_error(&error);
    if (!found) {
        // A keyring that the bus starts on demand counts as well.
        if (GVariant* reply = call("ListActivatableNames", nullptr, "(as)")) {
            GVariantIter* names = nullptr;
            const gchar* name = nullptr;
            // The names are borrowed from the reply, not copied, so the reply must live until the
            // loop is done.
            g_variant_get(reply, "(as)", &names);
            while (!found && g_variant_iter_next(names, "&s", &name))
                found = std::strcmp(name, "org.freedesktop.secrets") == 0;
            g_variant_iter_free(names);
            g_variant_unref(reply);
        }
        g_clear_error(&error);
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return found;
}

// Gives no value both when there is no such password and when the service could not answer; the
// failed flag tells the two apart, which decides whether the caller may move a password.
std::optional<std::string> serviceLookup(const std::string& service, const std::string& account, bool* failed) {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                                                account.c_str(), nullptr);
    *failed = error != nullptr;
    g_clear_error(&error);
    if (!secret)
        return std::nullopt;
    std::string value = secret;
    // This frees with libsecret's own function, which also wipes the memory; the copy made above
    // is an ordinary string.
    secret_password_free(secret);
    return value;
}

bool serviceStore(const std::string& service, const std::string& account, const std::string& password,
                  std::string* reason) {
    GError* error = nullptr;
    // The label is what a keyring program shows to the user. Finding and replacing go by the
    // attributes, not by this text.
    std::string label = service + " (" + account + ")";
    gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                                   &error, "service", service.c_str(), "account", account.c_str(), nullptr);
    if (!stored && reason)
        *reason = takeError(error);
    g_clear_error(&error);
    return stored;
}

bool serviceErase(const std::string& service, const std::string& account) {
    GError* error = nullptr;
    // False when nothing matched as well as on an error.
    gboolean removed = secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                                                  account.c_str(), nullptr);
    g_clear_error(&error);
    return removed;
}

} // namespace

SecretStoreKind CurrentSecretStore() {
    return busKnowsSecretService() ? SecretStoreKind::SecretService : SecretStoreKind::File;
}

std::optional<std::string> CopyGenericPassword(const std::string& service, const std::string& account) {
    std::lock_guard lock(gSecretsLock);
    if (CurrentSecretStore() == SecretStoreKind::SecretService) {
        bool failed = false;
        if (auto secret = serviceLookup(service, account, &failed))
            return secret;
        // Reached when the service gave no password. The file copy is erased only after the
        // service has accepted it, so a refused store loses nothing. After a failed lookup nothing
        // is moved, since the service may hold a newer password that the file's would replace.
        auto kept = fileLookup(service, account);
        if (kept && !failed && serviceStore(service, account, *kept, nullptr))
            fileErase(service, account);
        return kept;
    }
    return fileLookup(service, account);
}

bool SetGenericPassword(const std::string& service, const std::string& account, const std::string& password,
                        std::string* error) {
    std::lock_guard lock(gSecretsLock);
    // Checked before the store is chosen, so a name that cannot be a file name is refused even
    // when the service could keep it.
    if (secretsFile(service).empty()) {
        if (error)
            *error = "no folder for the secrets of " + service;
        return false;
    }
    if (CurrentSecretStore() == SecretStoreKind::SecretService && serviceStore(service, account, password, nullptr)) {
        // An older copy in the file would otherwise outlive the one in the service.
        fileErase(service, account);
        return true;
    }
    // Also reached when the service is there but does not accept the password.
    return fileStore(service, account, password, error);
}

bool DeleteGenericPassword(const std::string& service, const std::string& account) {
    std::lock_guard lock(gSecretsLock);
    bool removed = false;
    if (CurrentSecretStore() == SecretStoreKind::SecretService)
        removed = serviceErase(service, account);
    // The file is erased first in the expression so that it happens in either case; with the
    // operands swapped, a removal from the service would skip it.
    return fileErase(service, account) || removed;
}

} // namespace cocoa
