# Sourced by the scripts that build: every compile goes through ccache, whose cache lives outside
# the clone (${GETAWAY_CACHE:-~/.cache/getaway}/ccache), so a fresh clone on a machine that has
# built the game before compiles only what changed. Paths are made relative to the clone, so
# two clones share the cache. Takes effect when a build folder is first configured.
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-${GETAWAY_CACHE:-$HOME/.cache/getaway}/ccache}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
