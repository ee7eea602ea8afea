# Fails when a source file includes a header of a layer above its own.
#
#   cmake -DLAYERS=<file> -DROOT=<folder> -P CheckLayers.cmake
#
# LAYERS holds one line per source file: "<rank>|<layer>|<path>", the path
# absolute or relative to ROOT; a higher rank is a higher layer. Includes are
# written from ROOT ("store/LedgerStore.h"); headers in no layer (Qt's, the
# generated version header, a test's own) are not checked.
if(NOT LAYERS OR NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DLAYERS=<file> -DROOT=<folder> -P CheckLayers.cmake")
endif()
file(STRINGS "${LAYERS}" entries)
set(files "")
foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 rank)
    list(GET parts 1 layer)
    list(GET parts 2 path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${ROOT}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${ROOT}" OUTPUT_VARIABLE relative)
    string(MAKE_C_IDENTIFIER "${relative}" key)
    set(rank_${key} ${rank})
    set(layer_${key} ${layer})
    list(APPEND files "${relative}")
endforeach()

set(violations "")
foreach(relative IN LISTS files)
    string(MAKE_C_IDENTIFIER "${relative}" key)
    file(STRINGS "${ROOT}/${relative}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        string(MAKE_C_IDENTIFIER "${header}" included)
        if(DEFINED rank_${included} AND rank_${included} GREATER rank_${key})
            list(APPEND violations
                 "${relative} (${layer_${key}}) includes ${header} (${layer_${included}})")
        endif()
    endforeach()
endforeach()
list(LENGTH files checked)
if(violations)
    list(JOIN violations "\n  " listed)
    message(FATAL_ERROR "A lower layer includes a higher one:\n  ${listed}")
endif()
message(STATUS "${checked} files, each including only its own layer and those beneath it")
