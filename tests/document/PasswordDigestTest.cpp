/*
 * Checks the MD5 digest object and the stored password text against the RFC 1321 suite. A helper
 * feeds text through Update and turns Final's result into upper-case hex with DigestToText. The
 * tests cover reusing one object after Final, input split around the 64-byte block size, Init
 * throwing away bytes already fed, and MakePasswordDigest giving empty text for an empty password.
 */
#include "document/PasswordDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace glyph {
namespace {

std::string Digest(CMD5Encode& md5, std::string_view text)
{
    md5.Update(text.data(), text.size());
    return CMD5Encode::DigestToText(md5.Final());
}

// The test suite of RFC 1321, appendix A.5, in upper case.
struct Vector { const char* input; const char* digest; };
constexpr Vector kRfc1321[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

TEST(PasswordDigest, Rfc1321Vectors)
{
    CMD5Encode md5; // one object for all: Final starts it again
    for (const auto& v : kRfc1321)
        EXPECT_EQ(Digest(md5, v.input), v.digest) << v.input;
}

TEST(PasswordDigest, InputInPiecesAcrossBlockBoundaries)
{
    const std::string text = kRfc1321[6].input; // 80 bytes
    // The 80 bytes fill one 64-byte block and part of a second. Splits at 1, 63, 64 and 65 break
    // the input before, just under, on and just past that boundary, and every split must give the
    // one-piece digest.
    for (std::size_t split : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}}) {
        CMD5Encode md5;
        md5.Update(text.data(), split);
        md5.Update(text.data() + split, text.size() - split);
        EXPECT_EQ(CMD5Encode::DigestToText(md5.Final()), kRfc1321[6].digest) << split;
    }
    CMD5Encode md5;
    md5.Update("garbage", 7);
    md5.Init();
    EXPECT_EQ(Digest(md5, "abc"), kRfc1321[2].digest) << "Init starts again";
}

TEST(PasswordDigest, StoredPasswordText)
{
    EXPECT_EQ(MakePasswordDigest(""), "") << "no password";
    EXPECT_EQ(MakePasswordDigest("abc"), kRfc1321[2].digest);
    EXPECT_EQ(MakePasswordDigest("中文"), "BC20CFF430EF731E2A7A8A3A1E6C92C5") << "the code-page bytes are hashed";
}

} // namespace
} // namespace glyph
