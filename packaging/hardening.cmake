# The hardening Debian gives its own packages (dpkg-buildflags with hardening=+all): checked
# format strings, fortified libc calls, a strong stack protector, a position-independent
# executable and a read-only relocation table bound at start-up (full RELRO with BIND_NOW); and
# where the compiler has it, the stack clash protection that Debian adds after release 12.
# Control-flow protection is left out: Debian 12's C start files lack the CET property, so a
# program linked there never carries it.
option(KELMORA_HARDENING "Build with Debian's hardening flags" ON)
if(KELMORA_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortification needs the optimiser, so unoptimised builds go without; -U first, so a
  # compiler that already defines another level does not warn.
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  # ELF linkers only (not on macOS or Windows).
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,relro,-z,now" KELMORA_HAS_BIND_NOW)
  if(KELMORA_HAS_BIND_NOW)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fstack-clash-protection KELMORA_HAS_STACK_CLASH_PROTECTION)
  if(KELMORA_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
endif()
