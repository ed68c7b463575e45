# Warnings for our own targets only; third-party headers come in as system includes.
add_library(morvik_warnings INTERFACE)
target_compile_options(morvik_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(MORVIK_WERROR)
  target_compile_options(morvik_warnings INTERFACE -Werror)
endif()
