// The document file (gmd, and templates: ldt) and what the document does when it is
// made new, opened, saved, saved under another name and saved as a template.
//
// File layout: a NUL-terminated text banner of at most 199 bytes whose second line is
// "Glyphmill Document", then in the archive the label format (without an object tag),
// the variables and the objects (each a count and objects with class tags), the
// binding text (BindingText.h) and the count of embedded items (always 0).
//
// Saving never writes over the old file: the whole document is written to a new file
// in the same folder, which then replaces the old one with its mode, owner and group
// (WriteFileAtomically). A failed or killed save leaves the old file as it was. A
// read-only file is never replaced: every command that asks for a name asks again
// when the name given is one.
#pragma once

#include "document/UserInteraction.h"
#include "services/FileFilters.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CArchive;
class CGMDoc;
class CLabelFormat;

// Messages of the string table that opening and saving report.
inline constexpr int MSG_PRINTER_NOT_FOUND = 11002; // "%1": the printer the label was designed for
inline constexpr int MSG_NOT_A_LABEL_FILE = 11010;
inline constexpr int MSG_LABEL_WITHOUT_SIZE = 19135; // "%1" width, "%2" height (0.01 mm)
inline constexpr int MSG_REPLACE_FILE = 19170;       // "%1": a file that a save would replace
// Help contexts of the framework's open and save failures.
inline constexpr int IDP_FAILED_TO_OPEN_DOC = 0xF111;
inline constexpr int IDP_FAILED_TO_SAVE_DOC = 0xF112;
// Strings of the save dialogs.
inline constexpr int IDS_DOCUMENT_FILTER = 129;     // the document string, whose filter the save dialog shows
inline constexpr int IDS_TEMPLATE_FILTER = 10014;   // "标签模板文件(*.%s)"
inline constexpr int IDS_SAVE_AS_TEMPLATE = 10015;  // "另存为标签模板"
inline constexpr int IDS_NEW_LABEL_NAME = 14000;    // "未命名"
inline constexpr int IDS_LABEL_SETUP = 14001;       // "标签设置"
inline constexpr int IDS_SAVE_AS = 61441;           // "另存为"
inline constexpr int IDS_ALL_FILES_FILTER = 61442;  // "所有文件(*.*)"
inline constexpr int IDS_SAVE_COPY_AS = 61444;

inline constexpr std::string_view kDocumentMagic = "Glyphmill Document\r";
inline constexpr std::string_view kDocumentExtension = "gmd";
inline constexpr std::string_view kTemplateExtension = "ldt";
// The banner with its NUL is at most this long.
inline constexpr std::size_t kMaxBannerBytes = 199;

// The banner as it is written, without its NUL.
std::string DocumentBanner();

// Stores or loads the whole document. Loading reads into the document's label format
// and, only once everything was read, hands the variables and objects (with their
// stored ids and bindings) to the document. A bad banner, magic line or stored magic
// raises CRefusedInput with MSG_NOT_A_LABEL_FILE (a newer label-format record with
// MSG_NEWER_FILE_VERSION); damaged data raises CArchiveException.
void SerializeDocument(CGMDoc& doc, CArchive& ar);

// Takes a chosen stock into a label format: printer name and language, label name,
// paper, page and label sizes, left and top margin, grid, shape, hole, orientation and
// blocks, and the stock's page marks, opaque stock text and (with `withShapes`)
// background shapes where the stock has them.
void CopyStockLayout(CLabelFormat& format, const CLabelFormat& stock, bool withShapes);

// The label-stock chooser's answer.
enum class StockChoice { cancel, ok, newStock };

using SaveFileFilter = FileFilter;

// A save-file dialog: it hides the read-only box, asks before overwriting the name
// as typed and requires an existing folder.
struct SaveFileRequest {
    int titleId = IDS_SAVE_AS;
    std::vector<SaveFileFilter> filters;
    std::string proposal;
    std::string defaultExtension; // without the dot; empty for none
};

// The name as typed (the dialog adds no extension) and the filter chosen. A name
// without an extension then takes the default one; when that (or the extension of
// the chosen filter) makes the name of an existing file, the save asks before
// replacing it (MSG_REPLACE_FILE), and No brings the dialog again.
struct SaveFileAnswer {
    std::string path;
    int filterIndex = 0;  // the filter chosen, from 0
};

// What the document's file commands need of the shell, which installs it (not owned).
class IDocumentFileShell {
public:
    virtual ~IDocumentFileShell() = default;
    // Runs the label-stock chooser; `stock` holds the chosen stock and printer (name
    // and language) on OK or New.
    virtual StockChoice ChooseLabelStock(CGMDoc& doc, CLabelFormat& stock) = 0;
    // Runs the label setup sheet (caption IDS_LABEL_SETUP) on the copy; true on OK.
    virtual bool EditLabelSetup(CGMDoc& doc, CLabelFormat& format) = 0;
    // Runs the save-file dialog; nullopt on Cancel.
    virtual std::optional<SaveFileAnswer> AskSaveFileName(const SaveFileRequest& request) = 0;
};
IDocumentFileShell* DocumentFileShell();
void SetDocumentFileShell(IDocumentFileShell* shell);

// What documents and their pictures need of the data-record layer, which installs
// it (not owned). Without one, no records are loaded and paths stay as they are.
class IDocumentData {
public:
    virtual ~IDocumentData() = default;
    // Loads the document's data records; `notify` tells the bound objects of the
    // database variables and marks the document modified (false when opening).
    virtual void LoadRecords(CGMDoc& doc, bool notify) = 0;
    // A data-file path made usable: a path whose root does not exist is looked for
    // in the document's folder.
    virtual std::string ResolveDataFilePath(const CGMDoc& doc, const std::string& path) = 0;
};
IDocumentData* DocumentData();
void SetDocumentData(IDocumentData* data);
// ResolveDataFilePath of the installed layer; the path itself without a layer or document.
std::string ResolveDataFilePath(const CGMDoc* doc, const std::string& path);

// The computer and user that documents are stamped with; empty texts take the
// system's (host name, at most 15 characters; login name, at most 256).
void SetDocumentStampIdentity(std::string computer, std::string user);
// "computer,user,YYYY-mm-dd HH:MM:SS" for now (CurrentTime, local time).
std::string MakeDocumentStamp();

// A new document: the chooser's stock on the printer it names (or the default
// printer), the creator stamp, the stock shapes. False when the chooser is cancelled.
bool OnNewDocument(CGMDoc& doc);
// Reads the file into a fresh document and applies its printer (or, with message
// 11002 for a printer-language label, the default printer), the printer's resolution
// and language, the display rotation, the data records, the objects' sizes, the
// printer's settings block when the stored one does not match, and the lock of a
// password. Failures are reported (ReportSaveLoadException); the answer is false.
// When the printer the file names is missing, the default queue takes its place, or
// the picture printer when there is no default queue; the missing name goes to
// `missingPrinter` (else it is cleared).
bool OnOpenDocument(CGMDoc& doc, const std::string& path, std::string* missingPrinter = nullptr);
// True when an opened document's remark asks to be shown (it starts with 'Y'). The
// shell shows it once the window is up, on its own thread, and hands an edited text
// to ApplyEditedRemark.
bool IsRemarkToShow(const CGMDoc& doc);
// Stores a remark edited after opening; marks the document modified when it changed.
void ApplyEditedRemark(CGMDoc& doc, const std::string& remark);
// Writes the document with the modifier stamp and the objects at rotation 0; false
// (reported) when the file could not be written, which then stays as it was.
bool OnSaveDocument(CGMDoc& doc, const std::string& path);
// Saves under the given path, or under a name asked for (never a read-only file). With
// `replace` the document takes the new name; otherwise its name and modified state stay.
bool DoSave(CGMDoc& doc, const std::string* path, bool replace);
// The Save command: a template, a document without a name or a read-only file is
// saved under a name asked for.
bool OnFileSave(CGMDoc& doc);
bool OnFileSaveAs(CGMDoc& doc);
// Writes the document as a template (ldt) under a name asked for (never a read-only
// file); the document keeps its own name and modified state. The proposal is the
// document's folder, or the user's template folder for a document without one.
bool OnSaveAsTemplate(CGMDoc& doc);
// The file name (of the path, or of the document's path) cut at '.' has "ldt" as its
// second piece, in any case.
bool IsTemplatePath(const CGMDoc& doc, const std::string* path = nullptr);

// Shows what went wrong while loading or saving: nothing for a failure already
// reported (CUserException), the file error's text for a file exception (with the
// document's path when it names no file), else the document's path and the reason:
// the refusal's message, or the reader's own text for an archive error.
void ReportSaveLoadException(const CGMDoc& doc, const std::string& path, std::exception_ptr error, bool saving,
                             int defaultMessageId);

} // namespace glyph
