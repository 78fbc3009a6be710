// The TSPL driver (printer language 3) and its second form (14), which differs only
// in the job header. Every command is one line ended by CR LF; strings are quoted,
// a quote inside one written as \["]. A batch is "CLS", one command per field and
// "PRINT sets,copies". Serials the printer counts go to its counters @0, @1, ...,
// numbered across the batches of a run. Positions and sizes are printer dots.
#pragma once

#include "printing/PrnProcessor.h"

#include <array>
#include <optional>
#include <string>

namespace glyph {

// Positions of DRIVERSETTINGS that the TSPL header reads, filled from the maker's
// settings block or from a built-in printer's settings.
enum TsplSetting : int {
    TSPLS_SPEED_DEFAULT = 0,  // built-in printer: 1 keeps the printer's speed
    TSPLS_SPEED = 1,          // maker's block: 1/25400 inch per second; built-in: tenths
    TSPLS_DENSITY = 5,
    TSPLS_RIBBON_DEFAULT = 8, // 1 keeps the printer's ribbon setting
    TSPLS_RIBBON = 9,         // 1 ribbon on
    TSPLS_SENSOR_DEFAULT = 10,
    TSPLS_SENSOR = 11,        // 0 continuous, 1 gap, 2 black mark
    TSPLS_ACTION_DEFAULT = 12,
    TSPLS_ACTION = 13,        // 0 none, 1 tear, 2 peel, 4 cutter
    TSPLS_PRINT_OFFSET = 17,  // micrometres
    TSPLS_CUTTER_MODE = 22,   // 3: cut every n labels
    TSPLS_CUT_EVERY = 23,
    TSPLS_GAP_OFFSET = 31,    // micrometres
    TSPLS_MARK_HEIGHT = 32,
    TSPLS_MARK_OFFSET = 33,
};

class CTPSLPrinter : public CPrnProcessor {
public:
    // The ints of the settings blocks other than the first, by index from the block's start.
    using BlockB = std::array<int, 11>;
    using BlockC = std::array<int, 30>;

    explicit CTPSLPrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

    std::string GetFormCommand(int formCode) const override;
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

    // The maker's settings blocks of a DEVMODE. Each is read only when the block holds
    // it whole; A goes into zeroed settings (false when the DEVMODE is not A's).
    static bool ReadBlockA(DRIVERSETTINGS& s, const CDevMode* devMode);
    static std::optional<BlockB> ReadBlockB(const CDevMode* devMode);
    static std::optional<BlockC> ReadBlockC(const CDevMode* devMode);

    // Header texts by the source of the printer's settings.
    std::string HeaderFromBlockA(const DRIVERSETTINGS& s) const;
    std::string HeaderFromBlockB(const BlockB& b) const;
    std::string HeaderFromBlockC(const BlockC& c) const;
    // A built-in printer's settings (property 300); `empty`: the property holds nothing.
    std::string HeaderFromPortSettings(const DRIVERSETTINGS& s, bool empty) const;
    // No settings at all: the printer keeps its own; the media line from the label
    // format's sensor.
    std::string HeaderWithoutSettings() const;

protected:
    // Where this job's header takes the printer's settings from, decided afresh by
    // every LoadSettings.
    enum class SettingsSource { none, port, blockA };
    SettingsSource m_source = SettingsSource::none;
    bool m_bPortSettingsEmpty = false;

    // "DIRECTION 1" and the "SIZE" line.
    std::string DirectionAndSize() const;
    std::string ReferenceLine(CPoint dots) const;

private:
    // The counter lines of a counted field ("SET COUNTER", the start value) and its
    // number, or -1 for any other field.
    int CountedField(std::string& out, const CDrawObj& object, const std::string& quotedValue, int batchKind);
};

// The second form: the header from the second form's block (C).
class CTSCPrinter : public CTPSLPrinter {
public:
    using CTPSLPrinter::CTPSLPrinter;

    bool WriteJobHeader(CPrinter& printer) override;
};

struct SettingsForm;
// The settings forms of the two TSPL forms: the maker's block A for language 3 and
// block C for language 14.
const SettingsForm& TsplSettingsForm();
const SettingsForm& TscSettingsForm();

// Makes the driver registry create both forms for their printer languages, and
// registers their settings forms.
void RegisterTsplPrinters();

} // namespace glyph
