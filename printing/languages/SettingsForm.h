// A printer language's own settings as the program offers them where no maker's
// driver does: a form of fields that a settings page shows and that OK writes into
// the job's DEVMODE in the byte layout of one maker's record, so that the language's
// reader (the *Settings.cpp of each language) finds that record unchanged.
//
// Each language family describes its form as data (header, fixed bytes, fields) at
// the top of its own file and registers it with its driver; the settings dialog asks
// SettingsFormFor for the form of a printer's language.
#pragma once

#include "document/PrintLanguage.h"
#include "services/DevMode.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyph {

// One entry of a choice field: the value stored in the record and the string-table id
// of its text; textId 0 shows the stored number itself, and a speed in tenths of an
// inch per second shows as that speed (the entry's stored value may be in another unit).
struct SettingsChoice {
    std::int32_t stored;
    int textId;
    std::int32_t speedTenths = 0;
};

// No switch: the field always acts.
inline constexpr std::size_t kNoSwitch = static_cast<std::size_t>(-1);

// The switch a field acts under: another field of the form (by its position) and the
// stored values of it under which the field's value reaches the printer. The switch
// acts only where its own switch lets it.
struct SettingsSwitch {
    std::size_t field = kNoSwitch;
    std::span<const std::int32_t> values;
};

// The range of dots a printer takes for a length that the field stores in another
// unit: the page offers the field's range narrowed to it at the label's resolution.
struct SettingsDots {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t storedPerInch = 0; // 0: no such range; else stored units per inch ...
    std::int32_t perInchDivisor = 1; // ... divided by this
    // Dots a step of the command takes at a resolution (ZPL II's tear-off moves two
    // dot rows a step at 600 dpi); nullptr: one.
    int (*dotsPerStep)(int dpi) = nullptr;
};

// Another range of the field for one language of the form's family.
struct SettingsLanguageRange {
    PRINTLANGUAGE language;
    std::int32_t minimum;
    std::int32_t maximum;
};

// One field of a form: what the page shows and where OK writes it.
struct SettingsField {
    int captionId;                           // string-table id of the caption
    std::size_t offset;                      // byte offset from the start of the DEVMODE
    std::uint8_t width;                      // 1, 2 or 4 bytes, little-endian, signed
    std::uint32_t mask;                      // the bits of the stored word this field owns (0: all);
                                             // the value is shifted to the mask's lowest bit
    std::span<const SettingsChoice> choices; // empty: a number from minimum to maximum
    std::int32_t minimum;                    // number fields: shown values
    std::int32_t maximum;
    std::int32_t scale;                      // number fields: stored = shown x scale (see scaleDivisor)
    std::int32_t initial;                    // stored value of a new record
    SettingsSwitch actsUnder = {};           // the switch the value is sent under; none: always
    SettingsDots dots = {};                  // number fields: the printer's range in dots
    std::span<const SettingsLanguageRange> languageRanges = {}; // number fields: other ranges
    std::span<const PRINTLANGUAGE> languages = {}; // the languages that send it; empty: all
    int zeroTextId = 0;                      // number fields: the text shown for 0 (0: the number)
    SettingsSwitch alsoUnder = {};           // a second switch the value is sent under
    std::int32_t scaleDivisor = 1;           // number fields: stored = shown x scale / scaleDivisor
    SettingsSwitch orUnder = {};             // another switch that sends the value on its own
};

// Bytes a reader checks that no field edits (a flags word, a record signature).
struct SettingsConstant {
    std::size_t offset;
    std::uint8_t width;
    std::int32_t value;
};

// The header values by which the language's reader picks this layout.
struct SettingsHeader {
    std::uint16_t specVersion;
    std::uint16_t driverVersion;
    std::uint16_t driverExtra; // size of the private part; the block is 156 + driverExtra bytes
};

struct SettingsForm {
    int titleId; // string-table id of the page title
    SettingsHeader header;
    std::span<const SettingsConstant> constants;
    std::span<const SettingsField> fields;
};

// Stored values, one per field of the form, in the form's field order.
using SettingsValues = std::vector<std::int32_t>;

// The values of a new record: each field's initial value.
SettingsValues InitialSettings(const SettingsForm& form);

// True when the block carries the form's header (spec and driver versions, private
// size) and constants: a block this form wrote.
bool CarriesSettingsForm(const SettingsForm& form, const CDevMode& block);

// The values the block holds for the form's fields; nothing when it does not carry
// the form.
std::optional<SettingsValues> ReadSettingsForm(const SettingsForm& form, const CDevMode& block);

// `base` with the form's header, a private part of the form's size (zero, or the old
// one when `base` already carries the form), its constants and the values written.
// The public fields of `base` (name, paper, orientation, resolution) stay.
CDevMode WriteSettingsForm(const SettingsForm& form, const SettingsValues& values, const CDevMode& base);

// A number field's stored value for a shown one, and the shown value of a stored one,
// each rounded to the nearest (halves away from zero).
std::int32_t StoredOfShown(const SettingsField& field, std::int64_t shown);
std::int32_t ShownOfStored(const SettingsField& field, std::int32_t stored);

// Whether the field's value reaches the printer with these values: each of its
// switches holds one of the values it acts under, and acts itself; or its other
// switch (orUnder) does.
bool SettingsFieldActs(const SettingsForm& form, const SettingsValues& values, std::size_t field);

// Whether a printer of the language sends the field at all: a field the language
// never sends is not offered.
bool SettingsFieldSent(const SettingsField& field, PRINTLANGUAGE language);

// The shown range a number field offers for the language at the label's horizontal
// resolution (dots per inch): its own range, or the language's, narrowed to the dots
// the printer takes where the field has such a range.
struct SettingsRange {
    std::int32_t minimum;
    std::int32_t maximum;
};
SettingsRange SettingsFieldRange(const SettingsField& field, PRINTLANGUAGE language, int dpi);

// Registers (or replaces) the form of a language; each language's Register function
// calls it beside RegisterPrinterDriver. The form must outlive the program.
void RegisterSettingsForm(PRINTLANGUAGE language, const SettingsForm& form);
// The form of a language; nothing for a language without one.
const SettingsForm* SettingsFormFor(PRINTLANGUAGE language);

} // namespace glyph
