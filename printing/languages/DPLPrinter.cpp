// The DPL driver (printer languages 2, 4 and 16). The job header, the label-format
// header and the end of the job follow the settings record of the maker's system
// driver when the job's DEVMODE holds one; without it every command that record
// would choose is left out and the printer keeps its own set-up. A spooler job is
// restarted every eighth label format of a run.
#include "printing/languages/DPLPrinter.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "platform/Geometry.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/DplCommandRanges.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/VendorRecord.h"
#include "services/DevMode.h"

#include <algorithm>

namespace glyph {

namespace {

// Where the maker's record lies in the DEVMODE, by its dmSpecVersion.
constexpr std::size_t kDplRecordSize = 40;
constexpr VendorLayout kDplLayouts[] = {
    {0x0400, std::nullopt, std::nullopt, 0, 1272, kDplRecordSize},
    {0x0401, std::nullopt, std::nullopt, 0, 1388, kDplRecordSize},
};

// "^nn" labels per counted value, "Qnnnn" the quantity, "E" the end of the format.
constexpr CDPLBasePrinter::FormatEnd kDplFormatEnd = {"^%02d\r\n", "Q%04d\rE\r"};

// Start-of-print offsets ("O") and present distances ("f") of languages 4 and 16
// count from a base of their own.
int PresentBase(int language) { return language == PL_DPL16 ? 212 : 110; }

// Lengths of the record (micrometres) as hundredths of an inch.
int RecordHundredths(std::int32_t value) { return MulDiv(value, 100, 25402); }

// Every number the driver sends within the range the printer takes (DplCommandRanges.h).
int In(DplCommand command, long long value) { return DplCommandRange(command, 0).Clamp(value); }

bool IsSpeedLetter(char c) { return DplCommandRange(DplCommand::SpeedLetter, 0).Holds(c); }

void Write(CPrinter& printer, const std::string& text) { printer.WriteString(text); }

// The present distance of a media mode: "Kf" for language 2, "f" from the base else.
void AppendPresent(std::string& out, int language, int distance)
{
    if (language == PL_DPL)
        AppendCommand(out, "\x02Kf%04d", In(DplCommand::PresentDistance, distance));
    else
        AppendCommand(out, "\x02" "f%03d", In(DplCommand::FormStop, static_cast<long long>(distance) + PresentBase(language)));
}

} // namespace

std::optional<DplVendorRecord> CDPLPrinter::ReadVendorRecord(const CDevMode* devMode)
{
    const std::optional<VendorRecord> r = FindVendorRecord(devMode, kDplLayouts);
    if (!r)
        return std::nullopt; // no record, or the block ends inside it
    DplVendorRecord record;
    record.printSpeed = static_cast<char>(*r->Byte(0));
    record.feedSpeed = static_cast<char>(*r->Byte(1));
    record.reverseSpeed = static_cast<char>(*r->Byte(2));
    record.slewSpeed = static_cast<char>(*r->Byte(3));
    record.startAdjust = RecordHundredths(*r->Int32(12));
    record.present1 = RecordHundredths(*r->Int32(16));
    record.present2 = RecordHundredths(*r->Int32(20));
    record.cutCount = *r->Int32(24);
    record.heat = *r->Int32(28);
    record.flags = static_cast<std::uint32_t>(*r->Int32(32));
    record.present4 = RecordHundredths(*r->Int32(36));
    return record;
}

bool CDPLPrinter::WriteJobHeader(CPrinter& printer)
{
    const int language = Language();
    const bool model4or16 = language == PL_DPL4 || language == PL_DPL16;
    std::string out = "\x02ySW1\x02n"; // single-byte symbol set, inches
    if (const std::optional<DplVendorRecord> r = Record()) {
        if (model4or16)
            AppendCommand(out, "\x02O%04d", // start of print
                          In(DplCommand::StartOfPrint, static_cast<long long>(r->startAdjust) + PresentBase(language)));
        switch (r->MediaMode()) {
        case 0:
        case 3:
            out += "\x02V0"; // no cutter
            break;
        case 1:
        case 2:
            out += r->MediaMode() == 2 && r->CutPolicy() != 2 ? "\x02V1" : "\x02V0"; // cutter on each label
            if (r->AddsJ())
                out += "\x02J";
            AppendPresent(out, language, r->MediaMode() == 1 ? r->present1 : r->present2);
            break;
        case 4:
            out += "\x02V0\x02J";
            AppendPresent(out, language, r->present4);
            break;
        default:
            break;
        }
        switch (r->Sensing()) {
        case 1: out += "\x02" "c0000\x02" "e"; break; // gap
        case 2: out += "\x02" "c0000\x02r"; break;    // reflective
        case 3: {                                     // continuous: the label pitch
            CPoint pitch{0, m_pLabelFormat->m_sizeLabel.cy + m_pLabelFormat->m_nRowGap};
            ToDeviceUnits(pitch);
            AppendCommand(out, "\x02" "c%04d", In(DplCommand::ContinuousLength, pitch.y));
            break;
        }
        default: break;
        }
        if (IsSpeedLetter(r->feedSpeed))
            AppendCommand(out, "\x02S%c", r->feedSpeed);
        if (model4or16)
            out += r->SelectsD() ? "\x02" "d" : "\x02s";
    }
    if (model4or16)
        out += "\x01" "D\x02qA"; // no command wait, the module A for graphics
    Write(printer, out);
    return true;
}

void CDPLPrinter::BeginLabelFormat(CPrinter& printer, int /*columns*/)
{
    // A spooler document holds at most eight formats (seven in the first).
    if (++m_runCounters[2] % 8 == 0)
        printer.RestartDocument();
    const CLabelFormat& f = *m_pLabelFormat;
    const std::optional<DplVendorRecord> r = Record();
    CPoint offset{f.m_ptOffset.x + f.m_rectMargins.left, f.m_ptOffset.y};
    ToDeviceUnits(offset);
    long long row = offset.y;
    if (r && Language() == PL_DPL)
        row += r->startAdjust;
    std::string out = "\x02L\r\n";
    if (offset.x > 0)
        AppendCommand(out, "C%04d\n", In(DplCommand::ColumnOffset, offset.x)); // column offset
    if (row > 0)
        AppendCommand(out, "R%04d\n", In(DplCommand::RowOffset, row)); // row offset
    out += "D11\n";                             // dot size 1 x 1
    if (r) {
        if (IsSpeedLetter(r->printSpeed))
            AppendCommand(out, "P%c\n", r->printSpeed);
        if (IsSpeedLetter(r->reverseSpeed))
            AppendCommand(out, "p%c\n", r->reverseSpeed);
        if (IsSpeedLetter(r->slewSpeed))
            AppendCommand(out, "S%c\n", r->slewSpeed);
    }
    out += "A2\r\n"; // transparent fields
    if (r && r->HeatGiven())
        AppendCommand(out, "H%02d\n", In(DplCommand::Heat, r->heat));
    if (r && r->MediaMode() == 2 && r->CutPolicy() != 2) {
        const int columns = std::max(1, f.m_nColumns);
        const int perCut = r->cutCount < columns ? 1 : r->cutCount / columns;
        AppendCommand(out, ":%04d\n", In(DplCommand::CutCount, perCut)); // cut every n label rows
    }
    Write(printer, out);
}

const CDPLBasePrinter::FormatEnd& CDPLPrinter::GetFormatEnd() const { return kDplFormatEnd; }

bool CDPLPrinter::DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap)
{
    if (Language() != PL_DPL)
        return CDPLBasePrinter::DownloadGraphic(printer, name, bitmap);
    // Language 2 keeps graphics in module C: delete, pack, store the PCX image.
    if (const std::vector<std::uint8_t> image = GetBitmapData(bitmap, BITMAPDATA_PCX); !image.empty())
        WriteImage(printer, "\x02xCG%s\r\x02zC\x02ICP%s\r", name, image, "\r");
    return true;
}

bool CDPLPrinter::EndJob(CPrinter& printer)
{
    std::string out;
    if (const std::optional<DplVendorRecord> r = Record(); r && r->CutsOnceAtEnd())
        out += "\x02V1\x02o\n"; // the one cut after the last label
    if (Language() == PL_DPL)
        out += "\x02qC\x02zC"; // clear and pack the graphics module
    Write(printer, out);
    return true;
}

void RegisterDplPrinters()
{
    for (const PRINTLANGUAGE language : {PL_DPL, PL_DPL4, PL_DPL16}) {
        RegisterPrinterDriver(language, [](CGMDoc& doc) { return std::make_unique<CDPLPrinter>(doc); });
        RegisterSettingsForm(language, DplSettingsForm());
    }
    RegisterPrinterDriver(PL_BPLA, [](CGMDoc& doc) { return std::make_unique<CBPLAPrinter>(doc); });
    RegisterPrinterDriver(PL_PPLA, [](CGMDoc& doc) { return std::make_unique<CPPLAPrinter>(doc); });
}

} // namespace glyph
