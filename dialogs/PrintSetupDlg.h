// File > Print Setup: the application's choice of a printer (a queue of the system's
// catalogue) and of that printer's paper, which the application keeps for the
// session as a framework's printer set-up does. The dialog opens on the kept choice,
// or on the default queue and its first paper; OK hands back the new choice. With no
// queue to offer because the print system did not answer, it asks it again as it
// opens, and says so when it still does not answer.
#pragma once

#include <string>
#include <vector>

namespace glyph {

class CPrinterEnum;
class CGMPrn;

struct PRINTSETUP {
    std::string printer; // queue name
    std::string paper;   // shown paper name of that queue
    bool operator==(const PRINTSETUP&) const = default;
};

class CPrintSetupDlg {
public:
    CPrintSetupDlg(CPrinterEnum& printers, const PRINTSETUP& current);

    // Names of the queues offered, in catalogue order; the built-in printers are the
    // program's own, not the system's, and are not offered.
    const std::vector<std::string>& Printers() const { return m_printerNames; }
    // Shown names of the chosen queue's papers.
    const std::vector<std::string>& Papers() const { return m_paperNames; }
    // The two lists' entries as the dialog shows them (ShownName): a queue or paper
    // is chosen by its entry's place.
    std::vector<std::string> PrinterEntries() const;
    std::vector<std::string> PaperEntries() const;
    int GetPrinter() const { return m_nPrinter; }
    int GetPaper() const { return m_nPaper; }
    // OK needs a queue; with none installed only Cancel ends the dialog.
    bool CanAccept() const { return m_nPrinter >= 0; }
    // Why no queue is offered, when the print system could not be reached or did not
    // answer (its address named); empty otherwise.
    const std::string& Notice() const { return m_strNotice; }

    // Choosing a queue lists its papers and keeps the paper of the same name when
    // it has one, else its first paper. Indexes outside the lists change nothing.
    void SelectPrinter(int index);
    void SelectPaper(int index);

    PRINTSETUP GetResult() const;

private:
    void LoadPapers(const std::string& keep);

    std::vector<CGMPrn*> m_printers;
    std::vector<std::string> m_printerNames;
    std::vector<std::string> m_paperNames;
    int m_nPrinter = -1;
    int m_nPaper = -1;
    std::string m_strNotice;
};

} // namespace glyph
