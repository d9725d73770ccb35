#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the client program OrvoFtp10.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

# The programs lie side by side in bin/: the client finds the Task Planner service there.
client=build/release/bin/OrvoFtp10
if [ -x "$client" ]; then
  exec "$client" "$@"
fi
echo "Built everything; the client program OrvoFtp10 does not exist yet (see README.md)."
