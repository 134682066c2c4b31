# The hardening Debian builds its packages with: fortified libc calls, stack protector, position-
# independent executables, read-only relocations bound at start-up. Not under the sanitizers,
# which replace the fortified calls with their own checks.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT ORTEX_SANITIZE)
  # _FORTIFY_SOURCE needs the optimiser; a debug build has none.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
endif()
add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  add_compile_options(-fcf-protection)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
