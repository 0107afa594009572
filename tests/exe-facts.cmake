# Checks what bitwise.exe is made of, from the file itself: a 32-bit x86
# console image, stripped, that needs no DLL but KERNEL32.dll and msvcrt.dll,
# and names its window with the real SetConsoleTitleA.
#
#   cmake -DOBJDUMP=... -DEXE=... -DSTRIPPED=1|0 -P exe-facts.cmake

execute_process(COMMAND ${OBJDUMP} -p ${EXE}
    OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed: ${result}")
endif()

set(failures "")
function(want what regex)
    if(NOT dump MATCHES "${regex}")
        set(failures "${failures}\n  not ${what}" PARENT_SCOPE)
    endif()
endfunction()

want("a PE32 image for Intel 80386" "file format pei-i386\n.*Magic[\t ]+010b[\t ]+\\(PE32\\)")
want("a console program" "Subsystem[\t ]+00000003[\t ]+\\(Windows CUI\\)")
if(STRIPPED)
    want("stripped" "symbols stripped")
endif()
want("calling KERNEL32.dll's SetConsoleTitleA"
    "DLL Name: KERNEL32.dll\n[^\n]*\n([\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+[A-Za-z0-9_]+\n)*[\t ]+[0-9a-f]+[\t ]+[0-9]+[\t ]+SetConsoleTitleA\n")

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${dump}")
list(TRANSFORM dlls REPLACE "DLL Name: " "")
if(NOT dlls STREQUAL "KERNEL32.dll;msvcrt.dll")
    string(APPEND failures "\n  importing only KERNEL32.dll and msvcrt.dll, but: ${dlls}")
endif()

if(failures)
    message(FATAL_ERROR "${EXE} is${failures}")
endif()
message(STATUS "${EXE}: PE32, console, imports ${dlls}")
