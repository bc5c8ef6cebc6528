// Reed-Solomon error-correction codewords over GF(256) for QR Code
// (primitive polynomial x^8 + x^4 + x^3 + x^2 + 1).
#pragma once

#include <cstdint>
#include <vector>

// data holds k data codewords first; the e error-correction codewords are
// written after them (data grows to k + e entries when shorter).
void rsEncode(std::vector<std::int32_t>& data, int k, int e);

// GF(256) arithmetic, exposed for tests.
int gfMultiply(int a, int b);
// Coefficients of the generator polynomial of e codewords, highest degree
// first, without the leading 1 (e entries).
const std::vector<int>& rsGeneratorPolynomial(int e);
