#include "app/wx/AssertionHandler.h"

#include "app/AssertionReport.h"

#include <wx/debug.h>
#include <wx/string.h>

namespace glyph {

namespace {

std::FILE* g_output = stderr;

CAssertionReport& Report()
{
    static CAssertionReport report;
    return report;
}

void OnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                 const wxString& message)
{
    const auto text = Report().Report(
        {file.utf8_string(), line, function.utf8_string(), condition.utf8_string(), message.utf8_string()});
    if (!text)
        return;
    std::fputs(text->c_str(), g_output);
    std::fflush(g_output);
}

} // namespace

void InstallAssertionHandler(std::FILE* output)
{
    g_output = output;
    wxSetAssertHandler(OnAssertion);
}

} // namespace glyph
