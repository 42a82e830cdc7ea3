// Registers the layout model's object classes with the class registry, so that streams and view descriptions can
// create them by name. The station's class registration calls it.
#pragma once

void RegisterLayoutClasses();
