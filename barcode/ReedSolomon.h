// Reed-Solomon error correction for the matrix and stacked symbologies.
//
// CGaloisField is GF(2^m) for a chosen primitive polynomial (QR Code and Data Matrix
// use GF(256) with 0x11D and 0x12D, Maxicode GF(64) with 0x43). CReedSolomon encodes
// systematic blocks over such a field with the generator whose roots are
// a^first ... a^(first+k-1). Pdf417ReedSolomon works over the prime field GF(929).
#pragma once

#include <cstdint>
#include <vector>

namespace glyph {

class CGaloisField {
public:
    // bits: m of GF(2^m), 2..12; poly: the primitive polynomial including x^m.
    CGaloisField(int bits, unsigned poly);

    int Size() const { return m_size; }
    int Multiply(int a, int b) const
    {
        return (a == 0 || b == 0) ? 0 : m_exp[m_log[a] + m_log[b]];
    }
    static int Add(int a, int b) { return a ^ b; }
    // a^n for the field's generator a.
    int Exp(int n) const { return m_exp[n % (m_size - 1)]; }
    int Log(int v) const { return m_log[v]; }
    // The product of two field elements given by logarithms; ZeroLog() stands for 0.
    int ExpOfSum(int logA, int logB) const { return m_exp[logA + logB]; }
    int ZeroLog() const { return 2 * (m_size - 1); }
    int LogOrZero(int v) const { return v == 0 ? ZeroLog() : m_log[v]; }

private:
    int m_size;
    // Two periods of powers, so that a sum of two logarithms needs no modulo, then
    // zeros for sums that involve ZeroLog().
    std::vector<int> m_exp;
    std::vector<int> m_log;
};

class CReedSolomon {
public:
    // eccCount correction symbols with the generator of roots a^first .. a^(first+eccCount-1).
    CReedSolomon(const CGaloisField& field, int eccCount, int first);

    int EccCount() const { return static_cast<int>(m_logGen.size()); }
    // Writes EccCount() correction symbols for data[0..count) to ecc, highest term first.
    void Encode(const std::uint8_t* data, int count, std::uint8_t* ecc) const;
    void Encode(const int* data, int count, int* ecc) const;

private:
    template <typename T>
    void EncodeImpl(const T* data, int count, T* ecc) const;

    const CGaloisField& m_field;
    // Logarithms of the generator's coefficients below the leading 1, highest first
    // (the field's ZeroLog() for a zero coefficient).
    std::vector<int> m_logGen;
};

// A shared encoder for the field, built on first use and kept: symbols reuse a handful
// of generators.
const CReedSolomon& CachedReedSolomon(const CGaloisField& field, int eccCount, int first);

// GF(2^8) fields of the symbologies, built once.
const CGaloisField& QrField();          // x^8 + x^4 + x^3 + x^2 + 1 (0x11D)
const CGaloisField& DataMatrixField();  // x^8 + x^5 + x^3 + x^2 + 1 (0x12D)

// PDF417 error correction over GF(929): eccCount (2..512) correction codewords for
// data[0..count), generator of roots 3^1 .. 3^eccCount; the codewords are written in
// symbol order (as they follow the data).
void Pdf417ReedSolomon(const int* data, int count, int eccCount, int* ecc);

} // namespace glyph
