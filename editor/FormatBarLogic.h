// What the format bar shows and sends, without its window: the contents, selection,
// edit text and enable state of its font-name and font-size combos, how they follow
// the active view's selection, and which face or size leaving a combo applies. The
// wx tool bar mirrors this state and forwards its events here.
#pragma once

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

// The font sizes offered for system fonts, in 0.01 point: 16 point sizes, then the
// 15 Chinese size names (listed only with the Chinese user interface).
struct FontSizeRow {
    const char* text;
    int size;
};
inline constexpr FontSizeRow kFontSizeTable[] = {
    {"8", 800},      {"9", 900},      {"10", 1000},    {"11", 1100},   {"12", 1200},    {"14", 1400},
    {"16", 1600},    {"18", 1800},    {"20", 2000},    {"22", 2200},   {"24", 2400},    {"26", 2600},
    {"28", 2800},    {"36", 3600},    {"48", 4800},    {"72", 7200},   {"初号", 4200},  {"小初", 3600},
    {"一号", 2600},  {"小一", 2400},  {"二号", 2200},  {"小二", 1800}, {"三号", 1600},  {"小三", 1500},
    {"四号", 1400},  {"小四", 1200},  {"五号", 1050},  {"小五", 900},  {"六号", 800},   {"小六", 700},
    {"七号", 500},
};
inline constexpr int kPlainFontSizeCount = 16;
// Typed sizes are held to 3-1024 point.
inline constexpr int kMinTypedFontSize = 300;
inline constexpr int kMaxTypedFontSize = 102400;

// A size typed as points ("10.5"): round(number x 100), held to 300-102400; nothing
// when the text does not begin with a digit.
std::optional<int> ParseTypedFontSize(std::string_view text);
// A size as the size box shows it: "%d" of whole points, else "%.1f".
std::string FontSizeText(int size);

// A face of a font-name combo with its font type (the icon shown beside it).
struct FontFaceEntry {
    std::string face;
    int type = 0;
    friend bool operator==(const FontFaceEntry&, const FontFaceEntry&) = default;
};
// Font filters of the font-name combos.
inline constexpr int FONTFILTER_ALL = 0;
inline constexpr int FONTFILTER_SYSTEM = 1;
inline constexpr int FONTFILTER_PRINTER = 2;
inline constexpr int FONTFILTER_TYPE3 = 3;
// The catalogue's faces that pass the filter, sorted as the combos list them: by
// bytes with ASCII letters folded, equal names in catalogue order.
std::vector<FontFaceEntry> SortedFontFaces(const CFontsEnum* fonts, int filter = FONTFILTER_ALL);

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
    void SetLanguage(int language) { m_nLanguage = language; }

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
    FormatCombo m_name;
    FormatCombo m_size;
};

} // namespace glyph
