option(ZMV_WERROR "Treat build warnings as errors" ON)

function(zmv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    if(ZMV_SANITIZE)
        # The sanitizers' instrumentation misleads GCC's flow analysis into
        # reporting reads of uninitialized values that are none (in the
        # standard library's variant and string); the plain build keeps it.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
    if(ZMV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
