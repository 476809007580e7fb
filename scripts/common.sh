# Shared by scripts/test, scripts/run and scripts/bench: configure and build one build folder.
# Usage: playroom_build BUILD_DIR [extra cmake arguments...]
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Build and test jobs: every core unless PLAYROOM_JOBS says otherwise (a shared machine).
jobs=${PLAYROOM_JOBS:-$(nproc)}

playroom_build() {
    local build_dir=$1
    shift
    # Mesa keeps the shaders it compiled under the user's home by default; what a build, its
    # tests, the tour and the benchmarks run keeps its cache in the build folder instead.
    export MESA_SHADER_CACHE_DIR="$build_dir/mesa-shader-cache"
    "$root/scripts/bootstrap"
    cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
    cmake --build "$build_dir" --parallel "$jobs"
}
