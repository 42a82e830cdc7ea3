// Registers the widget classes with the class registry, so that view descriptions can name them. The station's
// class registration calls it, then InitUFields (FieldFormatting.h), which registers the formatted fields.
#pragma once

void RegisterWidgetClasses();
