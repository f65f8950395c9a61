# Included by the layering tests' scripts: compiles one probe source as a library's own sources
# are compiled (its compiler, standard and include folders, from the PROBES file the build wrote),
# checking only that it builds.
include(${PROBES})

# Compiles `file`; its exit status in `status` and what the compiler said in `said`.
function(korvane_compile file status said)
  set(flags)
  foreach(folder ${includes})
    list(APPEND flags -I${folder})
  endforeach()
  execute_process(
    COMMAND ${compiler} ${standard} -fsyntax-only ${flags} ${file}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  set(${status} ${result} PARENT_SCOPE)
  set(${said} "${output}" PARENT_SCOPE)
endfunction()
