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
#include <cmath>

namespace glyph {

namespace {

// The order of the symbology list; 14-18 and 21 are not offered.
constexpr int kOfferedSymbologies[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 19, 23, 24, 10, 11, 20, 22};

bool IsEanUpc(int s)
{
    return s == SYM_EAN13 || s == SYM_UPCA || s == SYM_EAN8 || s == SYM_UPCE;
}

bool Is2D(int s)
{
    return s == SYM_PDF417 || s == SYM_QRCODE || s == SYM_DATAMATRIX || s == SYM_MAXICODE || s == SYM_HANXIN;
}

bool HasRatio(int s)
{
    return s == SYM_CODE39 || s == SYM_ITF25 || s == SYM_CODE25 || s == SYM_MATRIX25 || s == SYM_CHINAPOST ||
           s == SYM_CODABAR || s == SYM_PDF417 || s == SYM_ITF14;
}

// Texts of the option controls, which differ by symbology: slot 0 the box, 1-3 the
// captions of the three lists.
int OptionTextId(int symbology, int slot)
{
    return ControlTextId(IDD_BARCODE_PAGE, 70000 + symbology * 100 + slot);
}

std::vector<std::string> Numbered(const char* first, int from, int to, const char* format = "%d")
{
    std::vector<std::string> items;
    if (first != nullptr)
        items.emplace_back(first);
    for (int i = from; i <= to; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, format, i);
        items.emplace_back(text);
    }
    return items;
}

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
    for (int id : kOfferedSymbologies) {
        names.push_back(GetSymbologyName(id));
        ids.push_back(id);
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

void CBarcodePage::SetOptionLabel(int labelId, int slot, int symbology)
{
    SetText(labelId, LoadResourceString(OptionTextId(symbology, slot)));
    Show(labelId, true);
}

void CBarcodePage::FillSymbologyOptions(int s)
{
    BARCODEATTRIB& r = m_attrib;
    const bool ratio = HasRatio(s);
    Show(IDC_BC_RATIO_LABEL, ratio);
    Show(IDC_BC_RATIO, ratio);
    for (int id : {IDC_BC_LIST1_LABEL, IDC_BC_LIST1, IDC_BC_LIST2_LABEL, IDC_BC_LIST2, IDC_BC_LIST3_LABEL,
                   IDC_BC_LIST3, IDC_BC_OPTION2, IDC_BC_KEY})
        Show(id, false);
    for (int id : {IDC_BC_OPTION, IDC_BC_LIST1, IDC_BC_LIST2, IDC_BC_LIST3})
        Enable(id, true);
    CtlState& box = Ctl(IDC_BC_OPTION);
    box.visible = true;
    box.text = LoadResourceString(OptionTextId(s, 0));
    const auto list = [this, s](int slot, int listId, int labelId, std::vector<std::string> items, int index) {
        SetOptionLabel(labelId, slot, s);
        Fill(listId, std::move(items));
        Select(listId, index);
        Show(listId, true);
    };
    const auto ids = [](std::initializer_list<int> textIds) {
        std::vector<std::string> items;
        for (int id : textIds)
            items.push_back(LoadResourceString(id));
        return items;
    };

    switch (s) {
    case SYM_CODE39:
        box.checked = r.showStartStop != 0;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, ids({14054, 14055, 14056, 14151}), r.checkDigit);
        break;
    case SYM_CODE128:
        box.checked = r.gs1 != 0;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, ids({14064, 14065, 14066, 14067}),
             r.codeSet >= 0 && r.codeSet <= 3 ? r.codeSet : 0);
        break;
    case SYM_EAN13:
    case SYM_UPCA:
    case SYM_EAN8:
    case SYM_UPCE:
        box.checked = r.addOn != 0;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, ids({14060, 14061}), r.addOn - 1);
        Show(IDC_BC_LIST1_LABEL, box.checked);
        Show(IDC_BC_LIST1, box.checked);
        break;
    case SYM_ITF25:
    case SYM_CODE25:
    case SYM_MATRIX25:
    case SYM_CHINAPOST:
        box.checked = r.checkDigit == 1;
        break;
    case SYM_CODE93:
        box.visible = false;
        break;
    case SYM_CODABAR: {
        box.checked = r.showStartStop != 0;
        // Codabar has no modulo-43 check: a stored 2 is taken as modulo 10.
        if (r.checkDigit == BCCHECK_MOD43)
            r.checkDigit = BCCHECK_MOD10;
        const int check = r.checkDigit == BCCHECK_LUHN ? 2 : (r.checkDigit == BCCHECK_NONE ? 0 : 1);
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, ids({14054, 14055, 14151}), check);
        std::vector<std::string> letters = ids({14064});
        for (const char* letter : {"A", "B", "C", "D"})
            letters.emplace_back(letter);
        list(2, IDC_BC_LIST2, IDC_BC_LIST2_LABEL, letters, r.codabarStart);
        list(3, IDC_BC_LIST3, IDC_BC_LIST3_LABEL, letters, r.codabarStop);
        break;
    }
    case SYM_PDF417: {
        box.checked = r.pdfTruncated != 0;
        const std::string automatic = LoadResourceString(14064);
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, Numbered(automatic.c_str(), 0, 8), r.pdfLevel);
        list(2, IDC_BC_LIST2, IDC_BC_LIST2_LABEL, Numbered(automatic.c_str(), 3, 90), r.pdfRows == 0 ? 0 : r.pdfRows - 2);
        list(3, IDC_BC_LIST3, IDC_BC_LIST3_LABEL, Numbered(automatic.c_str(), 1, 30), r.pdfColumns);
        break;
    }
    case SYM_QRCODE:
        box.checked = true;
        box.enabled = false;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, {"L", "M", "Q", "H"}, r.qrLevel);
        break;
    case SYM_DATAMATRIX:
        box.checked = false;
        box.enabled = false;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, {"ECC 200"}, 0);
        Enable(IDC_BC_LIST1, false);
        break;
    case SYM_MAXICODE:
        box.checked = false;
        box.enabled = false;
        break;
    case SYM_HANXIN: {
        box.checked = false;
        box.enabled = false;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, Numbered(nullptr, 1, 4), r.extra[3]);
        SetText(IDC_BC_LIST2_LABEL, LoadResourceString(OptionTextId(s, 2)));
        const std::string automatic = LoadResourceString(14064);
        list(3, IDC_BC_LIST3, IDC_BC_LIST3_LABEL, Numbered(automatic.c_str(), 1, 84), r.hanXinVersion);
        break;
    }
    case SYM_ITF14:
        box.checked = r.itf14CheckDigit != 0;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, ids({14059, 14336, 14337}), r.itf14Bearer);
        list(2, IDC_BC_LIST2, IDC_BC_LIST2_LABEL, Numbered(nullptr, 1, 15, "%dX"), r.itf14BearerWidth - 1);
        list(3, IDC_BC_LIST3, IDC_BC_LIST3_LABEL, Numbered(nullptr, 1, 15, "%dX"), r.itf14QuietZone - 1);
        ShowItf14Sizes();
        break;
    case SYM_DATABAR: {
        box.checked = r.dataBarKeepGs1 != 0;
        list(1, IDC_BC_LIST1, IDC_BC_LIST1_LABEL, ids({14344, 14345, 14346, 14347, 14348}), r.dataBarType);
        list(2, IDC_BC_LIST2, IDC_BC_LIST2_LABEL, Numbered(nullptr, 1, 10, "%dX"), r.dataBarSeparator - 1);
        std::vector<std::string> segments;
        for (int i = 1; i <= 11; ++i)
            segments.push_back(std::to_string(2 * i));
        list(3, IDC_BC_LIST3, IDC_BC_LIST3_LABEL, segments, r.dataBarSegments - 1);
        ShowDataBarLists();
        break;
    }
    default:
        box.visible = false;
        break;
    }

    if (IsEanUpc(s)) {
        FillIds(IDC_BC_POSITION, {14079, 14059});
        Select(IDC_BC_POSITION, r.textPosition == BCTEXT_NONE ? 1 : 0);
        Enable(IDC_BC_POSITION, true);
    } else if (Is2D(s)) {
        FillIds(IDC_BC_POSITION, {14059});
        Select(IDC_BC_POSITION, 0);
        Enable(IDC_BC_POSITION, false);
    } else {
        FillIds(IDC_BC_POSITION, {14079, 14059, 14080, 14081});
        Select(IDC_BC_POSITION, r.textPosition);
        Enable(IDC_BC_POSITION, true);
    }
    for (int id : {IDC_BC_HEIGHT_LABEL, IDC_BC_HEIGHT, IDC_BC_HEIGHT_SPIN, IDC_BC_HEIGHT_UNIT})
        Show(id, !Is2D(s));
    Show(IDC_BC_REDUCTION_LABEL, false);
    Show(IDC_BC_REDUCTION, false);
    UpdateTextControls();
}

void CBarcodePage::ShowItf14Sizes()
{
    const bool bearer = m_attrib.itf14Bearer != 0;
    for (int id : {IDC_BC_LIST2_LABEL, IDC_BC_LIST2, IDC_BC_LIST3_LABEL, IDC_BC_LIST3})
        Show(id, bearer);
}

void CBarcodePage::ShowDataBarLists()
{
    const int type = m_attrib.dataBarType;
    const bool separator = type == 2 || type == 3 || type == 6;
    Show(IDC_BC_LIST2_LABEL, separator);
    Show(IDC_BC_LIST2, separator);
    Show(IDC_BC_LIST3_LABEL, type == 6);
    Show(IDC_BC_LIST3, type == 6);
}

void CBarcodePage::UpdateTextControls()
{
    const int s = m_attrib.symbology;
    int p = m_attrib.textPosition;
    if (IsEanUpc(s) && p != BCTEXT_NONE)
        p = BCTEXT_LIBRARY;
    if (Is2D(s))
        p = BCTEXT_NONE;
    const bool startStopBox = s == SYM_CODE39 || s == SYM_CODABAR;
    CObjectPage& font = Sheet().FontPage();
    if (p == BCTEXT_LIBRARY || p == BCTEXT_NONE) {
        for (int id : {IDC_BC_ALIGN_LABEL, IDC_BC_ALIGN, IDC_BC_VOFFSET_LABEL, IDC_BC_VOFFSET, IDC_BC_VOFFSET_UNIT,
                       IDC_BC_USE_TEMPLATE})
            Enable(id, false);
        if (startStopBox)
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
        if (startStopBox)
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
    const int s = r.symbology;
    const bool on = Checked(IDC_BC_OPTION);
    const int index = id == IDC_BC_OPTION ? 0 : Selection(id);
    if (id != IDC_BC_OPTION && index < 0)
        return;
    if (id == IDC_BC_OPTION) {
        switch (s) {
        case SYM_CODE39:
        case SYM_CODABAR:
            r.showStartStop = on ? 1 : 0;
            break;
        case SYM_CODE128:
            r.gs1 = on ? 1 : 0;
            break;
        case SYM_EAN13:
        case SYM_UPCA:
        case SYM_EAN8:
        case SYM_UPCE:
            r.addOn = on ? BCADDON_2 : BCADDON_NONE;
            Select(IDC_BC_LIST1, 0);
            Show(IDC_BC_LIST1_LABEL, on);
            Show(IDC_BC_LIST1, on);
            break;
        case SYM_ITF25:
        case SYM_CODE25:
        case SYM_MATRIX25:
        case SYM_CHINAPOST:
            r.checkDigit = on ? 1 : 0;
            break;
        case SYM_PDF417:
            r.pdfTruncated = on ? 1 : 0;
            break;
        case SYM_HANXIN:
            Show(IDC_BC_LIST2_LABEL, on);
            Show(IDC_BC_KEY, on);
            break;
        case SYM_ITF14:
            r.itf14CheckDigit = on ? 1 : 0;
            break;
        case SYM_DATABAR:
            r.dataBarKeepGs1 = on ? 1 : 0;
            break;
        default:
            break;
        }
        return;
    }
    if (id == IDC_BC_OPTION2) {
        if (s == SYM_CODE39)
            r.fullAscii = Checked(IDC_BC_OPTION2) ? 1 : 0;
        return;
    }
    if (id == IDC_BC_LIST1) {
        switch (s) {
        case SYM_CODE39:
            r.checkDigit = index;
            break;
        case SYM_CODE128:
            r.codeSet = index;
            break;
        case SYM_EAN13:
        case SYM_UPCA:
        case SYM_EAN8:
        case SYM_UPCE:
            r.addOn = index + 1;
            break;
        case SYM_CODABAR:
            r.checkDigit = index == 2 ? 3 : index;
            break;
        case SYM_PDF417:
            r.pdfLevel = index;
            break;
        case SYM_QRCODE:
            r.qrLevel = index;
            break;
        case SYM_HANXIN:
            r.extra[3] = index;
            break;
        case SYM_ITF14:
            r.itf14Bearer = index;
            ShowItf14Sizes();
            break;
        case SYM_DATABAR:
            r.dataBarType = index;
            ShowDataBarLists();
            break;
        default:
            break;
        }
    } else if (id == IDC_BC_LIST2) {
        if (s == SYM_CODABAR)
            r.codabarStart = index;
        else if (s == SYM_PDF417)
            r.pdfRows = index == 0 ? 0 : index + 2;
        else if (s == SYM_ITF14)
            r.itf14BearerWidth = index + 1;
    } else if (id == IDC_BC_LIST3) {
        if (s == SYM_CODABAR)
            r.codabarStop = index;
        else if (s == SYM_PDF417)
            r.pdfColumns = index;
        else if (s == SYM_HANXIN)
            r.hanXinVersion = index;
        else if (s == SYM_ITF14)
            r.itf14QuietZone = index + 1;
    }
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
    if (IsEanUpc(r.symbology) && r.textPosition != BCTEXT_NONE)
        r.textPosition = BCTEXT_LIBRARY;
    if (!Is2D(r.symbology) && (r.textPosition == BCTEXT_ABOVE || r.textPosition == BCTEXT_BELOW)) {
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
