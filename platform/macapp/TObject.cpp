#include "platform/macapp/TObject.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"

#include <typeinfo>

TObject* TObject::Clone() const {
    Failure(paramErr, 0, std::string("the class ") + GetClassName() + " cannot be copied");
}

const char* TObject::GetClassName() const {
    const char* typeName = typeid(*this).name();
    const char* name = CClassRegistration_AC::GetClassNameFromType(typeName);
    return name != nullptr ? name : typeName;
}
