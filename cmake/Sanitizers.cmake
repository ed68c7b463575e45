# MORVIK_SANITIZE=ON builds every target, tests included, with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test --sanitize uses its own build folder for it).
# Undefined behaviour stops the process, so a test that meets it fails.
option(MORVIK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(MORVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
