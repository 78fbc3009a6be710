// The PPLB dialect of EPL2 (printer language 19): the field commands are EPL2's;
// the job header, the print command and the settings differ, and the printer counts
// no serials, so its labels with serials are made one by one.
#include "printing/languages/EPLPrinter.h"

#include "document/Document.h"
#include "printing/Printer.h"
#include "printing/languages/DriverUnits.h"
#include "printing/languages/EplCommandRanges.h"

#include <algorithm>
#include <climits>

namespace glyph {

int CPPLBPrinter::GetCapability(int what, int argument) const
{
    if (what == PRNCAP_NO_SERIAL_COUNT)
        return 1;
    return CEPLPrinter::GetCapability(what, argument);
}

bool CPPLBPrinter::WriteJobHeader(CPrinter& printer)
{
    const DRIVERSETTINGS& s = S();
    const HeaderDots dots = GetHeaderDots();
    std::string out;
    AppendCommand(out, "q%d\r\n", dots.width); // print width
    if (s[EPLS_SKIP_SPEED] == 0)
        AppendCommand(out, "S%d\r\n", PplbCommandRange(EplCommand::Speed, 0).Clamp(s[EPLS_SPEED]));
    std::string options;
    const auto add = [&options](const char* letter) {
        if (!options.empty())
            options += ',';
        options += letter;
    };
    if (s[EPLS_CUTTER_OPTION] > 0)
        add("C");
    if (s[EPLS_PEEL_OPTION] > 0)
        add("N");
    if (s[EPLS_KEEP_D_OPTION] != 1 && s[EPLS_NO_D_OPTION] == 0)
        add("D");
    if (!options.empty())
        AppendCommand(out, "O%s\r\n", options.c_str());
    out += s[EPLS_FEED_FORWARD] != 0 ? "JF\r\n" : "JB\r\n"; // top-of-form backup on or off
    out += "WN\r\n";
    if (s[EPLS_SKIP_DENSITY] == 0)
        AppendCommand(out, "D%d\r\n", PplbCommandRange(EplCommand::Density, 0).Clamp(s[EPLS_DENSITY]));
    out += "ZB\r\n";
    if (s[EPLS_SKIP_MEDIA] != 1) {
        switch (s[EPLS_SENSING]) {
        case 0: { // continuous: the label down to the lowest object
            const int bottom = m_pDoc->MmToDevicePoint(CPoint{0, m_rcObjects.bottom}, nullptr).y;
            AppendCommand(out, "Q%d,0\r\n", dots.height - bottom);
            break;
        }
        case 1: AppendCommand(out, "Q%d,%d\r\n", dots.height, dots.gap); break;
        case 2: AppendCommand(out, "Q%d,B%d\r\n", dots.height, dots.gap); break;
        default: break;
        }
    }
    if (dots.offset.x != 0 || dots.offset.y != 0)
        AppendCommand(out, "R%d,%d\r\n", std::max(dots.offset.x, 0), std::max(dots.offset.y, 0));
    printer.WriteString(out);
    return true;
}

void CPPLBPrinter::WritePrintCommand(CPrinter& printer, int sets, int copies)
{
    std::string out;
    const long long labels = static_cast<long long>(sets) * copies;
    AppendCommand(out, "P%d\r\n", static_cast<int>(std::min<long long>(labels, INT_MAX)));
    printer.WriteString(out);
}

} // namespace glyph
