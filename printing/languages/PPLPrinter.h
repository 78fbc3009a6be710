// The PPL driver (printer language 15): a language of the EPL2 kind that shares
// EPL2's line syntax, quoting, graphic download, line, box and graphic fields and
// stored form with printer counters. Its own are the job header (speed, darkness
// and media from the system driver's settings), the print command "W", the Code 128
// type codes, native PDF417, QR Code and Data Matrix, RFID tag writing, texts and
// RFID commands written after a label format's other fields, and the printer-clock
// date and time texts.
#pragma once

#include "printing/languages/EPLPrinter.h"

#include <string>
#include <vector>

namespace glyph {

class CDrawRfid;

class CPPLPrinter : public CEPLPrinter {
public:
    using CEPLPrinter::CEPLPrinter;

    std::string GetClockTimeText(int format, std::time_t time) const override;
    std::string GetClockDateText(int format, std::time_t time) const override;
    int ListClockFormats(std::vector<std::string>& formats, int kind) const override;
    std::string GetDefaultFormName() const override;
    // The base's: PPL reads no settings record of its own into DRIVERSETTINGS.
    bool LoadSettings(bool builtInPrinter) override;
    int GetCapability(int what, int argument) const override;
    // Speed (0), darkness (1) and media (2) from the job's DEVMODE; -1 when it does
    // not hold the field.
    int GetDriverSetting(int setting) const override;
    // The same from a DEVMODE for a vertical resolution.
    static int ReadDriverSetting(const CDevMode* devMode, int setting, int dpiY);
    // Code 128 in the annotated mode has no PPL type code: it prints as a graphic.
    int ClassifyObject(CDrawObj* object) override;
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override;
    void ApplyLabelOrigin(CPoint& point, int column) override;
    bool WriteJobHeader(CPrinter& printer) override;
    bool EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                     int batchKind) override;
    bool EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind) override;
    bool EmitRfid(CPrinter& printer, CDrawObj& object, const std::string& data, int batchKind) override;

    std::string FormatLinearBarcode(int rotation, int x, int y, int code, int narrow, int wide, int height,
                                    char readable) const override;
    // Print speed in tenths of an inch per second for a driver's speed index.
    static int SpeedFromIndex(int index, int dpiY);
    // The "RZ" lines that unlock the tag's areas before the write (`before`) or
    // lock them after it, with the kill-password change after the write; false when
    // a password holds a line end and cannot be written.
    bool WriteRfidLocks(std::string& out, const CDrawRfid& rfid, bool before) const;

protected:
    void WritePrintCommand(CPrinter& printer, int sets, int copies) override;

private:
    // A two-dimensional symbol's command up to its data; empty when the symbol
    // cannot be made for the data.
    std::string Format2DBarcode(const CDrawBarcode& barcode, const std::string& data, int x, int y, int narrow,
                                int wide) const;

    // Texts and RFID commands of the label format, written after its other fields.
    std::vector<std::string> m_deferred;
};

struct SettingsForm;
// The settings form of PPL: the maker's layout 2 as a page.
const SettingsForm& PplSettingsForm();

// Makes the driver registry create the driver for its printer language, and
// registers its settings form.
void RegisterPplPrinter();

} // namespace glyph
