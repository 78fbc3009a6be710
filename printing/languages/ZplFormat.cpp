#include "printing/languages/ZplFormat.h"

#include "printing/languages/DriverUnits.h"
#include "printing/languages/PrinterBitmap.h"

#include <utility>

namespace glyph {

namespace {

constexpr std::pair<char, std::string_view> kZplCode128Data[] = {{'>', ">0"}};

// The bytes a ZPL format reads as commands inside field data, and the ^FH indicator.
bool NeedsHex(unsigned char c) { return c == '^' || c == '~' || c < 0x20; }

constexpr char kHexIndicator = '_';

void AppendRun(std::string& out, std::size_t n, char c)
{
    for (; n >= 400; n -= 400)
        out += 'z';
    if (n >= 20) {
        out += static_cast<char>(102 + n / 20);
        n %= 20;
    }
    if (n > 0)
        out += static_cast<char>(70 + n);
    out += c;
}

} // namespace

const Code128Syntax kZplCode128 = {
    .start = {">9", ">:", ">;"},
    .fnc1 = ">8",
    .fnc2 = ">3",
    .fnc3 = ">2",
    .codeA = ">7",
    .codeB = ">6",
    .codeC = ">5",
    .shift = ">4",
    .caret = "><",
    .data = kZplCode128Data,
};

void AppendZplFieldData(std::string& out, std::string_view data, const int* serialStep)
{
    // ^SN takes its start value up to the first comma, so a serial's data carries a
    // comma as hex too.
    const auto needsHex = [serialStep](unsigned char c) { return NeedsHex(c) || (serialStep != nullptr && c == ','); };
    bool hex = false;
    for (const char c : data)
        hex = hex || needsHex(static_cast<unsigned char>(c));
    if (hex)
        out += "^FH"; // field hexadecimal indicator '_'
    out += serialStep != nullptr ? "^SN" : "^FD";
    if (!hex) {
        out += data;
    } else {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (const char c : data) {
            const auto b = static_cast<unsigned char>(c);
            if (needsHex(b) || c == kHexIndicator) {
                out += kHexIndicator;
                out += kDigits[b >> 4];
                out += kDigits[b & 0x0F];
            } else {
                out += c;
            }
        }
    }
    if (serialStep != nullptr)
        AppendCommand(out, ",%d,Y", *serialStep); // increment per step; Y keeps leading zeros
    out += "^FS";
}

std::string ZplCompressRow(std::string_view hex)
{
    std::string out;
    std::size_t i = 0;
    while (i < hex.size()) {
        const char c = hex[i];
        std::size_t j = i;
        while (j < hex.size() && hex[j] == c)
            ++j;
        if (j == hex.size() && (c == '0' || c == 'F'))
            out += c == '0' ? ',' : '!';
        else
            AppendRun(out, j - i, c);
        i = j;
    }
    return out;
}

std::string ZplGraphicText(const CMonoBitmap& bitmap, bool compress)
{
    const PackedBitmap packed = PackBlackRows(bitmap);
    if (packed.IsEmpty())
        return {};
    std::string text;
    AppendCommand(text, "%d,%d,", packed.rowBytes * packed.height, packed.rowBytes);
    std::string previous;
    for (int y = 0; y < packed.height; ++y) {
        std::string row = HexText(packed.Row(y));
        if (!compress)
            text += row;
        else if (y > 0 && row == previous)
            text += ':'; // the same as the row above
        else
            text += ZplCompressRow(row);
        previous = std::move(row);
    }
    return text;
}

} // namespace glyph
