#!/usr/bin/env python3
"""Second, independent model of the program's own cipher constructions.

Written apart from the C++ code, from the description of the algorithms, to produce the
expected values in LbCipherVectors.txt:

    python3 tests/engine/LbCipherReference.py > tests/engine/LbCipherVectors.txt

With --pi-table it prints the C++ table of pi's hexadecimal digits used by the Blowfish key
schedule and by PiDigest (engine/ciphers/LbCipherPiTables.cpp).
"""
import sys

MASK = 0xFFFFFFFF


def pi_fraction_words(count):
    """The first `count` 32-bit words of the hexadecimal expansion of pi's fractional part."""
    guard = 64
    bits = 32 * count + guard
    one = 1 << bits

    def arctan_of_inverse(x):
        # arctan(1/x) = sum (-1)^k / ((2k+1) x^(2k+1))
        power = one // x
        total = power
        k = 1
        sign = -1
        while power:
            power //= x * x
            total += sign * (power // (2 * k + 1))
            sign = -sign
            k += 1
        return total

    pi = 16 * arctan_of_inverse(5) - 4 * arctan_of_inverse(239)  # Machin
    fraction = (pi - 3 * one) >> guard
    return [(fraction >> (32 * (count - 1 - i))) & MASK for i in range(count)]


PI_WORDS = pi_fraction_words(18 + 4 * 256)


def le_words(data):
    return [int.from_bytes(data[i:i + 4], "little") for i in range(0, len(data), 4)]


def le_bytes(words):
    return b"".join(w.to_bytes(4, "little") for w in words)


# ---- DigestBlockCipher -------------------------------------------------------------------

def digest_cipher_subkeys(key16):
    k = le_words(key16)
    subkeys = []
    for t in (0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC):
        a, b, c, d, e, f, g, h = k[0], t, k[1], t, k[2], t, k[3], t
        for _ in range(8):
            a = a ^ ((b << 11) & MASK)
            d = (d + a) & MASK
            b = (b + c) & MASK
            b = b ^ (c >> 2)
            e = (e + b) & MASK
            c = (c + d) & MASK
            c = c ^ ((d << 8) & MASK)
            f = (f + c) & MASK
            d = (d + e) & MASK
            d = d ^ (e >> 16)
            g = (g + d) & MASK
            e = (e + f) & MASK
            e = e ^ ((f << 10) & MASK)
            h = (h + e) & MASK
            f = (f + g) & MASK
            f = f ^ (g >> 4)
            a = (a + f) & MASK
            g = (g + h) & MASK
            g = g ^ ((h << 8) & MASK)
            b = (b + g) & MASK
            h = (h + a) & MASK
            h = h ^ (a >> 9)
            c = (c + h) & MASK
            a = (a + b) & MASK
        subkeys += [a, b, c, d, e, f, g, h]
    return subkeys


def digest_round_mix(a, b, c, d):
    steps = [
        ("a", "+", "d"), ("d", "+", "a"), ("a", "^>>", ("a", 7)),
        ("b", "+", "a"), ("a", "+", "b"), ("b", "^<<", ("b", 13)),
        ("c", "+", "b"), ("b", "+", "c"), ("c", "^>>", ("c", 17)),
        ("d", "+", "c"), ("c", "+", "d"), ("d", "^<<", ("d", 9)),
        ("a", "+", "d"), ("d", "+", "a"), ("a", "^>>", ("a", 3)),
        ("b", "+", "a"), ("a", "+", "b"), ("b", "^<<", ("b", 7)),
        ("c", "+", "b"), ("b", "+", "c"), ("c", "^>>", ("d", 15)),
        ("d", "+", "c"), ("c", "+", "d"), ("d", "^<<", ("d", 11)),
    ]
    v = {"a": a, "b": b, "c": c, "d": d}
    for target, op, source in steps:
        if op == "+":
            v[target] = (v[target] + v[source]) & MASK
        elif op == "^>>":
            v[target] ^= v[source[0]] >> source[1]
        else:
            v[target] ^= (v[source[0]] << source[1]) & MASK
    return v["a"], v["b"], v["c"], v["d"]


def digest_cipher_encrypt(subkeys, block16, rounds=8):
    w = le_words(block16)
    r0, r1, l0, l1 = w[0], w[1], w[2], w[3]
    for r in range(rounds):
        a, b, c, d = digest_round_mix(r0, subkeys[2 * r], r1, subkeys[2 * r + 1])
        a, b, c, d = digest_round_mix(c, d, a, b)
        t0 = l0 ^ a ^ b
        t1 = l1 ^ c ^ d
        l0, l1 = r0, r1
        r0, r1 = t0, t1
    return le_bytes([l0, l1, r0, r1])


# ---- PiDigest ----------------------------------------------------------------------------

class PiDigest:
    def __init__(self):
        self.digest = bytearray(b"".join(w.to_bytes(4, "big") for w in PI_WORDS[:64]))
        self.digest_index = 0
        self.key = bytearray(b"\x55" * 16)
        self.key_index = 0

    def _mix_key(self):
        a, b, c, d = le_words(bytes(self.key))
        for _ in range(4):
            d = (d + a) & MASK; a = (a + d) & MASK; d ^= d >> 7
            c = (c + d) & MASK; d = (d + c) & MASK; c ^= (c << 13) & MASK
            b = (b + c) & MASK; c = (c + b) & MASK; b ^= b >> 17
            a = (a + b) & MASK; b = (b + a) & MASK; a ^= (a << 9) & MASK
            d = (d + a) & MASK; a = (a + d) & MASK; d ^= d >> 3
            c = (c + d) & MASK; d = (d + c) & MASK; c ^= (c << 7) & MASK
            b = (b + c) & MASK; c = (c + b) & MASK; b ^= a >> 15
            a = (a + b) & MASK; b = (b + a) & MASK; a ^= (a << 11) & MASK
        self.key = bytearray(le_bytes([d, c, b, a]))

    def add(self, data):
        for x in data:
            self.digest[self.digest_index] ^= x
            self.digest_index = (self.digest_index + 1) % 256
            self.key[self.key_index] ^= x
            self.key_index += 1
            if self.key_index == 8:
                self._mix_key()
                self.key_index = 0

    def finish(self, n):
        self.add(bytes([1, 0, 0, 0, 0, 0, 0, 0])[:8 - self.key_index])
        subkeys = digest_cipher_subkeys(bytes(self.key))
        out = b"".join(digest_cipher_encrypt(subkeys, bytes(self.digest[i:i + 16]))
                       for i in range(0, 256, 16))
        return out[:min(n, 256)]


def pi_digest(data, n):
    d = PiDigest()
    d.add(data)
    return d.finish(n)


# ---- Blowfish variant ----------------------------------------------------------------------

class BlowfishVariant:
    def __init__(self, key16):
        self.p = PI_WORDS[:18]
        self.s = [PI_WORDS[18 + 256 * i:18 + 256 * (i + 1)] for i in range(4)]
        for i in range(18):
            word = 0
            for j in range(4):
                word = (word << 8) | key16[(4 * i + j) % 16]
            self.p[i] ^= word
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self._encrypt_words(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for i in range(0, 256, 2):
                left, right = self._encrypt_words(left, right)
                box[i], box[i + 1] = left, right

    def _f(self, x):
        s = self.s
        return ((((s[0][x >> 24] + s[1][(x >> 16) & 255]) & MASK) ^ s[2][(x >> 8) & 255])
                + s[3][x & 255]) & MASK

    def _encrypt_words(self, left, right):
        entry_left, entry_right = left, right
        left ^= self.p[0]
        for i in range(1, 16, 2):
            right ^= self.p[i] ^ self._f(entry_left)
            left ^= self.p[i + 1] ^ self._f(entry_right)
        right ^= self.p[17]
        return left, right

    def encrypt(self, block8):
        left, right = self._encrypt_words(*le_words(block8))
        return le_bytes([left, right])


# ---- output ----------------------------------------------------------------------------------

def pi_table():
    lines = ["// Generated by tests/engine/LbCipherReference.py --pi-table: the first 1042 32-bit words",
             "// of the hexadecimal expansion of pi's fractional part.",
             '#include "engine/ciphers/LbCipherPiTables.h"',
             "",
             "const std::array<quint32, kPiFractionWordCount> PiFractionWords = {"]
    for i in range(0, len(PI_WORDS), 6):
        lines.append("    " + " ".join("0x%08X," % w for w in PI_WORDS[i:i + 6]))
    lines.append("};")
    return "\n".join(lines)


def vectors():
    pattern = bytes((i * 7 + 3) & 255 for i in range(1000))
    rows = ["# kind  input-or-key(hex, '-' for empty)  n-or-plain  expected(hex)"]
    digest_inputs = [b"", b"a", b"abc", b"12345678", b"123456789", b"\x00" * 7,
                     "pass phrase".encode(), pattern[:255], pattern[:256], pattern]
    for data in digest_inputs:
        for n in (16, 256):
            rows.append("pidigest %s %d %s" % (data.hex() or "-", n, pi_digest(data, n).hex()))
    blowfish_keys = [bytes(16), bytes(range(16)), pi_digest(b"secret", 16)]
    for key in blowfish_keys:
        for plain in (bytes(8), bytes.fromhex("0123456789abcdef")):
            rows.append("blowfish %s %s %s" % (key.hex(), plain.hex(), BlowfishVariant(key).encrypt(plain).hex()))
    return "\n".join(rows)


if __name__ == "__main__":
    if PI_WORDS[0] != 0x243F6A88 or PI_WORDS[18] != 0xD1310BA6:
        sys.exit("pi expansion is wrong")
    print(pi_table() if "--pi-table" in sys.argv else vectors())
