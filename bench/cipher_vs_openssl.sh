#!/usr/bin/env bash
# File encryption throughput per method next to "openssl speed" for the same primitive, all in
# MB/s (10^6 bytes per second). The file methods are ECB: 1-3 AES-128/192/256-ECB, 4 the
# program's Blowfish variant (no OpenSSL counterpart), 5 two-key triple DES (DES-EDE-ECB).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j4 --target CipherBench
# The CSV form gives the raw bytes per second (the console form shows them 1024-based).
build/release/bench/CipherBench --benchmark_format=csv "$@" 2>/dev/null | awk -F, '
  /^name,/ { for (i = 1; i <= NF; ++i) column[$i] = i; next }
  column["name"] {
    gsub(/"/, "", $column["name"])
    if ($column["error_occurred"] == "true")
      printf "%-45s failed: %s\n", $column["name"], $column["error_message"]
    else
      printf "%-45s %10.1f MB/s\n", $column["name"], $column["bytes_per_second"] / 1e6
  }'
# "openssl speed" counts in 1000s of bytes per second.
for cipher in aes-128-ecb aes-192-ecb aes-256-ecb des-ede-ecb; do
  openssl speed -evp "$cipher" -bytes 16384 -seconds 2 2>/dev/null | tail -1 |
    awk -v cipher="$cipher" '{ sub(/k$/, "", $2); printf "openssl speed %-31s %10.1f MB/s\n", cipher, $2 / 1000 }'
done
# The same file through "openssl enc" (AES-128-ECB, no padding), disk included, for the file rows.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 67108864 /dev/urandom >"$work/plain"
start=$(date +%s%N)
openssl enc -aes-128-ecb -K 000102030405060708090a0b0c0d0e0f -nopad -in "$work/plain" -out "$work/plain.enc"
sync "$work/plain.enc"
printf "%-45s %10d MB/s\n" "openssl enc aes-128-ecb, 64 MiB file" $(( 67108864 * 1000 / ($(date +%s%N) - start) ))
