// The station's one class registration: every class a view description or a stream may name, from the framework,
// the foundation, the preference store and panels, the widgets and the station itself, then the formatted text
// fields. Called by main before the application object exists and again first thing by InitializeApplication; a
// class registered twice keeps its first registration, so the second call adds nothing.
#pragma once

void RegisterMacAppClasses();
