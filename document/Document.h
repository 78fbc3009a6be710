// The label document without any window: one label design with its label format,
// objects, background shapes of the stock, variables, data records, font catalogue,
// script engine and the printer driver that prints it. Objects and variables take
// their ids from the label format's one counter, so ids are unique across both.
// The editor's document class wraps it; views reach it through IDocumentView.
#pragma once

#include "document/LabelFormat.h"
#include "document/PrintLanguage.h"
#include "document/PrinterCapability.h"
#include "platform/Geometry.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyph {

class CDC;
class CDrawObj;
class CGMPrn;
class CPrinterEnum;
class CPrnProcessor;
class CVariable;
class IDataRecordSource;
class IDocumentFonts;
class IDocumentView;
class IScriptEngine;

// What a floor above keeps with each document, owned and ended with it: the editor
// keeps the document's undo history here (editor/CommandProcessor.h).
class IDocumentAttachment {
public:
    virtual ~IDocumentAttachment() = default;
};

// Record count while no data source is open, and after a failed load.
inline constexpr int RECORDS_CLOSED = -1;
inline constexpr int RECORDS_FAILED = -2;

// Why the last load of a document's records failed: the source as the user names it
// (a data source and table, a file and sheet; never a connection text) and the
// reason the driver or the reader gave.
struct DataSourceFailure {
    std::string source;
    std::string reason;
};

class CGMDoc {
public:
    CGMDoc();
    ~CGMDoc();
    CGMDoc(const CGMDoc&) = delete;
    CGMDoc& operator=(const CGMDoc&) = delete;

    CLabelFormat& GetLabelFormat() { return m_labelFormat; }
    const CLabelFormat& GetLabelFormat() const { return m_labelFormat; }
    // The font catalogue: the system fonts from construction on, and the resident
    // fonts of the applied printer. SetFontCatalog replaces it.
    IDocumentFonts* GetFontCatalog() const { return m_fonts.get(); }
    void SetFontCatalog(std::unique_ptr<IDocumentFonts> fonts);
    // The undo history of this document (at most 100 commands).
    // The editor's undo history of this document, made on first use by the editor's
    // CommandProcessorOf.
    std::unique_ptr<IDocumentAttachment>& CommandHistorySlot() const { return m_commands; }
    bool GetShowObjectInfo() const { return m_bShowObjectInfo; }
    // The show-object-information command: flips the flag and redraws every view.
    void ToggleShowObjectInfo();

    // Objects and variables. The document owns both lists; an added object or
    // variable gets the document as owner and a new id.
    int NewObjectId() { return m_labelFormat.NewId(); }
    CDrawObj* AddObject(std::unique_ptr<CDrawObj> object);
    // Inserts before the list position (appends when it is outside the list).
    CDrawObj* InsertObjectBefore(std::unique_ptr<CDrawObj> object, int position);
    CVariable* AddVariable(std::unique_ptr<CVariable> variable);
    CVariable* InsertVariableBefore(std::unique_ptr<CVariable> variable, int position);
    // Takes the object out of the list and out of every view's selection and hands
    // it over; nullptr when it is not in the list.
    std::unique_ptr<CDrawObj> RemoveObject(CDrawObj* object);
    // Takes the variable out of the list and deletes it; false when it is not in it.
    bool RemoveVariable(CVariable* variable);
    // Moves the object at one list position to another (its drawing order); it keeps
    // its id and its place in the selections. False for a position outside the list.
    bool MoveObject(int from, int to);
    // Puts variables[i] at positions[i]: the variables must be those now at the
    // positions, in another order. False, nothing moved, when they are not.
    bool ReorderVariables(std::span<const int> positions, std::span<CVariable* const> variables);
    int GetObjectIndex(const CDrawObj* object) const;
    int GetVariableIndex(const CVariable* variable) const;
    // The first variable of exactly that name (bytes compared); nullptr for an empty name.
    CVariable* FindVariable(std::string_view name) const;
    // Appends to `out` every variable bound to the objects, group members included,
    // each once.
    static void CollectVariables(std::span<CDrawObj* const> objects, std::vector<CVariable*>& out);
    // The topmost object at the point (0.01 mm); nullptr when none.
    CDrawObj* ObjectAt(CPoint point) const;
    // Rebuilds the background shapes of the label stock from the label format.
    bool RebuildStockShapes();
    // Lists in drawing order (first = bottom); not owning.
    std::vector<CDrawObj*> GetObjectList() const;
    std::vector<CDrawObj*> GetStockShapes() const;
    std::vector<CVariable*> GetVariableList() const;
    // Deletes every object (through the variables' unbinding) and stock shape, and
    // closes the data source.
    void DeleteContents();

    // Drawing and geometry.
    // Draws the stock shapes, then the objects, each object with its tracker; the
    // selection shows only in the active view and never while printing.
    // `skip` may leave out objects that draw nothing inside the area being repainted.
    void Draw(CDC& dc, IDocumentView* view, bool printing = false,
              const std::function<bool(const CDrawObj&)>& skip = {}) const;
    // Turns the objects from the old display rotation to the new one about the
    // centre of the label; false when both are the same.
    bool RotateObjects(std::span<CDrawObj* const> objects, int newRotation, int oldRotation) const;
    // 0.01 mm to 0.01 inch.
    static CPoint MmToInch(CPoint point);
    // 0.01 mm to device units of the context, or of the label format's resolution
    // without one; rounded to the nearest unit.
    CPoint MmToDevicePoint(CPoint point, const CDC* dc) const;
    CSize MmToDevicePoint(CSize size, const CDC* dc) const;
    CRect MmToDeviceRect(CRect rect, const CDC* dc) const;

    // Printer.
    CPrnProcessor* GetPrinterDriver() const { return m_pPrinter.get(); }
    // The catalogue entry of the label format's printer; nullptr when the printer is
    // not in the catalogue (or no catalogue is installed).
    CGMPrn* FindPrinterRecord() const;
    // What the printer driver answers to a capability question (PRNCAP_*); without a
    // driver, the no-printer answer (NoPrinterCapability).
    int GetPrinterCapability(int what, int argument = 0) const;
    // The brand the catalogue gives the label format's printer; empty when the printer
    // is not in the catalogue or has none.
    std::string GetPrinterBrand() const;
    // The language the driver is made for: the label format's (0 in driver mode), and
    // for 0 the printer's driver-mode language unless it has none.
    PRINTLANGUAGE GetDriverLanguage() const { return ChooseDriverLanguage(m_labelFormat, FindPrinterRecord()); }
    // The same for a label format and its printer's entry (nullptr: not in the catalogue).
    static PRINTLANGUAGE ChooseDriverLanguage(const CLabelFormat& format, const CGMPrn* printer);
    // Replaces the driver with one for the current printer and language.
    bool CreatePrinterDriver();
    // Applies the printer named in the label format: model, driver, print speed,
    // resident fonts, format bar, objects. With `thenRecalc`, each object then
    // recomputes its rectangle right after it has adapted to the printer, while what it
    // measured is still in the measurement cache.
    void OnPrinterChanged(bool thenRecalc = false);
    int GetPrinterModel() const { return m_nPrinterModel; }
    int GetMakerGroup() const { return m_nMakerGroup; }

    // Scripts and data.
    // The document's own script engine; nullptr when no engine can be made.
    IScriptEngine* GetScriptEngine();
    // Runs the document script once outside printing so that script variables show
    // current values; objects whose value changed are appended to `changed`.
    bool EvaluateScriptVariables(std::vector<CDrawObj*>* changed);
    // Re-reads the database variables and re-evaluates the script variables.
    void RefreshData(bool notify);
    // The loaded records: the source and its count (RECORDS_FAILED after a failed load).
    void SetDataSource(std::unique_ptr<IDataRecordSource> source);
    void SetRecordCount(int count) { m_nRecordCount = count; }
    // Closes the source; the count becomes RECORDS_CLOSED and the failure is forgotten.
    void CloseDataSource();
    // The failure of the last load while the count is RECORDS_FAILED; empty texts otherwise.
    const DataSourceFailure& GetLoadFailure() const { return m_loadFailure; }
    void SetLoadFailure(DataSourceFailure failure) { m_loadFailure = std::move(failure); }
    // Loads the records of the data-source settings through the installed data layer.
    void LoadRecords(bool notify);
    int GetRecordCount() const { return m_nRecordCount; }
    // The text of one field of a record; empty for a record outside 1..count.
    std::string GetFieldValue(int record, std::string_view fieldName, int column) const;
    // Print-only mode lets this document be edited.
    bool IsEditableInPrintOnlyMode() const;

    // The remark command: edits the remark through the shell and marks the
    // document modified when it changed.
    void OnDocRemark();

    // Document state that the shell keeps in the framework's document.
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string title) { m_strTitle = std::move(title); }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(std::string path) { m_strPathName = std::move(path); }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    // Locked by its password; SetLocked answers the previous state.
    bool IsLocked() const { return m_bLocked; }
    bool SetLocked(bool locked) { return std::exchange(m_bLocked, locked); }

    // Views (not owned). A view removes itself before it goes.
    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);
    const std::vector<IDocumentView*>& GetViews() const { return m_views; }
    void UpdateAllViews(IDocumentView* sender, int hint = 0, CDrawObj* hintObject = nullptr);
    // Hints 2 and 3 for a list of objects (hint 2 without a list names each view's selection).
    void UpdateAllViews(IDocumentView* sender, int hint, std::span<CDrawObj* const> objects);

private:
    // Clamps the label format's print speed to the printer's range.
    void ClampPrintSpeed(const CGMPrn& printer);

    int m_nRecordCount = RECORDS_CLOSED;
    DataSourceFailure m_loadFailure;
    std::string m_strPathName;
    std::unique_ptr<CPrnProcessor> m_pPrinter;
    int m_nPrinterModel = 0;
    int m_nMakerGroup = 0;
    std::unique_ptr<IScriptEngine> m_scriptEngine;
    std::unique_ptr<IDataRecordSource> m_dataSource;
    bool m_bLocked = false;
    CLabelFormat m_labelFormat;
    std::vector<std::unique_ptr<CDrawObj>> m_objects;
    std::vector<std::unique_ptr<CDrawObj>> m_stockShapes;
    std::vector<std::unique_ptr<CVariable>> m_variables;
    std::unique_ptr<IDocumentFonts> m_fonts;
    bool m_bShowObjectInfo = true;

    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<IDocumentView*> m_views;
    // Last, so that the history goes before the objects its commands refer to.
    mutable std::unique_ptr<IDocumentAttachment> m_commands;
};

// The application's printer catalogue, which documents look their printer up in
// (not owned; installed at start-up). When it was installed with a fill, the first
// ApplicationPrinters() runs that fill on it before handing it out, once; callers
// asking meanwhile on other threads wait for the fill.
CPrinterEnum* ApplicationPrinters();
using PrinterCatalogFill = std::function<void(CPrinterEnum&)>;
void SetApplicationPrinters(CPrinterEnum* printers, PrinterCatalogFill fillAtFirstUse = {});

// Makes the driver object for a document and a printer language. The printing
// engine installs it; without one a document has no driver.
using PrinterDriverFactory = std::function<std::unique_ptr<CPrnProcessor>(CGMDoc&, PRINTLANGUAGE)>;
void SetPrinterDriverFactory(PrinterDriverFactory factory);

} // namespace glyph
