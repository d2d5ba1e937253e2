# Project-wide warning set, applied per target so third-party code stays quiet.
function(kap_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
endfunction()
