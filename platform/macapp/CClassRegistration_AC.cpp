/*
 * Keeps two maps in step: class name to creator, and run-time type name back to class name.
 * Registration fills both, the lookups only read them, and no entry is ever removed. No lock
 * guards them.
 */
#include "platform/macapp/CClassRegistration_AC.h"

#include <map>

namespace {

struct Entry {
    CClassRegistration_AC::CreateFunction create;
    std::string typeName;
};

struct Registry {
    std::map<std::string, Entry> byName;
    std::map<std::string, std::string> nameOfType;
};

// Built on the first call, so it is ready however early a class registers.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void CClassRegistration_AC::RegisterClass_AC(const char* className, CreateFunction create, const char* typeName) {
    if (className == nullptr || create == nullptr)
        return;
    Registry& r = TheRegistry();
    if (r.byName.count(className) != 0)
        return;
    r.byName.emplace(className, Entry{create, typeName != nullptr ? typeName : ""});
    // emplace keeps an existing entry, so a type registered under two names still answers with the
    // first.
    if (typeName != nullptr)
        r.nameOfType.emplace(typeName, className);
}

bool CClassRegistration_AC::IsRegistered(const std::string& className) {
    return TheRegistry().byName.count(className) != 0;
}

MStreamable_AC* CClassRegistration_AC::CreateObject(const std::string& className) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second.create();
}

const char* CClassRegistration_AC::GetClassNameFromType(const char* typeName) {
    if (typeName == nullptr)
        return nullptr;
    Registry& r = TheRegistry();
    auto it = r.nameOfType.find(typeName);
    // Points into the map's own string, which stays put as other entries are added.
    return it == r.nameOfType.end() ? nullptr : it->second.c_str();
}

std::vector<std::string> CClassRegistration_AC::RegisteredClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : TheRegistry().byName)
        names.push_back(name);
    return names;
}
