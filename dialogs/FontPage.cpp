#include "dialogs/FontPage.h"

#include "dialogs/ObjectSheet.h"
#include "dialogs/PageValues.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "editor/FormatBarLogic.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "printing/PrnProcessor.h"
#include "services/AppOptions.h"
#include "services/LengthUnits.h"
#include "services/Resources.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace glyph {

namespace {

// String ids of the page's texts.
constexpr int IDS_HINT_SCREEN_FONT = 14082;
constexpr int IDS_HINT_PRINTER_FONT = 14083;
constexpr int IDS_STYLE_REGULAR = 14084;
constexpr int IDS_STYLE_BOLD = 14085;
constexpr int IDS_STYLE_ITALIC = 14086;
constexpr int IDS_STYLE_BOLD_ITALIC = 14087;

} // namespace

int StepWidthScale(int b, bool up)
{
    if (up) {
        if (b < 16)
            b += 1;
        else if (b < 20)
            b += 2;
        else if (b < 30)
            b += 5;
        else if (b < 100)
            b += 10;
    } else {
        if (b > 30)
            b -= 10;
        else if (b > 20)
            b -= 5;
        else if (b > 16)
            b -= 2;
        else if (b > 1)
            b -= 1;
    }
    return std::clamp(b, 1, 100);
}

std::vector<PageRow> CFontPage::Layout() const
{
    return {{0, IDC_FONT_NAME},
            {0, IDC_FONT_STYLE},
            {0, IDC_FONT_SIZE},
            {0, IDC_FONT_SCRIPT},
            {0, IDC_FONT_WIDTHSCALE, IDC_FONT_WIDTHSPIN},
            {0, IDC_FONT_SPACING, 0, IDC_FONT_SPACING_UNIT},
            {0, IDC_FONT_STRIKEOUT, 0, 0, true},
            {0, IDC_FONT_UNDERLINE, 0, 0, true},
            {0, IDC_FONT_REVERSE, 0, 0, true},
            {0, IDC_FONT_COLOR},
            {0, IDC_FONT_SAMPLE, 0, 0, true},
            {0, IDC_FONT_HINT, 0, 0, true},
            {0, IDC_FONT_FILTER}};
}

void CFontPage::CreateControls()
{
    Add(IDC_FONT_NAME, CtlKind::FontBox);
    Add(IDC_FONT_STYLE, CtlKind::DropList);
    Add(IDC_FONT_SIZE, CtlKind::Combo);
    Add(IDC_FONT_SCRIPT, CtlKind::DropList);
    for (int id : {IDC_FONT_STRIKEOUT, IDC_FONT_UNDERLINE, IDC_FONT_REVERSE})
        Add(id, CtlKind::Check);
    Add(IDC_FONT_WIDTHSCALE, CtlKind::Edit);
    Add(IDC_FONT_WIDTHSPIN, CtlKind::Spin);
    Add(IDC_FONT_COLOR, CtlKind::Button);
    Add(IDC_FONT_SAMPLE, CtlKind::Sample);
    Add(IDC_FONT_HINT, CtlKind::Label);
    Add(IDC_FONT_SPACING, CtlKind::Edit);
    Add(IDC_FONT_SPACING_UNIT, CtlKind::Label);
    Add(IDC_FONT_FILTER, CtlKind::DropList).visible = false;
}

const CFontsEnum* CFontPage::Catalog() const
{
    const CGMDoc* doc = Document();
    return doc != nullptr ? dynamic_cast<const CFontsEnum*>(doc->GetFontCatalog()) : nullptr;
}

bool CFontPage::IsPrinterFont() const
{
    return m_pCurrentFont != nullptr && m_pCurrentFont->IsPrinterFont();
}

int CFontPage::FindExact(int id, const std::string& text) const
{
    const auto& items = Control(id).items;
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void CFontPage::FillNameBox(int filter)
{
    std::vector<std::string> faces;
    std::vector<int> types;
    for (FontFaceEntry& entry : SortedFontFaces(Catalog(), filter)) {
        faces.push_back(std::move(entry.face));
        types.push_back(entry.type);
    }
    Fill(IDC_FONT_NAME, std::move(faces), std::move(types));
    SetText(IDC_FONT_NAME, std::string());
}

void CFontPage::FillStyles()
{
    FillIds(IDC_FONT_STYLE, {IDS_STYLE_REGULAR, IDS_STYLE_BOLD, IDS_STYLE_ITALIC, IDS_STYLE_BOLD_ITALIC});
    Select(IDC_FONT_STYLE, m_attrib.style & 3);
}

void CFontPage::FillSizeTable()
{
    const std::size_t count = AppOptions().m_nLanguage == 0 ? std::size(kFontSizeTable)
                                                             : static_cast<std::size_t>(kPlainFontSizeCount);
    std::vector<std::string> items;
    std::vector<int> sizes;
    for (std::size_t i = 0; i < count; ++i) {
        items.emplace_back(kFontSizeTable[i].text);
        sizes.push_back(kFontSizeTable[i].size);
    }
    Fill(IDC_FONT_SIZE, std::move(items), std::move(sizes));
}

void CFontPage::OnInitDialog()
{
    if (const auto* text = dynamic_cast<const CDrawText*>(Object()))
        m_attrib.LoadFromText(*text);
    else if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(Object()))
        m_attrib.LoadFromBarcode(*barcode);
    m_nLoadedWidthScale = m_attrib.widthScale;
    if (Capability(PRNCAP_COLOURS) == 0)
        Enable(IDC_FONT_COLOR, false);
    FillNameBox(0);

    FillSizeTable();
    const std::string sizeText = FormatFixed(m_attrib.size / 100.0, 1);
    const auto& sizes = Control(IDC_FONT_SIZE).items;
    const auto prefixed = std::find_if(sizes.begin(), sizes.end(), [&](const std::string& item) {
        return item.compare(0, sizeText.size(), sizeText) == 0;
    });
    if (prefixed != sizes.end())
        Select(IDC_FONT_SIZE, static_cast<int>(prefixed - sizes.begin()));
    else
        SetText(IDC_FONT_SIZE, sizeText);

    if (m_attrib.widthScale == 0)
        m_attrib.widthScale = 10000;
    ShowWidthScale();
    FillStyles();
    Select(IDC_FONT_NAME, FindExact(IDC_FONT_NAME, m_attrib.faceName));
    SetText(IDC_FONT_SPACING_UNIT, GetUnitName(Unit()));
    FillFontList();
    UpdateSample();
}

void CFontPage::ShowWidthScale()
{
    SetText(IDC_FONT_WIDTHSCALE, FormatFixed(m_attrib.widthScale / 10000.0, 2));
}

void CFontPage::FillFontList()
{
    const int selection = Selection(IDC_FONT_NAME);
    if (selection < 0)
        return;
    const CFontsEnum* fonts = Catalog();
    const CGMFont* font = fonts != nullptr ? fonts->FindFont(Control(IDC_FONT_NAME).items[selection]) : nullptr;
    if (font == nullptr) {
        Enable(IDC_FONT_WIDTHSCALE, true);
        Enable(IDC_FONT_WIDTHSPIN, true);
        return;
    }
    const bool keepLists = m_pCurrentFont != nullptr && m_pCurrentFont->IsWindowsFont() && font->IsWindowsFont();
    if (!keepLists) {
        if (font->IsWindowsFont()) {
            FillSizeTable();
            FillStyles();
            Enable(IDC_FONT_WIDTHSCALE, true);
            Enable(IDC_FONT_WIDTHSPIN, true);
        } else {
            const CLabelFormat& format = Document()->GetLabelFormat();
            Fill(IDC_FONT_SIZE, font->GetSizeList(format));
            if (font->GetPrinterFont().weight == 700) {
                FillIds(IDC_FONT_STYLE, {IDS_STYLE_BOLD});
                m_attrib.style = (m_attrib.style & ~3) | 1;
            } else {
                FillIds(IDC_FONT_STYLE, {IDS_STYLE_REGULAR});
                m_attrib.style &= ~3;
            }
            Select(IDC_FONT_STYLE, 0);
            const bool scalable = font->GetPrinterFont().widthScaleFlag != 0;
            Enable(IDC_FONT_WIDTHSCALE, scalable);
            Enable(IDC_FONT_WIDTHSPIN, scalable);
        }
    }

    std::vector<std::string> scripts;
    for (int i = 0; i < font->GetCharSetCount(); ++i)
        scripts.push_back(font->GetCharSetAt(i).GetName());
    Fill(IDC_FONT_SCRIPT, scripts);
    const std::string name = font->GetCharSetName(m_attrib.charSet);
    if (!name.empty()) {
        Select(IDC_FONT_SCRIPT, FindExact(IDC_FONT_SCRIPT, name));
    } else if (font->GetCharSetCount() > 0) {
        m_attrib.charSet = font->GetCharSetAt(0).GetCharSet();
        Select(IDC_FONT_SCRIPT, 0);
    }

    m_pCurrentFont = font;
    m_attrib.faceName = font->GetFaceName();
    m_attrib.pitchAndFamily = font->GetPitchAndFamily();
    FillSizeList(m_attrib.size);
    SetText(IDC_FONT_HINT, LoadResourceString(font->IsWindowsFont() ? IDS_HINT_SCREEN_FONT : IDS_HINT_PRINTER_FONT));

    if (font->IsWindowsFont()) {
        SetChecked(IDC_FONT_REVERSE, (m_attrib.style & FONTSTYLE_REVERSE) != 0);
        SetChecked(IDC_FONT_STRIKEOUT, m_attrib.strikeOut != 0);
        SetChecked(IDC_FONT_UNDERLINE, m_attrib.underline != 0);
        for (int id : {IDC_FONT_REVERSE, IDC_FONT_STRIKEOUT, IDC_FONT_UNDERLINE, IDC_FONT_SPACING})
            Enable(id, true);
        SetText(IDC_FONT_SPACING, ShownLength(m_attrib.charSpacing, Unit()));
    } else {
        SetChecked(IDC_FONT_STRIKEOUT, false);
        SetChecked(IDC_FONT_UNDERLINE, false);
        Enable(IDC_FONT_STRIKEOUT, false);
        Enable(IDC_FONT_UNDERLINE, false);
        const bool reverse = Capability(PRNCAP_REVERSE_TEXT) == 1;
        SetChecked(IDC_FONT_REVERSE, reverse && (m_attrib.style & FONTSTYLE_REVERSE) != 0);
        Enable(IDC_FONT_REVERSE, reverse);
        SetText(IDC_FONT_SPACING, std::string());
        Enable(IDC_FONT_SPACING, false);
    }
}

void CFontPage::FillSizeList(int size)
{
    const CtlState& list = Control(IDC_FONT_SIZE);
    if (list.items.empty())
        return;
    if (!IsPrinterFont()) {
        for (int i = static_cast<int>(list.itemData.size()) - 1; i >= 0; --i) {
            if (list.itemData[i] == size) {
                Select(IDC_FONT_SIZE, i);
                return;
            }
        }
        Select(IDC_FONT_SIZE, -1);
        SetText(IDC_FONT_SIZE, FormatFixed(size / 100.0, 1));
        return;
    }
    const CLabelFormat& format = Document()->GetLabelFormat();
    int index = -1;
    const int offered = m_pCurrentFont->MatchSize((size + 5) / 10, format, &index);
    if (index >= 0 && index < static_cast<int>(list.items.size())) {
        Select(IDC_FONT_SIZE, index);
    } else {
        Select(IDC_FONT_SIZE, -1);
        SetText(IDC_FONT_SIZE, FormatFixed(offered / 100.0, 1));
    }
    m_attrib.size = offered;
    m_attrib.widthScale = m_pCurrentFont->StepSize(offered, m_attrib.widthScale, format, 0);
    ShowWidthScale();
}

int CFontPage::ReadSize() const
{
    const CtlState& list = Control(IDC_FONT_SIZE);
    if (!IsPrinterFont()) {
        if (list.selection >= 0 && list.selection < static_cast<int>(list.itemData.size()))
            return list.itemData[list.selection];
        return ParseTypedFontSize(list.text).value_or(m_attrib.size);
    }
    const std::string& text = list.selection >= 0 ? list.items[list.selection] : list.text;
    double points = 0;
    if (!ParseNumber(text, points))
        return m_attrib.size;
    return m_pCurrentFont->MatchSize(static_cast<int>(std::lround(points * 10)), Document()->GetLabelFormat());
}

void CFontPage::NameChanged(bool focusLost)
{
    CtlState& box = Ctl(IDC_FONT_NAME);
    if (box.selection < 0 || box.items[box.selection] != box.text) {
        // Typed: an exact entry counts as chosen; losing the focus falls back to
        // the record's face.
        int exact = FindExact(IDC_FONT_NAME, box.text);
        if (exact < 0 && focusLost)
            exact = FindExact(IDC_FONT_NAME, m_attrib.faceName);
        if (exact < 0) {
            box.selection = -1;
            return;
        }
        Select(IDC_FONT_NAME, exact);
        box.text = box.items[exact];
    }
    FillFontList();
    SetModified();
    UpdateSample();
}

void CFontPage::SizeChanged(PageEvent event)
{
    CtlState& list = Ctl(IDC_FONT_SIZE);
    const bool typed = list.selection < 0 || list.items[list.selection] != list.text;
    if (event == PageEvent::KillFocus) {
        if (!typed)
            return;
        const int exact = FindExact(IDC_FONT_SIZE, list.text);
        if (exact >= 0) {
            Select(IDC_FONT_SIZE, exact);
        } else {
            double points = 0;
            if (ParseNumber(list.text, points)) {
                const int size = static_cast<int>(std::lround(points * 100));
                if (!IsPrinterFont())
                    m_attrib.size = std::clamp(size, kMinTypedFontSize, kMaxTypedFontSize);
                FillSizeList(IsPrinterFont() ? size : m_attrib.size);
            }
        }
        return;
    }
    if (typed) {
        list.selection = -1;
        if (IsPrinterFont()) {
            const int exact = FindExact(IDC_FONT_SIZE, list.text);
            if (exact < 0)
                return;
            Select(IDC_FONT_SIZE, exact);
        }
    }
    m_attrib.size = ReadSize();
    if (IsPrinterFont()) {
        m_attrib.widthScale =
            m_pCurrentFont->StepSize(m_attrib.size, m_attrib.widthScale, Document()->GetLabelFormat(), 0);
        ShowWidthScale();
    }
    SetModified();
    UpdateSample();
}

void CFontPage::WidthScaleEdited()
{
    double number = 0;
    if (!ParseNumber(Text(IDC_FONT_WIDTHSCALE), number))
        return;
    int value = static_cast<int>(std::lround(number * 10000));
    if (IsPrinterFont()) {
        value = m_pCurrentFont->StepSize(m_attrib.size, value, Document()->GetLabelFormat(), 0);
        m_attrib.widthScale = value;
        ShowWidthScale();
    } else {
        m_attrib.widthScale = value;
    }
}

void CFontPage::WidthScaleSpun(bool up)
{
    double number = 0;
    ParseNumber(Text(IDC_FONT_WIDTHSCALE), number);
    if (IsPrinterFont()) {
        m_attrib.widthScale =
            m_pCurrentFont->StepSize(m_attrib.size, m_attrib.widthScale, Document()->GetLabelFormat(), up ? 1 : -1);
        ShowWidthScale();
        return;
    }
    const int tenths = StepWidthScale(static_cast<int>(std::lround(number * 10)), up);
    SetText(IDC_FONT_WIDTHSCALE, FormatFixed(tenths / 10.0, 2));
    m_attrib.widthScale = tenths * 1000;
}

void CFontPage::OnCommand(int id, PageEvent event)
{
    switch (id) {
    case IDC_FONT_NAME:
        if (event == PageEvent::Changed || event == PageEvent::KillFocus)
            NameChanged(event == PageEvent::KillFocus);
        return;
    case IDC_FONT_SIZE:
        if (event == PageEvent::Changed || event == PageEvent::KillFocus)
            SizeChanged(event);
        return;
    case IDC_FONT_STYLE:
        if ((event == PageEvent::Changed || event == PageEvent::KillFocus) && !IsPrinterFont()) {
            m_attrib.style = (m_attrib.style & ~3) | std::max(Selection(id), 0);
            SetModified();
        }
        break;
    case IDC_FONT_SCRIPT:
        if (event == PageEvent::Changed && m_pCurrentFont != nullptr && Selection(id) >= 0) {
            m_attrib.charSet = m_pCurrentFont->FindCharSet(Control(id).items[Selection(id)]);
            SetModified();
        }
        break;
    case IDC_FONT_STRIKEOUT:
        m_attrib.strikeOut = Checked(id) ? 1 : 0;
        break;
    case IDC_FONT_UNDERLINE:
        m_attrib.underline = Checked(id) ? 1 : 0;
        break;
    case IDC_FONT_REVERSE:
        m_attrib.style = Checked(id) ? (m_attrib.style | FONTSTYLE_REVERSE) : (m_attrib.style & ~FONTSTYLE_REVERSE);
        break;
    case IDC_FONT_WIDTHSCALE:
        if (event != PageEvent::KillFocus)
            return;
        WidthScaleEdited();
        break;
    case IDC_FONT_WIDTHSPIN:
        if (event != PageEvent::SpinUp && event != PageEvent::SpinDown)
            return;
        WidthScaleSpun(event == PageEvent::SpinUp);
        break;
    case IDC_FONT_COLOR:
        if (event == PageEvent::Clicked)
            if (const auto chosen = Services().ChooseColour(m_attrib.textColor))
                m_attrib.textColor = *chosen;
        return;
    case IDC_FONT_SPACING:
        if (event != PageEvent::Changed)
            return;
        m_attrib.charSpacing = ParseLength(Text(id), Unit());
        break;
    case IDC_FONT_FILTER:
        if (event != PageEvent::Changed)
            return;
        FillNameBox(std::max(Selection(id), 0));
        Select(IDC_FONT_NAME, FindExact(IDC_FONT_NAME, m_attrib.faceName));
        FillFontList();
        break;
    default:
        return;
    }
    UpdateSample();
}

bool CFontPage::GetSampleFont(int screenDpi, LOGFONT& font, int& spacing) const
{
    const CFontsEnum* fonts = Catalog();
    if (m_pCurrentFont == nullptr || fonts == nullptr)
        return false;
    LOGFONT object;
    object.lfFaceName = m_pCurrentFont->GetFaceName();
    object.lfHeight = m_attrib.size;
    object.lfWidth = m_attrib.widthScale;
    object.lfWeight = (m_attrib.style & FONTSTYLE_BOLD) != 0 ? 700 : 400;
    object.lfItalic = (m_attrib.style & FONTSTYLE_ITALIC) != 0 ? 1 : 0;
    object.lfCharSet = static_cast<std::uint8_t>(m_attrib.charSet);
    object.lfStrikeOut = m_attrib.strikeOut != 0 ? 1 : 0;
    object.lfUnderline = m_attrib.underline != 0 ? 1 : 0;
    const int labelDpi = std::max(fonts->GetLabelFormat().m_nDpiY, 1);
    CFont made;
    if (!fonts->CreateObjectFont(made, object, nullptr, MulDiv(screenDpi, 100, labelDpi)))
        return false;
    font = made.GetLogFont();
    spacing = m_pCurrentFont->IsWindowsFont() ? MulDiv(m_attrib.charSpacing, screenDpi, 2540) : 0;
    return true;
}

void CFontPage::OnApply()
{
    WidthScaleEdited();
    if (m_pCurrentFont != nullptr)
        m_attrib.faceName = m_pCurrentFont->GetFaceName();
    // 0 and 10000 both mean the font's own width: a stored 0 stays 0.
    FONTATTRIB stored = m_attrib;
    if (stored.widthScale == 10000 && m_nLoadedWidthScale == 0)
        stored.widthScale = 0;
    if (auto* text = dynamic_cast<CDrawText*>(Object()))
        stored.StoreToText(*text);
    else if (auto* barcode = dynamic_cast<CDrawBarcode*>(Object()))
        stored.StoreToBarcode(*barcode);
}

} // namespace glyph
