// The page of a printer language's settings form: one row per field of the form, a
// list of the field's entries or a number with up and down steps within its range.
// It holds the record's values (from the label format's settings block when that
// block carries the form, else the form's initial values) and on Apply writes them
// into the block, keeping the block's public fields (the queue's paper, orientation,
// resolution).
#pragma once

#include "dialogs/PrinterSettingsSheet.h"
#include "printing/languages/SettingsForm.h"

#include <string>

namespace glyph {

inline constexpr int IDD_SETTINGS_FORM = 261;
// Controls of field i: its caption, its list or number, the number's up-down.
inline constexpr int kSettingsFormCaption = 3600;
inline constexpr int kSettingsFormControl = 3700;
inline constexpr int kSettingsFormSpin = 3800;

// The form whose page the queue's settings show beside their own: the form of the
// printer's language, none for a label printed through the queue's driver (the
// language's commands, and so the record, never reach the printer then).
const SettingsForm* PrinterSettingsFormFor(const CLabelFormat& format, const CGMPrn& printer);

// A page of more rows than this lays them out in two columns, so that it fits a
// laptop's screen.
inline constexpr std::size_t kSettingsFormRowsPerColumn = 10;

class CSettingsFormPage : public CPrinterSettingsPage {
public:
    // The page for a printer of that language (the fields its language never sends
    // are not offered, the ranges are the language's); the label format's language
    // when none is given.
    CSettingsFormPage(CLabelFormat& format, const SettingsForm& form);
    CSettingsFormPage(CLabelFormat& format, const SettingsForm& form, PRINTLANGUAGE language);

    // The form's title: the page's tab.
    std::string Title() const;
    std::vector<PageRow> Layout() const override;
    // Writes the record into the label format's block (made for the format's
    // printer when the format has none).
    void Apply() override;

    // The stored value of each field, in the form's order.
    const SettingsValues& Values() const { return m_values; }
    // Whether the page offers the field (its language sends it).
    bool Offers(std::size_t field) const;
    // The range the page offers for a number field, as shown, at the label's resolution.
    SettingsRange RangeOf(std::size_t field) const;
    static int CaptionId(std::size_t field) { return kSettingsFormCaption + static_cast<int>(field); }
    static int ControlId(std::size_t field) { return kSettingsFormControl + static_cast<int>(field); }
    static int SpinId(std::size_t field) { return kSettingsFormSpin + static_cast<int>(field); }

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    // The field a control belongs to; fields().size() for none.
    std::size_t FieldOf(int id) const;
    // Shows the value of a field in its control.
    void ShowField(std::size_t field);
    // A number as typed, bounded by the field's range, stored.
    void TakeNumber(std::size_t field, int shown);
    // Enables the rows whose values reach the printer with the values chosen, and
    // disables those whose switch leaves their setting to the printer.
    void ShowEnabled();

    CLabelFormat* m_pLabelFormat;
    const SettingsForm* m_form;
    PRINTLANGUAGE m_language;
    SettingsValues m_values;
};

} // namespace glyph
