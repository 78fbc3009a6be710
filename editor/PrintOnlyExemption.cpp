/*
 * Works out which document is in front after a view's activation changes, and copies that
 * document's print-only exemption into the application's options, reporting whether print-only
 * mode changed.
 */
#include "editor/PrintOnlyExemption.h"

#include "document/Document.h"
#include "services/AppOptions.h"

namespace glyph {

const CGMDoc* DocumentInFront(ViewActivation change, const CGMDoc* own, const CGMDoc* otherActive)
{
    switch (change) {
    case ViewActivation::activated: return own;
    case ViewActivation::deactivated: return otherActive ? otherActive : own;
    case ViewActivation::closing: return otherActive;
    }
    // Reached only for a value outside the enum.
    return own;
}

bool FollowPrintOnlyExemption(const CGMDoc* front)
{
    CAppOptions& options = AppOptions();
    const bool before = options.IsPrintOnlyMode();
    // No document in front means no exemption.
    options.m_bPrintOnlyLifted = front != nullptr && front->IsEditableInPrintOnlyMode();
    // Modes before and after are compared, so a flag change that leaves the mode as it was reports
    // false.
    return options.IsPrintOnlyMode() != before;
}

} // namespace glyph
