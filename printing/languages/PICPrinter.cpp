#include "printing/languages/PICPrinter.h"

#include "document/Document.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/VendorRecord.h"

#include <algorithm>
#include <cstdint>

namespace glyph {

namespace {

constexpr char ESC = '\x1b';
constexpr char kFormFeed = '\x0c';
constexpr int kFarsunDpi = 203;         // the resolution whose rows count in decimals
constexpr int kLongRow = 98;            // longest row sent with ESC "G" at 203 dpi
constexpr int kCentredRowBytes = 104;   // what ESC "L" rows are centred in
constexpr int kMarginBase = 54;

// The maker's settings record: the whole DEVMODE block, from its start. Its values
// are read one by one, each only when the block holds it.
constexpr VendorLayout kFarsunLayout[] = {{1025, 1280, 1148, 0, 0, 0}};
// Offsets of the record's values.
constexpr std::size_t kOffQMode = 160;       // 32-bit
constexpr std::size_t kOffHValue = 1300;     // byte
constexpr std::size_t kOffTMode = 1301;      // byte
constexpr std::size_t kOffVendorByte = 1303; // byte
constexpr std::size_t kOffModeChoice = 1304; // 16-bit
constexpr std::size_t kOffRfValue = 1306;    // 16-bit

constexpr char kHexDigits[] = "0123456789ABCDEF";

} // namespace

bool CPICPrinter::LoadSettings(bool builtInPrinter)
{
    if (CPrnProcessor::LoadSettings(builtInPrinter))
        return true;
    const auto record = FindVendorRecord(m_pJobDevMode, kFarsunLayout);
    if (!record)
        return true; // the zeroed settings
    m_bVendorSettings = true;
    DRIVERSETTINGS& s = *m_pSettings;
    if (const auto v = record->Byte(kOffVendorByte))
        s[PICS_VENDOR_BYTE] = *v;
    if (const auto v = record->Byte(kOffHValue))
        s[PICS_H_VALUE] = *v;
    if (const auto v = record->Byte(kOffTMode); v && *v <= 1)
        s[PICS_T_MODE] = *v;
    if (const auto v = record->Int32(kOffQMode); v && *v >= 0 && *v <= 2)
        s[PICS_Q_MODE] = *v;
    if (const auto v = record->Int16(kOffModeChoice); v && *v >= 0 && *v <= 2) {
        s[PICS_MODE_A] = *v == 0 ? 1 : 0;
        s[PICS_MODE_B] = *v == 1 ? 1 : 0;
        s[PICS_MODE_C] = *v == 2 ? 1 : 0;
        if (*v != 0) {
            if (const auto rf = record->Int16(kOffRfValue))
                s[PICS_RF_VALUE] = *rf;
        }
    }
    return true;
}

bool CPICPrinter::WriteJobHeader(CPrinter& /*printer*/)
{
    AllocatePage(kMaxPagePixels, kMaxPagePixels);
    const auto halfWidth = static_cast<int>(GetPageWidthMm() / 2);
    m_nMargin = kMarginBase - MulDiv(halfWidth, 1, 100);
    return true;
}

void CPICPrinter::AppendPageHeader(std::string& out) const
{
    const DRIVERSETTINGS& s = *m_pSettings;
    const CLabelFormat& f = *m_pLabelFormat;
    if (s[PICS_RF_SWITCH] == 1)
        AppendCommand(out, "%cR%02d", ESC, s[PICS_RF_VALUE]);
    AppendCommand(out, f.m_nDpiX == kFarsunDpi ? "%cM%02d" : "%cM%d", ESC, m_nMargin);
    if (s[PICS_T_MODE] == 0)
        AppendCommand(out, "%cT0", ESC);
    else if (s[PICS_T_MODE] == 1)
        AppendCommand(out, "%cT1", ESC);
    if (s[PICS_Q_MODE] == 1)
        AppendCommand(out, "%cq%03d", ESC, MulDiv(f.m_sizeLabel.cy + f.m_nRowGap, 1, 100));
    else if (s[PICS_Q_MODE] == 2)
        AppendCommand(out, "%cq%03d,000%c", ESC, MulDiv(f.m_sizeLabel.cy, 1, 100), '-');
    AppendCommand(out, "%cH%02d", ESC, s[PICS_H_VALUE]);
}

void CPICPrinter::AppendRasterRows(std::string& out) const
{
    const int rowBytes = (m_page.Width() + 7) / 8;
    // The bits of the last byte that lie beyond the width are never ink.
    const auto lastMask = static_cast<std::uint8_t>(0xFFu << ((8 - m_page.Width() % 8) % 8));
    const bool decimal = m_pLabelFormat->m_nDpiX == kFarsunDpi;
    std::string row;
    for (int y = 0; y < m_page.Height(); ++y) {
        const std::uint8_t* bits = m_page.Row(y);
        // Inverted, so that 1 is black.
        row.resize(static_cast<std::size_t>(rowBytes));
        for (int i = 0; i < rowBytes; ++i)
            row[static_cast<std::size_t>(i)] = static_cast<char>(~bits[i]);
        row.back() = static_cast<char>(static_cast<std::uint8_t>(row.back()) & lastMask);
        int n = rowBytes;
        while (n > 0 && row[static_cast<std::size_t>(n - 1)] == 0)
            --n;
        out += ESC;
        if (n == 0) {
            out += "G00";
            continue;
        }
        if (decimal && n > kLongRow) {
            const int pad = std::max(0, kCentredRowBytes - n);
            out += 'L';
            out.append(static_cast<std::size_t>(pad / 2), '\0');
            out.append(row, 0, static_cast<std::size_t>(n));
            out.append(static_cast<std::size_t>(pad - pad / 2), '\0');
            continue;
        }
        if (decimal) {
            AppendCommand(out, "G%02d", n);
        } else {
            out += 'G';
            std::string hex;
            for (unsigned v = static_cast<unsigned>(n); v != 0; v >>= 4)
                hex.insert(hex.begin(), kHexDigits[v & 0xF]);
            if (hex.size() < 2)
                hex.insert(0, 2 - hex.size(), '0');
            out += hex;
        }
        out.append(row, 0, static_cast<std::size_t>(n));
    }
}

bool CPICPrinter::PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                              int batchKind)
{
    const DRIVERSETTINGS& s = *m_pSettings;
    const std::int64_t pages = std::int64_t{sets} * copies;
    std::string out;
    for (std::int64_t page = 0; page < pages && !printer.HasFailed(); ++page) {
        out.clear();
        AppendPageHeader(out);
        m_page.Clear();
        EmitColumns(printer, first, 0, columns, batchKind, copies);
        AppendRasterRows(out);
        out += kFormFeed;
        if (s[PICS_RF_SWITCH] == 1)
            AppendCommand(out, "%c%c%02d", ESC, 'f', s[PICS_RF_VALUE]);
        printer.WriteString(out);
    }
    return true;
}

bool CPICPrinter::EndJob(CPrinter& printer)
{
    if (m_pSettings->operator[](PICS_RF_SWITCH) == 0)
        printer.WriteString(std::string_view(&ESC, 1));
    FreePage();
    return true;
}

void RegisterPicPrinter()
{
    RegisterPrinterDriver(PL_RASTER, [](CGMDoc& doc) { return std::make_unique<CPICPrinter>(doc); });
}

} // namespace glyph
