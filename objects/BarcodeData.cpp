#include "objects/BarcodeData.h"

#include "barcode/CheckDigits.h"
#include "barcode/DataBar.h"
#include "platform/CodePage.h"

#include <vector>

namespace glyph {

namespace {

// Longest data most linear symbologies take.
constexpr int kMaxLinearData = 80;
// EAN/UPC data digits without the check digit, by symbology.
constexpr int kEan13Digits = 12;
constexpr int kUpcADigits = 11;
constexpr int kEan8UpcEDigits = 7;
// Add-on digits by m_nAddOn.
constexpr int kAddOnDigits[] = {0, 2, 5};
// ITF-14: the item number without and with its check digit.
constexpr int kItf14Data = 13;
constexpr int kItf14Full = 14;
// GS1 DataBar: the item number without its check digit, and the longest input
// ("01", 13 digits and a check digit).
constexpr int kDataBarItem = 13;
constexpr int kDataBarMaxInput = 16;
constexpr std::string_view kGtinAi = "01";

// Legal-character classes that are not symbology ids.
constexpr int kClassCode128 = 100; // + code set
constexpr int kClassGs1128 = 110;  // + code set
constexpr int kClassDataBar = 120; // + variant

// ---- text measured in code-page bytes, cut only between characters ----

bool IsAsciiText(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

int CpLength(std::string_view text)
{
    return static_cast<int>(IsAsciiText(text) ? text.size() : CodePageLength(text));
}

// One character of a text: where it lies in the UTF-8 bytes and how many bytes it
// takes in the code page.
struct CharSpan {
    std::size_t pos;
    std::size_t size;
    int cpBytes;
};

std::vector<CharSpan> SplitChars(std::string_view text)
{
    std::vector<CharSpan> chars;
    chars.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t size = Utf8CharLength(text, pos);
        const std::string_view ch = text.substr(pos, size);
        chars.push_back({pos, size, size == 1 ? 1 : CpLength(ch)});
        pos += size;
    }
    return chars;
}

// The characters that start at code-page offset `from` or later and fit in `count`
// bytes from there.
std::string SliceBytes(std::string_view text, int from, int count)
{
    std::string out;
    int offset = 0;
    int taken = 0;
    for (const CharSpan& c : SplitChars(text)) {
        const int start = offset;
        offset += c.cpBytes;
        if (start < from)
            continue;
        if (taken + c.cpBytes > count)
            break;
        out.append(text.substr(c.pos, c.size));
        taken += c.cpBytes;
    }
    return out;
}

// The leftmost characters within n bytes.
std::string CutTo(std::string_view text, int n)
{
    if (CpLength(text) <= n)
        return std::string(text);
    return CutToCodePageBytes(text, static_cast<std::size_t>(n));
}

// The rightmost characters within n bytes.
std::string KeepRight(std::string_view text, int n)
{
    const std::vector<CharSpan> chars = SplitChars(text);
    int taken = 0;
    std::size_t start = text.size();
    for (auto it = chars.rbegin(); it != chars.rend() && taken + it->cpBytes <= n; ++it) {
        taken += it->cpBytes;
        start = it->pos;
    }
    return std::string(text.substr(start));
}

// '0's in front up to n bytes; a longer text keeps its rightmost n.
std::string PadTo(std::string_view text, int n)
{
    const int length = CpLength(text);
    if (length >= n)
        return KeepRight(text, n);
    return std::string(static_cast<std::size_t>(n - length), '0') + std::string(text);
}

std::string FirstChar(std::string_view text) { return std::string(text.substr(0, Utf8CharLength(text, 0))); }

std::string LastChar(std::string_view text)
{
    const std::vector<CharSpan> chars = SplitChars(text);
    return chars.empty() ? std::string() : std::string(text.substr(chars.back().pos));
}

// Replaces every character of [from, to) that the class does not allow by as many
// '0's as it has code-page bytes. A character of several bytes stays only when the
// class allows each of its bytes.
std::string ReplaceIllegal(std::string_view text, int charClass, bool& replaced)
{
    std::string out;
    out.reserve(text.size());
    if (IsAsciiText(text)) {
        // Each byte is a character of one code-page byte (the usual data, checked for
        // every printed label).
        const LegalCharRule rule = FindLegalCharRule(charClass);
        for (const char b : text) {
            const bool legal = rule == nullptr || rule(b);
            out.push_back(legal ? b : '0');
            replaced = replaced || !legal;
        }
        return out;
    }
    for (const CharSpan& c : SplitChars(text)) {
        const std::string_view ch = text.substr(c.pos, c.size);
        bool legal = true;
        for (char b : c.size == 1 ? std::string(ch) : ToCodePage(ch))
            legal = legal && SymIsLegalChar(charClass, b) != 0;
        if (legal) {
            out.append(ch);
        } else {
            out.append(static_cast<std::size_t>(c.cpBytes), '0');
            replaced = true;
        }
    }
    return out;
}

using CheckFunction = char (*)(const char*);

CheckFunction CheckRoutine(int option)
{
    switch (option) {
    case BCCHECK_MOD10:
        return SymMod10CheckDigit;
    case BCCHECK_MOD43:
        return SymCode39CheckChar;
    case BCCHECK_LUHN:
        return SymLuhnCheckDigit;
    default:
        return nullptr;
    }
}

// Appends the check character of the routine; a text of the longest length first
// loses its last character so that the check fits. Nothing changes when the routine
// cannot weigh the text.
void AppendCheck(std::string& text, CheckFunction check)
{
    if (check == nullptr)
        return;
    const std::string base = CpLength(text) >= kMaxLinearData ? CutTo(text, kMaxLinearData - 1) : text;
    const char c = check(base.c_str());
    if (c != 0)
        text = base + c;
}

// ---- stage 1: lengths ----

void LimitLinear(const CBarcodeSettings&, std::string& text) { text = CutTo(text, kMaxLinearData); }

void LimitEanUpc(const CBarcodeSettings& s, std::string& text)
{
    const int b = s.m_nSymbology == SYM_EAN13 ? kEan13Digits
                  : s.m_nSymbology == SYM_UPCA ? kUpcADigits
                                               : kEan8UpcEDigits;
    const int k = s.m_nAddOn >= 0 && s.m_nAddOn <= 2 ? kAddOnDigits[s.m_nAddOn] : 0;
    const int length = CpLength(text);
    if (k == 0) {
        // A typed check digit is dropped; the library computes its own.
        text = length < b ? PadTo(text, b) : CutTo(text, b);
    } else if (length > b + k) {
        text = CutTo(text, b) + SliceBytes(text, b + 1, k);
    } else {
        text = PadTo(text, b + k);
    }
}

void LimitCodabar(const CBarcodeSettings&, std::string& text)
{
    if (SymIsCodabarStartStop(text.front()) == 0)
        text.insert(text.begin(), 'A');
    if (SymIsCodabarStartStop(text.back()) == 0)
        text.push_back('A');
    if (CpLength(text) > kMaxLinearData) {
        const char stop = text.back(); // a start/stop letter, one byte
        text = CutTo(text, kMaxLinearData - 1) + stop;
    }
}

void LimitItf14(const CBarcodeSettings& s, std::string& text)
{
    // Without a computed check digit the fourteenth digit is the user's own.
    text = CutTo(text, s.m_bItf14CheckDigit == 1 ? kItf14Data : kItf14Full);
}

bool IsDataBarWithItem(const CBarcodeSettings& s)
{
    return s.m_nDataBarVariant != DATABAR_EXPANDED && s.m_nDataBarVariant != DATABAR_EXPANDED_STACKED;
}

void LimitDataBar(const CBarcodeSettings& s, std::string& text)
{
    if (IsDataBarWithItem(s))
        text = CutTo(text, kDataBarMaxInput);
}

// ---- stage 2: legal characters ----

void LegalOwnClass(const CBarcodeSettings& s, std::string& text, bool& replaced)
{
    text = ReplaceIllegal(text, s.m_nSymbology, replaced);
}

void LegalCode128(const CBarcodeSettings& s, std::string& text, bool& replaced)
{
    text = ReplaceIllegal(text, s.GetCode128Mode(), replaced);
}

void LegalDataBar(const CBarcodeSettings& s, std::string& text, bool& replaced)
{
    text = ReplaceIllegal(text, WrappingAdd(kClassDataBar, s.m_nDataBarVariant), replaced);
}

constexpr char kCodabarLetters[] = "ABCD";

void LegalCodabar(const CBarcodeSettings& s, std::string& text, bool& replaced)
{
    // Stage 1 made the first and the last character start/stop letters (one byte).
    if (s.m_nCodabarStart >= 1 && s.m_nCodabarStart <= 4)
        text.front() = kCodabarLetters[s.m_nCodabarStart - 1];
    if (s.m_nCodabarStop >= 1 && s.m_nCodabarStop <= 4)
        text.back() = kCodabarLetters[s.m_nCodabarStop - 1];
    if (text.size() < 2)
        return;
    const std::string inner = ReplaceIllegal(std::string_view(text).substr(1, text.size() - 2), SYM_CODABAR, replaced);
    text = text.front() + inner + text.back();
}

// ---- stages 3 and 4: check characters and fixed forms ----

void FinishCode39(const CBarcodeSettings& s, std::string& text) { AppendCheck(text, CheckRoutine(s.m_nCheckOption)); }

void FinishItf25(const CBarcodeSettings& s, std::string& text)
{
    if (s.m_nCheckOption == BCCHECK_MOD10)
        AppendCheck(text, SymMod10CheckDigit);
    // Interleaved pairs: an even number of digits.
    if (text.size() % 2 == 1)
        text.insert(text.begin(), '0');
}

void FinishMod10Only(const CBarcodeSettings& s, std::string& text)
{
    if (s.m_nCheckOption == BCCHECK_MOD10)
        AppendCheck(text, SymMod10CheckDigit);
}

void FinishUpcE(const CBarcodeSettings&, std::string& text) { text.front() = '0'; }

void FinishCodabar(const CBarcodeSettings& s, std::string& text)
{
    if ((s.m_nCheckOption != BCCHECK_MOD10 && s.m_nCheckOption != BCCHECK_LUHN) || text.size() < 2)
        return;
    // At the longest length the character before the stop gives way to the check
    // digit, which is then computed over the data that remains.
    const bool full = CpLength(text) >= kMaxLinearData;
    std::string inner = text.substr(1, text.size() - 2);
    if (full && !inner.empty())
        inner.pop_back(); // data characters are single bytes after the legal-character stage
    const char c = CheckRoutine(s.m_nCheckOption)(inner.c_str());
    if (c != 0)
        text = text.front() + inner + c + text.back();
}

void FinishItf14(const CBarcodeSettings& s, std::string& text)
{
    if (s.m_bItf14CheckDigit == 1) {
        const char c = SymMod10CheckDigit(text.c_str());
        if (c != 0)
            text.push_back(c);
    }
    if (CpLength(text) < kItf14Full)
        text = PadTo(text, kItf14Full);
}

std::string WithMod10(std::string digits)
{
    const char c = SymMod10CheckDigit(digits.c_str());
    if (c != 0)
        digits.push_back(c);
    return digits;
}

void FinishDataBar(const CBarcodeSettings& s, std::string& text)
{
    if (!IsDataBarWithItem(s))
        return;
    switch (CpLength(text)) {
    case kDataBarItem + 1:
        text = WithMod10(text.substr(0, kDataBarItem));
        break;
    case kDataBarItem + 2:
        text = std::string(kGtinAi) + WithMod10(text.substr(2));
        break;
    case kDataBarMaxInput:
        text = std::string(kGtinAi) + WithMod10(text.substr(2, kDataBarItem));
        break;
    default:
        text = WithMod10(PadTo(text, kDataBarItem));
        break;
    }
}

// GS1-128 in code set C: the element strings between FNC1s stay as they are. A
// piece of odd length has its last character encoded in code set B, and the next
// piece returns to code set C.
std::string SplitGs1SetC(std::string_view text)
{
    std::string out;
    char set = 'C';
    std::size_t start = 0;
    while (true) {
        const std::size_t fnc1 = text.find("^1", start);
        const std::string_view piece = text.substr(start, fnc1 == std::string_view::npos ? std::string_view::npos
                                                                                          : fnc1 - start);
        const std::size_t even = piece.size() - piece.size() % 2;
        if (even > 0) {
            if (set != 'C')
                out += "^C";
            out.append(piece.substr(0, even));
            set = 'C';
        }
        if (even < piece.size()) {
            if (set != 'B')
                out += "^B";
            out.append(piece.substr(even));
            set = 'B';
        }
        if (fnc1 == std::string_view::npos)
            return out;
        out += "^1";
        start = fnc1 + 2;
    }
}

void FinishCode128(const CBarcodeSettings& s, std::string& text)
{
    if (s.m_nCode128Set != BC128_SET_C)
        return;
    if (s.m_bGS1 != 0)
        text = SplitGs1SetC(text);
    else if (text.size() % 2 == 1)
        text.insert(text.begin(), '0');
}

// ---- the rules of each symbology ----

using LimitStage = void (*)(const CBarcodeSettings&, std::string&);
using LegalStage = void (*)(const CBarcodeSettings&, std::string&, bool&);
using FinishStage = void (*)(const CBarcodeSettings&, std::string&);

struct PrepareRule {
    int symbology;
    LimitStage limit;
    LegalStage legal;
    FinishStage finish;
};

// Indexed by id - 1; ids 14-18 (not offered to users) pass unchanged.
constexpr PrepareRule kPrepareRules[] = {
    {SYM_CODE39, LimitLinear, LegalOwnClass, FinishCode39},
    {SYM_CODE128, LimitLinear, LegalCode128, FinishCode128},
    {SYM_EAN13, LimitEanUpc, LegalOwnClass, nullptr},
    {SYM_ITF25, LimitLinear, LegalOwnClass, FinishItf25},
    {SYM_CODE93, LimitLinear, LegalOwnClass, nullptr},
    {SYM_UPCA, LimitEanUpc, LegalOwnClass, nullptr},
    {SYM_EAN8, LimitEanUpc, LegalOwnClass, nullptr},
    {SYM_UPCE, LimitEanUpc, LegalOwnClass, FinishUpcE},
    {SYM_CODABAR, LimitCodabar, LegalCodabar, FinishCodabar},
    {SYM_PDF417, nullptr, LegalOwnClass, nullptr},
    {SYM_QRCODE, nullptr, LegalOwnClass, nullptr},
    {SYM_CODE25, LimitLinear, LegalOwnClass, FinishMod10Only},
    {SYM_MATRIX25, LimitLinear, LegalOwnClass, FinishMod10Only},
    {SYM_CODE39_FULL, nullptr, nullptr, nullptr},
    {SYM_EAN128, nullptr, nullptr, nullptr},
    {SYM_CODE128_ANNOTATED, nullptr, nullptr, nullptr},
    {SYM_ADDON2, nullptr, nullptr, nullptr},
    {SYM_ADDON5, nullptr, nullptr, nullptr},
    {SYM_CHINAPOST, LimitLinear, LegalOwnClass, FinishMod10Only},
    {SYM_DATAMATRIX, nullptr, LegalOwnClass, nullptr},
    {SYM_MAXICODE, nullptr, LegalOwnClass, nullptr},
    {SYM_HANXIN, nullptr, LegalOwnClass, nullptr},
    {SYM_ITF14, LimitItf14, LegalOwnClass, FinishItf14},
    {SYM_DATABAR, LimitDataBar, LegalDataBar, FinishDataBar},
};

constexpr bool RulesInIdOrder()
{
    for (std::size_t i = 0; i < std::size(kPrepareRules); ++i)
        if (kPrepareRules[i].symbology != static_cast<int>(i) + 1)
            return false;
    return true;
}
static_assert(RulesInIdOrder(), "the preparation rules are indexed by id - 1");

const PrepareRule* FindRule(int symbology)
{
    if (symbology < 1 || symbology > static_cast<int>(std::size(kPrepareRules)))
        return nullptr;
    return &kPrepareRules[symbology - 1];
}

bool Is2DSymbology(int symbology)
{
    return symbology == SYM_PDF417 || symbology == SYM_QRCODE || symbology == SYM_DATAMATRIX ||
           symbology == SYM_MAXICODE || symbology == SYM_HANXIN;
}

} // namespace

bool CBarcodeSettings::IsLinear() const { return !Is2DSymbology(m_nSymbology); }

bool CBarcodeSettings::IsTwoDimensional() const
{
    if (Is2DSymbology(m_nSymbology))
        return true;
    if (m_nSymbology != SYM_DATABAR)
        return false;
    return m_nDataBarVariant == DATABAR_STACKED ||
           (m_nDataBarVariant >= 0 && m_nDataBarVariant <= DATABAR_EXPANDED_STACKED && m_nDataBarOption4 == 1);
}

int CBarcodeSettings::GetPrinterSymbology() const
{
    const bool eanUpc = m_nSymbology == SYM_EAN13 || m_nSymbology == SYM_UPCA || m_nSymbology == SYM_EAN8 ||
                        m_nSymbology == SYM_UPCE;
    return eanUpc && m_nAddOn != BCADDON_NONE ? SYM_PRINTER_EANUPC_ADDON : m_nSymbology;
}

int CBarcodeSettings::GetCode128Mode() const
{
    return WrappingAdd(m_bGS1 != 0 ? kClassGs1128 : kClassCode128, m_nCode128Set);
}

int CBarcodeSettings::GetDataBarOptions() const
{
    // A bit-field word: summed unsigned, so that values read from a file wrap into
    // the word instead of overflowing.
    const auto u = [](int v) { return static_cast<unsigned>(v); };
    return static_cast<int>(u(m_nDataBarVariant) + 16U * u(m_nDataBarSegments) + 256U * u(m_nDataBarOption3) +
                            4096U * u(m_nDataBarOption4));
}

bool CBarcodeSettings::HasTextLine() const
{
    return IsLinear() && m_nTextPosition != BCTEXT_NONE && !m_strFaceName.empty();
}

std::string CBarcodeSettings::PrepareData(std::string_view text, bool* replaced) const
{
    bool anyReplaced = false;
    std::string work(text);
    const PrepareRule* rule = FindRule(m_nSymbology);
    if (!work.empty() && rule != nullptr) {
        if (rule->limit != nullptr)
            rule->limit(*this, work);
        if (rule->legal != nullptr)
            rule->legal(*this, work, anyReplaced);
        if (rule->finish != nullptr && !work.empty())
            rule->finish(*this, work);
    }
    if (replaced != nullptr)
        *replaced = anyReplaced;
    return work;
}

bool CBarcodeSettings::HasUnencodableData(std::string_view prepared) const
{
    return m_nSymbology == SYM_CODE128 && !IsAsciiText(prepared);
}

std::string CBarcodeSettings::MakeReadableBase(std::string_view prepared) const
{
    if (prepared.empty())
        return {};
    switch (m_nSymbology) {
    case SYM_CODE39:
        return m_bShowStartStop != 0 ? '*' + std::string(prepared) + '*' : std::string(prepared);
    case SYM_CODE128:
        return m_bGS1 != 0 || m_nCode128Set == BC128_ANNOTATED ? RemoveCode128Escapes(prepared)
                                                               : std::string(prepared);
    case SYM_CODABAR: {
        if (m_bShowStartStop != 0)
            return std::string(prepared);
        const std::string first = FirstChar(prepared);
        if (first.size() >= prepared.size())
            return {};
        const std::string_view rest = prepared.substr(first.size());
        return std::string(rest.substr(0, rest.size() - LastChar(rest).size()));
    }
    default:
        return std::string(prepared);
    }
}

std::string CBarcodeSettings::GetSymbolBytes(std::string_view prepared, bool utf8For2D) const
{
    if (utf8For2D && Is2DSymbology(m_nSymbology))
        return std::string(prepared);
    return ToCodePage(prepared);
}

std::string RemoveCode128Escapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '^' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        if (text[i + 1] == '^')
            out.push_back('^');
        // The escaped character goes whole, whatever its length.
        i += Utf8CharLength(text, i + 1);
    }
    return out;
}

} // namespace glyph
