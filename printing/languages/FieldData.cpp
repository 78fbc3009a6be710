#include "printing/languages/FieldData.h"

#include "objects/DrawBarcode.h"
#include "platform/CodePage.h"
#include "services/AppOptions.h"

namespace glyph {

std::string NativeSymbolData(CDrawBarcode& barcode, const CLabelNo* label)
{
    return barcode.GetSymbolBytes(barcode.GetPrintText(label), AppOptions().m_n2DBarcodeCode != 0);
}

std::string PrinterTextBytes(std::string_view utf8) { return ToCodePage(utf8); }

namespace {

std::string Escaped(std::string_view data, const FieldGuard& guard)
{
    std::string out;
    out.reserve(data.size());
    for (const char c : data) {
        if (guard.escape != 0 && (c == guard.quote || c == guard.escape))
            out += guard.escape;
        out += guard.terminators.find(c) == std::string_view::npos ? c : ' ';
    }
    return out;
}

} // namespace

std::string GuardedText(std::string_view data, const FieldGuard& guard) { return Escaped(data, guard); }

std::optional<std::string> GuardedSymbolData(std::string_view data, const FieldGuard& guard)
{
    if (data.find_first_of(guard.terminators) != std::string_view::npos)
        return std::nullopt;
    return Escaped(data, guard);
}

} // namespace glyph
