// The format commands of texts and barcode readable lines: alignment, colour and
// font (face, size, bold, italic, underline, white on black). The colour is chosen
// through a seam: the wx view installs the platform's colour dialog, tests an answer.
#pragma once

#include "editor/Command.h"
#include "objects/ObjectAttribs.h"
#include "platform/Geometry.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

// A barcode that shows its readable line (above or below the symbol).
bool ShowsReadableLine(const CDrawObj& object);

// Asks the user for a colour, starting from `initial`; nothing when cancelled.
using ColourChooser = std::function<std::optional<COLORREF>(COLORREF initial)>;
// Installs the chooser (an empty one cancels every request).
void SetColourChooser(ColourChooser chooser);

// Text alignment of texts and readable lines: left (50), right (51), centre (52),
// justified (53).
class CTextAlignCommand : public CCommand {
public:
    struct TextAlignCommandNote {
        int position = -1;
        int align = 0;
        CRect rect; // texts only
    };

    CTextAlignCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;

private:
    std::vector<TextAlignCommandNote> m_notes;
};

// The colour of texts, barcode lines, lines and rectangles (op 35). Redo applies the
// recorded colours exactly as the first execution did.
class CChangeColorCommand : public CCommand {
public:
    struct ChangeColorCommandNote {
        int position = -1;
        COLORREF oldColor = 0;
        COLORREF newColor = 0;
        COLORREF oldFill = 0;
        COLORREF newFill = 0;
    };

    CChangeColorCommand(int nameId, int op, IDocumentView* view);
    bool Execute() override;
    bool Unexecute() override;
    bool Reexecute() override;

private:
    void Apply();

    std::vector<ChangeColorCommandNote> m_notes;
};

// The font of texts and readable lines: face (40) and size (41) from the format bar's
// description, bold (42), italic (43), underline (44) and white on black (45)
// toggled over the whole selection.
class CChangeFontCommand : public CCommand {
public:
    struct ChangeFontCommandNote {
        int position = -1;
        std::string faceName;
        int style = 0;
        int charSet = 0;
        int size = 0;
        int widthScale = 0;
        int underline = 0;
    };

    CChangeFontCommand(int nameId, int op, IDocumentView* view, const FONTATTRIB* description = nullptr);
    bool Execute() override;
    bool Unexecute() override;

private:
    std::vector<ChangeFontCommandNote> m_notes;
    FONTATTRIB m_description;
};

} // namespace glyph
