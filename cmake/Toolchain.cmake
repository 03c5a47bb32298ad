# Compiler cache, fast linker and warnings, set once for every target.

find_program(BV_CCACHE ccache)
if(BV_CCACHE)
  # Paths relative to the source root, so a fresh clone in another folder hits the cache.
  set(_bv_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_NOHASHDIR=1
      CCACHE_MAXSIZE=20G
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${BV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_bv_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_bv_launcher})
  add_compile_options(-fpch-preprocess)
endif()

find_program(BV_MOLD mold)
find_program(BV_LLD ld.lld)
if(BV_MOLD)
  # Every test program links the whole program statically; compressed debug sections keep
  # each one under half its size on disk.
  add_link_options(-fuse-ld=mold -Wl,--compress-debug-sections=zstd)
elseif(BV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
# CI builds (.ci/run sets BV_WERROR=ON in the environment) stop at the first warning;
# local builds only show them.
option(BV_WERROR "Treat compiler warnings as errors" $ENV{BV_WERROR})
if(BV_WERROR)
  add_compile_options(-Werror)
endif()

option(BV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(BV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Qt is not built with ThreadSanitizer: cmake/tsan.supp silences its internals, never ours.
option(BV_TSAN "Build with ThreadSanitizer" OFF)
if(BV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
