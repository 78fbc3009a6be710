// Keyboard input asked before a print job, without its window: the values of the
// prompted variables shown ten to a page, with previous and next page buttons and
// Return moving from field to field. The window shows a page's rows and forwards
// the buttons and Return here; nothing reaches the notes until a page is read.
#pragma once

#include <string>
#include <vector>

namespace glyph {

inline constexpr int kPromptRowsPerPage = 10;

class CPromptInputDlg {
public:
    // One field to ask for.
    struct PromptNote {
        int m_nVariable = 0;      // the variable's position in the document (not used here)
        std::string m_strCaption; // shown before the field
        std::string m_strValue;   // shown first and read back
    };

    // Where the focus is when Return is pressed.
    enum class Focus { okButton, field, other };
    // What the window does after Return.
    enum class ReturnAction {
        nothing,
        closeOk,         // the page was read; end with OK
        nextField,       // the next control in tab order
        firstFieldShown, // the next page is shown; focus its first field
        focusOk,
    };

    explicit CPromptInputDlg(std::vector<PromptNote> notes = {});

    std::vector<PromptNote>& Notes() { return m_notes; }
    const std::vector<PromptNote>& Notes() const { return m_notes; }

    int GetPage() const { return m_nPage; }
    int GetLastPage() const;
    // Rows on page p: the remainder of the last page, else a whole page.
    int RowsOnPage(int page) const;
    int RowsShown() const { return RowsOnPage(m_nPage); }
    // The page buttons are shown only when the notes need more than one page.
    bool ShowsPageButtons() const { return static_cast<int>(m_notes.size()) > kPromptRowsPerPage; }
    bool CanGoBack() const { return m_nPage > 0; }
    bool CanGoOn() const { return m_nPage < GetLastPage(); }
    // The note behind row `row` of the page shown.
    const PromptNote& RowNote(int row) const;

    // Copies the shown fields (one text per shown row) into the notes.
    void ReadPage(const std::vector<std::string>& fields);
    // Read the page, then move one page (never past the first or last).
    void NextPage(const std::vector<std::string>& fields);
    void PrevPage(const std::vector<std::string>& fields);
    // Return with the focus on the OK button, on field `row` of the page, or elsewhere.
    ReturnAction OnReturn(Focus focus, int row, const std::vector<std::string>& fields);

private:
    std::vector<PromptNote> m_notes;
    int m_nPage = 0;
};

} // namespace glyph
