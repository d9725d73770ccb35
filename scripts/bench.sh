#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs every one of them (never part of the tests).
#   scripts/bench.sh [--sizes=256,1024,4096] [--rounds=5] [benchmark flags]
# --sizes (MiB) and --rounds go to FtpTransferBench only; the other arguments to every program.
set -euo pipefail
cd "$(dirname "$0")/.."

transfer=()
common=()
for argument in "$@"; do
  case "$argument" in
    --sizes=* | --rounds=*) transfer+=("$argument") ;;
    *) common+=("$argument") ;;
  esac
done

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
for program in build/release/bench/*Bench; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name"
  case "$name" in
    FtpTransferBench) "$program" --benchmark_counters_tabular=true "${transfer[@]}" "${common[@]}" ;;
    SftpTransferBench) "$program" --benchmark_counters_tabular=true "${common[@]}" ;;
    *) "$program" "${common[@]}" ;;
  esac
  if [ "$name" = TlsThroughputBench ]; then
    # The cipher TLS 1.3 negotiates by default, alone; "openssl speed" counts in 1000s of bytes.
    openssl speed -evp aes-256-gcm -bytes 16384 -seconds 2 2>/dev/null | tail -1 |
      awk '{ sub(/k$/, "", $2); printf "openssl speed aes-256-gcm: %.1f MB/s\n", $2 / 1000 }'
  fi
done
