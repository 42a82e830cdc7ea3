// Documents and files of the framework, as far as the programs use them: a document is a handler between its
// windows and the application; the file object is TFile.h.
#pragma once

#include "platform/macapp/TEventHandler.h"
#include "platform/macapp/TFile.h"

// FIXME: documents beyond a handler between windows and the application (opening, saving, closing with their
// files) are not built.
class TDocument : public TEventHandler {
public:
    TDocument* Clone() const override { return new TDocument(*this); }
};
