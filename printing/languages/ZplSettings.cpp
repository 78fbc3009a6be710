// The ZPL driver's settings: from label-format property 300 for a built-in printer,
// from a maker's record in the job's DEVMODE when there is one, else the printer's
// own set-up.
#include "printing/languages/ZPLPrinter.h"

#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "printing/languages/VendorRecord.h"
#include "services/DevMode.h"

namespace glyph {

namespace {

enum ZplRecord : int { ZPL_LONG_RECORD = 1, ZPL_SHORT_RECORD = 2 };

// The two record layouts of the maker's Windows driver, where each block has one,
// and their extents: a record is read only whole.
constexpr std::size_t kLongRecordSize = 73;
constexpr std::size_t kShortRecordSize = 53;
constexpr VendorLayout kZplLayouts[] = {
    {0x0401, 0x0701, 1288, ZPL_SHORT_RECORD, 1380, kShortRecordSize},
    {0x0401, 0x0702, 1316, ZPL_SHORT_RECORD, 1380, kShortRecordSize},
    {0x0401, std::nullopt, std::nullopt, ZPL_LONG_RECORD, 1380, kLongRecordSize},
    {0x0400, std::nullopt, std::nullopt, ZPL_LONG_RECORD, 1272, kLongRecordSize},
};

// Speeds are stored in 1/25400 inch per second.
int SpeedOf(std::int32_t value) { return MulDiv(value, 1, 25400); }

void ApplyMediaType(DRIVERSETTINGS& s, int value)
{
    if (value == -1) {
        s[ZPLS_WRITE_MEDIA_TYPE] = 1;
    } else if (value == 0 || value == 1) {
        s[ZPLS_WRITE_MEDIA_TYPE] = 0;
        s[ZPLS_MEDIA_TYPE] = value;
    }
}

void ApplyTracking(DRIVERSETTINGS& s, int value)
{
    if (value == -1) {
        s[ZPLS_WRITE_TRACKING] = 1;
    } else if (value == 0 || value == 2 || value == 3) {
        s[ZPLS_WRITE_TRACKING] = 0;
        s[ZPLS_TRACKING] = value == 0 ? 0 : value - 1;
    }
}

void ApplyPrintMode(DRIVERSETTINGS& s, int value)
{
    if (value >= -1 && value <= 3)
        s[ZPLS_PRINT_MODE] = value + 1;
}

void ApplyBackfeed(DRIVERSETTINGS& s, const VendorRecord& r, std::size_t sequence, std::size_t percent)
{
    const auto value = r.Int32(sequence);
    if (!value || *value < 0 || *value > 4)
        return;
    s[ZPLS_BACKFEED] = *value;
    if (const auto p = r.Int32(percent); p && *value == 4)
        s[ZPLS_BACKFEED_PERCENT] = *p;
}

void ApplySpeeds(DRIVERSETTINGS& s, const VendorRecord& r, std::size_t first)
{
    static constexpr int kTargets[] = {ZPLS_PRINT_SPEED, ZPLS_SLEW_SPEED, ZPLS_BACKFEED_SPEED};
    for (std::size_t i = 0; i < 3; ++i)
        if (const auto v = r.Int32(first + 4 * i))
            s[kTargets[i]] = SpeedOf(*v);
}

void ReadLongRecord(DRIVERSETTINGS& s, const VendorRecord& r)
{
    if (const auto v = r.Int32(0))
        ApplyMediaType(s, *v);
    if (const auto v = r.Int32(4))
        ApplyTracking(s, *v);
    ApplySpeeds(s, r, 8);
    ApplyBackfeed(s, r, 24, 28);
    if (const auto v = r.Int32(32)) {
        s[ZPLS_RELATIVE_DARKNESS] = *v;
        s[ZPLS_DARKNESS_IS_RELATIVE] = 1;
    }
    if (const auto v = r.Int32(40))
        ApplyPrintMode(s, *v);
    if (const auto v = r.Int32(48); v && *v >= 0 && *v <= 3)
        s[ZPLS_FEED_AT_POWER_UP] = *v;
    if (const auto v = r.Int32(52); v && *v >= 0 && *v <= 3)
        s[ZPLS_FEED_AT_HEAD_CLOSE] = *v;
    const int count = r.Int32(56).value_or(0);
    if (const auto v = r.Int32(60)) {
        if (*v == 0 || *v == 1) {
            s[ZPLS_CUT_MODE] = *v == 0 ? 0 : 2;
        } else if (*v == 2) {
            s[ZPLS_CUT_MODE] = 3;
            s[ZPLS_CUT_COUNT] = count;
        }
    }
    if (const auto v = r.Int32(64)) {
        if (*v >= 0 && *v <= 2) {
            s[ZPLS_PAUSE_MODE] = *v;
        } else if (*v == 3) {
            s[ZPLS_PAUSE_MODE] = 3;
            s[ZPLS_PAUSE_COUNT] = count;
        }
    }
    if (const auto v = r.Int32(68))
        s[ZPLS_COMPRESS_GRAPHICS] = *v != 0 ? 1 : 0;
    if (const auto flags = r.Byte(72)) {
        s[ZPLS_REPRINT] = (*flags & 0x01) != 0 ? 0 : 1;
        s[ZPLS_NO_PAUSE_OVERRIDE] = (*flags & 0x04) != 0 ? 1 : 0;
        if ((*flags & 0x10) != 0) {
            s[ZPLS_WRITE_TEAR_OFF] = 1;
        } else if (const auto v = r.Int32(20)) {
            s[ZPLS_WRITE_TEAR_OFF] = 0;
            s[ZPLS_TEAR_OFF] = *v;
        }
        if ((*flags & 0x08) != 0) {
            s[ZPLS_WRITE_LABEL_TOP] = 1;
        } else if (const auto v = r.Int32(36)) {
            s[ZPLS_WRITE_LABEL_TOP] = 0;
            s[ZPLS_LABEL_TOP] = *v;
        }
    }
    s[ZPLS_WRITE_MEDIA_FEED] = 0;
}

void ReadShortRecord(DRIVERSETTINGS& s, const VendorRecord& r, int dpi)
{
    if (const auto v = r.Int16(0))
        ApplyMediaType(s, *v);
    if (const auto v = r.Int16(2))
        ApplyTracking(s, *v);
    ApplyBackfeed(s, r, 4, 8);
    ApplySpeeds(s, r, 12);
    const int count = r.Int16(48).value_or(0);
    if (const auto v = r.Int16(40))
        ApplyPrintMode(s, *v);
    if (const auto v = r.Int16(44)) {
        static constexpr int kCut[] = {-1, 0, 3, 1, 2}; // by the record's value 0-4
        if (*v >= 1 && *v <= 4) {
            s[ZPLS_CUT_MODE] = kCut[*v];
            if (*v == 2)
                s[ZPLS_CUT_COUNT] = count;
        }
    }
    if (const auto v = r.Int16(46)) {
        static constexpr int kPause[] = {0, 1, 3, 4, 2};
        if (*v >= 0 && *v <= 4) {
            s[ZPLS_PAUSE_MODE] = kPause[*v];
            if (*v == 2)
                s[ZPLS_PAUSE_COUNT] = count;
        }
    }
    if (const auto flags = r.Byte(52)) {
        s[ZPLS_NO_PAUSE_OVERRIDE] = (*flags & 0x01) != 0 ? 1 : 0;
        s[ZPLS_WRITE_SPEEDS] = (*flags & 0x08) != 0 ? 0 : 1;
        // Label top and tear-off are stored in 1/1000 mm.
        if ((*flags & 0x02) == 0) {
            s[ZPLS_WRITE_LABEL_TOP] = 1;
        } else if (const auto v = r.Int32(24)) {
            s[ZPLS_WRITE_LABEL_TOP] = 0;
            s[ZPLS_LABEL_TOP] = MulDiv(*v, dpi, 25402);
        }
        if ((*flags & 0x04) == 0) {
            s[ZPLS_WRITE_TEAR_OFF] = 1;
        } else if (const auto v = r.Int32(28)) {
            s[ZPLS_WRITE_TEAR_OFF] = 0;
            s[ZPLS_TEAR_OFF] = MulDiv(*v, dpi, 25402);
        }
        const bool darkness = (*flags & 0x10) != 0;
        const bool absolute = (*flags & 0x20) != 0;
        if (!darkness) {
            s[ZPLS_WRITE_DARKNESS] = 1;
        } else if (absolute) {
            if (const auto v = r.Int32(36)) {
                s[ZPLS_WRITE_DARKNESS] = 0;
                s[ZPLS_DARKNESS_IS_RELATIVE] = 0;
                s[ZPLS_ABSOLUTE_DARKNESS] = *v;
            }
        } else if (const auto v = r.Int32(32)) {
            s[ZPLS_WRITE_DARKNESS] = 0;
            s[ZPLS_DARKNESS_IS_RELATIVE] = 1;
            s[ZPLS_RELATIVE_DARKNESS] = *v;
        }
    }
    s[ZPLS_COMPRESS_GRAPHICS] = 1;
    s[ZPLS_WRITE_MEDIA_FEED] = 1;
    s[ZPLS_REPRINT] = 2;
}

} // namespace

void CZPLPrinter::SetPrinterOwnSettings(DRIVERSETTINGS& s)
{
    s.Reset();
    for (const int write : {ZPLS_WRITE_SPEEDS, ZPLS_WRITE_DARKNESS, ZPLS_WRITE_MEDIA_TYPE, ZPLS_WRITE_TRACKING,
                            ZPLS_WRITE_LABEL_TOP, ZPLS_WRITE_TEAR_OFF, ZPLS_WRITE_MEDIA_FEED})
        s[write] = 1;
    s[ZPLS_PRINT_MODE] = 0;   // no ^MM
    s[ZPLS_BACKFEED] = -1;    // no ~JS
    s[ZPLS_PAUSE_MODE] = 0;   // no pause
    s[ZPLS_COMPRESS_GRAPHICS] = 1;
    s[ZPLS_REPRINT] = 2;      // no ^JZ
}

bool CZPLPrinter::ReadVendorSettings(DRIVERSETTINGS& s, const CDevMode* devMode, int dpi)
{
    const std::optional<VendorRecord> record = FindVendorRecord(devMode, kZplLayouts);
    if (!record)
        return false;
    if (record->Record() == ZPL_SHORT_RECORD)
        ReadShortRecord(s, *record, dpi);
    else
        ReadLongRecord(s, *record);
    return true;
}

bool CZPLPrinter::LoadSettings(bool builtInPrinter)
{
    if (CPrnProcessor::LoadSettings(builtInPrinter))
        return true; // a built-in printer keeps its settings of property 300
    if (!ReadVendorSettings(*m_pSettings, m_pJobDevMode, m_pLabelFormat->m_nDpiX))
        SetPrinterOwnSettings(*m_pSettings);
    return true;
}

} // namespace glyph
