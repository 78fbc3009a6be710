// Texts from the program's resources: the string table by id and the built-in
// script texts. The language packs supply them once they are loaded; until a
// source is installed, the program's own built-in texts answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

inline constexpr std::string_view kProgramName = "Glyphmill";

// String ids that model code asks for.
inline constexpr int IDS_UNTITLED_LABEL = 14000; // default label name
inline constexpr int IDS_CHARSET_WESTERN = 14005; // the Western character set's name
inline constexpr int IDS_CHARSET_SYMBOL = 14006;  // the symbol character set's name
inline constexpr int IDS_USER_PAPER = 14007;     // the user-defined paper size
inline constexpr int IDS_UNIT_MM = 14176;
inline constexpr int IDS_UNIT_INCH = 14177;

// Script resource ids.
inline constexpr int IDR_SCRIPT_PRINT_FRAME = 137;   // common functions added before every program
inline constexpr int IDR_SCRIPT_DEFAULT = 138;       // default document script

class IResourceSource {
public:
    virtual ~IResourceSource() = default;
    // nullopt when the source holds no such id.
    virtual std::optional<std::string> String(int id) const = 0;
    virtual std::optional<std::string> Script(int id) const = 0;
};

// Installs the source of the current language (not owned; nullptr goes back to the
// built-in texts). The source must outlive its use.
void SetResourceSource(const IResourceSource* source);

// The string of that id; empty when no source holds it.
std::string LoadResourceString(int id);
// The script text of that id, cut at its first NUL; empty when it is missing.
std::string LoadScriptResource(int id);

} // namespace glyph
