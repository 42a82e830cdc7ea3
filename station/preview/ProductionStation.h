// What the preview window's production-station exchange asks of the station around it: how its windows are posed
// (tests answer them), the file object the application makes for a picture, and the student ID of a new sitting.
// Each call has an answer of its own until it is installed.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/MacAppTypes.h"

#include <functional>

class TFile;
class TWindow;

struct ProductionStationCalls {
    // Poses the window modally and answers its dismisser (PoseModally until installed).
    HookSlot<IDType(TWindow& window)> pose;
    // The application's file object for a picture (a plain TFile until installed).
    HookSlot<TFile*(const FSSpec& picture)> makeFile;
    // Makes the ID the current student; false when refused (every ID, until the station's start-up installs it).
    HookSlot<bool(const CStr255_AC& id)> setCurrentStudent;
};
// Installs the calls; answers the ones replaced.
ProductionStationCalls SetProductionStationCalls(ProductionStationCalls calls);
