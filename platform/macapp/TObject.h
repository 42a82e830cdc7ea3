// The root of the framework's classes: the streamable base (MStreamable_AC) that the class registry creates objects
// as, with its stream form and copy, and TObject, with a copy made by Clone.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <string>

class CStream_AC;

class MStreamable_AC {
public:
    MStreamable_AC() = default;
    MStreamable_AC(const MStreamable_AC&) = default;
    MStreamable_AC& operator=(const MStreamable_AC&) = default;
    virtual ~MStreamable_AC() = default;

    // The name the object's stream form starts with: the name its class was registered under, or the run-time
    // type name when it was not registered.
    virtual std::string GetStandardSignature() const;
    // The base form is the signature alone, as a length-prefixed string; subclasses write their fields after it.
    // ReadFrom raises paramErr when the stream holds another signature.
    virtual void ReadFrom(CStream_AC* stream);
    virtual void WriteTo(CStream_AC* stream) const;
    // A new copy of the object, made with its copy constructor; every class that can be duplicated overrides it.
    // The base raises the framework's failure, naming the class, since a copy of only the base would be wrong.
    virtual MStreamable_AC* Clone() const;
};

class TObject : public MStreamable_AC {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    ~TObject() override = default;

    TObject* Clone() const override;
    // The name the class was registered under, or the run-time type name when it was not registered.
    const char* GetClassName() const;
};
