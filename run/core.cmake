# The arithmetic of the intro, results and countdown, and the operator passwords.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)

target_sources(kvarel_run_core PRIVATE
  intro_text.cpp
  results_text.cpp
  countdown_figures.cpp
  passwords.cpp
)
target_link_libraries(kvarel_run_core PRIVATE PkgConfig::SODIUM)
