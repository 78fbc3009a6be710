// The SATO drivers: SATO (printer language 9) and its dialect FASA (17). Every
// command begins with ESC and a job is framed by STX ... ETX; nothing lies between
// commands. Numbers have fixed widths ("H%04d" four digits), so a figure that does
// not fit its width would shift the rest of the command: such a field is left off
// its label and the job reports failure. The printer's coordinates are turned by
// 180 degrees against the label: every point is mirrored and every rotation written
// two quarter turns further.
//
// SATO: four header frames, then one frame per batch (STX ESC "A", the fields,
// ESC "Q" label rows, ESC "Z" ETX). FASA: one frame for the whole job, the header
// commands first, each batch ending with ESC "Q" rows ESC "Z", ETX at the end.
#pragma once

#include "printing/PrnProcessor.h"

#include <optional>
#include <string>

namespace glyph {

class CSATOPrinter : public CPrnProcessor {
public:
    // The system driver's settings block of the DEVMODE.
    struct BlockSettings {
        int darkness = 0;
        int cutEveryBatch = 0;   // nonzero: ESC "~A1" at the end of every batch
        int speed = 0;           // 1/25400 inch per second; 0 keeps the printer's speed
        int graphicEncoding = 0; // 0 PCX, 1 binary, 2 hexadecimal
    };

    explicit CSATOPrinter(CGMDoc& doc) : CPrnProcessor(doc) {}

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

    // The settings block of a DEVMODE when it holds it whole; nothing otherwise.
    static std::optional<BlockSettings> ReadBlockSettings(const CDevMode* devMode);
    // The header frames for the settings (without them the printer keeps its own
    // speed and darkness); sets the total width the mirrored points use.
    std::string Header(const std::optional<BlockSettings>& block);
    // The print-head width in dots that the base reference point is measured from.
    static int HeadWidth(int makerGroup, int model);
    // The speed command's value for a speed in 1/25400 inch per second.
    static int SpeedValue(int speed, int makerGroup, int model);
    // A graphic's data in an encoding (0 PCX, 1 binary, 2 hexadecimal) with the
    // command that places it; empty for an empty bitmap, another encoding, or figures
    // too large for the command's fixed widths.
    std::string GraphicCommand(const CMonoBitmap& bitmap, int encoding) const;

protected:
    // How a batch is framed: what opens it, and what orders its label rows and
    // closes it.
    virtual std::string BatchStart() const;
    virtual std::string BatchEnd(int rows) const;
    virtual int GraphicEncoding() const;
    // The total width of the columns and the base reference point (ESC "A3"), from
    // the head width; sets the total width.
    std::string BaseReference(int headWidth);
    // Writes a field, after ESC "%" with its rotation digit when that differs from
    // the current one.
    void Send(CPrinter& printer, char rotation, const std::string& field);
    // ESC "H" ESC "V"; false (nothing written) when a figure leaves 0-9999.
    bool Position(std::string& out, int x, int y) const;
    // The numbering command before a printer-counted field; false when its step does
    // not fit.
    bool Numbering(std::string& out, const CDrawObj& object, int batchKind) const;
    // Leaves the field off its label and reports the job failed.
    bool LeaveOff();

    char m_nRotation = '0';  // the rotation digit last written in the batch
    int m_nTotalWidth = 0;   // dots, all columns
    int m_nFieldRepeat = 1;  // the numbering command's repeat count in the batch
    std::optional<BlockSettings> m_block;
};

// FASA keeps its printer settings in DRIVERSETTINGS, read from its own system
// driver's DEVMODE or, for a built-in printer, from the label format.
inline constexpr int FASA_SPEED = 1;
inline constexpr int FASA_DARKNESS = 5;
inline constexpr int FASA_PRINT_METHOD = 9;  // ESC "CP"
inline constexpr int FASA_SENSOR = 11;       // ESC "CI" code
inline constexpr int FASA_AFTER_PRINT = 13;
inline constexpr int FASA_OFFSET = 17;       // tenths of ESC "CB"'s unit
inline constexpr int FASA_CUTTER = 27;       // FASA_CUTTER_ON: ESC "E1" and ESC "CB"; else ESC "E0"
inline constexpr int FASA_CUTTER_ON = 0;
inline constexpr int FASA_CUTTER_OFF = 3;
inline constexpr int FASA_CD_FIRST = 34;
inline constexpr int FASA_CD_SECOND = 35;

class CFASAPrinter : public CSATOPrinter {
public:
    explicit CFASAPrinter(CGMDoc& doc) : CSATOPrinter(doc) {}

    bool LoadSettings(bool builtInPrinter) override;
    bool AdjustSettings(bool builtInPrinter) override;
    bool EndJob(CPrinter& printer) override;
    bool WriteJobHeader(CPrinter& printer) override;

    // The FASA settings of a DEVMODE into `s`; false (nothing read) when the block is
    // too short.
    static bool ReadFasaSettings(DRIVERSETTINGS& s, const CDevMode* devMode);
    // The job frame's opening and header commands; without settings only the
    // reference point and the label size.
    std::string Header(const DRIVERSETTINGS* settings);

protected:
    std::string BatchStart() const override;
    std::string BatchEnd(int rows) const override;
    int GraphicEncoding() const override;

private:
    bool m_bHasSettings = false;
};

struct SettingsForm;
// The settings a user chooses for a SATO printer, as the system driver's settings
// block, and for a FASA printer, as the values of its system driver's DEVMODE.
const SettingsForm& SatoSettingsForm();
const SettingsForm& FasaSettingsForm();

// Makes the driver registry create the drivers for their printer languages, with
// their settings forms.
void RegisterSatoPrinters();

} // namespace glyph
