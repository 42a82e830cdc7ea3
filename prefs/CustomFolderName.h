// The name a new sitting folder is given: the operator's fixed text, a name composed of an optional text, today's
// date and the station's location id, or today's date alone, as the start-sitting settings choose.
#pragma once

#include "platform/macapp/CStr255_AC.h"

// The composed name (31 characters at most): the text when it is used, then the date and the prefixed location id
// when they are used, each after a "_" when something comes before it.
CStr255_AC getCustomFolderName();
// The same rule on the parts given (the custom folder-name window's example follows its controls with it).
CStr255_AC ComposeCustomFolderName(bool useText, const CStr255_AC& text, bool useDate, bool useLocation);
// By the start-sitting settings' folder-name mode: 0 the customer-name text, 1 the composed name, 2 today's date as
// YYYYMMDD; any other mode the empty name.
CStr255_AC getMyNewCustomFolderName();
// The name proposed for a new sitting folder: the custom folder name when the folder-name mode is not 0, else the
// customer-name text.
CStr255_AC FormDefaultSittingFolderName();
