# Moves Contents/Resources/Info.plist, when a resource folder brought one, to Contents/Info.plist.
if(EXISTS "${CONTENTS}/Resources/Info.plist")
  file(RENAME "${CONTENTS}/Resources/Info.plist" "${CONTENTS}/Info.plist")
endif()
