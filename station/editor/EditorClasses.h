// Registers the layout editor's view classes with the class registry, so that view descriptions can build them by
// name. The station's class registration calls it.
#pragma once

void RegisterEditorClasses();
