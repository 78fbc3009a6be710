/*
 * Builds power and logarithm tables for GF(2^m) fields and systematic Reed-Solomon encoders over
 * them, plus PDF417 correction over the prime field GF(929). CReedSolomon multiplies out its
 * generator once and keeps the coefficients as logarithms, so encoding is a shift-register
 * division made of table lookups and XOR. Encoders and PDF417 generators are cached under a mutex,
 * keyed by their parameters, and live until the program ends, so the returned references stay
 * valid.
 */
#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace glyph {

CGaloisField::CGaloisField(int bits, unsigned poly)
    : m_size(1 << bits), m_exp(4 * static_cast<std::size_t>(m_size), 0), m_log(m_size, 0)
{
    int value = 1;
    for (int i = 0; i < m_size - 1; ++i) {
        m_exp[i] = value;
        m_log[value] = i;
        value <<= 1;
        // Reduces on reaching bit m. For example, with 0x11D the power after 0x80 is 0x100, and
        // XOR gives 0x1D.
        if (value & m_size)
            value ^= static_cast<int>(poly);
    }
    // A second period lets a sum of two logarithms index directly. Entries from 2(size-1) on stay
    // zero for ZeroLog() sums.
    for (int i = m_size - 1; i < 2 * (m_size - 1); ++i)
        m_exp[i] = m_exp[i - (m_size - 1)];
}

CReedSolomon::CReedSolomon(const CGaloisField& field, int eccCount, int first) : m_field(field)
{
    // Multiply out (x - a^first)(x - a^(first+1))...; coefficients highest first,
    // gen[0] the leading 1.
    std::vector<int> gen{1};
    for (int i = 0; i < eccCount; ++i) {
        const int root = field.Exp(first + i);
        std::vector<int> next(gen.size() + 1, 0);
        // Multiplies gen by (x + root), since minus is plus in GF(2^m). gen[j] moves up one power,
        // and gen[j] * root adds one place lower.
        for (std::size_t j = 0; j < gen.size(); ++j) {
            next[j] ^= gen[j];
            next[j + 1] ^= field.Multiply(gen[j], root);
        }
        gen.swap(next);
    }
    m_logGen.resize(eccCount);
    for (int i = 0; i < eccCount; ++i)
        m_logGen[i] = field.LogOrZero(gen[i + 1]);
}

template <typename T>
void CReedSolomon::EncodeImpl(const T* data, int count, T* ecc) const
{
    const int k = EccCount();
    const int* logGen = m_logGen.data();
    std::fill(ecc, ecc + k, T(0));
    for (int i = 0; i < count; ++i) {
        // Combines the incoming symbol with the highest remainder term. A zero feedback gives
        // ZeroLog(), so every product below reads 0 and the register only shifts.
        const int logFeedback = m_field.LogOrZero(static_cast<int>(data[i]) ^ static_cast<int>(ecc[0]));
        for (int j = 0; j < k - 1; ++j)
            ecc[j] = static_cast<T>(ecc[j + 1] ^ m_field.ExpOfSum(logFeedback, logGen[j]));
        ecc[k - 1] = static_cast<T>(m_field.ExpOfSum(logFeedback, logGen[k - 1]));
    }
}

void CReedSolomon::Encode(const std::uint8_t* data, int count, std::uint8_t* ecc) const
{
    EncodeImpl(data, count, ecc);
}

void CReedSolomon::Encode(const int* data, int count, int* ecc) const
{
    EncodeImpl(data, count, ecc);
}

const CReedSolomon& CachedReedSolomon(const CGaloisField& field, int eccCount, int first)
{
    static std::mutex lock;
    static std::map<std::tuple<const CGaloisField*, int, int>, std::unique_ptr<CReedSolomon>> cache;
    const std::lock_guard<std::mutex> guard(lock);
    // The key holds the field's address, so equal fields built separately get separate encoders.
    // Map nodes never move, so earlier references survive insertions.
    auto& slot = cache[{&field, eccCount, first}];
    if (!slot)
        slot = std::make_unique<CReedSolomon>(field, eccCount, first);
    return *slot;
}

const CGaloisField& QrField()
{
    static const CGaloisField field(8, 0x11D);
    return field;
}

const CGaloisField& DataMatrixField()
{
    static const CGaloisField field(8, 0x12D);
    return field;
}

namespace {

constexpr int kPdfPrime = 929;

// Coefficients of the product of (x - 3^i), i = 1..k, below the leading 1, highest first.
std::vector<int> Pdf417Generator(int k)
{
    std::vector<int> gen{1};
    int root = 1;
    for (int i = 0; i < k; ++i) {
        root = root * 3 % kPdfPrime;
        std::vector<int> next(gen.size() + 1, 0);
        for (std::size_t j = 0; j < gen.size(); ++j) {
            next[j] = (next[j] + gen[j]) % kPdfPrime;
            // Adding 929 before subtracting gen[j] * root keeps the sum from going negative.
            next[j + 1] = (next[j + 1] + kPdfPrime - gen[j] * root % kPdfPrime) % kPdfPrime;
        }
        gen.swap(next);
    }
    // Drops the leading 1, so entry j is the coefficient of x^(k-1-j).
    gen.erase(gen.begin());
    return gen;
}

// Generators are few (nine levels) and reused for every symbol.
const std::vector<int>& CachedPdf417Generator(int k)
{
    static std::mutex lock;
    static std::map<int, std::vector<int>> cache;
    const std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(k);
    if (it == cache.end())
        it = cache.emplace(k, Pdf417Generator(k)).first;
    return it->second;
}

} // namespace

void Pdf417ReedSolomon(const int* data, int count, int eccCount, int* ecc)
{
    // Multiplication through logarithms to the base 3, which generates GF(929). A
    // zero factor has the logarithm kZeroLog, whose sums land in the zero tail of exp.
    constexpr int kOrder = kPdfPrime - 1;
    // Equals 1856. A sum with it indexes at least 1856 and at most 3712, inside the zero tail of
    // exp.
    constexpr int kZeroLog = 2 * kOrder;
    struct Tables {
        int exp[4 * kOrder + 1];
        int log[kPdfPrime];
    };
    static const Tables tables = [] {
        Tables t{};
        int value = 1;
        // Two periods cover every sum of two real logarithms, each below 928.
        for (int i = 0; i < 2 * kOrder; ++i) {
            t.exp[i] = value;
            if (i < kOrder)
                t.log[value] = i;
            value = value * 3 % kPdfPrime;
        }
        t.log[0] = kZeroLog;
        return t;
    }();
    const std::vector<int>& gen = CachedPdf417Generator(eccCount);
    // Logarithms of the negated generator coefficients.
    int negGenLog[512];
    for (int j = 0; j < eccCount; ++j)
        negGenLog[j] = tables.log[(kPdfPrime - gen[j]) % kPdfPrime];

    // Remainder of data(x) * x^k divided by the generator; the codewords are its negation.
    std::fill(ecc, ecc + eccCount, 0);
    for (int i = 0; i < count; ++i) {
        // With this offset, product[l] is the feedback times 3^l.
        const int* product = tables.exp + tables.log[(data[i] + ecc[0]) % kPdfPrime];
        for (int j = 0; j < eccCount - 1; ++j) {
            const int v = ecc[j + 1] + product[negGenLog[j]];
            ecc[j] = v >= kPdfPrime ? v - kPdfPrime : v;
        }
        ecc[eccCount - 1] = product[negGenLog[eccCount - 1]];
    }
    for (int j = 0; j < eccCount; ++j)
        ecc[j] = (kPdfPrime - ecc[j]) % kPdfPrime;
}

} // namespace glyph
