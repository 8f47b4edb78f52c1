# Runs check_layer_includes.cmake on small trees of one include each, with the real layer
# table: the check is the only thing that stops an include against the layers, so a fault
# in it would let every such include through unnoticed.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P check_layer_includes_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
set(case 0)

# expect: PASS or FAIL; file: the path inside src/ that holds the include.
function(expect_check expect file include)
    math(EXPR number "${case} + 1")
    set(case ${number} PARENT_SCOPE)
    set(root "${WORK_DIR}/layer_case_${number}")
    file(REMOVE_RECURSE "${root}")
    file(COPY "${SOURCE_DIR}/cmake/layers.cmake" DESTINATION "${root}/cmake")
    foreach(header core/text/text.h core/wire/wire.h qt/qt.h ui/ui.h)
        file(WRITE "${root}/src/${header}" "#pragma once\n")
    endforeach()
    file(WRITE "${root}/outside.h" "#pragma once\n")
    file(WRITE "${root}/src/${file}" "${include}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P
                            ${SOURCE_DIR}/tests/check_layer_includes.cmake
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        set(outcome PASS)
    elseif(output MATCHES "src/${file}")
        set(outcome FAIL)
    else()
        set(outcome "an error that does not name src/${file}: ${output}")
    endif()
    if(NOT outcome STREQUAL expect)
        set(failures "${failures}\n  src/${file} with ${include}: expected ${expect}, got ${outcome}"
            PARENT_SCOPE)
    endif()
endfunction()

expect_check(PASS core/wire/a.cpp "#include \"core/text/text.h\"")
expect_check(PASS core/wire/a.cpp "#include \"wire.h\"")
expect_check(PASS core/wire/a.cpp "#include <vector>")
expect_check(PASS app/a.cpp "#include \"qt/qt.h\"")
expect_check(PASS ui/a.cpp "#include <QString>")
expect_check(FAIL core/text/a.cpp "#include \"core/wire/wire.h\"")
expect_check(FAIL core/text/a.cpp "#include \"../wire/wire.h\"")
expect_check(FAIL core/game/a.h "#include \"core/wire/wire.h\"")
expect_check(FAIL ui/a.cpp "#include \"qt/qt.h\"")
expect_check(FAIL ui/a.cpp "#include \"../qt/qt.h\"")
expect_check(FAIL ui/a.cpp "#include \"../../outside.h\"")
expect_check(FAIL qt/a.cpp "#include \"ui/ui.h\"")
expect_check(FAIL core/text/a.h "#include <QString>")
expect_check(FAIL core/text/a.h "#include <QtCore/QString>")
expect_check(FAIL core/text/a.h "#include <qglobal.h>")
expect_check(FAIL core/wire/a.cpp "#include \"compression/zlib_inflater.h\"")
expect_check(FAIL core/wire/a.cpp "#include <zlib.h>")
expect_check(FAIL elsewhere/a.cpp "#include <vector>")

if(failures)
    message(FATAL_ERROR "The layer include check judged wrongly:${failures}")
endif()
