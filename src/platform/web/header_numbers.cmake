# numbered(): the numbers of a header's named constants for the page's modules that the build
# makes from a C++ header (keys_module.cmake, analysis_module.cmake). Included by those scripts.

# The "kName: number" pairs of the block of the header that opens with opening; every name the
# block declares must have its number, or the page would read a number the program does not.
function(numbered opening declaration out)
  string(FIND "${header}" "${opening}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${HEADER} has no \"${opening}\"")
  endif()
  string(SUBSTRING "${header}" ${at} -1 rest)
  string(FIND "${rest}" "}" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  string(REGEX MATCHALL "${declaration}k[A-Za-z0-9]+" declared "${block}")
  string(REGEX MATCHALL "${declaration}k[A-Za-z0-9]+ = [0-9]+" numbered "${block}")
  list(LENGTH declared declared_count)
  list(LENGTH numbered numbered_count)
  if(declared_count EQUAL 0 OR NOT declared_count EQUAL numbered_count)
    message(FATAL_ERROR "${HEADER}: each name of \"${opening}\" needs \"kName = number\"")
  endif()
  set(pairs)
  foreach(entry ${numbered})
    string(REGEX REPLACE ".*(k[A-Za-z0-9]+) = ([0-9]+)" "\\1: \\2" pair "${entry}")
    list(APPEND pairs "${pair}")
  endforeach()
  list(JOIN pairs ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()
