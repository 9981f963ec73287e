#!/usr/bin/env bash
# build_ready.sh BUILD TARGETS...: builds, in the build folder, the programs
# and files the FreeDOS tests boot with, so "ctest -L freedos" works in a
# folder that was built only in part (scripts/run builds one program in
# build/) and never boots programs older than their sources. In a folder
# that is built already this is a quick check. Every FreeDOS test needs it.
set -euo pipefail
build=$1
shift
echo "building the FreeDOS tests' programs in $build: $*"
cmake --build "$build" --target "$@"
