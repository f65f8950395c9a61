# The climbing-include probe: each probe source compiles on its own as a source of the number
# texts (so the compiler alone would let the include through), and building the probe library
# fails, naming every such include.
#   cmake -DPROBES=korvane_numtext.cmake -DWORK=<folder> -DSOURCES=<folder> -DBUILD=<build tree>
#         -DTARGET=<probe library> -P climbing_probe.cmake
include(${CMAKE_CURRENT_LIST_DIR}/compile_probe.cmake)
file(GLOB sources ${SOURCES}/*.cpp)
set(faults)
foreach(source ${sources})
  korvane_compile(${source} status said)
  if(NOT status EQUAL 0)
    list(APPEND faults "${source} should compile on its own, and:\n${said}")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE said
  ERROR_VARIABLE said)
if(status EQUAL 0)
  list(APPEND faults "the probe library built:\n${said}")
endif()
foreach(source ${sources})
  file(STRINGS ${source} include REGEX "^#include")
  get_filename_component(name ${source} NAME)
  string(FIND "${said}" "${name}: ${include}" named)
  if(named EQUAL -1)
    list(APPEND faults "the build did not name ${name}: ${include}:\n${said}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" shown)
  message(FATAL_ERROR "${shown}")
endif()
