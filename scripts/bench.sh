#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs every one of them (never part of the tests).
#   scripts/bench.sh [--sizes=256,1024,4096] [--rounds=5] [benchmark flags]
# --sizes (MiB) and --rounds go to FtpTransferBench only; the other arguments to every program.
# Ends with a summary of the headline figures (scripts/bench-summary.py); the Unix listing cases
# run four more times for it, so that their ratio has a median and a spread.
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
results=build/release/bench-results
rm -rf "$results"
mkdir -p "$results"
openssl_mb_s=0
for program in build/release/bench/*Bench; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name"
  out=(--benchmark_out="$results/$name.json" --benchmark_out_format=json)
  case "$name" in
    FtpTransferBench) "$program" --benchmark_counters_tabular=true "${out[@]}" "${transfer[@]}" "${common[@]}" ;;
    SftpTransferBench) "$program" --benchmark_counters_tabular=true "${out[@]}" "${common[@]}" ;;
    *) "$program" "${out[@]}" "${common[@]}" ;;
  esac
  if [ "$name" = ListingParseBench ]; then
    for run in 2 3 4 5; do
      "$program" --benchmark_filter=BM_ParseUnixByName --benchmark_out="$results/$name-$run.json" \
        --benchmark_out_format=json "${common[@]}" >/dev/null
    done
  fi
  if [ "$name" = TlsThroughputBench ]; then
    # The cipher TLS 1.3 negotiates by default, alone; "openssl speed" counts in 1000s of bytes.
    openssl_mb_s=$(openssl speed -evp aes-256-gcm -bytes 16384 -seconds 2 2>/dev/null | tail -1 |
      awk '{ sub(/k$/, "", $2); printf "%.1f", $2 / 1000 }')
    echo "openssl speed aes-256-gcm: $openssl_mb_s MB/s"
  fi
done
python3 scripts/bench-summary.py "$results" "$openssl_mb_s"
