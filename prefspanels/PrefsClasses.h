// Registers the preference store's and the settings panels' classes with the class registry, so that view
// descriptions and streams can name them. The station's class registration calls it.
#pragma once

void RegisterPrefsClasses();
