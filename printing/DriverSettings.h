// The printer settings of a language driver (speed, darkness, media, offsets, cutter
// and peeler modes...): 51 ints whose positions each language gives a meaning of its
// own. Kept in label-format property 300 as the values written "%d" joined by ','.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace glyph {

struct DRIVERSETTINGS {
    static constexpr int kCount = 51;

    std::array<int, kCount> m_values{};

    // Every value 0.
    void Reset() { m_values.fill(0); }
    // Reads up to 51 ','-separated fields like atoi; the missing ones are 0.
    void Parse(std::string_view text);
    // The 51 values as "%d" joined by ','.
    std::string Format() const;

    int& operator[](int index) { return m_values[static_cast<std::size_t>(index)]; }
    int operator[](int index) const { return m_values[static_cast<std::size_t>(index)]; }

    friend bool operator==(const DRIVERSETTINGS&, const DRIVERSETTINGS&) = default;
};

} // namespace glyph
