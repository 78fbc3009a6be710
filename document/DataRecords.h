// Loading a document's data records from its data-source settings (an ODBC table,
// a delimited text file or a workbook sheet), data-file paths that follow a moved
// document, the current record by number or by searching a field, and the record
// commands of the document.
#pragma once

#include "document/DocumentFile.h"

#include <string>
#include <string_view>

namespace glyph {

class CGMDoc;

// Retry / Cancel: reconfigure the data source? "%1" the source, "%2" the reason.
inline constexpr int MSG_OPEN_DATABASE_FAILED = 11003;
// How a data source is named in messages.
inline constexpr int IDS_SOURCE_ODBC_DSN = 19160;    // "%1" the data source, "%2" the table
inline constexpr int IDS_SOURCE_ODBC_DRIVER = 19161; // "%1" the driver, "%2" the database, "%3" the table
inline constexpr int IDS_SOURCE_TEXT_FILE = 19162;   // "%1" the file
inline constexpr int IDS_SOURCE_WORKBOOK = 19163;    // "%1" the workbook, "%2" the sheet

inline constexpr int ID_RECORD_SEARCH = 32900;
inline constexpr int ID_RECORD_FIRST = 32901;
inline constexpr int ID_RECORD_PREVIOUS = 32902;
inline constexpr int ID_RECORD_NEXT = 32903;
inline constexpr int ID_RECORD_LAST = 32904;
inline constexpr int ID_RECORD_RELOAD = 32906;

// Most bytes a text data file may have.
inline constexpr std::size_t kMaxDataFileBytes = 256u << 20;

// The data-record layer that the shell installs (SetDocumentData).
class CDataRecords final : public IDocumentData {
public:
    // `askOnFailure` false: a failed load asks nothing (a print without anyone to
    // answer reports the document's load failure itself).
    explicit CDataRecords(bool askOnFailure = true) : m_bAskOnFailure(askOnFailure) {}
    // Closes the source, then loads the records of the current settings and clamps
    // the current record to them (outside 1..count it becomes 1); RefreshData with
    // `notify` follows when records were read. A failure closes the source, sets
    // the count to RECORDS_FAILED, keeps the source and the reason in the document
    // (SetLoadFailure) and asks MSG_OPEN_DATABASE_FAILED with them: Retry runs the
    // data-source command and, when it is accepted, the load again. A workbook
    // without the sheet of the settings fails too.
    void LoadRecords(CGMDoc& doc, bool notify) override;
    // The path itself when its root is an existing folder; otherwise the path, its
    // leading separators removed (one character always stays), in the document's folder.
    std::string ResolveDataFilePath(const CGMDoc& doc, const std::string& path) override;

private:
    bool m_bAskOnFailure;
};

// Sets the current record from a start-record text by the label format's search
// settings: a record number (clamped to 1..count), or the next record whose field
// holds the text, in the stored direction. False without records, for an unknown
// field and when no record matches.
bool SetStartRecord(CGMDoc& doc, std::string_view text);

// The record commands: whether one is enabled now, and running it (false for an id
// that is not a record command).
bool IsRecordCommandEnabled(const CGMDoc& doc, int id);
bool OnRecordCommand(CGMDoc& doc, int id);

} // namespace glyph
