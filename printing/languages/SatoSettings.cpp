// The SATO drivers' printer settings and job headers: the SATO system driver's
// settings block, FASA's settings (its own system driver's DEVMODE, or a built-in
// printer's label-format settings), and the header frames written from them.
#include "printing/languages/SATOPrinter.h"

#include "document/DevMode.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/PrinterModels.h"
#include "printing/languages/DriverUnits.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace glyph {

namespace {

#define SATO_ESC "\x1b"
#define SATO_STX "\x02"
#define SATO_ETX "\x03"

// The SATO settings block: where it starts by dmSpecVersion, its size, and the
// positions of the 32-bit values read from it.
struct BlockStart {
    std::uint16_t spec;
    std::size_t offset;
};
constexpr BlockStart kBlockStarts[] = {{0x0400, 1284}, {0x0401, 1392}};
constexpr std::size_t kBlockSize = 36;
constexpr std::size_t kBlockDarkness = 0;
constexpr std::size_t kBlockCut = 2;
constexpr std::size_t kBlockSpeed = 3;
constexpr std::size_t kBlockGraphics = 8;
constexpr int kSpeedUnit = 25400; // 1/25400 inch per second

// Print-head widths in dots by SATO model number; every other printer 832.
struct HeadRow {
    int firstModel;
    int lastModel;
    int dots;
};
constexpr HeadRow kSatoHeads[] = {{3, 4, 1248}, {5, 6, 1216}, {7, 8, 1984}};
constexpr int kDefaultHead = 832;
// Models whose speed command takes inches per second as they are; the others count
// from 0.
constexpr int kDirectSpeedModels[2] = {5, 8};

// FASA settings at byte offsets of its system driver's DEVMODE.
constexpr std::size_t kFasaExtent = 968;
struct FasaValue {
    std::size_t offset;
    int position;
};
constexpr FasaValue kFasaValues[] = {
    {852, FASA_DARKNESS}, {856, FASA_SPEED}, {868, FASA_OFFSET}, {872, FASA_CD_FIRST}, {956, FASA_CD_SECOND},
};
constexpr std::size_t kFasaSensor = 860;    // 0 -> 0, 1 -> 2, 2 -> 1
constexpr std::size_t kFasaCutter = 892;    // above 0: ESC "E1" with the offset
constexpr std::size_t kFasaMethod = 964;    // 0 or 1
constexpr int kFasaSensorCodes[] = {0, 2, 1};
// Fixed values of a built-in FASA printer.
constexpr int kFasaCdFirst = 200;
constexpr int kFasaCdSecond = 3300;
constexpr int kCutOn = 0;
constexpr int kCutOff = 3;

std::string Frame(const std::string& commands) { return SATO_STX SATO_ESC "A" + commands + SATO_ESC "Z" SATO_ETX; }

} // namespace

std::optional<CSATOPrinter::BlockSettings> CSATOPrinter::ReadBlockSettings(const CDevMode* devMode)
{
    if (devMode == nullptr)
        return std::nullopt;
    for (const BlockStart& start : kBlockStarts) {
        if (devMode->SpecVersion() != start.spec)
            continue;
        if (!devMode->Covers(start.offset, kBlockSize))
            return std::nullopt;
        const auto value = [&](std::size_t index) { return *devMode->Read<std::int32_t>(start.offset + 4 * index); };
        BlockSettings s;
        s.darkness = value(kBlockDarkness);
        s.cutEveryBatch = value(kBlockCut);
        s.speed = value(kBlockSpeed);
        s.graphicEncoding = value(kBlockGraphics);
        return s;
    }
    return std::nullopt;
}

int CSATOPrinter::HeadWidth(int makerGroup, int model)
{
    if (makerGroup == MODELGROUP_SATO)
        for (const HeadRow& row : kSatoHeads)
            if (model >= row.firstModel && model <= row.lastModel)
                return row.dots;
    return kDefaultHead;
}

int CSATOPrinter::SpeedValue(int speed, int makerGroup, int model)
{
    const bool direct = makerGroup == MODELGROUP_SATO && model >= kDirectSpeedModels[0] && model <= kDirectSpeedModels[1];
    return MulDiv(speed, 1, kSpeedUnit) - (direct ? 0 : 1);
}

std::string CSATOPrinter::BaseReference(int headWidth)
{
    const CLabelFormat& f = *m_pLabelFormat;
    const long long columns = std::max(f.m_nColumns, 1);
    const long long width = columns * f.m_sizeLabel.cx + (columns - 1) * f.m_nColumnGap;
    m_nTotalWidth =
        m_pDoc->MmToDevicePoint(CPoint{static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), 0}, nullptr).x;
    const CPoint offset = m_pDoc->MmToDevicePoint(f.m_ptOffset, nullptr);
    std::string out;
    AppendCommand(out, SATO_ESC "A3H%04dV%04d", std::abs(headWidth - offset.x - m_nTotalWidth), std::abs(offset.y));
    return out;
}

std::string CSATOPrinter::Header(const std::optional<BlockSettings>& block)
{
    // Without the system driver's settings the printer keeps its own speed and
    // darkness; the frames stay.
    std::string speed;
    std::string darkness;
    if (block && block->speed != 0)
        AppendCommand(speed, SATO_ESC "CS%d", SpeedValue(block->speed, m_nMakerGroup, m_nPrinterModel));
    if (block)
        AppendCommand(darkness, SATO_ESC "#E%d", block->darkness);
    return Frame(SATO_ESC "AR") + Frame(speed) + Frame(darkness) +
           Frame(BaseReference(HeadWidth(m_nMakerGroup, m_nPrinterModel)));
}

bool CSATOPrinter::WriteJobHeader(CPrinter& printer)
{
    m_block = ReadBlockSettings(m_pJobDevMode);
    printer.WriteString(Header(m_block));
    return true;
}

// ---- FASA

bool CFASAPrinter::ReadFasaSettings(DRIVERSETTINGS& s, const CDevMode* devMode)
{
    if (devMode == nullptr || devMode->TotalSize() < kFasaExtent)
        return false;
    const auto value = [&](std::size_t offset) { return *devMode->Read<std::int32_t>(offset); };
    for (const FasaValue& v : kFasaValues)
        s[v.position] = value(v.offset);
    if (const int sensor = value(kFasaSensor); sensor >= 0 && sensor < static_cast<int>(std::size(kFasaSensorCodes)))
        s[FASA_SENSOR] = kFasaSensorCodes[sensor];
    s[FASA_CUT_OFF] = value(kFasaCutter) > 0 ? kCutOn : kCutOff;
    if (const int method = value(kFasaMethod); method == 0 || method == 1)
        s[FASA_PRINT_METHOD] = method;
    return true;
}

bool CFASAPrinter::LoadSettings(bool builtInPrinter)
{
    if (CPrnProcessor::LoadSettings(builtInPrinter)) {
        m_bHasSettings = true; // a built-in printer keeps its settings of property 300
        return true;
    }
    m_bHasSettings = ReadFasaSettings(*m_pSettings, m_pJobDevMode);
    return true;
}

bool CFASAPrinter::AdjustSettings(bool builtInPrinter)
{
    CSATOPrinter::AdjustSettings(builtInPrinter);
    DRIVERSETTINGS& s = *m_pSettings;
    s[FASA_CD_FIRST] = kFasaCdFirst;
    s[FASA_CD_SECOND] = kFasaCdSecond;
    s[FASA_CUT_OFF] = s[FASA_AFTER_PRINT] == 1 ? kCutOn : kCutOff;
    return true;
}

std::string CFASAPrinter::Header(const DRIVERSETTINGS* settings)
{
    std::string out = SATO_STX SATO_ESC "A" SATO_ESC "AR";
    if (settings != nullptr) {
        const DRIVERSETTINGS& s = *settings;
        AppendCommand(out, SATO_ESC "CP%d", s[FASA_PRINT_METHOD] != 0 ? 1 : 0);
        if (s[FASA_SENSOR] >= 0 && s[FASA_SENSOR] <= 2)
            AppendCommand(out, SATO_ESC "CI%d", s[FASA_SENSOR]);
        AppendCommand(out, SATO_ESC "CS%d" SATO_ESC "#E%d" SATO_ESC "CD%d,%d", s[FASA_SPEED], s[FASA_DARKNESS],
                      s[FASA_CD_FIRST], s[FASA_CD_SECOND]);
        AppendCommand(out, SATO_ESC "E%c", s[FASA_CUT_OFF] == kCutOn ? '1' : '0');
        if (s[FASA_CUT_OFF] == kCutOn)
            AppendCommand(out, SATO_ESC "CB%c%d", s[FASA_OFFSET] < 0 ? '-' : '+', std::abs(s[FASA_OFFSET] / 10));
    }
    out += BaseReference(kDefaultHead);
    const CPoint size = m_pDoc->MmToDevicePoint(CPoint{m_pLabelFormat->m_sizeLabel.cx, m_pLabelFormat->m_sizeLabel.cy},
                                                nullptr);
    AppendCommand(out, SATO_ESC "A1%04d%04d", size.x, size.y);
    return out;
}

bool CFASAPrinter::WriteJobHeader(CPrinter& printer)
{
    printer.WriteString(Header(m_bHasSettings ? m_pSettings : nullptr));
    return true;
}

} // namespace glyph
