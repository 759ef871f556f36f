option(ZMV_WERROR "Treat build warnings as errors" ON)

function(zmv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    if(ZMV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
