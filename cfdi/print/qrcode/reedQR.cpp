#include "cfdi/print/qrcode/reedQR.h"

#include <array>
#include <stdexcept>

namespace {

struct GaloisTables {
  std::array<int, 512> exp{};
  std::array<int, 256> log{};
  std::array<std::vector<int>, 69> gen;  // by error-correction count
  GaloisTables() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = x;
      log[x] = i;
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
    for (int e = 1; e <= 68; ++e) {
      // product of (x - a^i), i = 0 .. e-1; poly[0] is the leading 1
      std::vector<int> poly{1};
      for (int i = 0; i < e; ++i) {
        std::vector<int> next(poly.size() + 1, 0);
        for (std::size_t j = 0; j < poly.size(); ++j) {
          next[j] ^= poly[j];
          next[j + 1] ^= mul(poly[j], exp[i]);
        }
        poly.swap(next);
      }
      gen[e].assign(poly.begin() + 1, poly.end());
    }
  }
  int mul(int a, int b) const { return (a == 0 || b == 0) ? 0 : exp[log[a] + log[b]]; }
};

const GaloisTables& tables() {
  static const GaloisTables t;
  return t;
}

}  // namespace

int gfMultiply(int a, int b) { return tables().mul(a & 0xFF, b & 0xFF); }

const std::vector<int>& rsGeneratorPolynomial(int e) {
  if (e < 1 || e > 68) throw std::invalid_argument("Reed-Solomon: error-correction count out of range");
  return tables().gen[e];
}

void rsEncode(std::vector<std::int32_t>& data, int k, int e) {
  if (k < 0 || e < 0) throw std::invalid_argument("Reed-Solomon: negative codeword count");
  if (e == 0) return;
  const GaloisTables& t = tables();
  const std::vector<int>& g = rsGeneratorPolynomial(e);
  if (static_cast<int>(data.size()) < k + e) data.resize(static_cast<std::size_t>(k) + e, 0);
  std::int32_t* ec = data.data() + k;
  for (int i = 0; i < e; ++i) ec[i] = 0;
  for (int i = 0; i < k; ++i) {
    const int factor = (data[i] ^ ec[0]) & 0xFF;
    for (int j = 0; j + 1 < e; ++j) ec[j] = ec[j + 1];
    ec[e - 1] = 0;
    if (factor == 0) continue;
    const int lf = t.log[factor];
    for (int j = 0; j < e; ++j)
      if (g[j]) ec[j] ^= t.exp[t.log[g[j]] + lf];
  }
}
