#!/bin/sh
# Runs Doxygen with the configuration $1 and the headers that follow as its input.
set -eu
doxyfile=$1
shift
{
  cat "$doxyfile"
  for header in "$@"; do printf 'INPUT += "%s"\n' "$header"; done
} | exec doxygen -
