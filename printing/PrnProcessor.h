// The printer driver of one label document: the base of every printer-language
// driver and of the raster and picture outputs. The base carries the job flow that
// every language shares (collecting and classifying the printable objects, choosing
// the layout mode, the document script, the output sink, the label loops and the
// restoring of the document); a language driver overrides only what produces its
// commands: the job header and end, the label format with its print quantity
// (PrintLabels), the per-object emitters, the graphic download, the coordinate
// hooks and the capability answers.
//
// A job: BeginPrint -> Print -> EndPrint. EndPrint runs whatever Print answered.
//
// Each document owns one driver, made by the driver registry for its printer
// language and deleted through the virtual destructor when the printer or its
// language changes.
#pragma once

#include "document/PrintLanguage.h"
#include "document/PrinterCapability.h"
#include "objects/LabelNo.h"
#include "objects/PrintForm.h"
#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"
#include "printing/DriverSettings.h"
#include "printing/LabelScripts.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDevMode;
class CDrawBarcode;
class CDrawObj;
class CDrawText;
class CGMDoc;
class CLabelFormat;
class CPrinter;
class CVariable;
struct PrintStatusTexts;
class IScriptEngine;

// LAYOUTMODE: how the labels of a job vary.
inline constexpr int LAYOUT_FIXED = 0;          // one label format, repeated by the printer
inline constexpr int LAYOUT_COUNTED = 1;        // fixed objects and printer-counted serials, one repeat
inline constexpr int LAYOUT_VARIABLE = 2;       // labels made one by one
inline constexpr int LAYOUT_RECORD_COPIES = 3;  // copies per data record
inline constexpr int LAYOUT_MIXED = 4;          // a serial counted by the program
inline constexpr int LAYOUT_MIXED_RECORDS = 5;  // mode 4 with copies per data record

// Batch kinds: how the labels of one PrintLabels call vary.
inline constexpr int BATCH_FIXED = 0;        // every object fixed
inline constexpr int BATCH_COUNTED = 1;      // the printer counts the serials
inline constexpr int BATCH_COLUMNS = 2;      // each column is its own label
inline constexpr int BATCH_SAME = 3;         // every column and set shows one label
inline constexpr int BATCH_MIXED = 4;        // layout mode 4, each column its own label
inline constexpr int BATCH_MIXED_RECORDS = 5;

// Formats of GetBitmapData.
inline constexpr int BITMAPDATA_PCX = 0;
inline constexpr int BITMAPDATA_BMP = 1;

// Form codes of GetFormCommand.
inline constexpr int FORMCMD_RUN = 18;
inline constexpr int FORMCMD_DELETE_ALL = 19;
inline constexpr int FORMCMD_AUTORUN = 20;

// Messages of the job.
inline constexpr int MSG_PRINTER_FAILED = 11006;        // the output did not reach the printer
inline constexpr int MSG_OBJECT_OUTSIDE_LABEL = 11007;  // Yes/No: leave objects outside the label out
inline constexpr int MSG_NO_RESOLUTION = 19136;         // "%1" document, "%2" x "%3" the resolution in dpi
inline constexpr int MSG_TEXT_TOO_LONG = 19140;         // "%1" the longest extent: a text was left off

// How a job ended.
enum class PrintOutcome { done, cancelled, failed };

struct PrintJobResult {
    PrintOutcome outcome = PrintOutcome::failed;
    int labels = 0; // labels written to the sink, from index 0; 0 when the output was thrown away
};

// What a job printed, for the bookkeeping after it: the distinct labels (m_nLabel)
// with all their copies written, and the copies written (labels on the media).
struct PrintedCounts {
    int quantity = 0;
    int labels = 0;
    friend bool operator==(const PrintedCounts&, const PrintedCounts&) = default;
};

class CPrnProcessor {
public:
    // Labels of one data record in the record layouts, and the index of its first label.
    struct DB_SameCol_Count {
        int count = 0;
        int first = 0;
    };
    // A graphic kept by name.
    struct NameToBitmap {
        std::string name;
        CMonoBitmap bits;
    };

    explicit CPrnProcessor(CGMDoc& doc);
    virtual ~CPrnProcessor();
    CPrnProcessor(const CPrnProcessor&) = delete;
    CPrnProcessor& operator=(const CPrnProcessor&) = delete;

    // ---- the virtual operations, in their fixed order ----

    // The language's command for a stored form (FORMCMD_); empty without one.
    virtual std::string GetFormCommand(int formCode) const;
    // Text of the printer-clock time or date format of that number for the time.
    virtual std::string GetClockTimeText(int format, std::time_t time) const;
    virtual std::string GetClockDateText(int format, std::time_t time) const;
    // Appends the printer-clock formats of a kind (0 dates, 1 times); answers how many.
    virtual int ListClockFormats(std::vector<std::string>& formats, int kind) const;
    // Hook before printing through the system driver; the base changes nothing.
    virtual bool PrepareDevMode(CDevMode* devMode);
    // Label-format property 290, or GetDefaultFormName when it is empty.
    virtual std::string GetFormName() const;
    virtual std::string GetDefaultFormName() const;
    // Built-in printer: settings parsed from property 300, then AdjustSettings, true.
    // Otherwise: settings zeroed, false.
    virtual bool LoadSettings(bool builtInPrinter);
    // Runs the prepared job to the printer, or to a file. False when the job failed
    // or was cancelled; GetJobResult tells which and how many labels were written.
    virtual bool Print(const std::string& printerName, bool toFile);
    // Fills m_nLabel and m_nCopy from m_nIndex; answers the same counters.
    virtual CLabelNo* GetLabelNo(CLabelNo* label) const;
    // Prepares a job (real: printing, else a preview); false when it cannot run.
    virtual bool BeginPrint(bool real);
    virtual int GetCapability(int what, int argument) const;
    // A setting (0 speed, 1 darkness, 2 media) from the system driver's settings; -1
    // when the driver does not say.
    virtual int GetDriverSetting(int setting) const;
    // The name of the graphic of an object for a column.
    virtual std::string GetGraphicName(int objectId, int column);
    // Fix-up after the settings are loaded.
    virtual bool AdjustSettings(bool builtInPrinter);
    // Appends the printable objects of the source list (groups flattened) that lie on
    // the label; false when the user declined to leave objects outside out.
    virtual bool CollectObjects(std::vector<CDrawObj*>& target, std::span<CDrawObj* const> source);
    // Sets the object's print form and variability for this printer; answers the variability.
    virtual int ClassifyObject(CDrawObj* object);
    virtual int ChooseLayoutMode();
    // Resets the run counters and runs the loop of the layout mode.
    virtual bool PrintLabelRun(CPrinter& printer);
    // The loops of the layout modes; false when the job stopped early.
    virtual bool PrintFixedRun(CPrinter& printer);
    virtual bool PrintCountedRun(CPrinter& printer);
    virtual bool PrintVariableRun(CPrinter& printer);
    virtual bool PrintRecordCopiesRun(CPrinter& printer);
    virtual bool PrintMixedRun(CPrinter& printer);
    // Writes the fields of one label through the emitters.
    virtual bool EmitLabel(CPrinter& printer, const CLabelNo& label, int column, int batchKind, int copies);
    // Commands after the last label.
    virtual bool EndJob(CPrinter& printer);
    // One label format of the language holding `columns` labels side by side: for
    // each column i a copy of `first` with i added to m_nIndex, completed by
    // GetLabelNo, through EmitLabel (printer, it, i, batchKind, copies); then the
    // print command for sets x copies label rows, a printer-counted serial stepping
    // once per `copies` rows. The base writes nothing.
    virtual bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                             int batchKind);
    // Sends or keeps the bitmap under the name.
    virtual bool DownloadGraphic(CPrinter& printer, const std::string& name, const CMonoBitmap& bitmap);
    // Moves the point by the origin of the column.
    virtual void ApplyLabelOrigin(CPoint& point, int column);
    // Language-specific adjustment of a point or a size (as a point) in place.
    virtual void AdjustPoint(CPoint& point);
    virtual void ToDeviceUnits(CPoint& point);
    // The point of the rectangle at which the language anchors a field of that rotation.
    virtual CPoint GetReferencePoint(const CRect& rect, int rotation) const;
    // Set-up commands before the first label.
    virtual bool WriteJobHeader(CPrinter& printer);
    // The data in the language's Code 128 form.
    virtual std::string ConvertCode128Data(std::string_view data, int code128Mode) const;
    // The bitmap as a PCX or BMP file image; empty for another format.
    virtual std::vector<std::uint8_t> GetBitmapData(const CMonoBitmap& bitmap, int format) const;
    // The bitmap in the language's text form.
    virtual std::string GetGraphicText(const CMonoBitmap& bitmap, int x, int y) const;
    virtual bool EmitBarcode(CPrinter& printer, CDrawBarcode& barcode, int x, int y, const CLabelNo& label,
                             int batchKind);
    virtual bool EmitText(CPrinter& printer, int x, int y, CDrawObj& object, const std::string& text, int batchKind);
    // direction: the line's LINEDIR_.
    virtual bool EmitLine(CPrinter& printer, int x, int y, int width, int height, int direction);
    virtual bool EmitBox(CPrinter& printer, int x, int y, int width, int height, int border);
    virtual bool EmitGraphic(CPrinter& printer, CDrawObj& object, int x, int y, const std::string& name);
    virtual bool EmitRfid(CPrinter& printer, CDrawObj& object, const std::string& data, int batchKind);

    // ---- the rest of the job ----

    // Turns the objects back to the display rotation, empties the job's lists and
    // caches, ends the script.
    bool EndPrint();
    const std::vector<CDrawObj*>& GetObjectList() const { return m_objects; }
    CRect GetObjectsBounds() const { return m_rcObjects; }
    // Labels of the job: in the record layouts the end of the last record group
    // (0 without groups), else copies x quantity.
    int GetTotalLabels() const;
    // What a job that wrote the labels [0, written) printed: the labels all of whose
    // copies were written (in the record layouts the whole record groups), and the
    // copies written. A label stopped part-way through its copies is not counted as
    // printed: the next job starts with it again.
    PrintedCounts CountPrinted(int written) const;
    // m_nCopies, or in the record layouts the count of the record group m_nLabel.
    int GetCopiesPerLabel(const CLabelNo& label) const;
    // Sets the script values of one label and the variables' value lines.
    void SetLabelVariables(int page, int row, int column, const CLabelNo& label);
    // A label's script events, once per label until ForgetLabelScripts: with the
    // script active and the label not yet begun, sets its values (SetLabelVariables)
    // and runs OnBeginLabel and every script variable's OnGetData, then answers true;
    // the caller ends them with EndLabelScript. Otherwise answers false.
    bool BeginLabelScript(const CLabelNo& label, int page, int row, int column);
    void EndLabelScript();
    void ForgetLabelScripts() { m_labelScripts.Forget(); }
    // A script variable's value on the label, from the label's events (run first when
    // they have not); nothing when the variable is not one of the document's.
    std::optional<std::string> GetLabelScriptValue(const CVariable& variable, const CLabelNo& label);
    bool IsScriptActive() const { return m_bScriptActive; }
    // The job's script engine; made on first use, nullptr when none can be made.
    virtual IScriptEngine* GetScriptEngine();
    int GetLayoutMode() const { return m_nLayoutMode; }
    int GetPrinterRepeat() const { return m_nPrinterRepeat; }
    const std::vector<DB_SameCol_Count>& GetRecordGroups() const { return m_recordGroups; }
    const PrintJobResult& GetJobResult() const { return m_jobResult; }
    // A field of the job was left off its label because the language cannot carry its
    // data; the job then reports failure.
    bool HasLeftOutFields() const { return m_bFieldLeftOut; }
    // A text too long to draw or lay out (CDrawText::WasTooLongToDraw) was left off:
    // the job fails, and the first time in a job the user is told why.
    void LeaveTooLongTextOut();
    // The graphic kept under that name; nullptr when none.
    const NameToBitmap* FindGraphic(std::string_view name) const;

protected:
    // The labels of one label format side by side: for each column i a copy of `first`
    // with `offset` + i added to m_nIndex, completed by GetLabelNo, through EmitLabel.
    void EmitColumns(CPrinter& printer, const CLabelNo& first, int offset, int columns, int batchKind, int copies);
    // Marks the job failed for a field the language cannot carry; the rest still prints.
    void LeaveFieldOut() { m_bFieldLeftOut = true; }
    // Labels of the running batch the driver sent no print command for (a label format
    // it could not complete): the job's count of labels sent leaves them out.
    void NoteLabelsNotPrinted(std::int64_t labels) { m_nLabelsNotPrinted += labels; }
    // How a job that a driver runs by itself (without the base's Print) ended.
    void SetJobOutcome(PrintOutcome outcome) { m_jobResult.outcome = outcome; }
    // Keeps the bitmap under the name, replacing the bits of an entry of that name.
    void StoreGraphic(const std::string& name, const CMonoBitmap& bitmap);
    // The object's print text for the label: the text EmitLabel read for the object it
    // is emitting, else read now.
    std::string PrintTextOf(CDrawObj& object, const CLabelNo& label) const;
    // Lets events run between batches; false when the job must stop (the user
    // cancelled, the application is quitting, or the sink failed).
    bool PumpPrintMessages(CPrinter& printer);
    // One batch through PrintLabels, counting the labels it wrote.
    bool RunBatch(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies, int batchKind);
    // Renders and downloads the variable graphics of one label at a column.
    void PrepareLabelGraphics(CPrinter& printer, int index, int column);
    CDrawBarcode* AsBarcode(CDrawObj* object) const;

    CGMDoc* m_pDoc;                          // not owned
    CLabelFormat* m_pLabelFormat;            // the document's label format
    std::vector<CDrawObj*> m_objects;        // printable objects of the job (not owned)
    const CDevMode* m_pJobDevMode = nullptr; // the settings block of the running Print
    int m_nPrinterRepeat = 0;
    PRINTLANGUAGE m_nLanguage = PL_WINDOWS;
    int m_nLayoutMode = LAYOUT_FIXED;
    bool m_bScriptActive = false;
    DRIVERSETTINGS m_settings;
    DRIVERSETTINGS* m_pSettings = &m_settings;
    bool m_bVendorSettings = false;          // a language driver recognised the maker's settings block
    CSize m_sizeLabel;                       // 0.01 mm
    CRect m_rcObjects;                       // union of the objects' rectangles, 0.01 mm
    int m_runCounters[3] = {0, 0, 0};        // reset at each label run; some languages count in them
    int m_nPrinterModel = 0;
    int m_nMakerGroup = 0;
    std::vector<NameToBitmap> m_graphicCache;
    std::map<long long, int> m_graphicNumbers;
    std::vector<DB_SameCol_Count> m_recordGroups;
    // The page of the raster and picture outputs and the count of files written.
    CMonoBitmap m_page;
    int m_nFileCount = 0;

private:
    // Collector of the system-driver mode: no bounds check.
    void CollectAll(std::vector<CDrawObj*>& target, std::span<CDrawObj* const> source) const;
    void StartScript(bool real, bool commandMode);
    void BuildRecordGroups();
    // Graphics that stay the same for the whole job.
    void DownloadFixedGraphics(CPrinter& printer);
    bool RunLoop(CPrinter& printer);
    // The status of the job: the document, the printer and its port.
    PrintStatusTexts JobStatusTexts() const;
    void ShowPage(int page);
    // Emits a graphic unless the object had no bitmap for that name.
    void PlaceGraphic(CPrinter& printer, CDrawObj& object, CPoint point, const std::string& name);
    std::string JobGraphicName(const CDrawObj& object, int column, int batchKind);
    // Renders the object for the label and downloads it under the name.
    void RenderGraphic(CPrinter& printer, CDrawObj& object, const CLabelNo& label, const std::string& name);
    // Rows of different labels, one batch per row, then the partial last row.
    bool PrintRowsOfLabels(CPrinter& printer, int total, int batchKind);
    // The reference point of a field's rectangle moved to the placed column.
    CPoint FieldPoint(const CRect& rect, int rotation, int placedColumn);
    void EmitBarcodeObject(CPrinter& printer, CDrawBarcode& barcode, const CLabelNo& label, int column, int placed,
                           int batchKind);
    // `rect`: the text's rectangle in dots for the label.
    void EmitTextObject(CPrinter& printer, CDrawText& text, const std::string& printText, const CRect& rect,
                        const CLabelNo& label, int placed, int batchKind);

    std::unique_ptr<IScriptEngine> m_scriptEngine;
    CLabelScripts m_labelScripts;            // the script values of the running batch's labels
    bool m_bLeaveOutside = false;            // the user let objects outside the label be left out
    int m_nPrintTotal = 0;                   // property 313 read at BeginPrint
    std::string m_strPageFormat;             // the page text's format
    std::set<std::string> m_missingGraphics; // names whose object rendered no bitmap
    PrintJobResult m_jobResult;
    bool m_bFieldLeftOut = false;
    bool m_bTooLongTextTold = false;
    std::int64_t m_nLabelsNotPrinted = 0; // of the running batch
    int m_nPage = 0;
    // The print text EmitLabel read for the object it is emitting.
    struct EmittedText {
        const CDrawObj* object = nullptr;
        int index = -1; // the label's m_nIndex
        std::string text;
    } m_emitted;
};

} // namespace glyph
