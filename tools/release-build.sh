# Sourced by the scripts in tools/: the release build folder, build/release, which the main job, the
# test command, the format comparisons and the Windows check share. It holds every format's product
# binary, their seeded twins (the comparisons render through them), the hosts and the release tests.
#   BRENVALE_JOBS            parallel build jobs (default: the processor count)
#   BRENVALE_RELEASE_BUILT   set by the test command once it has built the folder: use it as it is
release="$root/build/release"

# Configures the folder and builds the given targets (every target if none is given).
release_build() {
  [ -n "${BRENVALE_RELEASE_BUILT:-}" ] && return 0
  cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DBRENVALE_TEST_FORMATS=plain >/dev/null
  cmake --build "$release" -j "${BRENVALE_JOBS:-$(nproc)}" ${1:+--target "$@"}
}
