// The EPL2 driver family: EPL2 (printer language 11) and its PPLB dialect (19).
// Every command is one line ended by CR LF; data fields are quoted, with "\"" and
// "\\" for a quote and a backslash inside them. A label format is cleared with "N"
// and printed with "P". A batch whose serials the printer counts is stored as the
// form "GM0000" with printer counters and run with its counters' start values.
// Positions and sizes are printer dots.
#pragma once

#include "printing/PrnProcessor.h"

#include <optional>
#include <string_view>

namespace glyph {

// Positions of the family's DRIVERSETTINGS. A "skip" switch of 0 makes the header
// carry the command.
enum EplSetting : int {
    EPLS_SKIP_SPEED = 0,       // "S"
    EPLS_SPEED = 1,
    EPLS_SKIP_DENSITY = 4,     // "D"
    EPLS_DENSITY = 5,          // 0-15
    EPLS_KEEP_D_OPTION = 8,    // PPLB: 1 suppresses the option letter "D"
    EPLS_NO_D_OPTION = 9,      // 0: option letter "D"
    EPLS_SKIP_MEDIA = 10,      // "Q" (PPLB: 1 skips it)
    EPLS_SENSING = 11,         // 0 continuous, 1 gap, 2 black mark
    EPLS_SKIP_MODE = 12,       // "O", "J", "j", "f"
    EPLS_MODE = 13,            // 0-5
    EPLS_FEED_FORWARD = 16,    // PPLB: "JF" instead of "JB"
    EPLS_MODE1_J = 17,         // "j" of modes 1 and 5
    EPLS_PEEL_OPTION = 18,     // PPLB: option letter "N"
    EPLS_MODE2_J = 19,         // "j" of mode 2
    EPLS_CUTTER_OPTION = 20,   // PPLB: option letter "C"
    EPLS_MODE4_F = 21,         // "f" of mode 4
    EPLS_CUT_KIND = 22,
    EPLS_FORM_LENGTH = 26,     // continuous media, at least 1
    EPLS_S_OPTION = 29,        // non-zero: option letter "S"
    EPLS_GAP_OFFSET_A = 30,
    EPLS_GAP_OFFSET = 31,      // signed offset with gap sensing
    EPLS_MARK_OFFSET_A = 32,
    EPLS_MARK_OFFSET = 33,     // signed offset with black-mark sensing
    EPLS_TOP_OF_FORM = 38,
};

class CEPLPrinter : public CPrnProcessor {
public:
    explicit CEPLPrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

    bool LoadSettings(bool builtInPrinter) override;
    int GetCapability(int what, int argument) const override;
    // The base's choice; a counted layout whose stored form would need more counters
    // than EPL2 has (ten), a step beyond ±9 or a value over 29 digits, is printed
    // label by label instead.
    int ChooseLayoutMode() override;
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap) override;
    void ApplyLabelOrigin(CPoint& point, int column) override;
    void AdjustPoint(CPoint& point) override;
    void ToDeviceUnits(CPoint& point) override;
    CPoint GetReferencePoint(const CRect& rect, int rotation) const override;
    bool WriteJobHeader(CPrinter& printer) override;
    std::string ConvertCode128Data(std::string_view data, int code128Mode) const override;
    bool EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                     int batchKind) override;
    bool EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind) override;
    bool EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction) override;
    bool EmitBox(CPrinter& printer, int x, int y, int width, int height, int border) override;
    bool EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name) override;

    // The barcode command line up to its data. rotation: the object's (0-3); code:
    // the symbology, for Code 128 its CODE128_MODE; readable: '1' when the printer
    // prints the readable line, else '0'.
    virtual std::string FormatLinearBarcode(int rotation, int x, int y, int code, int narrow, int wide, int height,
                                            char readable) const;

    // Reads the maker's settings (layouts A-E and R) of a DEVMODE into zeroed
    // settings; false when the block carries none.
    static bool ReadVendorSettings(DRIVERSETTINGS& s, const CDevMode* devMode);
    // Without a maker's record: no speed, density or mode commands, and the media
    // command from the label format's sensor (none when it names no sensor).
    static void SetPrinterOwnSettings(DRIVERSETTINGS& s, const CLabelFormat& format, int labelDots, int gapDots);

protected:
    // The print command of a label format.
    virtual void WritePrintCommand(CPrinter& printer, int sets, int copies);
    // The vendor settings of the dialect; false when the block carries none.
    virtual bool ReadDialectSettings(DRIVERSETTINGS& s, const CDevMode* devMode) const;
    const DRIVERSETTINGS& S() const { return *m_pSettings; }
    // Header values in dots: printed width of the columns, label height, row gap, offset.
    struct HeaderDots {
        int width = 0;
        int height = 0;
        int gap = 0;
        CPoint offset;
    };
    HeaderDots GetHeaderDots() const;

    bool m_bStoringForm = false;
    std::string m_strFormData; // the stored form's counter values, one line each

    // Data inside a quoted field: a text shows a line end as a space; symbol data
    // holding one has no form (nothing).
    static std::string QuotedText(std::string_view text);
    static std::optional<std::string> QuotedSymbolData(std::string_view data);
    // The "B" command up to its data with the language's type code.
    std::string FormatBarcodeCommand(int rotation, int x, int y, int symbology, const char* type, int narrow, int wide,
                                     int height, char readable) const;
    // The counter definition of a counted field (its value goes to the stored form's
    // data), or nothing for any other field (counter -1); false when the value
    // cannot be carried.
    bool CountedField(std::string& out, const CDrawObj& object, std::string_view value, int batchKind,
                      int& counter);
};

class CPPLBPrinter : public CEPLPrinter {
public:
    using CEPLPrinter::CEPLPrinter;

    int GetCapability(int what, int argument) const override;
    bool AdjustSettings(bool builtInPrinter) override;
    bool WriteJobHeader(CPrinter& printer) override;

    // The dialect's layouts P0-P3 into zeroed settings; false when the block has none.
    static bool ReadPplbSettings(DRIVERSETTINGS& s, const CDevMode* devMode);

protected:
    void WritePrintCommand(CPrinter& printer, int sets, int copies) override;
    bool ReadDialectSettings(DRIVERSETTINGS& s, const CDevMode* devMode) const override;
};

struct SettingsForm;
// The settings forms of EPL2 (the maker's record R) and PPLB (its layout P0).
const SettingsForm& EplSettingsForm();
const SettingsForm& PplbSettingsForm();

// Makes the driver registry create the family's drivers for their printer languages,
// and registers their settings forms.
void RegisterEplPrinters();

} // namespace glyph
