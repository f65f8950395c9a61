# Included by the top CMakeLists.txt in the browser build, before any target is made: failures
# travel to the error trap as C++ exceptions, which emscripten leaves off unless asked, so every
# library is compiled with them. Bulk memory makes the program's memset and memcpy the browser's own
# (the page's picture is megabytes of pixels at a phone's density). The tests stay native.
add_compile_options(-fexceptions -mbulk-memory)
add_link_options(-fexceptions -mbulk-memory)
set(KORVANE_TESTS OFF)
