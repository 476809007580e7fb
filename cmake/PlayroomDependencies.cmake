# Native dependencies, all from Debian's packages (scripts/bootstrap installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(EXPAT REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)

# clang builds the libFuzzer targets; the main build may use another compiler.
find_program(PLAYROOM_CLANGXX NAMES clang++ clang++-14)
