# Makes every ctest run in this build tree end with the reason each skipped test gave, under
# ctest's own summary, which names them "Skipped" and no more. (ctest takes the program's name
# unquoted, its arguments quoted.)
file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake
     "set(CTEST_CUSTOM_POST_TEST \"sh \\\"${CMAKE_CURRENT_LIST_DIR}/skip_reasons.sh\\\" "
     "\\\"${CMAKE_BINARY_DIR}/Testing/Temporary/LastTest.log\\\"\")\n")
