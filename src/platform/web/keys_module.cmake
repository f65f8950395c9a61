# Writes web_keys.js, the page's copy of the key translation's numbers, from keys/web_keys.h: the
# answers of WebAction and the flags of web_modifier, each "kName = number" there. Run by the build:
# cmake -DHEADER=keys/web_keys.h -DOUTPUT=web_keys.js -P keys_module.cmake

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
  string(REGEX MATCHALL "${declaration}k[A-Za-z]+" declared "${block}")
  string(REGEX MATCHALL "${declaration}k[A-Za-z]+ = [0-9]+" numbered "${block}")
  list(LENGTH declared declared_count)
  list(LENGTH numbered numbered_count)
  if(declared_count EQUAL 0 OR NOT declared_count EQUAL numbered_count)
    message(FATAL_ERROR "${HEADER}: each name of \"${opening}\" needs \"kName = number\"")
  endif()
  set(pairs)
  foreach(entry ${numbered})
    string(REGEX REPLACE ".*(k[A-Za-z]+) = ([0-9]+)" "\\1: \\2" pair "${entry}")
    list(APPEND pairs "${pair}")
  endforeach()
  list(JOIN pairs ", " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

file(READ ${HEADER} header)
numbered("enum class WebAction {" "\n *" actions)
numbered("namespace web_modifier {" "inline constexpr unsigned " modifiers)
file(WRITE ${OUTPUT}
     "// Made by the build from src/platform/web/keys/web_keys.h: what the program's key\n"
     "// translation answers (WebAction) and the modifier flags it reads (webModifier), as it\n"
     "// numbers them.\n"
     "export const WebAction = Object.freeze({ ${actions} });\n"
     "export const webModifier = Object.freeze({ ${modifiers} });\n")
