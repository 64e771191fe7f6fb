#!/bin/sh
# Runs a compile through ccache. A precompiled header is removed before it is built again:
# ccache treats the old one lying beside the header as a precompiled header in use and keys
# the new compile on it, so a build folder whose header changed could get another tree's
# precompiled header from the cache.
prev=
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then
    case "$arg" in
      *.gch | *.pch) rm -f "$arg" ;;
    esac
  fi
  prev=$arg
done
exec ccache "$@"
