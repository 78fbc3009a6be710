// The instruction to write data into a label's RFID tag (kind 8). Its data text comes
// from its bound variables; its fields choose the reader protocol, memory bank,
// start block and data type, and the lock action for each area of the tag with its
// passwords. It draws nothing, has no handles, and its rectangle fits a short
// preview of its data.
#pragma once

#include "objects/DrawObj.h"

namespace glyph {

// The warning marker of an RFID object whose bound variables give no data to write.
inline constexpr int RFID_WARNING_MARKER = 2;

// Lock actions of the five tag areas.
inline constexpr int RFIDLOCK_OPEN = 0;
inline constexpr int RFIDLOCK_LOCK = 1;
inline constexpr int RFIDLOCK_PERMALOCK = 2;
inline constexpr int RFIDLOCK_UNLOCK = 3;
inline constexpr int RFIDLOCK_PERMAUNLOCK = 4;
inline constexpr int RFIDLOCK_UNLOCK_RELOCK = 5;
inline constexpr int RFIDLOCK_UNLOCK_PERMALOCK = 6;

class CDrawRfid : public CDrawObj {
    GLYPH_DECLARE_SERIAL(CDrawRfid)

public:
    CDrawRfid() { m_nKind = OBJKIND_RFID; }
    explicit CDrawRfid(const CRect& rect) : CDrawObj(rect) { m_nKind = OBJKIND_RFID; }

    // The preview of a data text: its first 5 characters and "..." when it has more
    // than 8 characters.
    static std::string PreviewText(std::string_view text);

    void Serialize(CArchive& ar) override;
    // No handles and no remark box; the warning marker while there is no data.
    void DrawTracker(IObjectView* view, CDC& dc, int state) override;
    int GetHandleCount() const override { return 0; }
    // Sizes the rectangle to the preview in the object's reading direction, and
    // notes whether the editor data is empty.
    void RecalcRect() override;
    // RFID_WARNING_MARKER when the editor data is empty: no tag is written.
    int GetWarningIcon() const override { return m_bNoData ? RFID_WARNING_MARKER : -1; }
    using CDrawObj::Clone;
    // Carries all fields, the three reserved ones too.
    std::unique_ptr<CDrawObj> Clone() const override;
    // Fields 1-13: an undone property change leaves the reserved fields alone.
    void CopyFrom(const CDrawObj& source) override;
    bool IsEqual(const CDrawObj& other) const override;

    int m_nReaderType = 0; // 0 "ISO 18000-6C", 1 "EPC Gen2"
    int m_nMemoryBank = 0; // 0 EPC, 1 TID, 2 user memory
    int m_nStartBlock = 0;
    int m_nDataType = 0;   // 0 hexadecimal digits, 1 ASCII
    int m_nEpcLock = RFIDLOCK_OPEN;
    int m_nUserLock = RFIDLOCK_OPEN;
    int m_nTidLock = RFIDLOCK_OPEN;
    int m_nAccessPwdLock = RFIDLOCK_OPEN;
    int m_nKillPwdLock = RFIDLOCK_OPEN;
    int m_bModifyKillPwd = 0;
    std::string m_strNewAccessPwd;
    std::string m_strOldAccessPwd;
    std::string m_strKillPwd;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    std::string m_strReserved;

private:
    bool m_bNoData = false; // not stored: follows the editor data
};

} // namespace glyph
