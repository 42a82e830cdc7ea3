// The root of the framework's classes: TObject, with a copy made by Clone, and the streamable base
// (MStreamable_AC) that the class registry creates objects as.
#pragma once

#include "platform/carbon/MacTypes.h"

class MStreamable_AC {
public:
    MStreamable_AC() = default;
    MStreamable_AC(const MStreamable_AC&) = default;
    MStreamable_AC& operator=(const MStreamable_AC&) = default;
    virtual ~MStreamable_AC() = default;
};

class TObject : public MStreamable_AC {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    ~TObject() override = default;

    // A new copy of the object, made with its copy constructor; every class that can be duplicated overrides it.
    // The base raises the framework's failure, naming the class, since a copy of only the base would be wrong.
    virtual TObject* Clone() const;
    // The name the class was registered under, or the run-time type name when it was not registered.
    const char* GetClassName() const;
};
