// The port of a printer built into the program, kept in label-format property 301
// as nine ints written "%d" and joined by ','. The port code packs the kind of port
// and its index (kind x 65536 + index); a port of kind 4 is a spooler printer named
// in property 302.
#pragma once

#include <string>
#include <string_view>

namespace glyph {

// Port kinds.
inline constexpr int PORTKIND_LPT = 0;
inline constexpr int PORTKIND_COM = 1;
inline constexpr int PORTKIND_NETWORK = 2;  // the record's IPv4 address
inline constexpr int PORTKIND_USB = 3;
inline constexpr int PORTKIND_SPOOLER = 4;  // a system printer used as a port

// Flow control of a serial port.
inline constexpr int PORTFLOW_NONE = 0;
inline constexpr int PORTFLOW_HARDWARE = 1;
inline constexpr int PORTFLOW_XONXOFF = 2;

// Bits of the flags field.
inline constexpr int PORTFLAG_UNBUFFERED = 0x1; // unbuffered writes to a parallel port

struct PORTSETTINGS {
    static constexpr int kDefaultBaudRate = 9600; // what a baud rate of 0 means

    int m_nPortCode = 0;     // kind x 65536 + index
    int m_nBaudRate = 0;
    int m_nDataBits = 0;
    int m_nParity = 0;       // non-zero also switches parity checking on
    int m_nStopBits = 0;
    int m_nFlowControl = PORTFLOW_NONE;
    int m_nAddress = 0;      // IPv4 address, most significant byte first when shown
    int m_nSpare = 0;
    int m_nFlags = 0;        // PORTFLAG_ bits

    // Every field 0.
    void Reset() { *this = PORTSETTINGS{}; }
    // Reads up to nine ','-separated fields like atoi; missing ones are 0.
    void Parse(std::string_view text);
    // The nine fields as "%d" joined by ','.
    std::string Format() const;

    // code / 65536.
    int GetPortKind() const { return m_nPortCode / 65536; }
    // The name of the record's own port.
    std::string GetPortName() const { return FormatPortName(m_nPortCode); }
    // "LPT%d" and "COM%d" with index + 1, "IP_%d.%d.%d.%d" from the address field
    // (high byte first), "USB%04d" with index + 1; empty for any other kind.
    std::string FormatPortName(int portCode) const;

    friend bool operator==(const PORTSETTINGS&, const PORTSETTINGS&) = default;
};

} // namespace glyph
