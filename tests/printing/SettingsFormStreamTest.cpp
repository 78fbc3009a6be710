// The settings forms of DPL, EPL2, PPLB, PPL and both TSPL forms, judged by the
// drivers themselves: every choice of every field (and the ends of every number
// range) is written into a document's block as the settings page writes it, the
// language's own driver prints the document with that block, and the stream must
// carry the command the language writes for that value.
#include "DriverTestDocument.h"
#include "FormatBlockDriver.h"
#include "document/LabelFormat.h"
#include "printing/Printer.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/DPLPrinter.h"
#include "printing/languages/EPLPrinter.h"
#include "printing/languages/PPLPrinter.h"
#include "printing/languages/SettingsForm.h"
#include "printing/languages/TSPLPrinter.h"
#include "services/DevMode.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace glyph {
namespace {

using test::WithFormatBlock;

// Builds the document's driver as the given driver class wrapped in WithFormatBlock, restores the
// real registrations, then runs the wrapper and returns its stream. The factory must be registered
// before CreatePrinterDriver asks for it. Reinstalling right after means only this document gets
// the wrapper. The reference dynamic_cast throws std::bad_cast if the document's driver is not the
// wrapper.
template <class Driver>
std::string RunWith(test::DriverDocument& job, PRINTLANGUAGE language)
{
    // The capture-less factory replaces whatever was registered for the language; the document
    // passes itself in as the driver's document.
    RegisterPrinterDriver(language, [](CGMDoc& doc) { return std::make_unique<WithFormatBlock<Driver>>(doc); });
    // The document builds its driver now, through the factory just registered, so this call must
    // sit between the two registrations.
    job.doc.CreatePrinterDriver();
    InstallPrinterDrivers(); // the real drivers again for every later document
    return dynamic_cast<WithFormatBlock<Driver>&>(job.Driver()).Run();
}

// Prints a 50 x 30 mm label (3 mm gap, 203 dpi) with one box whose bottom edge lies
// 15 mm down, with the block given or none.
std::string PrintWithBlock(PRINTLANGUAGE language, const CDevMode* block)
{
    // A job at 203 dpi, the resolution the rows' dot counts are worked out for; for example, 3 mm
    // of gap comes to 24 dots in the EPL2 and PPLB rows' Q commands.
    test::DriverDocument job(language, 203);
    // The rectangle's bottom of 1500 is the 15 mm edge named above, so the document's units here
    // are hundredths of a millimetre.
    job.AddBox(CRect(200, 200, 3000, 1500), 30);
    // A null block stands for a label format with no block at all; the second test compares the
    // two cases.
    job.doc.GetLabelFormat().SetDevMode(block);
    // The three DPL variants share one driver class and differ only in the language id passed on,
    // so each one reaches its own registration.
    switch (language) {
    case PL_DPL:
    case PL_DPL4:
    case PL_DPL16: return RunWith<CDPLPrinter>(job, language);
    case PL_EPL: return RunWith<CEPLPrinter>(job, language);
    case PL_PPLB: return RunWith<CPPLBPrinter>(job, language);
    case PL_PPL: return RunWith<CPPLPrinter>(job, language);
    case PL_TSPL: return RunWith<CTPSLPrinter>(job, language);
    case PL_TSC: return RunWith<CTSCPrinter>(job, language);
    // An unknown language yields an empty stream, so the caller's search for its expected command
    // fails as well as this check.
    default: ADD_FAILURE() << "no driver for language " << language; return {};
    }
}

// Caption ids of the fields, as the pages show them.
enum Caption : int {
    // These numbers must equal the captionId of the form fields; FieldIndex matches on them and
    // the coverage loop looks them up in each form.
    kMediaSensor = 19257,
    kCutting = 19258,
    kLabelsPerCut = 19259,
    kPrintSpeed = 19261,
    kFeedSpeed = 19262,
    kBackupSpeed = 19263,
    kSlewSpeed = 19264,
    kStartOfPrint = 19265,
    kPresentPeel = 19266,
    kPresentCutter = 19267,
    kPresentPause = 19268,
    kHeat = 19270,
    kHeatSetting = 19271,
    kMediaHandling = 19272,
    kPause = 19274,
    kBuffer = 19276,
    kSpeedS = 19304,
    kDensityD = 19305,
    kCutPosition = 19306,
    kGapOffsetDots = 19307,
    kMarkOffsetDots = 19308,
    kOptionS = 19309,
    kPrintMethod = 19310,
    kPrintMode = 19311,
    kTopOfFormBackup = 19312,
    kCutterC = 19314,
    kOptionN = 19315,
    kSpeedInches = 19317,
    kDarknessH = 19318,
    kDarknessValue = 19319,
    kDensity = 19323,
    kRibbon = 19324,
    kAction = 19325,
    kPrintOffset = 19327,
    kGapOffset = 19328,
    kMarkHeight = 19329,
    kMarkOffset = 19330,
    kGapOrMarkOffset = 19332,
    kReferenceX = 19333,
    kReferenceY = 19334,
    kLabelsPerCutOrEnd = 19335,
};

// Returns the position of the first field whose captionId matches, by a linear search over the
// form.
std::size_t FieldIndex(const SettingsForm& form, int caption)
{
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (form.fields[i].captionId == caption)
            return i;
    // A missing caption is recorded as a failure and index 0 is returned, so the caller goes on
    // and writes into the form's first field rather than stopping.
    ADD_FAILURE() << "the form has no field " << caption;
    return 0;
}

// A value as the page shows it: a choice's stored value, or a number as shown.
struct Setting {
    int caption;
    // For a field with choices, this is the choice's stored value; for example, a DPL speed letter
    // goes in as its character code, 'A' being 65. For a number field, it is the number as the
    // page shows it.
    int value;
};

// The stored values of a new record with the settings made; the first is the field
// under test.
SettingsValues ValuesWith(const SettingsForm& form, const std::vector<Setting>& settings)
{
    // Starts from a new record's values, so every field not named in the row keeps its default.
    SettingsValues values = InitialSettings(form);
    // Settings are applied in order, so a caption named twice keeps its last value; the later
    // entries usually turn on the switch the first one needs.
    for (const Setting& s : settings) {
        const SettingsField& field = form.fields[FieldIndex(form, s.caption)];
        // Choice values are stored as given; numbers go through StoredOfShown, the page's
        // shown-to-stored conversion, so rows can be written in the units the page displays.
        values[FieldIndex(form, s.caption)] = field.choices.empty() ? StoredOfShown(field, s.value) : s.value;
    }
    return values;
}

// The block of the queue the document prints to, before any record.
CDevMode QueueBlock()
{
    // Carries only a device name and an orientation, with the orientation flag set, and no
    // settings record; WriteSettingsForm adds the record on top of it.
    CDevMode block;
    block.SetDeviceName("label");
    block.SetFields(CDevMode::DM_ORIENTATION);
    block.SetShort(CDevMode::offOrientation, 1);
    return block;
}

struct Row {
    PRINTLANGUAGE language;
    std::vector<Setting> settings;
    std::string expected;   // the command the language writes for the value
    // Left empty, this skips the absence check in the test.
    std::string absent = {}; // a command that must not be written
};

// Prefixes the 0x02 (STX) byte, which opens each DPL control command in the expected strings
// below.
std::string Stx(const std::string& text) { return "\x02" + text; }

std::vector<Row> Rows()
{
    // Each expected string is searched for anywhere in the stream, so most include a neighbouring
    // command or line end to pin down the position. For example, the DPL sensor row 3 expects
    // c0130: 30 mm of label plus 3 mm of gap is 33 mm, which is 1.30 inches, written as 0130.
    std::vector<Row> rows = {
        // ---- DPL: all speeds at the printer's setting send no speed letter
        {PL_DPL, {{kPrintSpeed, 0}}, "D11\nA2\r\n", Stx("S")},
        {PL_DPL, {{kFeedSpeed, 0}}, Stx("n") + Stx("V0") + Stx("L"), Stx("S")},
        {PL_DPL, {{kBackupSpeed, 0}}, "D11\nA2\r\n"},
        {PL_DPL, {{kSlewSpeed, 0}}, "D11\nA2\r\n"},
        {PL_DPL, {{kHeatSetting, 0}}, "A2\r\n", "A2\r\nH"},
        {PL_DPL, {{kHeatSetting, 1}}, "A2\r\nH10\n"},
        {PL_DPL, {{kHeat, 0}, {kHeatSetting, 1}}, "A2\r\nH00\n"},
        {PL_DPL, {{kHeat, 30}, {kHeatSetting, 1}}, "A2\r\nH30\n"},
        {PL_DPL, {{kMediaHandling, 0}}, Stx("n") + Stx("V0") + Stx("L"), Stx("J")},
        {PL_DPL, {{kMediaHandling, 1}}, Stx("n") + Stx("V0") + Stx("Kf0000") + Stx("L")},
        {PL_DPL, {{kMediaHandling, 2}}, Stx("n") + Stx("V1") + Stx("Kf0000") + Stx("L")},
        {PL_DPL, {{kMediaHandling, 4}}, Stx("n") + Stx("V0") + Stx("J") + Stx("Kf0000") + Stx("L")},
        {PL_DPL, {{kPresentPeel, 0}, {kMediaHandling, 1}}, Stx("V0") + Stx("Kf0000")},
        {PL_DPL, {{kPresentPeel, 9999}, {kMediaHandling, 1}}, Stx("V0") + Stx("Kf9999")},
        {PL_DPL4, {{kPresentPeel, 999}, {kMediaHandling, 1}}, Stx("V0") + Stx("f999")}, // three digits at most
        {PL_DPL16, {{kPresentPeel, 0}, {kMediaHandling, 1}}, Stx("V0") + Stx("f212")},
        {PL_DPL, {{kPresentCutter, 0}, {kMediaHandling, 2}}, Stx("V1") + Stx("Kf0000")},
        {PL_DPL, {{kPresentCutter, 9999}, {kMediaHandling, 2}}, Stx("V1") + Stx("Kf9999")},
        {PL_DPL, {{kPresentPause, 0}, {kMediaHandling, 4}}, Stx("J") + Stx("Kf0000")},
        {PL_DPL, {{kPresentPause, 9999}, {kMediaHandling, 4}}, Stx("J") + Stx("Kf9999")},
        {PL_DPL4, {{kPresentPause, 999}, {kMediaHandling, 4}}, Stx("V0") + Stx("J") + Stx("f999")},
        {PL_DPL, {{kCutting, 0}, {kMediaHandling, 2}}, "A2\r\n:0001\n", Stx("o")},
        {PL_DPL, {{kCutting, 2}, {kMediaHandling, 2}}, Stx("V1") + Stx("o\n") + Stx("qC") + Stx("zC"), ":0001"},
        {PL_DPL, {{kLabelsPerCut, 1}, {kMediaHandling, 2}}, ":0001\n"},
        {PL_DPL, {{kLabelsPerCut, 9999}, {kMediaHandling, 2}}, ":9999\n"},
        {PL_DPL, {{kPause, 0}, {kMediaHandling, 1}}, Stx("V0") + Stx("Kf0000")},
        {PL_DPL, {{kPause, 1}, {kMediaHandling, 1}}, Stx("V0") + Stx("J") + Stx("Kf0000")},
        {PL_DPL, {{kMediaSensor, 0}}, Stx("V0") + Stx("L"), Stx("c")},
        {PL_DPL, {{kMediaSensor, 1}}, Stx("c0000") + Stx("e")},
        {PL_DPL, {{kMediaSensor, 2}}, Stx("c0000") + Stx("r")},
        {PL_DPL, {{kMediaSensor, 3}}, Stx("c0130")}, // label and gap: 33 mm in 0.01 inch
        {PL_DPL4, {{kStartOfPrint, -99}}, Stx("O0011")},
        {PL_DPL4, {{kStartOfPrint, 999}}, Stx("O1109")},
        {PL_DPL16, {{kStartOfPrint, 0}}, Stx("O0212")},
        {PL_DPL, {{kStartOfPrint, 9999}}, Stx("L\r\nR9999\nD11\n")},
        {PL_DPL, {{kStartOfPrint, -99}}, Stx("L\r\nD11\n")},
        {PL_DPL4, {{kBuffer, 0}}, Stx("s") + "\x01" "D" + Stx("qA")},
        {PL_DPL4, {{kBuffer, 1}}, Stx("d") + "\x01" "D" + Stx("qA")},

        // ---- EPL2, record R
        {PL_EPL, {{kSpeedS, 1}}, "I8,1,001\r\nS1\r\nq400\r\n"},
        {PL_EPL, {{kSpeedS, 6}}, "I8,1,001\r\nS6\r\nq400\r\n"},
        {PL_EPL, {{kDensityD, 0}}, "ZB\r\nD0\r\nO"},
        {PL_EPL, {{kDensityD, 15}}, "ZB\r\nD15\r\nO"},
        {PL_EPL, {{kPrintMethod, 0}}, "\r\nO\r\nJB\r\n"},
        {PL_EPL, {{kPrintMethod, 1}}, "\r\nOD\r\nJB\r\n"},
        {PL_EPL, {{kMediaSensor, -1}}, "JB\r\n", "\r\nQ"},
        {PL_EPL, {{kMediaSensor, 1}}, "JB\r\nQ240,24+0\r\n"},
        {PL_EPL, {{kMediaSensor, 2}}, "JB\r\nQ240,B24+0\r\n"},
        // Gap sensing takes no offset below zero: a stored negative one goes out as 0.
        {PL_EPL, {{kGapOffsetDots, 0}, {kMediaSensor, 1}}, "Q240,24+0\r\n"},
        {PL_EPL, {{kGapOffsetDots, -255}, {kMediaSensor, 1}}, "Q240,24+0\r\n"},
        {PL_EPL, {{kGapOffsetDots, 255}, {kMediaSensor, 1}}, "Q240,24+255\r\n"},
        {PL_EPL, {{kMarkOffsetDots, -255}, {kMediaSensor, 2}}, "Q240,B24-255\r\n"},
        {PL_EPL, {{kMarkOffsetDots, 255}, {kMediaSensor, 2}}, "Q240,B24+255\r\n"},
        {PL_EPL, {{kPrintMode, 0}}, "\r\nO\r\nJB\r\n", "JF"},
        {PL_EPL, {{kPrintMode, 16}}, "\r\nON\r\nJF\r\nj0\r\n"},
        {PL_EPL, {{kPrintMode, 8}}, "\r\nO\r\nJF\r\nj0\r\n"},
        {PL_EPL, {{kPrintMode, 1}}, "\r\nON,C\r\nf100\r\n"},
        {PL_EPL, {{kCutPosition, 0}, {kPrintMode, 1}}, "\r\nf0\r\n"},
        {PL_EPL, {{kCutPosition, 255}, {kPrintMode, 1}}, "\r\nf255\r\n"},
        {PL_EPL, {{kOptionS, 0}}, "\r\nO\r\nJB\r\n"},
        {PL_EPL, {{kOptionS, 1}}, "\r\nOS\r\nJB\r\n"},
        // Every option letter at once, in the language's order.
        {PL_EPL, {{kOptionS, 1}, {kPrintMethod, 1}, {kPrintMode, 1}}, "\r\nOS,D,N,C\r\nf100\r\n"},

        // ---- PPLB, layout P0
        {PL_PPLB, {{kSpeedS, 1}}, "q400\r\nS1\r\n"},
        {PL_PPLB, {{kSpeedS, 6}}, "q400\r\nS6\r\n"},
        {PL_PPLB, {{kDensityD, 0}}, "WN\r\nD0\r\nZB\r\n"},
        {PL_PPLB, {{kDensityD, 15}}, "WN\r\nD15\r\nZB\r\n"},
        {PL_PPLB, {{kPrintMethod, 0}}, "S3\r\nJB\r\n", "\r\nO"},
        {PL_PPLB, {{kPrintMethod, 1}}, "S3\r\nOD\r\nJB\r\n"},
        {PL_PPLB, {{kMediaSensor, 0}}, "ZB\r\nQ120,0\r\n"}, // the label down to the box's bottom edge
        {PL_PPLB, {{kMediaSensor, 1}}, "ZB\r\nQ240,24\r\n"},
        {PL_PPLB, {{kMediaSensor, 2}}, "ZB\r\nQ240,B24\r\n"},
        {PL_PPLB, {{kCutterC, 0}}, "S3\r\nJB\r\n"},
        {PL_PPLB, {{kCutterC, 1}}, "S3\r\nOC\r\nJB\r\n"},
        {PL_PPLB, {{kOptionN, 0}}, "S3\r\nJB\r\n"},
        {PL_PPLB, {{kOptionN, 1}}, "S3\r\nON\r\nJB\r\n"},
        {PL_PPLB, {{kTopOfFormBackup, 0}}, "JB\r\nWN\r\n"},
        {PL_PPLB, {{kTopOfFormBackup, 1}}, "JF\r\nWN\r\n"},
        {PL_PPLB, {{kCutterC, 1}, {kOptionN, 1}, {kPrintMethod, 1}}, "S3\r\nOC,N,D\r\nJB\r\n"},

        // ---- PPL, layout 2
        {PL_PPL, {{kSpeedS, 0}}, "q400\r\nZB\r\n"},
        {PL_PPL, {{kSpeedS, 1}}, "q400\r\nS40\r\nZB\r\n"},
        {PL_PPL, {{kSpeedInches, 1}, {kSpeedS, 1}}, "q400\r\nS10\r\n"},
        {PL_PPL, {{kSpeedInches, 12}, {kSpeedS, 1}}, "q400\r\nS120\r\n"},
        {PL_PPL, {{kDarknessH, 0}}, "q400\r\nZB\r\n"},
        {PL_PPL, {{kDarknessH, 1}}, "q400\r\nH10\r\nZB\r\n"},
        {PL_PPL, {{kDarknessValue, 1}, {kDarknessH, 1}}, "q400\r\nH1\r\nZB\r\n"},
        {PL_PPL, {{kDarknessValue, 20}, {kDarknessH, 1}}, "q400\r\nH20\r\nZB\r\n"},
        {PL_PPL, {{kMediaSensor, 0}}, "I8,1,001\r\nQ240,0\r\nq400\r\n"},
        {PL_PPL, {{kMediaSensor, 1}}, "I8,1,001\r\nQ240,24\r\nq400\r\n"},

        // ---- TSPL, block A
        {PL_TSPL, {{kSpeedInches, 1}}, "SPEED 1\r\nDENSITY 8\r\n"},
        {PL_TSPL, {{kSpeedInches, 12}}, "SPEED 12\r\n"},
        {PL_TSPL, {{kDensity, 0}}, "DENSITY 0\r\n"},
        {PL_TSPL, {{kDensity, 15}}, "DENSITY 15\r\n"},
        {PL_TSPL, {{kRibbon, 2}}, "SET TEAR ON\r\nDIRECTION 1\r\n", "RIBBON"},
        {PL_TSPL, {{kRibbon, 0}}, "SET TEAR ON\r\nSET RIBBON OFF\r\n"},
        {PL_TSPL, {{kRibbon, 1}}, "SET TEAR ON\r\nSET RIBBON ON\r\n"},
        {PL_TSPL, {{kAction, 0}}, "SET CUTTER OFF\r\nSET PEEL OFF\r\nSET TEAR OFF\r\n"},
        {PL_TSPL, {{kAction, 1}}, "SET PEEL OFF\r\nSET CUTTER OFF\r\nSET TEAR ON\r\n"},
        {PL_TSPL, {{kAction, 2}}, "SET PEEL ON\r\nSET CUTTER OFF\r\nSET TEAR OFF\r\n"},
        {PL_TSPL, {{kAction, 4}}, "SET PEEL OFF\r\nSET TEAR OFF\r\nSET CUTTER BATCH\r\n"},
        {PL_TSPL, {{kCutting, 0}, {kAction, 4}}, "SET CUTTER BATCH\r\n"},
        {PL_TSPL, {{kCutting, 3}, {kAction, 4}}, "SET TEAR OFF\r\nSET CUTTER 1\r\n"},
        {PL_TSPL, {{kLabelsPerCut, 0}, {kCutting, 3}, {kAction, 4}}, "SET CUTTER 0\r\n"},
        {PL_TSPL, {{kLabelsPerCut, 65535}, {kCutting, 3}, {kAction, 4}}, "SET CUTTER 65535\r\n"},
        {PL_TSPL, {{kMediaSensor, 0}}, "GAP 3.00 mm,0.00 mm\r\n"},
        {PL_TSPL, {{kMediaSensor, 1}}, "BLINE 3.00 mm,0.00 mm\r\n"},
        {PL_TSPL, {{kMediaSensor, 2}}, "GAP 0,0\r\n"},
        {PL_TSPL, {{kGapOffset, 0}}, "GAP 3.00 mm,0.00 mm\r\n"},
        {PL_TSPL, {{kGapOffset, 254}}, "GAP 3.00 mm,25.40 mm\r\n"},
        {PL_TSPL, {{kMarkHeight, 0}, {kMediaSensor, 1}}, "BLINE 0.00 mm,0.00 mm\r\n"},
        {PL_TSPL, {{kMarkHeight, 254}, {kMediaSensor, 1}}, "BLINE 25.40 mm,0.00 mm\r\n"},
        {PL_TSPL, {{kMarkOffset, 0}, {kMediaSensor, 1}}, "BLINE 3.00 mm,0.00 mm\r\n"},
        {PL_TSPL, {{kMarkOffset, 254}, {kMediaSensor, 1}}, "BLINE 3.00 mm,25.40 mm\r\n"},
        {PL_TSPL, {{kPrintOffset, -254}}, "OFFSET -25.40 mm\r\nREFERENCE 0,0\r\n"},
        {PL_TSPL, {{kPrintOffset, 254}}, "OFFSET 25.40 mm\r\nREFERENCE 0,0\r\n"},

        // ---- TSPL, second form, block C
        {PL_TSC, {{kDensity, 0}}, "DENSITY 0\r\n"},
        {PL_TSC, {{kDensity, 15}}, "DENSITY 15\r\n"},
        {PL_TSC, {{kAction, -1}}, "DENSITY 8\r\nDIRECTION 1\r\n", "SET PEEL"},
        {PL_TSC, {{kAction, 0}}, "SET CUTTER OFF\r\nSET PEEL OFF\r\nDIRECTION 1\r\n"},
        {PL_TSC, {{kAction, 1}}, "SET PEEL ON\r\nSET CUTTER OFF\r\nDIRECTION 1\r\n"},
        {PL_TSC, {{kAction, 2}}, "SET PEEL OFF\r\nSET CUTTER BATCH\r\n"},
        {PL_TSC, {{kLabelsPerCutOrEnd, 0}, {kAction, 2}}, "SET CUTTER BATCH\r\n"},
        {PL_TSC, {{kLabelsPerCutOrEnd, 65535}, {kAction, 2}}, "SET PEEL OFF\r\nSET CUTTER 65535\r\n"},
        {PL_TSC, {{kMediaSensor, -1}}, "mm\r\nOFFSET", "GAP"},
        {PL_TSC, {{kMediaSensor, 0}}, "GAP 3.00 mm,0.00 mm\r\n"},
        {PL_TSC, {{kMediaSensor, 1}}, "BLINE 3.00 mm,0.00 mm\r\n"},
        {PL_TSC, {{kGapOrMarkOffset, 0}, {kMediaSensor, 0}}, "GAP 3.00 mm,0.00 mm\r\n"},
        {PL_TSC, {{kGapOrMarkOffset, 254}, {kMediaSensor, 1}}, "BLINE 3.00 mm,25.40 mm\r\n"},
        {PL_TSC, {{kPrintOffset, -254}}, "OFFSET -25.40 mm\r\n"},
        {PL_TSC, {{kPrintOffset, 254}}, "OFFSET 25.40 mm\r\n"},
        {PL_TSC, {{kReferenceX, 0}}, "REFERENCE 0,0\r\n"},
        {PL_TSC, {{kReferenceX, 500}}, "REFERENCE 400,0\r\n"}, // 50 mm at 203 dpi
        {PL_TSC, {{kReferenceY, 0}}, "REFERENCE 0,0\r\n"},
        {PL_TSC, {{kReferenceY, 500}}, "REFERENCE 0,400\r\n"},
        {PL_TSC, {{kReferenceX, 100000}}, "REFERENCE 9999,0\r\n"}, // the page's own bound, past the dots
        {PL_TSC, {{kReferenceY, 100000}}, "REFERENCE 0,9999\r\n"},
    };
    // Every speed letter of DPL, A (1 in/s) to W (12 in/s), for each of its four speeds.
    for (char letter = 'A'; letter <= 'W'; ++letter) {
        // A one-letter string, so the letter can be spliced into each speed command.
        const std::string l(1, letter);
        // The print speed follows D11 as P and the letter, on its own line; the feed speed sits
        // between STX V0 and STX L; the backup speed is a lowercase p; the slew speed is S.
        rows.push_back({PL_DPL, {{kPrintSpeed, letter}}, "D11\nP" + l + "\nA2\r\n"});
        rows.push_back({PL_DPL, {{kFeedSpeed, letter}}, Stx("V0") + Stx("S" + l) + Stx("L")});
        rows.push_back({PL_DPL, {{kBackupSpeed, letter}}, "D11\np" + l + "\nA2\r\n"});
        rows.push_back({PL_DPL, {{kSlewSpeed, letter}}, "D11\nS" + l + "\nA2\r\n"});
    }
    // The second TSPL form's speeds, 1.0 to 12.0 in/s in half steps, each kept as the
    // millimetres per second nearest to it: each sends the step it shows.
    for (int half = 2; half <= 24; ++half) {
        char speed[32];
        // The whole part is half / 2, and half % 2 * 5 gives the tenths digit, 0 or 5; for
        // example, half 3 writes SPEED 1.5. DENSITY follows so that SPEED 1.5 cannot match inside
        // a longer number.
        std::snprintf(speed, sizeof speed, "SPEED %d.%d\r\nDENSITY", half / 2, half % 2 * 5);
        // Rounds half times 12.7 mm/s to the nearest whole number. For example, half 3 gives (762
        // + 10) / 20 = 38 for 38.1, and half 24 gives 6106 / 20 = 305 for 304.8.
        rows.push_back({PL_TSC, {{kSpeedInches, (half * 254 + 10) / 20}}, speed});
    }
    return rows;
}

// Renders every byte below 0x20 as its two-digit hex code in angle brackets, such as <02> for STX
// and <0D><0A> for a line end. Other bytes pass through unchanged. It is used only in failure
// messages.
std::string Visible(const std::string& text)
{
    std::string out;
    // Reading the bytes as unsigned stops bytes of 0x80 and above from counting as negative and
    // being taken for control codes.
    for (const unsigned char c : text) {
        if (c < 0x20) {
            // Eight bytes hold the six-character form <XX> and its terminator.
            char code[8];
            std::snprintf(code, sizeof code, "<%02X>", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

TEST(SettingsFormStream, EveryChoiceReachesTheCommandTheLanguageWritesForIt)
{
    test::DriverDocument forms(PL_DPL, 203); // registers the drivers and their forms
    // Records, for each form object and caption, the values the rows tried. Languages that share
    // one form object add to the same entry.
    std::map<const SettingsForm*, std::map<int, std::set<int>>> tried;
    for (const Row& row : Rows()) {
        const SettingsForm* form = SettingsFormFor(row.language);
        // A missing form ends the whole test, because the lines below dereference it.
        ASSERT_NE(form, nullptr) << "language " << row.language;
        // Writes the new record with the row's settings onto the queue block, as the settings page
        // would on saving.
        const CDevMode block = WriteSettingsForm(*form, ValuesWith(*form, row.settings), QueueBlock());
        const std::string stream = PrintWithBlock(row.language, &block);
        const std::string what = "language " + std::to_string(row.language) + ", field " +
                                 std::to_string(row.settings.front().caption) + " = " +
                                 std::to_string(row.settings.front().value) + "\n" + Visible(stream);
        // Each failure message prints the field, the value and the whole stream in visible form,
        // so a missing command can be found by eye.
        EXPECT_NE(stream.find(row.expected), std::string::npos) << "missing " << Visible(row.expected) << " in " << what;
        if (!row.absent.empty()) {
            EXPECT_EQ(stream.find(row.absent), std::string::npos) << "unexpected " << Visible(row.absent) << " in " << what;
        }
        // Only the first setting counts as tried; the switches set after it to make it act do not
        // count toward coverage.
        tried[form][row.settings.front().caption].insert(row.settings.front().value);
    }

    // The table holds every choice of every field, and both ends of every number.
    for (const PRINTLANGUAGE language : {PL_DPL, PL_EPL, PL_PPLB, PL_PPL, PL_TSPL, PL_TSC}) {
        // Only the six language ids listed are checked. DPL 4 and DPL 16 rows count here only if
        // their form object is the same as DPL's.
        const SettingsForm& form = *SettingsFormFor(language);
        for (const SettingsField& field : form.fields) {
            // operator[] inserts an empty set for a field no row tried, so every value that field
            // wants is then reported as untried.
            const std::set<int>& values = tried[&form][field.captionId];
            std::vector<int> wanted;
            for (const SettingsChoice& choice : field.choices)
                wanted.push_back(choice.stored);
            // A number field without choices wants both ends of its range, for example -99 and
            // 9999 for DPL's start of print.
            if (field.choices.empty())
                wanted = {field.minimum, field.maximum};
            for (const int value : wanted)
                EXPECT_TRUE(values.contains(value))
                    << "language " << language << ", field " << field.captionId << ": value " << value << " untried";
        }
    }
}

// The queue's block without a record leaves the printer its own set-up: the stream is
// the one printed without any block.
TEST(SettingsFormStream, AQueueBlockWithoutARecordPrintsAsNoBlock)
{
    // Built only for its side effect of registering the drivers and forms; this document is never
    // printed.
    test::DriverDocument forms(PL_DPL, 203);
    // A block with no settings record; the streams printed with it must match those printed with a
    // null block.
    const CDevMode queue = QueueBlock();
    // Unlike the coverage check, this covers DPL 4 and DPL 16 as well. Comparing the visible forms
    // makes a mismatch readable in the failure output.
    for (const PRINTLANGUAGE language : {PL_DPL, PL_DPL4, PL_DPL16, PL_EPL, PL_PPLB, PL_PPL, PL_TSPL, PL_TSC})
        EXPECT_EQ(Visible(PrintWithBlock(language, &queue)), Visible(PrintWithBlock(language, nullptr)))
            << "language " << language;
}

} // namespace
} // namespace glyph
