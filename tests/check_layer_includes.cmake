# Fails on an include that goes against the layers of cmake/layers.cmake: a folder of src/
# may include its own headers and those of the folders it builds on (and theirs), never a
# folder above or beside it; so only src/app includes the Qt implementations (src/qt), and
# the core includes no Qt. Every target has src/ as its include root, so the link lines
# alone cannot stop such an include.
#   cmake -DSOURCE_DIR=<repository> -P check_layer_includes.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/layers.cmake)

# The folder a path inside src/ belongs to: the longest layer that holds it.
function(layer_of path out)
    set(found "")
    foreach(layer IN LISTS VESK_LAYERS)
        string(LENGTH "${layer}" length)
        string(LENGTH "${found}" found_length)
        if((path MATCHES "^${layer}/") AND length GREATER found_length)
            set(found "${layer}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Every layer a layer may include: itself and what it builds on, followed down.
foreach(layer IN LISTS VESK_LAYERS)
    set(reach ${layer})
    set(pending ${VESK_USES_${layer}})
    while(pending)
        list(POP_FRONT pending used)
        if(used STREQUAL "core")
            list(APPEND pending ${VESK_CORE_FOLDERS})
        elseif(NOT used IN_LIST reach)
            list(APPEND reach ${used})
            list(APPEND pending ${VESK_USES_${used}})
        endif()
    endwhile()
    set(reach_${layer} ${reach})
endforeach()

set(offenders "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h"
     "${SOURCE_DIR}/src/*.cpp")
foreach(file IN LISTS files)
    layer_of("${file}" layer)
    if(NOT layer)
        list(APPEND offenders "src/${file}: in no layer of cmake/layers.cmake")
        continue()
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    file(STRINGS "${SOURCE_DIR}/src/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header
                             "${line}")
        # The compiler looks for a quoted header beside the file first, so "../qt/x.h"
        # is judged by the folder it reaches.
        if(line MATCHES "\"" AND EXISTS "${SOURCE_DIR}/src/${folder}/${header}")
            cmake_path(SET header NORMALIZE "${folder}/${header}")
        endif()
        layer_of("${header}" target)
        if(header MATCHES "^\\.\\./")
            list(APPEND offenders "src/${file} (${layer}) includes ${header}, outside src/")
        elseif(target AND NOT target IN_LIST reach_${layer})
            list(APPEND offenders "src/${file} (${layer}) includes ${header} (${target})")
        elseif(layer MATCHES "^core/" AND header MATCHES "^(Q|q[a-z0-9_]*\\.h$)")
            list(APPEND offenders "src/${file} (${layer}) includes Qt: ${header}")
        endif()
    endforeach()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "Includes against the layers (cmake/layers.cmake):\n  ${text}")
endif()

# The core reaches zlib only through its Inflater port: neither the library beside it nor
# zlib itself is included there.
file(GLOB_RECURSE core_files "${SOURCE_DIR}/src/core/*.h" "${SOURCE_DIR}/src/core/*.cpp")
foreach(file IN LISTS core_files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](compression/|zlib\\.h)")
    if(lines)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
        list(APPEND offenders "${name}: ${lines}")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "The core includes neither src/compression nor zlib:\n  ${text}")
endif()
