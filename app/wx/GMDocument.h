// The framework's document around the label document: the document manager opens,
// saves and closes it; everything it does with the label is the model's.
#pragma once

#include "document/Document.h"

#include <wx/docview.h>

#include <memory>
#include <string>

namespace glyph {

class CGMDocument : public wxDocument {
public:
    CGMDocument();

    CGMDoc& Doc() { return *m_doc; }
    const CGMDoc& Doc() const { return *m_doc; }
    // The printer the opened file names when it was missing and another took its
    // place; empty otherwise.
    const std::string& MissingPrinter() const { return m_missingPrinter; }

    bool OnCreate(const wxString& path, long flags) override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    // Saving goes through the document's own save, which asks for a name when needed.
    bool Save() override;
    bool SaveAs() override;
    bool IsModified() const override;
    void Modify(bool modified) override;
    // Brings the framework's modified flag, and with it the "*" its windows show
    // after the document's name, to the label document's flag, which the model's
    // commands, undo and redo, saves and dialogs set.
    void SyncModified();
    bool DeleteContents() override;

private:
    // Gives a new document its numbered name, once.
    void NameNewDocument();
    // Takes the label document's title and path into the framework's document.
    void SyncNames();
    // Puts the document's file first on the recent-file list.
    void NoteOnRecentFiles();

    std::unique_ptr<CGMDoc> m_doc;
    std::string m_missingPrinter;
};

// The name a document's windows show on the tab, in the title and in the Window
// menu: its name, and a "*" while it is modified.
wxString WindowNameOf(const wxDocument& doc);

} // namespace glyph
