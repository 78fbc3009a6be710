// The TEC driver (printer language 10). Every command is one frame "{" ... "|}"
// followed by CR LF: a command name, its parameters separated by commas, and for
// fields the data after "=". Positions and sizes are tenths of a millimetre: the
// driver turns the engine's dots back into 0.01 mm (AdjustPoint) and writes them
// divided by 10. A job is the label-size frame "D", optional feed adjustments, the
// clear frame "C"; then per label format the "PC" texts, "XB" barcodes, "LC" lines
// and boxes and "SG" graphics, the issue frame "XS" with the label count, and "C".
// Graphics are kept in the engine's cache and sent inline with every placement.
#pragma once

#include "printing/PrnProcessor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CDevMode;
struct PackedBitmap;

// Positions of DRIVERSETTINGS that the TEC commands read. The four issue characters
// are stored as characters ('0' ...), the speed as the digit's value.
enum TecSetting : int {
    TECS_SPEED = 1,            // "XS" speed: written as the value + '0'
    TECS_NO_FEED_ADJUST = 4,   // 0: write "AY"
    TECS_AY_OTHER = 5,         // "AY" value when the ribbon character is not '0'
    TECS_AY_NO_RIBBON = 7,     // "AY" value when it is '0'
    TECS_RIBBON = 9,           // "XS" ribbon character
    TECS_SENSOR = 11,          // "XS" sensor character
    TECS_CUTTING = 20,         // 1: cutting on
    TECS_CUT_INTERVAL = 23,    // 0: every label, 1-100, -1: once per issue
    TECS_GRAPHIC_MODE = 39,    // low byte: 0 nibble, 16 binary, 64 nibble OR, 80 binary OR, else compressed
    TECS_WRITE_AX = 44,        // 1: write "AX"
    TECS_AX_FEED = 45,         // the three "AX" values, hundredths of 0.1 mm
    TECS_AX_BACKFEED = 46,
    TECS_AX_CUT = 47,
    TECS_WRITE_FEED = 48,      // 1: write the feed frames "U1"/"U2"
    TECS_FEED = 49,            // feed distance, signed, 0.1 mm
    TECS_ISSUE_MODE = 50,      // "XS" issue-mode character
};

class CTECPrinter : public CPrnProcessor {
public:
    // A graphic in one of the printer's encodings.
    struct Graphic {
        int mode = 0;   // 0 nibble, 1 binary, 3 compressed, 4 nibble OR, 5 binary OR
        int width = 0;  // dots, a multiple of 8
        int height = 0; // rows
        std::vector<std::uint8_t> data;
    };

    explicit CTECPrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

    bool LoadSettings(bool builtInPrinter) override;
    int GetCapability(int what, int argument) const override;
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

    // The system driver's settings block of a DEVMODE in DRIVERSETTINGS, by the layout
    // its versions select; false (nothing stored) when the DEVMODE does not hold it.
    static bool ReadSettingsBlock(DRIVERSETTINGS& s, const CDevMode* devMode);
    // Settings without a block: the issue characters from the label format's sensor,
    // print method and speed, nothing that reprograms the printer.
    static DRIVERSETTINGS LabelFormatSettings(const CLabelFormat& format);
    // The job header for these settings.
    std::string Header(const DRIVERSETTINGS& s) const;
    // The issue frame of `count` labels.
    std::string IssueFrame(const DRIVERSETTINGS& s, int count) const;

    // A bitmap in the encoding of the graphic-mode setting's low byte; the compressed
    // mode falls back to nibble mode 0 for rows or data it cannot count.
    static Graphic EncodeGraphic(const CMonoBitmap& bitmap, int modeSetting);

    // Label formats of one batch: `rows` label rows from `firstRow`; `counting`: the
    // printer steps its counted fields between the rows.
    struct IssuePiece {
        int firstRow = 0;
        int rows = 0;
        bool counting = false;
    };
    // The batch's sets x copies rows in issue commands of at most 9999 labels. With
    // counted fields and more than one copy the printer cannot step once per set, so
    // each set is its own format with its own data.
    static std::vector<IssuePiece> SplitIssue(int sets, int copies, bool counted);

private:
    // The increment field of a text or barcode: the step for a counted field while
    // the printer counts, else "+0000000000"; nothing for a text that is not counted.
    std::string IncrementField(const CDrawObj& object, int batchKind, bool alwaysWritten) const;
    // The "LC" frames of a straight line or box.
    void WriteLineFrame(std::string& out, int x0, int y0, int x1, int y1, int type, int width) const;

    int m_nTotalWidth = 0;    // dots: every column with its gaps
    int m_nTextField = 0;     // the next "PC" field number
    int m_nBarcodeField = 0;  // the next "XB" field number
    bool m_bCounting = false; // the format being written steps its counted fields
};

struct SettingsForm;
// The settings a user chooses for a TEC printer, as layout 1 of the system driver's
// settings block.
const SettingsForm& TecSettingsForm();

// Makes the driver registry create the driver for its printer language, with its
// settings form.
void RegisterTecPrinter();

} // namespace glyph
