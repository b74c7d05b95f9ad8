#!/usr/bin/env bash
# Builds karto, analyses the example copybook in batch mode and shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target karto
cd examples
rc=0
../build/karto "CUSTOMER.CPY;CUSTOMER.RPT;N;N;B" || rc=$?
echo "exit code: $rc"
tr -d '\r\f' < CUSTOMER.RPT
# And the data side: the example EBCDIC accounts file through its copybook.
echo
echo "karto decode ACCOUNTS.CPY ACCOUNTS.DAT:"
../build/karto decode ACCOUNTS.CPY ACCOUNTS.DAT
