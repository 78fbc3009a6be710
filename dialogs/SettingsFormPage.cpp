#include "dialogs/SettingsFormPage.h"

#include "dialogs/PageValues.h"
#include "dialogs/PrinterSettingsPages.h"
#include "document/LabelFormat.h"
#include "printing/CatalogPrinter.h"
#include "services/Resources.h"

#include <algorithm>

namespace glyph {

namespace {

int ShownOf(const SettingsField& field, std::int32_t stored)
{
    return ShownOfStored(field, stored);
}

} // namespace

const SettingsForm* PrinterSettingsFormFor(const CLabelFormat& format, const CGMPrn& printer)
{
    return format.IsDriverMode() ? nullptr : SettingsFormFor(printer.GetLanguage());
}

CSettingsFormPage::CSettingsFormPage(CLabelFormat& format, const SettingsForm& form)
    : CSettingsFormPage(format, form, static_cast<PRINTLANGUAGE>(format.m_nPrinterLanguage))
{
}

CSettingsFormPage::CSettingsFormPage(CLabelFormat& format, const SettingsForm& form, PRINTLANGUAGE language)
    : CPrinterSettingsPage(IDD_SETTINGS_FORM), m_pLabelFormat(&format), m_form(&form), m_language(language),
      m_values(InitialSettings(form))
{
}

bool CSettingsFormPage::Offers(std::size_t field) const
{
    return field < m_form->fields.size() && SettingsFieldSent(m_form->fields[field], m_language);
}

SettingsRange CSettingsFormPage::RangeOf(std::size_t field) const
{
    // The readers turn lengths into dots at the label's horizontal resolution.
    return SettingsFieldRange(m_form->fields[field], m_language, m_pLabelFormat->m_nDpiX);
}

std::string CSettingsFormPage::Title() const
{
    return LoadResourceString(m_form->titleId);
}

std::vector<PageRow> CSettingsFormPage::Layout() const
{
    std::vector<PageRow> rows;
    for (std::size_t i = 0; i < m_form->fields.size(); ++i)
        if (Offers(i))
            rows.push_back({CaptionId(i), ControlId(i), m_form->fields[i].choices.empty() ? SpinId(i) : 0});
    // More rows than a laptop's screen has room for: the second half beside the first.
    if (rows.size() > kSettingsFormRowsPerColumn)
        rows[(rows.size() + 1) / 2].newColumn = true;
    return rows;
}

void CSettingsFormPage::CreateControls()
{
    for (std::size_t i = 0; i < m_form->fields.size(); ++i) {
        if (!Offers(i))
            continue;
        const SettingsField& field = m_form->fields[i];
        Add(CaptionId(i), CtlKind::Label).text = LoadResourceString(field.captionId);
        if (field.choices.empty()) {
            // A plain edit: the ranges hold negative numbers.
            Add(ControlId(i), CtlKind::Edit);
            Add(SpinId(i), CtlKind::Spin);
            continue;
        }
        Add(ControlId(i), CtlKind::DropList);
        std::vector<std::string> items;
        for (const SettingsChoice& choice : field.choices)
            items.push_back(choice.speedTenths != 0 ? SpeedEntryText(choice.speedTenths)
                            : choice.textId != 0    ? LoadResourceString(choice.textId)
                                                    : std::to_string(choice.stored));
        Fill(ControlId(i), std::move(items));
    }
}

void CSettingsFormPage::OnInitDialog()
{
    const CDevMode* block = m_pLabelFormat->GetDevMode();
    if (block != nullptr)
        if (auto stored = ReadSettingsForm(*m_form, *block))
            m_values = std::move(*stored);
    for (std::size_t i = 0; i < m_form->fields.size(); ++i)
        ShowField(i);
    ShowEnabled();
}

void CSettingsFormPage::ShowEnabled()
{
    for (std::size_t i = 0; i < m_form->fields.size(); ++i) {
        if (!Offers(i))
            continue;
        const bool acts = SettingsFieldActs(*m_form, m_values, i);
        Enable(CaptionId(i), acts);
        Enable(ControlId(i), acts);
        if (HasControl(SpinId(i)))
            Enable(SpinId(i), acts);
    }
}

std::size_t CSettingsFormPage::FieldOf(int id) const
{
    for (const int base : {kSettingsFormControl, kSettingsFormSpin}) {
        const int field = id - base;
        if (field >= 0 && Offers(static_cast<std::size_t>(field)))
            return static_cast<std::size_t>(field);
    }
    return m_form->fields.size();
}

void CSettingsFormPage::ShowField(std::size_t i)
{
    if (!Offers(i))
        return;
    const SettingsField& field = m_form->fields[i];
    if (field.choices.empty()) {
        const int shown = ShownOf(field, m_values[i]);
        // A value that sends no command says so in the words of the other fields.
        SetText(ControlId(i), shown == 0 && field.zeroTextId != 0 ? LoadResourceString(field.zeroTextId)
                                                                   : std::to_string(shown));
        return;
    }
    // A stored value the form does not list (written by another program) shows no
    // entry and is written back unchanged unless the user picks one.
    const auto it = std::find_if(field.choices.begin(), field.choices.end(),
                                 [&](const SettingsChoice& c) { return c.stored == m_values[i]; });
    Select(ControlId(i), it == field.choices.end() ? -1 : static_cast<int>(it - field.choices.begin()));
}

void CSettingsFormPage::TakeNumber(std::size_t i, int shown)
{
    const SettingsField& field = m_form->fields[i];
    const SettingsRange range = RangeOf(i);
    m_values[i] = StoredOfShown(field, std::clamp(shown, range.minimum, range.maximum));
    SetModified();
}

void CSettingsFormPage::OnCommand(int id, PageEvent event)
{
    const std::size_t i = FieldOf(id);
    if (i >= m_form->fields.size())
        return;
    const SettingsField& field = m_form->fields[i];
    if (!field.choices.empty()) {
        if (const int entry = Selection(id); event == PageEvent::Changed && entry >= 0) {
            m_values[i] = field.choices[static_cast<std::size_t>(entry)].stored;
            SetModified();
            ShowEnabled();
        }
        return;
    }
    const SettingsRange range = RangeOf(i);
    const int shown = ShownOf(field, m_values[i]);
    switch (event) {
    case PageEvent::Changed: {
        // While typing, a number within the range is taken as it is; the edit shows
        // the bounded value when it loses the focus.
        const int typed = ParseInt(Text(ControlId(i)), shown);
        if (typed >= range.minimum && typed <= range.maximum)
            TakeNumber(i, typed);
        break;
    }
    case PageEvent::KillFocus:
        TakeNumber(i, ParseInt(Text(ControlId(i)), shown));
        ShowField(i);
        break;
    case PageEvent::SpinUp:
    case PageEvent::SpinDown:
        TakeNumber(i, shown + (event == PageEvent::SpinUp ? 1 : -1));
        ShowField(i);
        break;
    default: break;
    }
}

void CSettingsFormPage::Apply()
{
    CLabelFormat& format = *m_pLabelFormat;
    CDevMode base;
    if (const CDevMode* current = format.GetDevMode())
        base = *current;
    else
        base.SetDeviceName(format.m_strPrinterName);
    const CDevMode block = WriteSettingsForm(*m_form, m_values, base);
    format.SetDevMode(&block);
}

} // namespace glyph
