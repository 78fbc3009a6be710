// How label objects turn their font records into device fonts and measure printer-
// resident fonts. An object font record is a LOGFONT whose height holds the size in
// 0.01 point and whose width holds the width scale in 1/10000 (0 = natural width).
// The document's font catalogue installs the service; until then the built-in one
// treats every face as a system font.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

class CDC;
class CGMDoc;

class IObjectFontService {
public:
    virtual ~IObjectFontService() = default;
    // The device font for the record on dc (nullptr: the label's resolution) at the
    // zoom percentage. False when no font can be made.
    virtual bool CreateObjectFont(const CGMDoc* doc, CFont& font, const LOGFONT& objectFont, const CDC* dc,
                                  int zoom) const = 0;
    // The extent in printer dots that a printer-resident font of the document's
    // catalogue gives the text itself; nullopt for other faces.
    virtual std::optional<CSize> GetPrinterFontExtent(const CGMDoc* doc, std::string_view text,
                                                      const LOGFONT& objectFont) const = 0;
    // Appends to `key` what measuring a text in the font record on the document
    // depends on beyond the record and the text (the resolution; for a resident face,
    // the catalogue's entries), so that measurements can be kept under it; false when
    // the service cannot tell.
    virtual bool AppendMeasureKey(const CGMDoc* doc, const LOGFONT& objectFont, std::string& key) const = 0;
};

// The service in use: the installed one, else the built-in one.
const IObjectFontService& ObjectFontService();
// Installs a service (not owned); nullptr goes back to the built-in one.
void SetObjectFontService(const IObjectFontService* service);

} // namespace glyph
