#include "dialogs/BarcodePage.h"

#include "barcode/Symbology.h"
#include "dialogs/FontPage.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/PageValues.h"
#include "document/Document.h"
#include "objects/DrawBarcode.h"
#include "printing/PrnProcessor.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace glyph {

namespace {

// How a symbology's readable line is placed: linear ones offer default, none, above
// and below; EAN/UPC draw their own digits or none; two-dimensional ones have no
// line and no height.
enum class TextFamily { Linear, EanUpc, TwoD };

// The option box: hidden, stored in the record, or shown fixed (checked or not) and disabled.
enum class BoxUse { Hidden, Stored, FixedOn, FixedOff };

// Controls whose showing follows an option: the add-on kind follows the box, the Han
// Xin key the box, the ITF-14 bearer sizes the bearer list, the DataBar separator
// and segment lists the type list.
enum class Reveal { None, AddOnKind, HanXinKey, BearerSizes, DataBarLists };

// The entries of an option list: resource texts, then literal texts, then the numbers
// from..to in steps, each printed with format.
struct OptionItems {
    std::array<int, 5> textIds{};
    std::array<const char*, 4> texts{};
    int from = 0;
    int to = -1;
    int step = 1;
    const char* format = "%d";
};

// One option list: its entries, the entry the record selects, and what choosing an
// entry writes into the record (nothing where the page stores it on apply). A list
// without `selected` is not used and stays hidden.
struct OptionList {
    OptionItems items;
    int (*selected)(const BARCODEATTRIB&) = nullptr;
    void (*chosen)(BARCODEATTRIB&, int index) = nullptr;
    bool enabled = true;
};

// The first option box: how it is shown, and for a stored box what checks it and what
// clicking it writes.
struct OptionBox {
    BoxUse use = BoxUse::Hidden;
    bool (*checked)(const BARCODEATTRIB&) = nullptr;
    void (*clicked)(BARCODEATTRIB&, bool on) = nullptr;
};

// What the page shows and stores for one symbology.
struct SymbologyOptions {
    int symbology = -1;
    bool offered = true;       // in the symbology list, in the table's order
    TextFamily text = TextFamily::Linear;
    bool ratio = false;        // the ratio list is shown
    OptionBox box;
    std::array<OptionList, 3> lists{};
    Reveal reveal = Reveal::None;
    bool startStopBox = false; // the box is enabled only while the readable line is shown
    bool fullAscii = false;    // the second box is the full-ASCII flag
    void (*normalise)(BARCODEATTRIB&) = nullptr; // a stored value the page corrects on showing
};

template <int BARCODEATTRIB::*Field, int Offset = 0>
int Shown(const BARCODEATTRIB& r) { return r.*Field - Offset; }
template <int BARCODEATTRIB::*Field, int Offset = 0>
void Store(BARCODEATTRIB& r, int index) { r.*Field = index + Offset; }
// A list whose entry index is the record's value less Offset.
template <int BARCODEATTRIB::*Field, int Offset = 0>
constexpr OptionList Stored(OptionItems items)
{
    return {items, &Shown<Field, Offset>, &Store<Field, Offset>};
}
// A box checked while the record's value is not 0; checking it stores 1.
template <int BARCODEATTRIB::*Field>
constexpr OptionBox StoredBox()
{
    return {BoxUse::Stored, [](const BARCODEATTRIB& r) { return r.*Field != 0; },
            [](BARCODEATTRIB& r, bool on) { r.*Field = on ? 1 : 0; }};
}

constexpr int kAutomatic = 14064;

constexpr OptionBox kAddOnBox{BoxUse::Stored, [](const BARCODEATTRIB& r) { return r.addOn != 0; },
                              [](BARCODEATTRIB& r, bool on) { r.addOn = on ? BCADDON_2 : BCADDON_NONE; }};
constexpr OptionList kAddOnKind = Stored<&BARCODEATTRIB::addOn, 1>({{14060, 14061}});
constexpr OptionBox kCheckDigitBox{BoxUse::Stored, [](const BARCODEATTRIB& r) { return r.checkDigit == 1; },
                                   [](BARCODEATTRIB& r, bool on) { r.checkDigit = on ? 1 : 0; }};

constexpr SymbologyOptions EanUpc(int symbology)
{
    return {.symbology = symbology, .text = TextFamily::EanUpc, .box = kAddOnBox, .lists = {kAddOnKind},
            .reveal = Reveal::AddOnKind};
}
constexpr SymbologyOptions TwoOfFive(int symbology)
{
    return {.symbology = symbology, .ratio = true, .box = kCheckDigitBox};
}

// One row per symbology, in the order of the symbology list.
constexpr SymbologyOptions kSymbologyOptions[] = {
    {.symbology = SYM_CODE39,
     .ratio = true,
     .box = StoredBox<&BARCODEATTRIB::showStartStop>(),
     .lists = {Stored<&BARCODEATTRIB::checkDigit>({{14054, 14055, 14056, 14151}})},
     .startStopBox = true,
     .fullAscii = true},
    {.symbology = SYM_CODE128,
     .box = StoredBox<&BARCODEATTRIB::gs1>(),
     .lists = {OptionList{{{kAutomatic, 14065, 14066, 14067}},
                          [](const BARCODEATTRIB& r) { return r.codeSet >= 0 && r.codeSet <= 3 ? r.codeSet : 0; },
                          &Store<&BARCODEATTRIB::codeSet>}}},
    EanUpc(SYM_EAN13),
    TwoOfFive(SYM_ITF25),
    {.symbology = SYM_CODE93},
    EanUpc(SYM_UPCA),
    EanUpc(SYM_EAN8),
    EanUpc(SYM_UPCE),
    {.symbology = SYM_CODABAR,
     .ratio = true,
     .box = StoredBox<&BARCODEATTRIB::showStartStop>(),
     .lists = {OptionList{{{14054, 14055, 14151}},
                          [](const BARCODEATTRIB& r) {
                              return r.checkDigit == BCCHECK_LUHN ? 2 : (r.checkDigit == BCCHECK_NONE ? 0 : 1);
                          },
                          [](BARCODEATTRIB& r, int index) { r.checkDigit = index == 2 ? BCCHECK_LUHN : index; }},
               Stored<&BARCODEATTRIB::codabarStart>({{kAutomatic}, {"A", "B", "C", "D"}}),
               Stored<&BARCODEATTRIB::codabarStop>({{kAutomatic}, {"A", "B", "C", "D"}})},
     .startStopBox = true,
     // Codabar has no modulo-43 check: a stored 2 is taken as modulo 10.
     .normalise = [](BARCODEATTRIB& r) {
         if (r.checkDigit == BCCHECK_MOD43)
             r.checkDigit = BCCHECK_MOD10;
     }},
    TwoOfFive(SYM_CODE25),
    TwoOfFive(SYM_MATRIX25),
    TwoOfFive(SYM_CHINAPOST),
    {.symbology = SYM_ITF14,
     .ratio = true,
     .box = StoredBox<&BARCODEATTRIB::itf14CheckDigit>(),
     .lists = {Stored<&BARCODEATTRIB::itf14Bearer>({{14059, 14336, 14337}}),
               Stored<&BARCODEATTRIB::itf14BearerWidth, 1>({{}, {}, 1, 15, 1, "%dX"}),
               Stored<&BARCODEATTRIB::itf14QuietZone, 1>({{}, {}, 1, 15, 1, "%dX"})},
     .reveal = Reveal::BearerSizes},
    // The separator and segment lists are stored on apply, for the types that show them.
    {.symbology = SYM_DATABAR,
     .box = StoredBox<&BARCODEATTRIB::dataBarKeepGs1>(),
     .lists = {Stored<&BARCODEATTRIB::dataBarType>({{14344, 14345, 14346, 14347, 14348}}),
               OptionList{{{}, {}, 1, 10, 1, "%dX"}, &Shown<&BARCODEATTRIB::dataBarSeparator, 1>},
               OptionList{{{}, {}, 2, 22, 2}, &Shown<&BARCODEATTRIB::dataBarSegments, 1>}},
     .reveal = Reveal::DataBarLists},
    {.symbology = SYM_PDF417,
     .text = TextFamily::TwoD,
     .ratio = true,
     .box = StoredBox<&BARCODEATTRIB::pdfTruncated>(),
     .lists = {Stored<&BARCODEATTRIB::pdfLevel>({{kAutomatic}, {}, 0, 8}),
               OptionList{{{kAutomatic}, {}, 3, 90},
                          [](const BARCODEATTRIB& r) { return r.pdfRows == 0 ? 0 : r.pdfRows - 2; },
                          [](BARCODEATTRIB& r, int index) { r.pdfRows = index == 0 ? 0 : index + 2; }},
               Stored<&BARCODEATTRIB::pdfColumns>({{kAutomatic}, {}, 1, 30})}},
    {.symbology = SYM_QRCODE,
     .text = TextFamily::TwoD,
     .box = {BoxUse::FixedOn},
     .lists = {Stored<&BARCODEATTRIB::qrLevel>({{}, {"L", "M", "Q", "H"}})}},
    {.symbology = SYM_DATAMATRIX,
     .text = TextFamily::TwoD,
     .box = {BoxUse::FixedOff},
     .lists = {OptionList{{{}, {"ECC 200"}}, [](const BARCODEATTRIB&) { return 0; }, nullptr, false}}},
    {.symbology = SYM_HANXIN,
     .text = TextFamily::TwoD,
     .box = {BoxUse::FixedOff},
     .lists = {OptionList{{{}, {}, 1, 4},
                          [](const BARCODEATTRIB& r) { return r.extra[3]; },
                          [](BARCODEATTRIB& r, int index) { r.extra[3] = index; }},
               OptionList{},
               Stored<&BARCODEATTRIB::hanXinVersion>({{kAutomatic}, {}, 1, 84})},
     .reveal = Reveal::HanXinKey},
    {.symbology = SYM_MAXICODE, .offered = false, .text = TextFamily::TwoD, .box = {BoxUse::FixedOff}},
};

// Symbologies without a row (14-18) show no options.
constexpr SymbologyOptions kNoOptions{.offered = false};

const SymbologyOptions& OptionsOf(int symbology)
{
    for (const SymbologyOptions& row : kSymbologyOptions)
        if (row.symbology == symbology)
            return row;
    return kNoOptions;
}

std::vector<std::string> Entries(const OptionItems& items)
{
    std::vector<std::string> entries;
    for (int id : items.textIds)
        if (id != 0)
            entries.push_back(LoadResourceString(id));
    for (const char* text : items.texts)
        if (text != nullptr)
            entries.emplace_back(text);
    for (int i = items.from; i <= items.to; i += items.step) {
        char text[16];
        std::snprintf(text, sizeof text, items.format, i);
        entries.emplace_back(text);
    }
    return entries;
}

// Texts of the option controls, which differ by symbology: slot 0 the box, 1-3 the
// captions of the three lists.
int OptionTextId(int symbology, int slot)
{
    return ControlTextId(IDD_BARCODE_PAGE, 70000 + symbology * 100 + slot);
}

constexpr int kListIds[] = {IDC_BC_LIST1, IDC_BC_LIST2, IDC_BC_LIST3};
constexpr int kListLabelIds[] = {IDC_BC_LIST1_LABEL, IDC_BC_LIST2_LABEL, IDC_BC_LIST3_LABEL};

} // namespace

std::string GetSymbologyName(int id)
{
    for (const SYMBOLOGYNAME* row = SymbologyNames; row->id != -1; ++row) {
        if (row->id == id) {
            const bool chinese = AppOptions().m_nLanguage == 0 && row->chineseName != nullptr;
            return chinese ? row->chineseName : row->englishName;
        }
    }
    return {};
}

std::vector<PageRow> CBarcodePage::Layout() const
{
    return {{0, IDC_BC_SYMBOLOGY},
            {0, IDC_BC_MODULE},
            {IDC_BC_RATIO_LABEL, IDC_BC_RATIO},
            {IDC_BC_HEIGHT_LABEL, IDC_BC_HEIGHT, IDC_BC_HEIGHT_SPIN, IDC_BC_HEIGHT_UNIT},
            {IDC_BC_REDUCTION_LABEL, IDC_BC_REDUCTION},
            {0, IDC_BC_OPTION, 0, 0, true},
            {0, IDC_BC_OPTION2, 0, 0, true},
            {IDC_BC_LIST1_LABEL, IDC_BC_LIST1},
            {IDC_BC_LIST2_LABEL, IDC_BC_LIST2},
            {0, IDC_BC_KEY},
            {IDC_BC_LIST3_LABEL, IDC_BC_LIST3},
            {IDC_BC_POSITION_LABEL, IDC_BC_POSITION},
            {IDC_BC_ALIGN_LABEL, IDC_BC_ALIGN},
            {IDC_BC_VOFFSET_LABEL, IDC_BC_VOFFSET, 0, IDC_BC_VOFFSET_UNIT},
            {IDC_BC_HOFFSET_LABEL, IDC_BC_HOFFSET, 0, IDC_BC_HOFFSET_UNIT},
            {0, IDC_BC_USE_TEMPLATE, 0, 0, true},
            {0, IDC_BC_TEMPLATE},
            {0, IDC_BC_COLOR},
            {0, IDC_BC_SPARE, 0, 0, true}};
}

void CBarcodePage::CreateControls()
{
    for (int id : {IDC_BC_SYMBOLOGY, IDC_BC_MODULE, IDC_BC_RATIO, IDC_BC_REDUCTION, IDC_BC_LIST1, IDC_BC_LIST2,
                   IDC_BC_LIST3, IDC_BC_POSITION, IDC_BC_ALIGN})
        Add(id, CtlKind::DropList);
    for (int id : {IDC_BC_RATIO_LABEL, IDC_BC_HEIGHT_LABEL, IDC_BC_HEIGHT_UNIT, IDC_BC_REDUCTION_LABEL,
                   IDC_BC_LIST1_LABEL, IDC_BC_LIST2_LABEL, IDC_BC_LIST3_LABEL, IDC_BC_POSITION_LABEL,
                   IDC_BC_ALIGN_LABEL, IDC_BC_VOFFSET_LABEL, IDC_BC_VOFFSET_UNIT, IDC_BC_HOFFSET_LABEL,
                   IDC_BC_HOFFSET_UNIT, IDC_BC_SPARE})
        Add(id, CtlKind::Label);
    for (int id : {IDC_BC_HEIGHT, IDC_BC_VOFFSET, IDC_BC_HOFFSET, IDC_BC_TEMPLATE, IDC_BC_KEY})
        Add(id, CtlKind::Edit);
    Add(IDC_BC_HEIGHT_SPIN, CtlKind::Spin);
    Add(IDC_BC_OPTION, CtlKind::Check);
    Add(IDC_BC_OPTION2, CtlKind::Check);
    Add(IDC_BC_USE_TEMPLATE, CtlKind::Check);
    Add(IDC_BC_COLOR, CtlKind::Button);
    for (int id : {IDC_BC_HOFFSET_LABEL, IDC_BC_HOFFSET, IDC_BC_HOFFSET_UNIT}) {
        Show(id, false);
        Enable(id, false);
    }
    for (int id : {IDC_BC_OPTION2, IDC_BC_KEY, IDC_BC_LIST1_LABEL, IDC_BC_LIST1, IDC_BC_LIST2_LABEL, IDC_BC_LIST2,
                   IDC_BC_LIST3_LABEL, IDC_BC_LIST3})
        Show(id, false);
}

int CBarcodePage::LabelDpi() const
{
    const CGMDoc* doc = Document();
    return doc != nullptr ? std::max(doc->GetLabelFormat().m_nDpiX, 1) : 300;
}

void CBarcodePage::OnInitDialog()
{
    if (Capability(PRNCAP_COLOURS) == 0)
        Enable(IDC_BC_COLOR, false);
    m_attrib.LoadFrom(static_cast<const CDrawBarcode&>(*Object()));

    std::vector<std::string> names;
    std::vector<int> ids;
    for (const SymbologyOptions& row : kSymbologyOptions) {
        if (row.offered) {
            names.push_back(GetSymbologyName(row.symbology));
            ids.push_back(row.symbology);
        }
    }
    Fill(IDC_BC_SYMBOLOGY, std::move(names), std::move(ids));
    FillIds(IDC_BC_ALIGN, {14042, 14043, 14044, 14045});
    Fill(IDC_BC_MODULE, {});
    FillModuleList(MulDiv(m_attrib.moduleWidth, LabelDpi(), kModuleUnitsPerInch) - 1);
    FillRatioList();
    const auto& offered = Control(IDC_BC_SYMBOLOGY).itemData;
    const auto it = std::find(offered.begin(), offered.end(), m_attrib.symbology);
    Select(IDC_BC_SYMBOLOGY, it == offered.end() ? -1 : static_cast<int>(it - offered.begin()));
    SetChecked(IDC_BC_USE_TEMPLATE, m_attrib.useTemplate != 0);
    ApplySymbology();

    SetText(IDC_BC_HEIGHT, ShownLength(m_attrib.height, Unit()));
    SetText(IDC_BC_TEMPLATE, m_attrib.charTemplate);
    for (int id : {IDC_BC_HEIGHT_UNIT, IDC_BC_VOFFSET_UNIT, IDC_BC_HOFFSET_UNIT})
        SetText(id, GetUnitName(Unit()));
    Show(IDC_BC_SPARE, false);
}

void CBarcodePage::FillModuleList(int selection)
{
    const int count = std::max(Capability(PRNCAP_MAX_MODULE, m_attrib.symbology), 0);
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(FormatFixed((i + 1) * 1000.0 / LabelDpi(), 2) + " mil");
    Fill(IDC_BC_MODULE, std::move(items));
    Select(IDC_BC_MODULE, selection);
}

void CBarcodePage::ApplySymbology()
{
    const int selection = Selection(IDC_BC_SYMBOLOGY);
    // A symbology the list does not offer stays as stored, with its options.
    if (selection >= 0)
        m_attrib.symbology = Control(IDC_BC_SYMBOLOGY).itemData[selection];
    FillSymbologyOptions(m_attrib.symbology);
    const int count = std::max(Capability(PRNCAP_MAX_MODULE, m_attrib.symbology), 0);
    if (static_cast<int>(Control(IDC_BC_MODULE).items.size()) != count)
        FillModuleList(std::min(count - 1, Selection(IDC_BC_MODULE)));
    FillRatioList();
}

void CBarcodePage::FillRatioList()
{
    const int n = std::max(Selection(IDC_BC_MODULE), 0) + 1;
    std::vector<std::string> items;
    if (m_attrib.symbology == SYM_PDF417) {
        for (int i = 0; i <= 3 * n; ++i)
            items.push_back(FormatFixed(static_cast<double>(n + i) / n, 2));
        Fill(IDC_BC_RATIO, std::move(items));
        Select(IDC_BC_RATIO, MulDiv(m_attrib.ratio, n, 100) - n);
        return;
    }
    m_attrib.ratio = std::clamp(m_attrib.ratio, 200, 300);
    for (int i = 0; i <= n; ++i)
        items.push_back(FormatFixed(static_cast<double>(2 * n + i) / n, 2));
    Fill(IDC_BC_RATIO, std::move(items));
    Select(IDC_BC_RATIO, MulDiv(m_attrib.ratio, n, 100) - 2 * n);
}

void CBarcodePage::FillSymbologyOptions(int s)
{
    BARCODEATTRIB& r = m_attrib;
    const SymbologyOptions& row = OptionsOf(s);
    Show(IDC_BC_RATIO_LABEL, row.ratio);
    Show(IDC_BC_RATIO, row.ratio);
    for (int id : {IDC_BC_LIST1_LABEL, IDC_BC_LIST1, IDC_BC_LIST2_LABEL, IDC_BC_LIST2, IDC_BC_LIST3_LABEL,
                   IDC_BC_LIST3, IDC_BC_OPTION2, IDC_BC_KEY})
        Show(id, false);
    for (int id : {IDC_BC_OPTION, IDC_BC_LIST1, IDC_BC_LIST2, IDC_BC_LIST3})
        Enable(id, true);
    if (row.normalise != nullptr)
        row.normalise(r);

    CtlState& box = Ctl(IDC_BC_OPTION);
    box.visible = row.box.use != BoxUse::Hidden;
    box.text = LoadResourceString(OptionTextId(s, 0));
    if (row.box.use == BoxUse::Stored) {
        box.checked = row.box.checked(r);
    } else if (row.box.use == BoxUse::FixedOn || row.box.use == BoxUse::FixedOff) {
        box.checked = row.box.use == BoxUse::FixedOn;
        box.enabled = false;
    }
    for (std::size_t slot = 0; slot < row.lists.size(); ++slot) {
        const OptionList& list = row.lists[slot];
        if (list.selected == nullptr)
            continue;
        SetText(kListLabelIds[slot], LoadResourceString(OptionTextId(s, static_cast<int>(slot) + 1)));
        Show(kListLabelIds[slot], true);
        Fill(kListIds[slot], Entries(list.items));
        Select(kListIds[slot], list.selected(r));
        Show(kListIds[slot], true);
        Enable(kListIds[slot], list.enabled);
    }
    ShowDependentOptions();

    if (row.text == TextFamily::EanUpc) {
        FillIds(IDC_BC_POSITION, {14079, 14059});
        Select(IDC_BC_POSITION, r.textPosition == BCTEXT_NONE ? 1 : 0);
        Enable(IDC_BC_POSITION, true);
    } else if (row.text == TextFamily::TwoD) {
        FillIds(IDC_BC_POSITION, {14059});
        Select(IDC_BC_POSITION, 0);
        Enable(IDC_BC_POSITION, false);
    } else {
        FillIds(IDC_BC_POSITION, {14079, 14059, 14080, 14081});
        Select(IDC_BC_POSITION, r.textPosition);
        Enable(IDC_BC_POSITION, true);
    }
    for (int id : {IDC_BC_HEIGHT_LABEL, IDC_BC_HEIGHT, IDC_BC_HEIGHT_SPIN, IDC_BC_HEIGHT_UNIT})
        Show(id, row.text != TextFamily::TwoD);
    Show(IDC_BC_REDUCTION_LABEL, false);
    Show(IDC_BC_REDUCTION, false);
    UpdateTextControls();
}

void CBarcodePage::ShowDependentOptions()
{
    const BARCODEATTRIB& r = m_attrib;
    switch (OptionsOf(r.symbology).reveal) {
    case Reveal::None:
        break;
    case Reveal::AddOnKind:
        Show(IDC_BC_LIST1_LABEL, Checked(IDC_BC_OPTION));
        Show(IDC_BC_LIST1, Checked(IDC_BC_OPTION));
        break;
    case Reveal::HanXinKey:
        SetText(IDC_BC_LIST2_LABEL, LoadResourceString(OptionTextId(r.symbology, 2)));
        Show(IDC_BC_LIST2_LABEL, Checked(IDC_BC_OPTION));
        Show(IDC_BC_KEY, Checked(IDC_BC_OPTION));
        break;
    case Reveal::BearerSizes:
        for (int id : {IDC_BC_LIST2_LABEL, IDC_BC_LIST2, IDC_BC_LIST3_LABEL, IDC_BC_LIST3})
            Show(id, r.itf14Bearer != 0);
        break;
    case Reveal::DataBarLists: {
        const bool separator = r.dataBarType == 2 || r.dataBarType == 3 || r.dataBarType == 6;
        Show(IDC_BC_LIST2_LABEL, separator);
        Show(IDC_BC_LIST2, separator);
        Show(IDC_BC_LIST3_LABEL, r.dataBarType == 6);
        Show(IDC_BC_LIST3, r.dataBarType == 6);
        break;
    }
    }
}

void CBarcodePage::UpdateTextControls()
{
    const SymbologyOptions& row = OptionsOf(m_attrib.symbology);
    int p = m_attrib.textPosition;
    if (row.text == TextFamily::EanUpc && p != BCTEXT_NONE)
        p = BCTEXT_LIBRARY;
    if (row.text == TextFamily::TwoD)
        p = BCTEXT_NONE;
    CObjectPage& font = Sheet().FontPage();
    if (p == BCTEXT_LIBRARY || p == BCTEXT_NONE) {
        for (int id : {IDC_BC_ALIGN_LABEL, IDC_BC_ALIGN, IDC_BC_VOFFSET_LABEL, IDC_BC_VOFFSET, IDC_BC_VOFFSET_UNIT,
                       IDC_BC_USE_TEMPLATE})
            Enable(id, false);
        if (row.startStopBox)
            Enable(IDC_BC_OPTION, false);
        Select(IDC_BC_ALIGN, -1);
        SetText(IDC_BC_TEMPLATE, std::string());
        SetText(IDC_BC_VOFFSET, std::string());
        SetText(IDC_BC_HOFFSET, std::string());
        SetChecked(IDC_BC_USE_TEMPLATE, false);
        if (Sheet().HasPage(font))
            Sheet().RemovePage(font);
    } else if (p == BCTEXT_ABOVE || p == BCTEXT_BELOW) {
        for (int id : {IDC_BC_ALIGN_LABEL, IDC_BC_ALIGN, IDC_BC_VOFFSET_LABEL, IDC_BC_VOFFSET, IDC_BC_VOFFSET_UNIT,
                       IDC_BC_USE_TEMPLATE})
            Enable(id, true);
        if (row.startStopBox)
            Enable(IDC_BC_OPTION, true);
        Select(IDC_BC_ALIGN, m_attrib.textAlign);
        SetText(IDC_BC_VOFFSET, ShownLength(m_attrib.offsetY, Unit()));
        SetText(IDC_BC_HOFFSET, ShownLength(m_attrib.offsetX, Unit()));
        SetText(IDC_BC_TEMPLATE, m_attrib.charTemplate);
        SetChecked(IDC_BC_USE_TEMPLATE, m_attrib.useTemplate != 0);
        if (!Sheet().HasPage(font))
            Sheet().AddPage(font);
    }
    Enable(IDC_BC_TEMPLATE, Checked(IDC_BC_USE_TEMPLATE));
}

void CBarcodePage::OptionChanged(int id)
{
    BARCODEATTRIB& r = m_attrib;
    const SymbologyOptions& row = OptionsOf(r.symbology);
    if (id == IDC_BC_OPTION) {
        if (row.box.clicked != nullptr)
            row.box.clicked(r, Checked(IDC_BC_OPTION));
        if (row.reveal == Reveal::AddOnKind)
            Select(IDC_BC_LIST1, 0);
        if (row.reveal == Reveal::AddOnKind || row.reveal == Reveal::HanXinKey)
            ShowDependentOptions();
        return;
    }
    const int index = Selection(id);
    if (index < 0)
        return;
    if (id == IDC_BC_OPTION2) {
        if (row.fullAscii)
            r.fullAscii = Checked(IDC_BC_OPTION2) ? 1 : 0;
        return;
    }
    const auto slot = std::find(std::begin(kListIds), std::end(kListIds), id) - std::begin(kListIds);
    if (const auto chosen = row.lists[slot].chosen)
        chosen(r, index);
    if (slot == 0 && (row.reveal == Reveal::BearerSizes || row.reveal == Reveal::DataBarLists))
        ShowDependentOptions();
}

void CBarcodePage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_BC_SYMBOLOGY:
        if (event == PageEvent::Changed) {
            ApplySymbology();
            SetModified();
        }
        break;
    case IDC_BC_MODULE:
        if (event == PageEvent::Changed) {
            FillRatioList();
            SetModified();
        }
        break;
    case IDC_BC_POSITION:
        if (event == PageEvent::Changed && Selection(id) >= 0) {
            m_attrib.textPosition = Selection(id);
            UpdateTextControls();
            SetModified();
        }
        break;
    case IDC_BC_USE_TEMPLATE:
        if (event == PageEvent::Clicked) {
            Enable(IDC_BC_TEMPLATE, Checked(id));
            SetModified();
        }
        break;
    case IDC_BC_OPTION:
    case IDC_BC_OPTION2:
    case IDC_BC_LIST1:
    case IDC_BC_LIST2:
    case IDC_BC_LIST3:
        OptionChanged(id);
        break;
    case IDC_BC_HEIGHT_SPIN:
        if (event == PageEvent::SpinUp || event == PageEvent::SpinDown) {
            int height = ParseLength(Text(IDC_BC_HEIGHT), Unit()) + (event == PageEvent::SpinUp ? 100 : -100);
            if (height <= 100)
                height = 100;
            SetText(IDC_BC_HEIGHT, ShownLength(height, Unit()));
            SetModified();
        }
        break;
    case IDC_BC_HEIGHT:
        if (event == PageEvent::KillFocus && ParseLength(Text(id), Unit()) < 100)
            SetText(id, ShownLength(100, Unit()));
        else if (event == PageEvent::Changed)
            SetModified();
        break;
    case IDC_BC_COLOR:
        if (event == PageEvent::Clicked)
            if (const auto chosen = Services().ChooseColour(m_attrib.color)) {
                m_attrib.color = *chosen;
                SetModified();
            }
        break;
    default:
        if (event == PageEvent::Changed)
            SetModified();
        break;
    }
}

void CBarcodePage::OnApply()
{
    BARCODEATTRIB& r = m_attrib;
    // Without a module-width or ratio selection the stored values stay.
    double number = 0;
    if (Selection(IDC_BC_MODULE) >= 0 &&
        ParseNumber(Control(IDC_BC_MODULE).items[Selection(IDC_BC_MODULE)], number))
        r.moduleWidth = static_cast<int>(std::lround(number * 100));
    if (Selection(IDC_BC_RATIO) >= 0 && ParseNumber(Control(IDC_BC_RATIO).items[Selection(IDC_BC_RATIO)], number))
        r.ratio = static_cast<int>(std::lround(number * 100));
    r.height = std::max(EditedLength(Text(IDC_BC_HEIGHT), r.height, Unit()), 100);
    const SymbologyOptions& row = OptionsOf(r.symbology);
    if (row.text == TextFamily::EanUpc && r.textPosition != BCTEXT_NONE)
        r.textPosition = BCTEXT_LIBRARY;
    if (row.text != TextFamily::TwoD && (r.textPosition == BCTEXT_ABOVE || r.textPosition == BCTEXT_BELOW)) {
        if (Selection(IDC_BC_ALIGN) >= 0)
            r.textAlign = Selection(IDC_BC_ALIGN);
        r.offsetY = EditedLength(Text(IDC_BC_VOFFSET), r.offsetY, Unit());
        r.useTemplate = Checked(IDC_BC_USE_TEMPLATE) ? 1 : 0;
        r.charTemplate = Text(IDC_BC_TEMPLATE);
    }
    if (r.symbology == SYM_DATABAR) {
        if ((r.dataBarType == 2 || r.dataBarType == 3 || r.dataBarType == 6) && Selection(IDC_BC_LIST2) >= 0)
            r.dataBarSeparator = Selection(IDC_BC_LIST2) + 1;
        if (r.dataBarType == 6 && Selection(IDC_BC_LIST3) >= 0)
            r.dataBarSegments = Selection(IDC_BC_LIST3) + 1;
    }
    r.StoreTo(static_cast<CDrawBarcode&>(*Object()));
}

} // namespace glyph
