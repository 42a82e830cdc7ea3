// A control and a picture of the preview window's view descriptions that keep their look when their window is
// activated or deactivated: the activation the framework passes down the view tree stops at them.
#pragma once

#include "platform/macapp/TControl.h"
#include "platform/macapp/TPicture.h"

class TNoHighLightControl : public TControl {
public:
    TNoHighLightControl* Clone() const override { return new TNoHighLightControl(*this); }
    void Activate(bool) override {}
};

class TNoHighLightPicture : public TPicture {
public:
    TNoHighLightPicture* Clone() const override { return new TNoHighLightPicture(*this); }
    void Activate(bool) override {}
};

void RegisterNoHighLightClasses();
