// What the format bar shows and sends, without its window: the contents, selection,
// edit text and enable state of its font-name and font-size combos, how they follow
// the active view's selection, and which face or size leaving a combo applies. The
// wx tool bar mirrors this state and forwards its events here.
#pragma once

#include "dialogs/FontChoices.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDrawObj;
class CFontsEnum;
class CGMDoc;

// Notification codes of the format bar to the active view (the bar's control id is
// 32815), and the shared ones of both bars.
inline constexpr int IDW_FORMATBAR = 32815;
inline constexpr int FBN_APPLY = 4096;        // apply the record's face or size
inline constexpr int FBN_QUERY = 4097;        // fill the record from the selection
inline constexpr int BARN_RETURN = -4;        // the user is done: the view takes the focus
inline constexpr int BARN_SETFOCUS = -7;
inline constexpr int BARN_KILLFOCUS = -8;

// The record the format bar and the view exchange.
struct FORMATBARNOTIFY {
    CGMDoc* document = nullptr; // query: the view's document
    std::string face;           // "\n" when the candidates differ; apply: empty leaves the face
    int reserved = 0;
    int size = 0;               // 0.01 pt; -1 when they differ; apply: 0 leaves the size
};

// Where the bar sends its notifications: the frame, which hands them to the active
// view. False when no view took a query.
class IFormatBarSink {
public:
    virtual ~IFormatBarSink() = default;
    virtual bool FormatBarNotify(int code, FORMATBARNOTIFY* record) = 0;
};

// The view's answer to a query: the common face and size of the selected texts and
// of the barcodes that show a readable line, walked from the primary one.
void FillFormatBarQuery(FORMATBARNOTIFY& record, CGMDoc* document, std::span<CDrawObj* const> selection);

// One combo box of the bar.
struct FormatCombo {
    std::vector<std::string> items;
    std::vector<int> itemData;  // font type of each face in the name combo
    int selection = -1;
    std::string text;           // the edit field (the selected item's text when one is selected)
    bool enabled = true;
    bool editable = true;       // false: a drop-down list without an edit field

    void Clear();
    void Select(int index);
    void ClearSelection();
};

class CFormatBarLogic {
public:
    // The user-interface language row (0 lists the Chinese size names too).
    explicit CFormatBarLogic(int language = 0) : m_nLanguage(language) {}
    // Another language row: a size combo filled from the size table is filled again
    // for that row, still showing its size.
    void SetLanguage(int language);

    CGMDoc* GetDocument() const { return m_pDocument; }
    // Binds the bar to a document (or none) and refills the name combo.
    void SetDocument(CGMDoc* document);
    // The name combo: every font of the bound document's catalogue, sorted.
    void FillNameBox();
    // The size combo for a face: the font's own sizes (no typing) for a printer
    // font, else the size table (typing allowed). Empty for an empty face.
    void FillSizeBox(std::string_view face);
    // Shows a size (0.01 pt): a named size wins over the plain number of that size.
    void SelectSize(int size);

    // Follows the active view: `answered` false when no view answered the query;
    // `face` is the selection's common face ("\n" when they differ, empty when nothing
    // is selected) and `size` its common size (-1 when they differ, 0 when none).
    void Refresh(bool printOnly, bool answered, CGMDoc* document, std::string_view face, int size);

    // The user picked or typed in a combo (the window reports it as it happens).
    void NameSelected(int index) { m_name.Select(index); }
    void SizeSelected(int index) { m_size.Select(index); }
    void SizeTyped(std::string text);

    // The name combo lost the focus: the face to apply, after the size combo was
    // refilled for it; nothing without a selected face.
    std::optional<std::string> ApplyName();
    // The size combo lost the focus: the size (0.01 pt) to apply; nothing for an
    // empty text or one that does not begin with a digit.
    std::optional<int> ApplySize() const;

    const FormatCombo& NameCombo() const { return m_name; }
    const FormatCombo& SizeCombo() const { return m_size; }

private:
    const CFontsEnum* Catalog() const;

    int m_nLanguage = 0;
    CGMDoc* m_pDocument = nullptr;
    std::string m_sizeFace; // the face the size combo was filled for
    FormatCombo m_name;
    FormatCombo m_size;
};

} // namespace glyph
