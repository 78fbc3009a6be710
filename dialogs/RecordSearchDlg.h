// The record search dialog without its window: go to a record number, or search a
// field for a text in one of four directions. The last search's mode, direction and
// field are kept in the label format's start-record search text.
#pragma once

#include <string>
#include <vector>

namespace glyph {

class CGMDoc;

inline constexpr int MSG_RECORD_NOT_FOUND = 14171; // "记录未找到！"

class CSearchRecord {
public:
    struct Field {
        std::string name;
        int column = 0;
    };
    enum class Result { closed, notFound };

    explicit CSearchRecord(CGMDoc& doc);

    // Fills the state from the document: record range and number, the fields
    // (sorted by name), the stored mode, direction and field, and the field's value
    // in the current record.
    void OnInitDialog();
    // The four directions' texts, in direction order.
    static std::vector<std::string> DirectionTexts();
    const std::vector<Field>& Fields() const { return m_fields; }
    // The fields' names as the list shows them (ShownName); a field is chosen by its
    // entry's place.
    std::vector<std::string> FieldEntries() const;
    int GetRecordCount() const;
    // A new field: the edit shows its value in the current record.
    void OnSelChangeIndexField(int index);
    // Stores the search settings, then goes to the record number (clamped) or
    // searches; notFound keeps the dialog open.
    Result OnOK();

    // Control states: mode 0 go to a number, 1 search.
    int m_nMode = 0;
    int m_nDirection = 0;
    int m_nField = 0;                 // index into Fields(); -1 without fields
    std::string m_strRecordNumber;    // edit 2220
    std::string m_strFieldText;       // edit 2223

private:
    std::string CurrentValue() const;

    CGMDoc& m_doc;
    std::vector<Field> m_fields;
};

} // namespace glyph
