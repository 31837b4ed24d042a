# Puts one file of the program folder in place without ever replacing what
# the user changed there:
#
#   cmake -DSOURCE=<file> -DTARGET=<file> -DRECORD=<file> -P ProgramFile.cmake
#
# SOURCE is what the build ships (a copied data file, a built catalogue);
# TARGET is its place in the program folder; RECORD holds the SHA-256 of what
# the build last wrote to TARGET. TARGET is written when it is missing or
# still holds what the build last wrote. When it holds anything else, the
# user (or a program run from the folder) changed it: it is kept, and one
# line names it. A TARGET that already holds SOURCE's content is only
# recorded.

foreach(var SOURCE TARGET RECORD)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "ProgramFile.cmake: ${var} is not given")
    endif()
endforeach()
if(NOT EXISTS "${SOURCE}" OR IS_DIRECTORY "${SOURCE}")
    message(FATAL_ERROR "ProgramFile.cmake: no file ${SOURCE}")
endif()

file(SHA256 "${SOURCE}" shipped)

function(write_record)
    get_filename_component(folder "${RECORD}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(WRITE "${RECORD}.new" "${shipped}\n")
    file(RENAME "${RECORD}.new" "${RECORD}")
endfunction()

if(EXISTS "${TARGET}")
    if(IS_DIRECTORY "${TARGET}")
        message(FATAL_ERROR "ProgramFile.cmake: ${TARGET} is a folder")
    endif()
    file(SHA256 "${TARGET}" present)
    if(present STREQUAL shipped)
        write_record()
        return()
    endif()
    set(written "")
    if(EXISTS "${RECORD}")
        file(READ "${RECORD}" written)
        string(STRIP "${written}" written)
    endif()
    if(NOT present STREQUAL written)
        message(NOTICE "Kept ${TARGET}: it changed since the build wrote it "
                       "(delete it to get the new one)")
        return()
    endif()
endif()

# Written beside the target and renamed over it, so the folder never holds
# half a file.
get_filename_component(folder "${TARGET}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${SOURCE}" "${TARGET}.build-new")
file(RENAME "${TARGET}.build-new" "${TARGET}")
write_record()
