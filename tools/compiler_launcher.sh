#!/bin/sh
# Runs a compile through ccache (or straight, without it).
# --compiler=PATH first runs the compile with PATH in place of the compiler the build
# names: the optimised build compiles its test sources with another compiler that way
# (PX_TEST_CXX in CMakeLists.txt), while its libraries and programs keep the build's own.
# A precompiled header is removed before it is built again: ccache treats the old one lying
# beside the header as a precompiled header in use and keys the new compile on it, so a
# build folder whose header changed could get another tree's precompiled header from the
# cache.
compiler=
case "$1" in
  --compiler=*)
    compiler=${1#--compiler=}
    shift
    ;;
esac
if [ -n "$compiler" ]; then
  shift
  set -- "$compiler" "$@"
fi
prev=
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then
    case "$arg" in
      *.gch | *.pch) rm -f "$arg" ;;
    esac
  fi
  prev=$arg
done
if command -v ccache >/dev/null 2>&1; then
  exec ccache "$@"
fi
exec "$@"
