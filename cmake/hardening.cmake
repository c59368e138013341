# Debian's hardening flags for release builds, as dpkg-buildflags gives them with every feature
# on (hardening=+all): the stack protector, _FORTIFY_SOURCE, format checks, full RELRO with
# immediate binding. Its optimisation, debugging and path-mapping flags are left out (the build
# type and the top CMakeLists.txt choose those). Control-flow and stack-clash protection, which
# newer dpkg adds on amd64, are added where dpkg-buildflags leaves them out and the compiler
# takes them. Without dpkg-buildflags, the same set is written out here.
# Not for the sanitizers' build (its own instrumentation, and _FORTIFY_SOURCE hides calls from
# the address sanitizer) nor the fuzzer's, nor a Debug build (_FORTIFY_SOURCE needs -O).
include(CheckCXXCompilerFlag)

option(PICTOR_HARDENING "Debian's hardening flags in release builds" ON)

if(PICTOR_HARDENING AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT PICTOR_SANITIZE AND NOT PICTOR_FUZZ)
  find_program(PICTOR_DPKG_BUILDFLAGS dpkg-buildflags)
  set(compile_flags)
  set(link_flags)
  if(PICTOR_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${PICTOR_DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(value UNIX_COMMAND "${value}")
      foreach(flag IN LISTS value)
        if(flag MATCHES "^-(O|g|ffile-prefix-map|fdebug-prefix-map|fmacro-prefix-map)")
          continue()
        endif()
        if(kind STREQUAL LDFLAGS)
          list(APPEND link_flags ${flag})
        else()
          list(APPEND compile_flags ${flag})
        endif()
      endforeach()
    endforeach()
  else()
    set(compile_flags -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                      -Werror=format-security)
    set(link_flags -Wl,-z,relro -Wl,-z,now)
  endif()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    foreach(flag -fcf-protection -fstack-clash-protection)
      string(MAKE_C_IDENTIFIER "PICTOR_HAS${flag}" known)
      check_cxx_compiler_flag(${flag} ${known})
      if(${known} AND NOT flag IN_LIST compile_flags)
        list(APPEND compile_flags ${flag})
      endif()
    endforeach()
  endif()
  # dpkg-buildflags' _FORTIFY_SOURCE may meet a compiler's own default: ours replaces it.
  if("-D_FORTIFY_SOURCE=2" IN_LIST compile_flags OR "-D_FORTIFY_SOURCE=3" IN_LIST compile_flags)
    list(PREPEND compile_flags -U_FORTIFY_SOURCE)
  endif()
  add_compile_options(${compile_flags})
  add_link_options(${link_flags})
  message(STATUS "Hardening: ${compile_flags} ${link_flags}")
endif()
