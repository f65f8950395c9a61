# The page around the program: korvane_web_site(PROGRAM) links the program as korvane.js and
# korvane.wasm beside copies of the page's modules, bundles them into one script, puts it in the
# site with the page's other files and the user's guide, and seals the site for its offline copy.
set(KORVANE_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the browser build puts the page")

function(korvane_web_site program)
  set(web ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(site ${KORVANE_WEB_SITE})
  # The page's modules (every script but guard.js, which runs before them), the ones made from the
  # key translation's and the analysis's headers, and the program, which they import. The node tests of the page's
  # modules (tests/web/run) import them from here too.
  set(modules ${PROJECT_BINARY_DIR}/page)
  set_target_properties(${program} PROPERTIES OUTPUT_NAME korvane RUNTIME_OUTPUT_DIRECTORY
                                                                  ${modules})

  # The page's content security policy, one directive a line, written once: the server's header
  # (the _headers file beside the page, read by serve_site.py and by web hosts that take that
  # file) carries all of it; index.html's meta tag the same but for frame-ancestors, which
  # browsers take from a header only.
  set(policy_file ${web}/content_security_policy)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${policy_file})
  file(STRINGS ${policy_file} directives)
  list(JOIN directives "; " KORVANE_HEADER_POLICY)
  list(FILTER directives EXCLUDE REGEX "^frame-ancestors ")
  list(JOIN directives "; " KORVANE_PAGE_POLICY)
  configure_file(${web}/page/index.html ${site}/index.html @ONLY)
  string(CONCAT headers "/*\n  Content-Security-Policy: ${KORVANE_HEADER_POLICY}\n"
                "  X-Content-Type-Options: nosniff\n")
  file(CONFIGURE OUTPUT ${site}/_headers CONTENT "${headers}")

  # The page's other files, copied whenever one changes: its modules beside the program, the rest
  # into the site.
  file(GLOB page_files CONFIGURE_DEPENDS ${web}/page/*)
  list(FILTER page_files EXCLUDE REGEX "/index\\.html$")
  set(page_copies)
  set(module_copies)
  foreach(page_file ${page_files})
    get_filename_component(name ${page_file} NAME)
    if(name MATCHES "\\.js$" AND NOT name STREQUAL "guard.js")
      set(copy ${modules}/${name})
      list(APPEND module_copies ${copy})
    else()
      set(copy ${site}/${name})
      list(APPEND page_copies ${copy})
    endif()
    add_custom_command(OUTPUT ${copy} DEPENDS ${page_file} COMMAND ${CMAKE_COMMAND} -E copy
                                                                   ${page_file} ${copy})
  endforeach()

  # The key translation's numbers, as its header has them.
  set(keys_module ${modules}/web_keys.js)
  add_custom_command(
    OUTPUT ${keys_module}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${web}/keys/web_keys.h -DOUTPUT=${keys_module} -P
            ${web}/keys_module.cmake
    DEPENDS ${web}/keys/web_keys.h ${web}/keys_module.cmake ${web}/header_numbers.cmake
    VERBATIM)
  list(APPEND module_copies ${keys_module})
  # The slots of the analysis's inputs, as its header has them.
  set(analysis_module ${modules}/web_analysis.js)
  add_custom_command(
    OUTPUT ${analysis_module}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${web}/analysis/web_analysis.h -DOUTPUT=${analysis_module} -P
            ${web}/analysis_module.cmake
    DEPENDS ${web}/analysis/web_analysis.h ${web}/analysis_module.cmake ${web}/header_numbers.cmake
    VERBATIM)
  list(APPEND module_copies ${analysis_module})

  # The modules and the program as one script, page.js, fetched at once with the WebAssembly: a
  # module graph is fetched a level at a time, and each file more waits on the server.
  find_program(ESBUILD esbuild REQUIRED)
  add_custom_command(
    OUTPUT ${site}/page.js ${site}/korvane.wasm
    DEPENDS ${module_copies} ${program}
    COMMAND ${ESBUILD} ${modules}/main.js --bundle --format=esm --minify --log-level=warning
            --outfile=${site}/page.js
    COMMAND ${CMAKE_COMMAND} -E copy ${modules}/korvane.wasm ${site}/korvane.wasm
    VERBATIM)

  # The user's guide, a page of the site (docs/).
  if(TARGET korvane-guide)
    get_target_property(guide korvane-guide korvane_guide_folder)
    add_custom_command(
      OUTPUT ${site}/guide.html
      DEPENDS korvane-guide ${guide}/guide.html
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${guide} ${site}
      VERBATIM)
    list(APPEND page_copies ${site}/guide.html)
  else()
    message(STATUS "The user's guide is not rendered: the page's site is left without it")
  endif()
  add_custom_target(korvane-web-page ALL DEPENDS ${page_copies} ${site}/page.js)

  # Last, once every file is in the site: the service worker stamped with a digest of the build,
  # and the compressed copies that servers may send.
  add_custom_target(korvane-web-seal ALL COMMAND /usr/bin/python3 ${web}/seal_site.py
                                                 ${web}/service_worker.js ${site} VERBATIM)
  add_dependencies(korvane-web-seal korvane-web-page)
endfunction()
