#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is missing.
set -euo pipefail
# gnucobol3 writes the record files the decode tests read back; npm brings
# DuckDB (@duckdb/node-api) for the test that loads decoded CSV into it.
need=(cmake g++ ninja-build libgtest-dev libbenchmark-dev libncurses-dev nlohmann-json3-dev tmux clang clang-tidy libclang-rt-14-dev python3 time gnucobol3)
missing=()
for p in "${need[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# A node installed some other way comes with its own npm.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
