/*
 * Tests that documents written and read through SerializeDocument keep their bytes, objects, ids
 * and variable bindings, and that damaged or foreign files are refused without leaving anything in
 * the document. Saved and Load run the same serializer over an in-memory archive, with no file
 * involved, while OnSaveDocument and OnOpenDocument go through real files in a TempFolder and
 * report failures through the MessageRecorder. BuildSample gives the round-trip test a document
 * with every object kind, shared variables, nested groups and each picture storage. Each test
 * creates its own DocumentFileEnvironment before any document, and the recorders catch the
 * messages shown while they exist.
 */
#include "DocumentFileTestSupport.h"

#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "platform/Archive.h"
#include "platform/FileUtil.h"
#include "services/MessageText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace glyph {
namespace {

using test::DocumentFileEnvironment;
using test::MessageRecorder;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Ends in a slash so that fixture file names can be appended directly.
const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";

// The same SerializeDocument call writes here and reads in Load: an archive made without bytes is
// written to and handed back by TakeBytes, one made over bytes is read from.
std::vector<std::uint8_t> Saved(CGMDoc& doc)
{
    CArchive ar;
    SerializeDocument(doc, ar);
    return ar.TakeBytes();
}

// Reads the bytes into a fresh document; rethrows what the reader raises.
void Load(CGMDoc& doc, const std::vector<std::uint8_t>& bytes)
{
    CArchive ar(bytes);
    SerializeDocument(doc, ar);
}

// Only embedded pictures get image data from the fixture; a linked one stays without an image
// until the caller sets its file name. AddObject hands back a CDrawObj pointer, so it is cast back
// to the picture that was just added.
CDrawPicture* AddPicture(CGMDoc& doc, int source, int compression, CRect rect)
{
    auto picture = std::make_unique<CDrawPicture>(rect);
    picture->m_nSource = source;
    picture->m_nCompression = compression;
    if (source == PICSOURCE_EMBEDDED)
        picture->GetImage().Attach(CImageObject::LoadFile(kPictures + "pattern.bmp", nullptr));
    return static_cast<CDrawPicture*>(doc.AddObject(std::move(picture)));
}

// A label for the ZPL queue shown turned by a quarter, with every kind of object,
// variables shared between objects, a group inside a group, and pictures embedded in every compression kind
// and linked.
void BuildSample(CGMDoc& doc, DocumentFileEnvironment& environment, const std::string& linkedPicture)
{
    CLabelFormat& format = doc.GetLabelFormat();
    environment.UsePrinter(format, "zm400");
    format.m_sizeLabel = {6000, 4000};
    format.SetRotation(1);
    format.m_strRemark = "NShelf label";

    // The shared variable is bound to five objects and the serial one to three, so a reader that
    // binds by id must map one stored id to many objects; the unbound keyboard variable checks
    // that a variable with no object survives the file.
    CVariable* shared = doc.AddVariable(std::make_unique<CVariable>(std::string_view("A-100")));
    CVariable* serial = doc.AddVariable(std::make_unique<CVariable>(VARKIND_SERIAL));
    doc.AddVariable(std::make_unique<CVariable>(VARKIND_KEYBOARD))->m_strName = "unbound";

    CDrawObj* first = doc.AddObject(std::make_unique<CDrawRfid>(CRect(100, 100, 900, 400)));
    first->AddVariable(shared);
    first->AddVariable(serial);
    doc.AddObject(std::make_unique<CDrawRfid>(CRect(100, 500, 900, 800)))->AddVariable(shared);
    doc.AddObject(std::make_unique<CDrawText>(CRect(100, 900, 2000, 1400)))->AddVariable(shared);
    CDrawObj* barcode = doc.AddObject(std::make_unique<CDrawBarcode>(CRect(2500, 100, 5000, 1500)));
    barcode->AddVariable(serial);
    barcode->AddVariable(shared);

    // innerRfid keeps pointing at the same object after the groups are moved into the document,
    // because only the owning unique_ptrs move; its variables are bound after the move to check
    // that binding inside a group twice deep is stored.
    auto inner = std::make_unique<CDrawGroup>();
    CDrawObj* innerRfid = inner->AddMember(std::make_unique<CDrawRfid>(CRect(1000, 1000, 1500, 1300)));
    inner->AddMember(std::make_unique<CDrawLine>(CRect(1000, 1400, 2000, 1430)));
    auto outer = std::make_unique<CDrawGroup>();
    outer->AddMember(std::move(inner));
    outer->AddMember(std::make_unique<CDrawRect>(CRect(900, 900, 2100, 1600)));
    doc.AddObject(std::move(outer));
    innerRfid->AddVariable(serial);
    innerRfid->AddVariable(shared);

    // Kinds 0 to 3 are placed 600 apart so they do not overlap; kind 2, for example, spans x 4200
    // to 4700.
    for (int kind : {0, 1, 2, 3})
        AddPicture(doc, PICSOURCE_EMBEDDED, kind, CRect(3000 + 600 * kind, 2000, 3500 + 600 * kind, 2300));
    // The linked picture is stored by file name, so the reopened document can show it only if that
    // file still exists, as it does in the round-trip test.
    AddPicture(doc, PICSOURCE_LINKED, 2, CRect(3000, 3000, 4000, 3500))->m_strFileName = linkedPicture;
    // As the editor holds a document: fitted to its printer, every object sized.
    doc.OnPrinterChanged();
    // Sizing every object here means the rectangles captured by the test are the ones shown, not
    // the ones set at construction.
    for (CDrawObj* object : doc.GetObjectList())
        object->RecalcRect();
}

// Ids of the objects (group members after their group) and of their variables.
std::vector<std::pair<int, std::vector<int>>> Bindings(std::span<CDrawObj* const> objects)
{
    // Recurses depth-first, each group's entry before its members: for the sample, the outer
    // group, then the inner group, its RFID and line, then the rectangle.
    std::vector<std::pair<int, std::vector<int>>> out;
    for (CDrawObj* object : objects) {
        std::vector<int> ids;
        for (const CVariable* variable : object->GetVariables())
            ids.push_back(variable->m_nId);
        out.emplace_back(object->m_nId, ids);
        if (auto* group = dynamic_cast<CDrawGroup*>(object)) {
            std::vector<CDrawObj*> members;
            for (const auto& member : group->GetMembers())
                members.push_back(member.get());
            for (auto& entry : Bindings(members))
                out.push_back(std::move(entry));
        }
    }
    return out;
}

TEST(DocumentFile, SaveOpenSaveGivesTheSameBytes)
{
    DocumentFileEnvironment environment;
    MessageRecorder messages;
    TempFolder folder("roundtrip");
    std::filesystem::copy_file(kPictures + "pattern.png", folder / "linked.png");

    CGMDoc original;
    BuildSample(original, environment, folder / "linked.png");
    // Captured after BuildSample sized the objects, then compared with the reopened document's
    // objects in the same order, so a loss of the display rotation shows as a changed rectangle.
    const std::vector<CRect> shown = [&] {
        std::vector<CRect> rects;
        for (CDrawObj* object : original.GetObjectList())
            rects.push_back(object->m_rect);
        return rects;
    }();
    ASSERT_TRUE(OnSaveDocument(original, folder / "a.gmd"));
    // The save writes the modification stamp from the environment, and both saves must write the
    // same stamp for the byte comparison below to hold.
    EXPECT_EQ("LABELPC,clerk,2024-01-06 14:05:09", original.GetLabelFormat().m_strModified);

    CGMDoc reopened;
    ASSERT_TRUE(OnOpenDocument(reopened, folder / "a.gmd"));
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_TRUE(OnSaveDocument(reopened, folder / "b.gmd"));
    const std::vector<std::uint8_t> a = ReadBytes(folder / "a.gmd"), b = ReadBytes(folder / "b.gmd");
    // Both end iterators are passed, so a file that is merely shorter shows as a mismatch at its
    // end instead of a read past it.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(ia == a.end() && ib == b.end()) << "the files differ from byte " << (ia - a.begin()) << " of "
                                                << a.size() << " and " << b.size();


    // The same objects at the same display rotation, the same ids and bindings.
    ASSERT_EQ(shown.size(), reopened.GetObjectList().size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], reopened.GetObjectList()[i]->m_rect) << i;
    EXPECT_EQ(Bindings(original.GetObjectList()), Bindings(reopened.GetObjectList()));
    // The unbound variable is still third, so variables keep their order and none is dropped for
    // lack of an object.
    ASSERT_EQ(3u, reopened.GetVariableList().size());
    EXPECT_EQ("unbound", reopened.GetVariableList()[2]->m_strName);
    EXPECT_EQ(original.GetLabelFormat().m_nNextId, reopened.GetLabelFormat().m_nNextId);
    auto* linked = dynamic_cast<CDrawPicture*>(reopened.GetObjectList().back());
    ASSERT_NE(nullptr, linked);
    EXPECT_TRUE(linked->GetImage().IsValid());
    EXPECT_FALSE(IsRemarkToShow(reopened));
}

// A damaged file whose id counter lags behind its ids: new objects must not share one.
TEST(DocumentFile, OpeningRaisesALaggingIdCounterPastTheStoredIds)
{
    DocumentFileEnvironment environment;
    MessageRecorder messages;
    TempFolder folder("lagging-ids");
    CGMDoc original;
    original.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 500, 500)));
    original.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 600, 600)));
    const int lastId = original.GetObjectList().back()->m_nId;
    // Forges a counter below the stored ids; without the raise on opening, the next object added
    // would reuse an existing id.
    original.GetLabelFormat().m_nNextId = 1;
    ASSERT_TRUE(OnSaveDocument(original, folder / "a.gmd"));

    CGMDoc reopened;
    ASSERT_TRUE(OnOpenDocument(reopened, folder / "a.gmd"));
    EXPECT_EQ(lastId + 1, reopened.GetLabelFormat().m_nNextId);
    EXPECT_EQ(lastId, reopened.GetObjectList().back()->m_nId) << "stored ids stay";
    CDrawObj* added = reopened.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 100, 100)));
    EXPECT_EQ(lastId + 1, added->m_nId);
}

// Opening binds each object by its id and closing removes each object and unbinds
// its variable. How the cost grows with the objects is measured by `make bench`
// (BM_DocumentOpenClose_Growth).
TEST(DocumentFile, ManyObjectsOpenAndCloseWithTheirBinding)
{
    DocumentFileEnvironment environment;
    MessageRecorder messages;
    TempFolder folder("many-objects");
    const std::string path = folder / "many.gmd";
    {
        CGMDoc doc;
        CVariable* shared = doc.AddVariable(std::make_unique<CVariable>(std::string_view("1")));
        // Two hundred thousand objects all bound to one variable, so any per-object search through
        // the objects or the variable's bindings would show as quadratic cost.
        for (int i = 0; i < 200000; ++i)
            doc.AddObject(std::make_unique<CDrawRect>(CRect(0, 0, 100, 100)))->AddVariable(shared);
        ASSERT_TRUE(OnSaveDocument(doc, path));
    }
    CGMDoc doc;
    ASSERT_TRUE(OnOpenDocument(doc, path));
    ASSERT_EQ(doc.GetObjectList().size(), 200000u);
    ASSERT_EQ(doc.GetVariableList().size(), 1u);
    const CVariable* shared = doc.GetVariableList().front();
    for (const auto& object : doc.GetObjectList()) {
        ASSERT_EQ(object->GetVariables().size(), 1u);
        ASSERT_EQ(object->GetVariables().front(), shared);
    }
    // DeleteContents must empty both lists and show no message, even with every object still
    // bound.
    doc.DeleteContents();
    EXPECT_TRUE(doc.GetObjectList().empty());
    EXPECT_TRUE(doc.GetVariableList().empty());
    EXPECT_TRUE(messages.Ids().empty());
}

// The file starts with the banner and its NUL; the label format carries the magic.
TEST(DocumentFile, BannerAndMagic)
{
    DocumentFileEnvironment environment;
    CGMDoc doc;
    const std::vector<std::uint8_t> bytes = Saved(doc);
    const std::string banner = DocumentBanner();
    // kMaxBannerBytes counts the NUL, so a banner of kMaxBannerBytes - 1 characters is the longest
    // that fits.
    ASSERT_LE(banner.size() + 1, kMaxBannerBytes);
    EXPECT_EQ(banner, std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(banner.size())));
    EXPECT_EQ(0, bytes[banner.size()]);
    EXPECT_EQ(0u, banner.find("---------------------------------\r\nGlyphmill Document\r\n2.27.4 Build 1339\r\n"));
    EXPECT_EQ(std::string(kDocumentMagic), doc.GetLabelFormat().GetProperty(LFPROP_MAGIC));
}

// A banner may be at most 199 bytes with its NUL; its second line must be the magic
// line with its carriage return. Anything else is refused with 11010, which the
// reader leaves to the one who knows the file's name.
TEST(DocumentFile, BannerRules)
{
    DocumentFileEnvironment environment;
    CGMDoc source;
    const std::vector<std::uint8_t> saved = Saved(source);
    const std::size_t bodyAt = DocumentBanner().size() + 1;
    // Replaces the saved banner with the given one and keeps the body that follows the original
    // NUL at bodyAt, so only the banner differs between cases.
    auto withBanner = [&](std::string banner) {
        std::vector<std::uint8_t> bytes(banner.begin(), banner.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), saved.begin() + static_cast<std::ptrdiff_t>(bodyAt), saved.end());
        return bytes;
    };
    // Pads to withNul - 1 characters so that, with the NUL added by withBanner, the banner takes
    // exactly withNul bytes: padded(199) is 198 characters and is accepted, padded(200) is
    // refused.
    auto padded = [](std::size_t withNul) {
        std::string banner = "x\r\nGlyphmill Document\r\nanother version\r\n";
        banner.resize(withNul - 1, '-');
        return banner;
    };
    struct Case {
        const char* why;
        std::vector<std::uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"198 bytes", withBanner(padded(198)), true},
        {"199 bytes", withBanner(padded(199)), true},
        {"200 bytes", withBanner(padded(200)), false},
        {"no carriage return", withBanner("x\nGlyphmill Document\nv\r\n"), false},
        {"magic on the first line", withBanner("Glyphmill Document\r\nx\r\n"), false},
        {"one line only", withBanner("Glyphmill Document\r"), false},
        {"no NUL at all", std::vector<std::uint8_t>(300, 'a'), false},
        {"empty file", {}, false},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        CGMDoc doc;
        if (c.loads) {
            EXPECT_NO_THROW(Load(doc, c.bytes)) << c.why;
            EXPECT_TRUE(messages.messages.empty()) << c.why;
        } else {
            // The reader only throws the refusal with its message id and shows nothing; the
            // messages list stays empty because opening, which knows the file's name, is the one
            // that shows it.
            try {
                Load(doc, c.bytes);
                ADD_FAILURE() << c.why << " loaded";
            } catch (const CRefusedInput& refusal) {
                EXPECT_EQ(refusal.GetMessageId(), MSG_NOT_A_LABEL_FILE) << c.why;
            }
            EXPECT_TRUE(messages.messages.empty()) << c.why;
        }
    }
}

// The label format's stored magic must be empty or the magic line; a newer record
// version is refused by the label format with 11009. Opening shows the refusal's
// text once, after the file's name.
TEST(DocumentFile, StoredMagicAndVersion)
{
    DocumentFileEnvironment environment;
    TempFolder folder("magic");
    const std::string banner = DocumentBanner();
    // Writes a file by hand: banner, NUL, the label format record after the change, then two zero
    // counts, an empty string and a zero 32-bit integer, so that only the label format varies
    // between cases.
    auto fileWith = [](const std::function<void(CLabelFormat&)>& change) {
        CArchive ar;
        const std::string banner = DocumentBanner();
        ar.Write(banner.data(), banner.size());
        ar << std::uint8_t{0};
        CLabelFormat format;
        change(format);
        format.Serialize(ar);
        ar.WriteCount(0);
        ar.WriteCount(0);
        ar << std::string();
        ar << std::int32_t{0};
        return ar.TakeBytes();
    };
    // The record's version is its first field.
    auto newer = [&] {
        // Overwrites the first four bytes after the banner's NUL, in host byte order, which is the
        // record's version field.
        std::vector<std::uint8_t> bytes = fileWith([](CLabelFormat&) {});
        const std::int32_t version = 0x02000000;
        std::memcpy(&bytes[banner.size() + 1], &version, 4);
        return bytes;
    };
    struct Case {
        const char* why;
        std::vector<std::uint8_t> bytes;
        int message; // 0: it opens
    } cases[] = {
        {"no stored magic", fileWith([](CLabelFormat&) {}), 0},
        {"the magic", fileWith([](CLabelFormat& f) { f.SetProperty(LFPROP_MAGIC, kDocumentMagic); }), 0},
        {"another magic", fileWith([](CLabelFormat& f) { f.SetProperty(LFPROP_MAGIC, "Glyphmill Document"); }),
         MSG_NOT_A_LABEL_FILE},
        {"newer version", newer(), MSG_NEWER_FILE_VERSION},
    };
    const std::string path = folder / "x.gmd";
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        MessageRecorder messages;
        CGMDoc doc;
        // Opening succeeds exactly for the cases with no expected message.
        EXPECT_EQ(c.message == 0, OnOpenDocument(doc, path)) << c.why;
        if (c.message == 0) {
            EXPECT_TRUE(messages.messages.empty()) << c.why;
            continue;
        }
        ASSERT_EQ(std::vector<int>{MSG_PLAIN_TEXT}, messages.Ids()) << c.why;
        // Only the version refusal's text takes arguments; the expected text is built with the
        // same LoadMessageText call so the check follows the message table.
        const std::vector<MessageArg> refusalArgs =
            c.message == MSG_NEWER_FILE_VERSION
                ? std::vector<MessageArg>{std::string("Glyphmill"), std::string("Glyphmill"), 2}
                : std::vector<MessageArg>{};
        // The shown text is the path, a colon and space, then the refusal's own text.
        EXPECT_EQ(std::get<std::string>(messages.messages[0].args[0]),
                  path + ": " + LoadMessageText(c.message, refusalArgs))
            << c.why;
    }
}

// Every shorter piece of a document fails as an archive error, and so do forged
// counts and lengths; nothing is left in the document and nothing leaks.
TEST(DocumentFile, TruncatedAndForgedFilesFailCleanly)
{
    DocumentFileEnvironment environment;
    TempFolder folder("truncated");
    CGMDoc source;
    source.GetLabelFormat().m_nDpiX = source.GetLabelFormat().m_nDpiY = 203;
    CVariable* variable = source.AddVariable(std::make_unique<CVariable>(std::string_view("1")));
    source.AddObject(std::make_unique<CDrawRfid>(CRect(0, 0, 500, 300)))->AddVariable(variable);
    auto group = std::make_unique<CDrawGroup>();
    group->AddMember(std::make_unique<CDrawLine>(CRect(0, 0, 100, 20)));
    source.AddObject(std::move(group));
    AddPicture(source, PICSOURCE_EMBEDDED, 2, CRect(0, 0, 800, 400));
    const std::vector<std::uint8_t> bytes = Saved(source);

    // Every prefix from empty up to one byte short is tried; each must throw and leave the
    // document with no objects and no variables.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        MessageRecorder messages;
        CGMDoc doc;
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            Load(doc, prefix);
            ADD_FAILURE() << "a prefix of " << length << " bytes loaded";
        } catch (const CArchiveException&) {
        } catch (const CRefusedInput&) {
            EXPECT_LE(length, DocumentBanner().size()) << "only the banner is refused with a message";
        }
        EXPECT_TRUE(doc.GetObjectList().empty()) << length;
        EXPECT_TRUE(doc.GetVariableList().empty()) << length;
    }

    // Through opening, a damaged file is reported once, by its name and the reader's
    // reason, with the document left empty.
    std::vector<std::uint8_t> damaged = bytes;
    // Dropping the last three bytes cuts into the end of the body, past the banner, so the failure
    // comes from the archive reader.
    damaged.resize(bytes.size() - 3);
    WriteBytes(folder / "d.gmd", damaged);
    MessageRecorder messages;
    CGMDoc doc;
    EXPECT_FALSE(OnOpenDocument(doc, folder / "d.gmd"));
    ASSERT_EQ(std::vector<int>{MSG_PLAIN_TEXT}, messages.Ids());
    const std::string told = std::get<std::string>(messages.messages[0].args[0]);
    EXPECT_EQ(0u, told.find(folder / "d.gmd" + std::string(": "))) << told;
    EXPECT_GT(told.size(), (folder / "d.gmd").size() + 2) << "a reason follows the name";
    EXPECT_TRUE(doc.GetObjectList().empty());
    // A missing file names itself in the message.
    messages.messages.clear();
    EXPECT_FALSE(OnOpenDocument(doc, folder / "missing.gmd"));
    ASSERT_EQ(1u, messages.messages.size());
    EXPECT_NE(std::string::npos, std::get<std::string>(messages.messages[0].args[0]).find("missing.gmd"));
}

// A save that fails midway leaves the old file as it was and no other file behind.
TEST(DocumentFile, FailedSaveLeavesTheOldFile)
{
    DocumentFileEnvironment environment;
    TempFolder folder("failedsave");
    CGMDoc doc;
    AddPicture(doc, PICSOURCE_EMBEDDED, 0, CRect(0, 0, 800, 400));
    ASSERT_TRUE(OnSaveDocument(doc, folder / "a.gmd"));
    const std::vector<std::uint8_t> before = ReadBytes(folder / "a.gmd");
    AddPicture(doc, PICSOURCE_EMBEDDED, 0, CRect(0, 0, 800, 400));
    doc.SetModifiedFlag();

    // Writes stop at a file-size limit below the new document's size.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = before.size() + 100;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    MessageRecorder messages;
    const bool saved = OnSaveDocument(doc, folder / "a.gmd");
    // DoSave with true asks the scripted shell for a name and gets new.gmd, which must fail under
    // the same limit and leave no partial file.
    test::ScriptedFileShell shell;
    shell.answers.push_back({folder / "new.gmd", 0});
    const bool savedAs = DoSave(doc, nullptr, true);
    // The limit and handler are restored before any check, so that the test framework's own writes
    // and later tests are not cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(savedAs);
    EXPECT_EQ(before, ReadBytes(folder / "a.gmd"));
    EXPECT_EQ(1u, folder.FileCount()) << "no temporary file and no new.gmd are left";
    EXPECT_EQ((std::vector<int>{MSG_PLAIN_TEXT, MSG_PLAIN_TEXT}), messages.Ids());
    // Both failures leave the document marked modified, so its changes are not taken as saved.
    EXPECT_TRUE(doc.IsModified());
    // The failed Save As does not give the document the name new.gmd.
    EXPECT_EQ("", doc.GetPathName());
}

} // namespace
} // namespace glyph
