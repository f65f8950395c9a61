# Writes web_keys.js, the page's copy of the key translation's numbers, from keys/web_keys.h: the
# answers of WebAction and the flags of web_modifier, each "kName = number" there. Run by the build:
# cmake -DHEADER=keys/web_keys.h -DOUTPUT=web_keys.js -P keys_module.cmake

include(${CMAKE_CURRENT_LIST_DIR}/header_numbers.cmake)

file(READ ${HEADER} header)
numbered("enum class WebAction {" "\n *" actions)
numbered("namespace web_modifier {" "inline constexpr unsigned " modifiers)
file(
  WRITE ${OUTPUT}
  "// Made by the build from src/platform/web/keys/web_keys.h: what the program's key\n"
  "// translation answers (WebAction) and the modifier flags it reads (webModifier), as it\n"
  "// numbers them.\n"
  "export const WebAction = Object.freeze({ ${actions} });\n"
  "export const webModifier = Object.freeze({ ${modifiers} });\n")
