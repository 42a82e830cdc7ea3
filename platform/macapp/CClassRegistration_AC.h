// The class registry: classes registered by name with a function that creates a default instance, so that view
// descriptions (and streams) can create them by name. A class name registered twice keeps its first entry.
//
// A class registers itself in its own .cpp with MA_DEFINE_CLASS(T), which defines _DefaultConstructor_T and
// RegisterClass_T; each folder's registration function (RegisterFrameworkClasses, RegisterWidgetClasses …) calls
// the RegisterClass_T of its classes, declared with MA_DECLARE_CLASS(T). Calling them from one function, rather than
// from static initialisers, keeps the linker from dropping classes that no code names.
#pragma once

#include "platform/macapp/TObject.h"

#include <string>
#include <typeinfo>
#include <vector>

class CClassRegistration_AC {
public:
    using CreateFunction = MStreamable_AC* (*)();

    // Registers the class; a name that is already registered is left as it is.
    static void RegisterClass_AC(const char* className, CreateFunction create, const char* typeName);
    static bool IsRegistered(const std::string& className);
    // A new default instance of the class, or null when the name is not registered.
    static MStreamable_AC* CreateObject(const std::string& className);
    // The registered name of a run-time type name, or null.
    static const char* GetClassNameFromType(const char* typeName);
    static std::vector<std::string> RegisteredClassNames();
};

#define MA_DECLARE_CLASS(T)                                                                                            \
    MStreamable_AC* _DefaultConstructor_##T();                                                                         \
    void RegisterClass_##T();

#define MA_DEFINE_CLASS(T)                                                                                             \
    MStreamable_AC* _DefaultConstructor_##T() {                                                                        \
        return new T;                                                                                                  \
    }                                                                                                                  \
    void RegisterClass_##T() {                                                                                         \
        CClassRegistration_AC::RegisterClass_AC(#T, &_DefaultConstructor_##T, typeid(T).name());                       \
    }
