# kalvor_warnings(<target>): the project's warning set, errors when KALVOR_WERROR is on.
function(kalvor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(KALVOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
