# Shared by scripts/test, scripts/run and scripts/bench: configure and build one build folder.
# Usage: playroom_build BUILD_DIR [extra cmake arguments...]
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

playroom_build() {
    local build_dir=$1
    shift
    "$root/scripts/bootstrap"
    cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)"
}
