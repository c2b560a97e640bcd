# STOCK_SANITIZE: every target, libraries included, with AddressSanitizer and
# UndefinedBehaviorSanitizer; undefined behaviour stops the program rather
# than printing and going on, so a test that meets it fails.
# STOCK_FUZZ: the same sanitizers plus libFuzzer's coverage instrumentation
# for every library, so the fuzz targets see the branches of the code they
# call; only the fuzz targets themselves link libFuzzer's main.
set(STOCK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)

if(STOCK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "STOCK_FUZZ needs clang (libFuzzer): configure with CXX=clang++")
  endif()
  add_compile_options(${STOCK_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=address,undefined)
elseif(STOCK_SANITIZE)
  add_compile_options(${STOCK_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()
