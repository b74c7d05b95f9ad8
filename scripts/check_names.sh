#!/usr/bin/env bash
# Checks the naming rules over src/: clang-tidy's readability-identifier-naming
# with the project's .clang-tidy, then a second pass that finds types and
# functions spelt in ALL_CAPS (which the PascalCase rule alone lets through),
# then a check that no file outside src/platform keeps mutable state at
# namespace scope.
# Needs a build directory with compile_commands.json (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
files=$(git ls-files 'src/*.cpp')
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
strict=$(mktemp)
trap 'rm -f "$strict"' EXIT
# The same rules, with types and functions in camelBack: every one of them is
# reported, and the report is kept only for names with no lower-case letter.
sed -E 's/(ClassCase|StructCase|UnionCase|EnumCase|TypedefCase|TypeAliasCase|FunctionCase|MethodCase), value: CamelCase/\1, value: camelBack/' \
  .clang-tidy > "$strict"
status=0
out=$(printf '%s\n' $files | xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet 2>/dev/null | grep -E 'warning:|error:' | sort -u || true)
if [ -n "$out" ]; then
  echo "$out"
  status=1
fi
caps=$(printf '%s\n' $files | xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet --config-file="$strict" 2>/dev/null \
  | grep -E "invalid case style for [a-z ]+ '[A-Z][A-Z0-9_]*[A-Z0-9]'" | sort -u || true)
if [ -n "$caps" ]; then
  echo "$caps"
  status=1
fi
# Run-wide state lives in objects: outside the platform layer no file may
# hold a mutable variable at namespace scope.
globals=$(printf '%s\n' $files | grep -v '^src/platform/' | xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet \
  --checks='-*,cppcoreguidelines-avoid-non-const-global-variables' --warnings-as-errors='' 2>/dev/null \
  | grep -E 'warning:' | sort -u || true)
if [ -n "$globals" ]; then
  echo "$globals"
  status=1
fi
if [ "$status" -eq 0 ]; then echo "names: no finding; no mutable file-scope state outside src/platform"; fi
exit "$status"
