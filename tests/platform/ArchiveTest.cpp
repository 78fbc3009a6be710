#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyph {

// A node with an owned child and a link that may point anywhere, even to itself.
class CTestNode : public CObject {
    GLYPH_DECLARE_SERIAL(CTestNode)
public:
    std::int32_t value = 0;
    std::unique_ptr<CObject> child;
    CObject* link = nullptr;
    std::unique_ptr<CObject> linkOwned; // when the link was read as a new object

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value;
            ar.WriteObject(child.get());
            ar.WriteObject(link);
        } else {
            ar >> value;
            child = ar.ReadObject(nullptr);
            CArchive::ObjectRef ref = ar.ReadObjectRef(nullptr);
            link = ref.get();
            linkOwned = std::move(ref.created);
        }
    }
};
GLYPH_IMPLEMENT_SERIAL(CTestNode, nullptr, 0)

// A class with an empty body, to fill the index map cheaply.
class CTestLeaf : public CObject {
    GLYPH_DECLARE_SERIAL(CTestLeaf)
public:
    void Serialize(CArchive&) override {}
};
GLYPH_IMPLEMENT_SERIAL(CTestLeaf, nullptr, 0)

class CTestDerivedLeaf : public CTestLeaf {
    GLYPH_DECLARE_SERIAL(CTestDerivedLeaf)
};
GLYPH_IMPLEMENT_SERIAL(CTestDerivedLeaf, &CTestLeaf::classRecord, 0)

namespace {

using namespace std::literals;
using Bytes = std::vector<std::uint8_t>;

Bytes Concat(std::initializer_list<std::string_view> parts)
{
    Bytes bytes;
    for (std::string_view part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

constexpr std::string_view kNodeClass = "\xFF\xFF\x00\x00\x09\x00" "CTestNode"sv;

CArchiveException::Cause LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CArchive ar(bytes);
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "no exception";
    return CArchiveException::generic;
}

TEST(Archive, IntegersAreLittleEndian)
{
    CArchive ar;
    ar << std::int32_t{-2} << std::uint16_t{0x1234} << std::int8_t{-1} << std::int64_t{0x0102030405060708}
       << 1.0;
    EXPECT_EQ(ar.Bytes(), Concat({"\xFE\xFF\xFF\xFF\x34\x12\xFF"sv,
                                  "\x08\x07\x06\x05\x04\x03\x02\x01"sv,
                                  "\x00\x00\x00\x00\x00\x00\xF0\x3F"sv}));

    CArchive in(ar.TakeBytes());
    std::int32_t i32;
    std::uint16_t u16;
    std::int8_t i8;
    std::int64_t i64;
    double d;
    in >> i32 >> u16 >> i8 >> i64 >> d;
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i8, -1);
    EXPECT_EQ(i64, 0x0102030405060708);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, StringLengthPrefixAtEveryBoundary)
{
    struct Case { std::size_t length; std::string_view prefix; };
    const Case cases[] = {
        {0, "\x00"sv},
        {254, "\xFE"sv},
        {255, "\xFF\xFF\x00"sv},
        {0xFFFD, "\xFF\xFD\xFF"sv},
        {0xFFFE, "\xFF\xFF\xFF\xFE\xFF\x00\x00"sv},
        {0x10000, "\xFF\xFF\xFF\x00\x00\x01\x00"sv},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'a');
        CArchive ar;
        ar << text;
        const Bytes& bytes = ar.Bytes();
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), Concat({c.prefix})) << c.length;

        CArchive in(ar.TakeBytes());
        std::string back;
        in >> back;
        EXPECT_EQ(back, text) << c.length;
        EXPECT_EQ(in.Remaining(), 0u) << c.length;
    }
}

TEST(Archive, StringsAreStoredInTheCodePage)
{
    CArchive ar;
    ar << std::string("中文");
    ar.WriteByteString("\xD6\xD0");
    EXPECT_EQ(ar.Bytes(), Concat({"\x04\xD6\xD0\xCE\xC4"sv, "\x02\xD6\xD0"sv}));

    CArchive in(ar.TakeBytes());
    std::string text;
    in >> text;
    EXPECT_EQ(text, "中文");
    EXPECT_EQ(in.ReadByteString(), "\xD6\xD0") << "byte strings are not converted";
}

TEST(Archive, ReadsTheWideStringForm)
{
    // 0xFF, the marker 0xFFFE, then the length prefix again counting UTF-16 units.
    const Bytes shortForm = Concat({"\xFF\xFE\xFF\x03"sv, "\x2D\x4E\x40\xD8\x00\xDC"sv});
    CArchive in(shortForm);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "中\xF0\xA0\x80\x80");

    CArchive asBytes(shortForm);
    EXPECT_EQ(asBytes.ReadByteString(), "\xD6\xD0\x95\x32\x82\x36") << "wide text comes back in the code page";

    // U+E82C is in UTF-16 but not in the code page: it reads as the '?' it would
    // store as, so the text stores and loads again unchanged.
    CArchive outside(Concat({"\xFF\xFE\xFF\x02"sv, "\x2C\xE8\x41\x00"sv}));
    outside >> text;
    EXPECT_EQ(text, "?A");
    CArchive out;
    out << text;
    CArchive back(out.TakeBytes());
    std::string again;
    back >> again;
    EXPECT_EQ(again, text);

    Bytes longForm = Concat({"\xFF\xFE\xFF\xFF\x00\x01"sv}); // 0xFF then WORD 256 units
    for (int i = 0; i < 256; ++i)
        longForm.insert(longForm.end(), {'x', 0});
    CArchive in2(longForm);
    in2 >> text;
    EXPECT_EQ(text, std::string(256, 'x'));
    EXPECT_EQ(in2.Remaining(), 0u);
}

TEST(Archive, CountPrefix)
{
    struct Case { std::uint32_t count; std::string_view bytes; };
    const Case cases[] = {
        {0, "\x00\x00"sv},
        {0xFFFE, "\xFE\xFF"sv},
        {0xFFFF, "\xFF\xFF\xFF\xFF\x00\x00"sv},
        {0x12345, "\xFF\xFF\x45\x23\x01\x00"sv},
    };
    for (const auto& c : cases) {
        CArchive ar;
        ar.WriteCount(c.count);
        EXPECT_EQ(ar.Bytes(), Concat({c.bytes})) << c.count;
        Bytes bytes = ar.TakeBytes();
        bytes.resize(bytes.size() + c.count); // room for the counted items
        CArchive in(std::move(bytes));
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(Archive, StringListRoundTrip)
{
    CArchive ar;
    ar.WriteStringList({"257=a", "", "中"});
    CArchive in(ar.TakeBytes());
    EXPECT_EQ(in.ReadStringList(), (std::vector<std::string>{"257=a", "", "中"}));
}

// A with child B whose link points back to A; then A again, then null.
struct NodeFixture {
    CTestNode a;
    NodeFixture()
    {
        a.value = 1;
        auto child = std::make_unique<CTestNode>();
        child->value = 2;
        child->link = &a;
        a.child = std::move(child);
    }
    static Bytes Expected()
    {
        return Concat({kNodeClass, "\x01\x00\x00\x00"sv, // class 1, A = 2
                       "\x01\x80\x02\x00\x00\x00"sv,     // class ref 1, B = 3
                       "\x00\x00\x02\x00"sv,             // B: no child, link A
                       "\x00\x00"sv,                     // A: no link
                       "\x02\x00\x00\x00"sv});           // A again, null
    }
};

TEST(Archive, ObjectTagsNewClassClassRefBackRefAndNull)
{
    NodeFixture f;
    CArchive ar;
    ar.WriteObject(&f.a);
    ar.WriteObject(&f.a);
    ar.WriteObject(nullptr);
    EXPECT_EQ(ar.Bytes(), NodeFixture::Expected());

    CArchive in(ar.TakeBytes());
    auto a = in.ReadObjectOf<CTestNode>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 1);
    auto* b = dynamic_cast<CTestNode*>(a->child.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(b->link, a.get()) << "the object was in the map before its body was read";
    EXPECT_EQ(in.ReadObjectRef(&CTestNode::classRecord).existing, a.get());
    EXPECT_EQ(in.ReadObject(nullptr), nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, OwningReadRefusesABackReference)
{
    CArchive in(NodeFixture::Expected());
    auto a = in.ReadObject(&CTestNode::classRecord);
    try {
        in.ReadObject(&CTestNode::classRecord);
        FAIL() << "a second owner for the same object";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::badIndex);
    }
}

TEST(Archive, BigTagsFromIndex0x7FFF)
{
    // Class CTestLeaf takes index 1, leaves take 2 .. 0x7FFE; the next class takes 0x7FFF.
    constexpr int kLeaves = 0x7FFD;
    std::vector<CTestLeaf> leaves(kLeaves);
    CTestDerivedLeaf d1, d2;
    CArchive ar;
    for (const auto& leaf : leaves)
        ar.WriteObject(&leaf);
    const std::size_t start = ar.Bytes().size();
    ar.WriteObject(&d1);          // new class 0x7FFF, object 0x8000
    ar.WriteObject(&d2);          // class ref 0x7FFF: big form
    ar.WriteObject(&d1);          // back-ref 0x8000: big form
    ar.WriteObject(&leaves.back()); // back-ref 0x7FFE: still a word
    const Bytes tail(ar.Bytes().begin() + static_cast<std::ptrdiff_t>(start), ar.Bytes().end());
    EXPECT_EQ(tail, Concat({"\xFF\xFF\x00\x00\x10\x00" "CTestDerivedLeaf"sv,
                            "\xFF\x7F\xFF\x7F\x00\x80"sv,
                            "\xFF\x7F\x00\x80\x00\x00"sv, "\xFE\x7F"sv}));

    CArchive in(ar.TakeBytes());
    std::vector<std::unique_ptr<CObject>> read;
    for (int i = 0; i < kLeaves; ++i)
        read.push_back(in.ReadObject(&CTestLeaf::classRecord));
    auto r1 = in.ReadObject(&CTestLeaf::classRecord);
    auto r2 = in.ReadObject(&CTestLeaf::classRecord);
    EXPECT_EQ(r2->GetRuntimeClass(), &CTestDerivedLeaf::classRecord);
    EXPECT_EQ(in.ReadObjectRef(nullptr).existing, r1.get());
    EXPECT_EQ(in.ReadObjectRef(nullptr).existing, read.back().get());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, BadInputRaisesTheRightCause)
{
    const auto readNode = [](CArchive& ar) { ar.ReadObject(&CTestNode::classRecord); };
    const auto readRef = [](CArchive& ar) { ar.ReadObjectRef(nullptr); };
    const auto readNodeTwice = [](CArchive& ar) {
        auto keep = ar.ReadObject(&CTestNode::classRecord);
        ar.ReadObjectRef(nullptr);
    };
    const auto readString = [](CArchive& ar) { std::string s; ar >> s; };
    const auto readCount = [](CArchive& ar) { ar.ReadCount(); };
    const std::string_view nodeBody = "\x01\x00\x00\x00\x00\x00\x00\x00"sv;

    struct Case { Bytes bytes; std::function<void(CArchive&)> read; CArchiveException::Cause cause; const char* why; };
    const Case cases[] = {
        {{}, readNode, CArchiveException::endOfFile, "empty input"},
        {Concat({"\xFF\xFF\x00\x00\x03\x00" "Foo"sv}), readNode, CArchiveException::badClass, "unknown class"},
        {Concat({"\xFF\xFF\x00\x00\x00\x10"sv}), readNode, CArchiveException::badClass, "class name of 4096 bytes"},
        {Concat({"\xFF\xFF\x00\x00\x09\x00" "CTestLeaf"sv}), readNode, CArchiveException::badClass, "not derived from the base asked for"},
        {Concat({"\xFF\xFF\x01\x00\x09\x00" "CTestNode"sv}), readNode, CArchiveException::badSchema, "schema 1"},
        {Concat({"\x01\x80"sv}), readNode, CArchiveException::badIndex, "class ref to an empty map"},
        {Concat({"\xFF\x7F"sv, "\x00\x00\x00\x80"sv}), readNode, CArchiveException::badIndex, "big class ref to index 0"},
        {Concat({"\x05\x00"sv}), readRef, CArchiveException::badIndex, "back-ref to an empty map"},
        {Concat({kNodeClass, "\x01\x00\x00\x00\x00\x00\x01\x00"sv}), readNode, CArchiveException::badIndex,
         "object index naming a class"},
        {Concat({kNodeClass, nodeBody, "\x02\x80"sv}), readNodeTwice, CArchiveException::badIndex, "class index naming an object"},
        {Concat({"\x0A" "abc"sv}), readString, CArchiveException::tooLarge, "string longer than the input"},
        {Concat({"\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "abc"sv}), readString, CArchiveException::tooLarge, "64-bit string length"},
        {Concat({"\xFF\xFE\x02" "ab"sv}), readString, CArchiveException::tooLarge, "wide string counts units, not bytes"},
        {Concat({"\xFF\xFF\xFF\xFF\xFF\x7F" "abc"sv}), readCount, CArchiveException::tooLarge, "forged count"},
        {Concat({"\x03\x00" "ab"sv}), readCount, CArchiveException::tooLarge, "count beyond the bytes left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadCause(c.bytes, c.read), c.cause) << c.why;
}

// A chain of nodes, each the child of the one before.
Bytes NestedNodes(int depth)
{
    Bytes bytes = Concat({kNodeClass});
    for (int i = 0; i < depth; ++i) {
        if (i > 0)
            bytes.insert(bytes.end(), {0x01, 0x80});
        bytes.insert(bytes.end(), {0x07, 0x00, 0x00, 0x00});
    }
    for (int i = 0; i < depth; ++i) // each node: no child (innermost), then no link
        bytes.insert(bytes.end(), {0x00, 0x00});
    bytes.insert(bytes.end(), {0x00, 0x00});
    return bytes;
}

TEST(Archive, NestingIsBounded)
{
    CArchive ok(NestedNodes(CArchive::kMaxObjectDepth));
    auto root = ok.ReadObjectOf<CTestNode>();
    int depth = 0;
    for (CObject* node = root.get(); node != nullptr; node = static_cast<CTestNode*>(node)->child.get())
        ++depth;
    EXPECT_EQ(depth, CArchive::kMaxObjectDepth);
    EXPECT_EQ(ok.Remaining(), 0u);

    EXPECT_EQ(LoadCause(NestedNodes(CArchive::kMaxObjectDepth + 1),
                        [](CArchive& ar) { ar.ReadObject(nullptr); }),
              CArchiveException::tooLarge);
}

TEST(Archive, EveryTruncationIsAnArchiveError)
{
    NodeFixture f;
    CArchive ar;
    ar << std::int32_t{5} << std::string(300, 'z');
    ar.WriteStringList({"a", "中"});
    ar.WriteObject(&f.a);
    ar.WriteObject(&f.a);
    const Bytes full = ar.TakeBytes();

    const auto readAll = [](CArchive& in) {
        std::int32_t i;
        std::string s;
        in >> i >> s;
        in.ReadStringList();
        auto a = in.ReadObject(&CTestNode::classRecord);
        in.ReadObjectRef(&CTestNode::classRecord);
    };
    for (std::size_t n = 0; n < full.size(); ++n) {
        const auto cause = LoadCause(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)), readAll);
        EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::tooLarge)
            << "prefix of " << n << " bytes: cause " << cause;
    }
    CArchive in(full);
    EXPECT_NO_THROW(readAll(in));
}

TEST(Archive, DirectionIsEnforced)
{
    CArchive storing;
    std::int32_t v;
    EXPECT_EQ(LoadCause({}, [&](CArchive&) { storing >> v; }), CArchiveException::writeOnly);
    EXPECT_EQ(LoadCause({}, [&](CArchive&) { storing.ReadObject(nullptr); }), CArchiveException::writeOnly);
    EXPECT_EQ(LoadCause({}, [](CArchive& loading) { loading << std::int32_t{1}; }), CArchiveException::readOnly);
    EXPECT_EQ(LoadCause({}, [](CArchive& loading) { loading.WriteObject(nullptr); }), CArchiveException::readOnly);
}

} // namespace
} // namespace glyph
