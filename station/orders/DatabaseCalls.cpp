/*
 * Keeps the single table of station calls that the customer database goes through, and lets the
 * station swap it.
 */
#include "station/orders/DatabaseCalls.h"

#include <utility>

namespace {

// The table is built on first use, so the registration below, which runs at static initialization,
// finds it constructed.
CustomerDatabaseCalls& calls() {
    static CustomerDatabaseCalls installed;
    return installed;
}
[[maybe_unused]] const bool kCustomerDatabaseCallsRegistered =
    RegisterHookTable("CustomerDatabaseCalls", calls(),
                      HookMemberOf("schoolDatabaseFolder", &CustomerDatabaseCalls::schoolDatabaseFolder),
                      HookMemberOf("chooseFile", &CustomerDatabaseCalls::chooseFile),
                      HookMemberOf("saveFile", &CustomerDatabaseCalls::saveFile),
                      HookMemberOf("chooseInfoFolder", &CustomerDatabaseCalls::chooseInfoFolder),
                      HookMemberOf("resolveAliasFile", &CustomerDatabaseCalls::resolveAliasFile));

} // namespace

// After the swap the parameter holds the former table, which the caller can install again later.
CustomerDatabaseCalls SetCustomerDatabaseCalls(CustomerDatabaseCalls installed) {
    std::swap(calls(), installed);
    return installed;
}

const CustomerDatabaseCalls& GetCustomerDatabaseCalls() {
    return calls();
}

FSSpec SchoolDatabaseFolder() {
    const CustomerDatabaseCalls& installed = calls();
    return installed.schoolDatabaseFolder ? installed.schoolDatabaseFolder() : FSSpec{};
}
