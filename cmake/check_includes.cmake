# Run by the build (korvane_check_includes) over one library's folder: every #include must name
# its file from an include root or beside the includer, never with a ".." step or an absolute
# path. Touches STAMP when the folder passes; otherwise names each such include and fails.
#   cmake -DFOLDER=<folder> -DSTAMP=<file> -P check_includes.cmake
file(GLOB files ${FOLDER}/*.cpp ${FOLDER}/*.h)
set(climbing)
foreach(file ${files})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" path "${line}")
    if(path MATCHES "^/" OR path MATCHES "(^|/)\\.\\.(/|$)")
      get_filename_component(name ${file} NAME)
      list(APPEND climbing "  ${name}: #include \"${path}\"")
    endif()
  endforeach()
endforeach()
if(climbing)
  list(JOIN climbing "\n" shown)
  message(
    FATAL_ERROR "${FOLDER}: an include climbs out of the library's folder; include a file "
                "of a library this one may use from its root (\"design/geometry.h\"):\n" "${shown}")
endif()
file(TOUCH ${STAMP})
