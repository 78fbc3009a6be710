// Changing the data of one object's variables, without its window: a list of the
// object's variables by value, the selected one's counter and share name, an edit
// for its value (only constants, serial numbers and keyboard input can be edited)
// and a sample of all values joined with the selected one marked. The index of the
// entry selected last lasts for the process, so the next opening starts there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CVariable;

// One variable in the data dialogs.
struct VARCHANGEINFO {
    int m_nIndex = 0;                  // a position
    int m_nKind = 0;                   // the variable kind
    std::string m_strName;             // the share name
    std::string m_strValue;            // the value text
    CVariable* m_pVariable = nullptr;  // not owned
};

class CDataChangeDlg {
public:
    // The font given to the edit, list and sample when it differs from the dialog's.
    struct FontChoice {
        std::string face;
        int charSet = 0;
    };

    std::vector<VARCHANGEINFO> m_rows;
    // The edited object's font, set for barcode and text objects.
    bool m_bHasFont = false;
    std::string m_strFaceName;
    int m_nCharSet = 0;
    // Return in the value edit starts a new line instead of confirming.
    bool m_bAllowReturn = false;

    // Selects the remembered entry when it is one of the rows, else the last row
    // (remembering it).
    void OnInitDialog();
    // Selects an entry and remembers it.
    void Select(int index);
    int GetSelection() const { return s_nLastIndex; }
    bool HasSelection() const { return s_nLastIndex >= 0 && s_nLastIndex < static_cast<int>(m_rows.size()); }
    // "子串： n/count" and "共享名称：name" of the selected entry.
    std::string CounterText() const;
    std::string NameText() const;
    std::string SelectedValue() const;
    // Constants, serial numbers and keyboard input only.
    bool IsValueEditable() const;
    static bool IsKindEditable(int kind);
    // The edit's text becomes the selected entry's value (ignored when it cannot be edited).
    void OnChangeData(const std::string& text);
    // All values joined without separator, and the selected entry's characters
    // (Unicode characters, first and past-the-end) within it.
    std::string SampleText() const;
    std::pair<long, long> SampleSelection() const;
    // The font for the controls when the object's font differs from the dialog's;
    // the object's face only for character sets 1 and 2, else the interface face.
    std::optional<FontChoice> ChooseFont(const std::string& dialogFace, int dialogCharSet,
                                         const std::string& interfaceFace) const;

    // The remembered index (for tests: back to its start).
    static void ResetRememberedIndex() { s_nLastIndex = -1; }

private:
    static inline int s_nLastIndex = -1;
};

} // namespace glyph
