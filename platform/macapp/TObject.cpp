/*
 * Names streamable objects, writes that name at the head of their stream form and checks it on
 * reading. The name is looked up by the object's run-time type, so code in the base reports the
 * subclass. ReadFrom must mirror WriteTo: a subclass calls the base form before its own fields in
 * both, or the stream falls out of step. Clone fails here until a subclass overrides it.
 */
#include "platform/macapp/TObject.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"

#include <typeinfo>

namespace {

const char* classNameOf(const MStreamable_AC& object) {
    const char* typeName = typeid(object).name();
    const char* name = CClassRegistration_AC::GetClassNameFromType(typeName);
    return name != nullptr ? name : typeName;
}

} // namespace

std::string MStreamable_AC::GetStandardSignature() const {
    return classNameOf(*this);
}

void MStreamable_AC::ReadFrom(CStream_AC* stream) {
    FailNIL(stream, "reading an object from no stream");
    Str255 stored;
    stream->ReadString(stored, sizeof stored);
    // A Str255 has room for 255 characters after its length byte, so the name is cut just as
    // WriteTo cuts it.
    const std::string expected = GetStandardSignature().substr(0, 255);
    if (std::string(reinterpret_cast<const char*>(stored + 1), stored[0]) != expected)
        Failure(paramErr, 0, "the stream holds another object than a " + expected);
}

void MStreamable_AC::WriteTo(CStream_AC* stream) const {
    FailNIL(stream, "writing an object to no stream");
    const std::string signature = GetStandardSignature().substr(0, 255);
    Str255 text;
    text[0] = static_cast<UInt8>(signature.size());
    signature.copy(reinterpret_cast<char*>(text + 1), signature.size());
    stream->WriteString(text);
}

MStreamable_AC* MStreamable_AC::Clone() const {
    Failure(paramErr, 0, std::string("the class ") + classNameOf(*this) + " cannot be copied");
}

TObject* TObject::Clone() const {
    Failure(paramErr, 0, std::string("the class ") + GetClassName() + " cannot be copied");
}

const char* TObject::GetClassName() const {
    return classNameOf(*this);
}
