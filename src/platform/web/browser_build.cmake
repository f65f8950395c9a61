# Included by the top CMakeLists.txt in the browser build, before any target is made: failures
# travel to the error trap as C++ exceptions, which emscripten leaves off unless asked, so every
# library is compiled with them. The tests stay native.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(KORVANE_TESTS OFF)
