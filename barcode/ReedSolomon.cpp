#include "barcode/ReedSolomon.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace glyph {

CGaloisField::CGaloisField(int bits, unsigned poly)
    : m_size(1 << bits), m_exp(2 * static_cast<std::size_t>(m_size)), m_log(m_size, 0)
{
    int value = 1;
    for (int i = 0; i < m_size - 1; ++i) {
        m_exp[i] = value;
        m_log[value] = i;
        value <<= 1;
        if (value & m_size)
            value ^= static_cast<int>(poly);
    }
    for (int i = m_size - 1; i < 2 * m_size; ++i)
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
        for (std::size_t j = 0; j < gen.size(); ++j) {
            next[j] ^= gen[j];
            next[j + 1] ^= field.Multiply(gen[j], root);
        }
        gen.swap(next);
    }
    m_logGen.resize(eccCount);
    for (int i = 0; i < eccCount; ++i)
        m_logGen[i] = gen[i + 1] ? field.Log(gen[i + 1]) : -1;
}

template <typename T>
void CReedSolomon::EncodeImpl(const T* data, int count, T* ecc) const
{
    const int k = EccCount();
    std::fill(ecc, ecc + k, T(0));
    for (int i = 0; i < count; ++i) {
        const int feedback = static_cast<int>(data[i]) ^ static_cast<int>(ecc[0]);
        std::copy(ecc + 1, ecc + k, ecc);
        ecc[k - 1] = 0;
        if (feedback == 0)
            continue;
        const int logFeedback = m_field.Log(feedback);
        for (int j = 0; j < k; ++j) {
            if (m_logGen[j] >= 0)
                ecc[j] = static_cast<T>(ecc[j] ^ m_field.Exp(m_logGen[j] + logFeedback));
        }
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
            next[j + 1] = (next[j + 1] + kPdfPrime - gen[j] * root % kPdfPrime) % kPdfPrime;
        }
        gen.swap(next);
    }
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
    const std::vector<int>& gen = CachedPdf417Generator(eccCount);
    // Remainder of data(x) * x^k divided by the generator; the codewords are its negation.
    std::fill(ecc, ecc + eccCount, 0);
    for (int i = 0; i < count; ++i) {
        const int feedback = (data[i] + ecc[0]) % kPdfPrime;
        for (int j = 0; j < eccCount - 1; ++j)
            ecc[j] = (ecc[j + 1] + kPdfPrime * kPdfPrime - feedback * gen[j]) % kPdfPrime;
        ecc[eccCount - 1] = (kPdfPrime * kPdfPrime - feedback * gen[eccCount - 1]) % kPdfPrime;
    }
    for (int j = 0; j < eccCount; ++j)
        ecc[j] = (kPdfPrime - ecc[j]) % kPdfPrime;
}

} // namespace glyph
