# Reads the link interfaces the configure step wrote (nelv_write_link_interfaces: one line a library, its name and
# what it links) for the checks of the library graph (cmake/QtBoundary.cmake, cmake/LinkLayers.cmake): `libraries`
# lists every library of the tree, `links_<name>` what that library links, generator expressions other than
# $<LINK_ONLY:…> left out.
macro(nelv_read_link_interfaces file)
  file(STRINGS "${file}" _lines)
  set(libraries "")
  foreach(_line IN LISTS _lines)
    string(REPLACE "|" ";" _fields "${_line}")
    list(POP_FRONT _fields _name)
    set(_links "")
    foreach(_link IN LISTS _fields)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
      if(_link MATCHES "^\\$<" OR _link STREQUAL "")
        continue()
      endif()
      list(APPEND _links "${_link}")
    endforeach()
    list(REMOVE_DUPLICATES _links)
    set(links_${_name} "${_links}")
    list(APPEND libraries "${_name}")
  endforeach()
endmacro()
