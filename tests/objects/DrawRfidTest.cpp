/*
 * Covers the RFID object: its stored record, how the packed lock words decode on load, the
 * eight-character preview, sizing to that preview in each reading direction, which fields Clone
 * and CopyFrom carry, and that it has no handles and leaves no ink. RfidRecord builds the expected
 * bytes shared by the first two tests, varying only the two lock words.
 */
#include "ObjectTestSupport.h"

#include "document/Variable.h"
#include "objects/DrawRfid.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/support/BitmapText.h"

#include <gtest/gtest.h>

namespace glyph {
namespace {

using test::Bytes;

// Base header with id 9, then reader 1, bank 2, start block 3, data type 1, the two lock words,
// reserved 77 and 88, the three passwords and the reserved string.
Bytes RfidRecord(std::uint32_t locks, std::uint32_t killWord)
{
    Bytes bytes;
    bytes.Base(9, OBJKIND_RFID, 0, CRect(0, 0, 1000, 300), 0, 1, "");
    bytes.I32(1).I32(2).I32(3).I32(1).U32(locks).U32(killWord).I32(77).I32(88);
    bytes.Str("11112222").Str("33334444").Str("55556666").Str("kept");
    return bytes;
}

TEST(DrawRfid, StoredForm)
{
    CDrawRfid rfid(CRect(0, 0, 1000, 300));
    rfid.m_nId = 9;
    rfid.m_nReaderType = 1;
    rfid.m_nMemoryBank = 2;
    rfid.m_nStartBlock = 3;
    rfid.m_nDataType = 1;
    rfid.m_nEpcLock = 1;
    rfid.m_nUserLock = 2;
    rfid.m_nTidLock = 3;
    rfid.m_nAccessPwdLock = 6;
    rfid.m_nKillPwdLock = 4;
    rfid.m_bModifyKillPwd = 1;
    rfid.m_strNewAccessPwd = "11112222";
    rfid.m_strOldAccessPwd = "33334444";
    rfid.m_strKillPwd = "55556666";
    rfid.m_nReserved1 = 77;
    rfid.m_nReserved2 = 88;
    rfid.m_strReserved = "kept";
    // 0x01020306 packs one lock per byte from the top: EPC 1, user 2, TID 3, access password 6.
    // 0x0401 holds the kill lock 4 in its second byte and the modify flag 1 in its lowest.
    const Bytes expected = RfidRecord(0x01020306, 0x0401);
    EXPECT_EQ(expected.Get(), test::Stored(rfid));
    std::size_t left = 1;
    const auto loaded = test::Loaded<CDrawRfid>(expected.Get(), &left);
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(loaded->IsEqual(rfid));
    EXPECT_EQ("kept", loaded->m_strReserved);
}

TEST(DrawRfid, LockWordsOutsideTheActionsLoadAsOpen)
{
    // A byte outside the accepted actions resets its whole word to 0. One bad byte in the first
    // word clears all four locks, and a bad kill action or modify value clears both parts of the
    // second word.
    struct Case {
        std::uint32_t locks;
        std::uint32_t killWord;
        int epc, user, tid, access, kill, modify;
    } cases[] = {
        {0x01020306, 0x0401, 1, 2, 3, 6, 4, 1},
        {0x01020307, 0x0401, 0, 0, 0, 0, 4, 1}, // one byte of 7 clears all four
        {0xFF000000, 0x0000, 0, 0, 0, 0, 0, 0},
        {0x01020306, 0x0701, 1, 2, 3, 6, 0, 0}, // kill action 7 clears both
        {0x01020306, 0x0408, 1, 2, 3, 6, 0, 0},
        {0x01020306, 0xAB0502, 1, 2, 3, 6, 5, 2}, // bytes above the second do not count
    };
    for (const Case& c : cases) {
        const auto rfid = test::Loaded<CDrawRfid>(RfidRecord(c.locks, c.killWord).Get());
        SCOPED_TRACE(::testing::Message() << std::hex << c.locks << " " << c.killWord);
        EXPECT_EQ(c.epc, rfid->m_nEpcLock);
        EXPECT_EQ(c.user, rfid->m_nUserLock);
        EXPECT_EQ(c.tid, rfid->m_nTidLock);
        EXPECT_EQ(c.access, rfid->m_nAccessPwdLock);
        EXPECT_EQ(c.kill, rfid->m_nKillPwdLock);
        EXPECT_EQ(c.modify, rfid->m_bModifyKillPwd);
    }
}

TEST(DrawRfid, PreviewCountsCharacters)
{
    // Text longer than eight characters keeps five and gains three dots. The count is in UTF-8
    // characters, so eight CJK characters (24 bytes) stay whole.
    EXPECT_EQ("12345...", CDrawRfid::PreviewText("123456789"));
    EXPECT_EQ("12345678", CDrawRfid::PreviewText("12345678"));
    EXPECT_EQ("一二三四五...", CDrawRfid::PreviewText("一二三四五六七八九"));
    EXPECT_EQ("一二三四五六七八", CDrawRfid::PreviewText("一二三四五六七八")) << "24 bytes, 8 characters";
}

TEST(DrawRfid, SizesItselfToThePreviewInItsReadingDirection)
{
    // The 12-character value previews as 12345..., so each expected rect is built from MeasureText
    // of that string. The start rect is inside out and becomes (100, 200, 4000, 5000) once
    // normalised.
    CVariable data("123456789ABC");
    LOGFONT font;
    font.lfHeight = 1050;
    font.lfWeight = FW_BOLD;
    font.lfFaceName = "Courier New";
    struct Case {
        int rotation;
        CRect start;
        // Which corner stays and which way the preview runs.
        CRect expected(CSize s) const
        {
            // Turn 1 keeps the bottom-left corner and swaps the sides, 2 keeps the bottom-right
            // corner, and 3 keeps the top-right corner with swapped sides.
            switch (rotation) {
            case 1:
                return {100, 5000 - s.cx, 100 + s.cy, 5000};
            case 2:
                return {4000 - s.cx, 5000 - s.cy, 4000, 5000};
            case 3:
                return {4000 - s.cy, 200, 4000, 200 + s.cx};
            default:
                return {100, 200, 100 + s.cx, 200 + s.cy};
            }
        }
    } cases[] = {{0, {}}, {1, {}}, {2, {}}, {3, {}}};
    for (const Case& c : cases) {
        CDrawRfid rfid(CRect(4000, 5000, 100, 200)); // normalised first
        rfid.m_nRotation = c.rotation;
        rfid.AddVariable(&data);
        rfid.RecalcRect();
        const CSize size = rfid.MeasureText("12345...", font, 0);
        // Because the preview is wider than tall, a swapped rect cannot pass for an unswapped one.
        EXPECT_GT(size.cx, size.cy);
        EXPECT_EQ(c.expected(size), rfid.m_rect) << c.rotation;
        rfid.RemoveVariable(&data);
    }
}

// Clone copies the reserved fields. CopyFrom copies the rest but leaves the target's own reserved
// fields (9 stays), and IsEqual ignores them, so only the data type change makes the objects
// differ.
TEST(DrawRfid, CloneCarriesTheReservedFieldsButAPropertyUndoDoesNot)
{
    CDrawRfid rfid(CRect(0, 0, 100, 100));
    rfid.m_nReaderType = 1;
    rfid.m_strKillPwd = "AAAABBBB";
    rfid.m_nReserved1 = 5;
    rfid.m_nReserved2 = 6;
    rfid.m_strReserved.push_back('x');
    const auto clone = rfid.Clone();
    const auto& copy = static_cast<const CDrawRfid&>(*clone);
    EXPECT_EQ(5, copy.m_nReserved1);
    EXPECT_EQ(6, copy.m_nReserved2);
    EXPECT_EQ("x", copy.m_strReserved);
    EXPECT_TRUE(copy.IsEqual(rfid));

    CDrawRfid edited(CRect(0, 0, 100, 100));
    edited.m_nReserved1 = 9;
    edited.CopyFrom(rfid);
    EXPECT_EQ(9, edited.m_nReserved1);
    EXPECT_EQ("AAAABBBB", edited.m_strKillPwd);
    EXPECT_TRUE(edited.IsEqual(rfid)) << "the reserved fields are not compared";
    edited.m_nDataType = 1;
    EXPECT_FALSE(edited.IsEqual(rfid));
}

// Every drawing path, the tracker included, leaves the mono bitmap blank, and a point inside the
// rect gets 0 from HitTest.
TEST(DrawRfid, HasNoHandlesAndDrawsNothing)
{
    CDrawRfid rfid(CRect(0, 0, 500, 300));
    EXPECT_EQ(0, rfid.GetHandleCount());
    test::FakeView view;
    CDC dc = CDC::CreateMono(60, 40);
    rfid.Draw(dc, &view);
    rfid.DrawTracker(&view, dc, TRACKER_PRIMARY);
    rfid.DrawForPrint(dc, nullptr, {}, false);
    EXPECT_TRUE(test::InkBounds(dc.GetMonoBitmap()).IsRectEmpty());
    EXPECT_EQ(0, rfid.HitTest({10, 10}, &view, true));
}

} // namespace
} // namespace glyph
