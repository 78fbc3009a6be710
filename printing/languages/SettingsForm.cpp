#include "printing/languages/SettingsForm.h"

#include <algorithm>
#include <bit>
#include <map>
#include <mutex>

namespace glyph {

namespace {

std::mutex g_mutex;
std::map<PRINTLANGUAGE, const SettingsForm*>& Forms()
{
    static std::map<PRINTLANGUAGE, const SettingsForm*> forms;
    return forms;
}

std::optional<std::int32_t> ReadWord(const CDevMode& block, std::size_t offset, std::uint8_t width)
{
    switch (width) {
    case 1:
        if (auto v = block.Read<std::int8_t>(offset))
            return *v;
        return std::nullopt;
    case 2:
        if (auto v = block.Read<std::int16_t>(offset))
            return *v;
        return std::nullopt;
    case 4: return block.Read<std::int32_t>(offset);
    default: return std::nullopt;
    }
}

void WriteWord(CDevMode& block, std::size_t offset, std::uint8_t width, std::int32_t value)
{
    switch (width) {
    case 1: block.Write(offset, static_cast<std::int8_t>(value)); break;
    case 2: block.Write(offset, static_cast<std::int16_t>(value)); break;
    case 4: block.Write(offset, value); break;
    default: break;
    }
}

// The field's value from the whole stored word: its masked bits, shifted down.
std::int32_t FieldOf(const SettingsField& field, std::int32_t word)
{
    if (field.mask == 0)
        return word;
    const auto bits = static_cast<std::uint32_t>(word) & field.mask;
    return static_cast<std::int32_t>(bits >> std::countr_zero(field.mask));
}

// The stored word with the field's bits replaced by the value.
std::int32_t WordWith(const SettingsField& field, std::int32_t word, std::int32_t value)
{
    if (field.mask == 0)
        return value;
    const int shift = std::countr_zero(field.mask);
    const auto bits = (static_cast<std::uint32_t>(value) << shift) & field.mask;
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(word) & ~field.mask) | bits);
}

// value x numerator / denominator, halves rounded away from zero, as the readers
// turn stored lengths into dots.
std::int64_t RoundedRatio(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t product = value * numerator;
    const std::int64_t half = denominator / 2;
    return (product < 0 ? product - half : product + half) / denominator;
}

// The command's steps (dots, or the command's own steps of dots) a shown value of
// the field reaches the printer as.
std::int64_t DotsOf(const SettingsField& field, std::int64_t shown, int dpi)
{
    const std::int64_t dotsPerInch = static_cast<std::int64_t>(dpi) * std::max(field.dots.perInchDivisor, 1);
    const std::int64_t dots = RoundedRatio(StoredOfShown(field, shown), dotsPerInch, field.dots.storedPerInch);
    const std::int64_t perStep = field.dots.dotsPerStep != nullptr ? std::max(field.dots.dotsPerStep(dpi), 1) : 1;
    return perStep == 1 ? dots : RoundedRatio(dots, 1, perStep);
}

} // namespace

SettingsValues InitialSettings(const SettingsForm& form)
{
    SettingsValues values;
    values.reserve(form.fields.size());
    for (const SettingsField& field : form.fields)
        values.push_back(field.initial);
    return values;
}

bool CarriesSettingsForm(const SettingsForm& form, const CDevMode& block)
{
    if (block.SpecVersion() != form.header.specVersion || block.DriverVersion() != form.header.driverVersion
        || block.DriverExtra() != form.header.driverExtra)
        return false;
    return std::all_of(form.constants.begin(), form.constants.end(), [&](const SettingsConstant& c) {
        return ReadWord(block, c.offset, c.width) == c.value;
    });
}

std::optional<SettingsValues> ReadSettingsForm(const SettingsForm& form, const CDevMode& block)
{
    if (!CarriesSettingsForm(form, block))
        return std::nullopt;
    SettingsValues values;
    values.reserve(form.fields.size());
    for (const SettingsField& field : form.fields) {
        const auto word = ReadWord(block, field.offset, field.width);
        values.push_back(word ? FieldOf(field, *word) : field.initial);
    }
    return values;
}

CDevMode WriteSettingsForm(const SettingsForm& form, const SettingsValues& values, const CDevMode& base)
{
    CDevMode block = base;
    // A block this form wrote keeps its other private bytes; any other private part
    // belongs to another driver and is not carried into this layout.
    std::vector<std::uint8_t> privatePart;
    if (CarriesSettingsForm(form, base))
        privatePart.assign(base.PrivatePart().begin(), base.PrivatePart().end());
    privatePart.resize(form.header.driverExtra, 0);
    block.SetPrivatePart(privatePart);
    block.SetSpecVersion(form.header.specVersion);
    block.SetDriverVersion(form.header.driverVersion);
    for (const SettingsConstant& c : form.constants)
        WriteWord(block, c.offset, c.width, c.value);
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const SettingsField& field = form.fields[i];
        const std::int32_t value = i < values.size() ? values[i] : field.initial;
        const std::int32_t word = ReadWord(block, field.offset, field.width).value_or(0);
        WriteWord(block, field.offset, field.width, WordWith(field, word, value));
    }
    return block;
}

namespace {

bool ActsUnder(const SettingsForm& form, const SettingsValues& values, const SettingsSwitch& under, std::size_t field,
               std::size_t depth);

// A chain of switches longer than the form (a switch under itself) ends acting.
bool Acts(const SettingsForm& form, const SettingsValues& values, std::size_t field, std::size_t depth)
{
    if (field >= form.fields.size() || depth > form.fields.size())
        return true;
    const SettingsField& f = form.fields[field];
    if (ActsUnder(form, values, f.actsUnder, field, depth) && ActsUnder(form, values, f.alsoUnder, field, depth))
        return true;
    return f.orUnder.field < form.fields.size() && ActsUnder(form, values, f.orUnder, field, depth);
}

bool ActsUnder(const SettingsForm& form, const SettingsValues& values, const SettingsSwitch& under, std::size_t field,
               std::size_t depth)
{
    if (under.field >= form.fields.size() || under.field == field)
        return true;
    const std::int32_t value = under.field < values.size() ? values[under.field] : form.fields[under.field].initial;
    return std::find(under.values.begin(), under.values.end(), value) != under.values.end()
           && Acts(form, values, under.field, depth + 1);
}

} // namespace

bool SettingsFieldActs(const SettingsForm& form, const SettingsValues& values, std::size_t field)
{
    return Acts(form, values, field, 0);
}

std::int32_t StoredOfShown(const SettingsField& field, std::int64_t shown)
{
    return static_cast<std::int32_t>(RoundedRatio(shown, std::max(field.scale, 1), std::max(field.scaleDivisor, 1)));
}

std::int32_t ShownOfStored(const SettingsField& field, std::int32_t stored)
{
    return static_cast<std::int32_t>(RoundedRatio(stored, std::max(field.scaleDivisor, 1), std::max(field.scale, 1)));
}

bool SettingsFieldSent(const SettingsField& field, PRINTLANGUAGE language)
{
    return field.languages.empty()
           || std::find(field.languages.begin(), field.languages.end(), language) != field.languages.end();
}

SettingsRange SettingsFieldRange(const SettingsField& field, PRINTLANGUAGE language, int dpi)
{
    SettingsRange range{field.minimum, field.maximum};
    for (const SettingsLanguageRange& other : field.languageRanges)
        if (other.language == language)
            range = {other.minimum, other.maximum};
    if (field.dots.storedPerInch <= 0 || dpi <= 0)
        return range;
    // The widest shown values whose dots stay within the printer's range.
    const std::int64_t perShown =
        static_cast<std::int64_t>(std::max(field.scale, 1)) * dpi * std::max(field.dots.perInchDivisor, 1);
    const std::int64_t divisor = std::max(field.scaleDivisor, 1);
    const std::int64_t perInch = field.dots.storedPerInch;
    const std::int64_t perStep = field.dots.dotsPerStep != nullptr ? std::max(field.dots.dotsPerStep(dpi), 1) : 1;
    std::int64_t top = static_cast<std::int64_t>(field.dots.maximum) * perStep * perInch * divisor / perShown + 2;
    while (DotsOf(field, top, dpi) > field.dots.maximum)
        --top;
    std::int64_t bottom = static_cast<std::int64_t>(field.dots.minimum) * perStep * perInch * divisor / perShown - 2;
    while (DotsOf(field, bottom, dpi) < field.dots.minimum)
        ++bottom;
    range.minimum = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, range.minimum, range.maximum));
    range.maximum = static_cast<std::int32_t>(std::clamp<std::int64_t>(top, range.minimum, range.maximum));
    return range;
}

void RegisterSettingsForm(PRINTLANGUAGE language, const SettingsForm& form)
{
    std::lock_guard lock(g_mutex);
    Forms()[language] = &form;
}

const SettingsForm* SettingsFormFor(PRINTLANGUAGE language)
{
    std::lock_guard lock(g_mutex);
    const auto it = Forms().find(language);
    return it == Forms().end() ? nullptr : it->second;
}

} // namespace glyph
