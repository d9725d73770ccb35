#!/usr/bin/env bash
# File encryption throughput per method next to "openssl speed" for the same primitive.
# Methods: 1-3 AES-128/192/256-ECB, 4 the program's Blowfish variant (no OpenSSL counterpart),
# 5 two-key triple DES (DES-EDE-ECB).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j4 --target CipherBench
build/release/bench/CipherBench --benchmark_counters_tabular=true "$@"
for cipher in aes-128-ecb aes-192-ecb aes-256-ecb des-ede-ecb; do
  openssl speed -evp "$cipher" -bytes 16384 -seconds 2 2>/dev/null | tail -1
done
# The same file through "openssl enc" (AES-128-ECB, no padding), disk included, for the file rows.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 67108864 /dev/urandom >"$work/plain"
start=$(date +%s%N)
openssl enc -aes-128-ecb -K 000102030405060708090a0b0c0d0e0f -nopad -in "$work/plain" -out "$work/plain.enc"
sync "$work/plain.enc"
echo "openssl enc aes-128-ecb, 64 MiB file: $(( 64 * 1000000000 / ($(date +%s%N) - start) )) MiB/s"
