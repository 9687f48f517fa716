// Signatures made by the real minisign tool against the verifier: both formats pass, every kind of
// tampering fails with a text that names the signature.
#include <gtest/gtest.h>

#include "engine/core/base64.h"
#include "engine/core/error.h"
#include "host/minisign.h"
#include "support/machine_inputs.h"
#include "support/update_kit.h"

namespace vantor {
namespace {

using test::MinisignKeys;

// The keys are made in SetUp and not with the fixture, so that a machine without the tool skips
// the test first. Until then the pointer is null.
class MinisignTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::haveMinisign()) VANTOR_SKIP_ABSENT("the minisign tool is not installed");
    keys = std::make_unique<MinisignKeys>();
  }
  Bytes data{'p', 'a', 'c', 'k', 'a', 'g', 'e'};
  std::unique_ptr<MinisignKeys> keys;
};

// A key may come as the bare key line, as the whole text of the public key file, or as that text
// in base64. A successful verification returns the trusted comment, which is what the comparisons
// check.
TEST_F(MinisignTest, VerifiesPrehashedAndLegacySignaturesWithEveryKeyForm) {
  for (bool legacy : {false, true}) {
    const std::string sig = keys->sign(data, "vantor 1.2.0 pkg.tar.gz", legacy);
    const MinisignSignature parsed = parseMinisignSignature(sig);
    EXPECT_EQ(parsed.prehashed, !legacy);
    for (const std::string& key : {keys->keyLine(), keys->pubText(), base64Encode(keys->pubText())})
      EXPECT_EQ(verifyMinisign(data, parsed, parseMinisignKey(key)), "vantor 1.2.0 pkg.tar.gz");
    // The manifest may carry the .minisig text base64-encoded.
    EXPECT_EQ(verifyMinisign(data, parseMinisignSignature(base64Encode(sig)), parseMinisignKey(keys->keyLine())),
              "vantor 1.2.0 pkg.tar.gz");
  }
}

TEST_F(MinisignTest, RefusesTamperingWithTheBytesTheKeyTheCommentOrTheSignature) {
  const std::string sig = keys->sign(data, "vantor 1.2.0 pkg.tar.gz");
  const MinisignKeys other;
  Bytes flipped = data;
  // Flips the lowest bit of the fourth byte, so 'k' becomes 'j' and the length stays the same.
  flipped[3] ^= 0x01;
  std::string edited = sig;
  // Old and new text are both 12 characters long, so only the version in the comment changes and
  // the rest of the signature text keeps its place.
  edited.replace(edited.find("vantor 1.2.0"), 12, "vantor 9.9.9");
  const std::string truncated = sig.substr(0, sig.size() - 20);
  struct Case {
    const char* name;
    Bytes bytes;
    std::string signature, key;
  } cases[] = {
      {"flipped byte", flipped, sig, keys->keyLine()},
      {"wrong key", data, sig, other.keyLine()},
      {"edited trusted comment", data, edited, keys->keyLine()},
      {"truncated signature", data, truncated, keys->keyLine()},
  };
  // Parsing stands inside the try as well, because a damaged signature may be refused there or
  // only by the verification. Either way the text must mention the signature.
  for (const Case& c : cases) {
    try {
      verifyMinisign(c.bytes, parseMinisignSignature(c.signature), parseMinisignKey(c.key));
      ADD_FAILURE() << c.name << " passed";
    } catch (const Error& ex) {
      EXPECT_NE(std::string(ex.what()).find("signature"), std::string::npos) << c.name << ": " << ex.what();
    }
  }
}

TEST(MinisignKeyTest, NoConfiguredKeyFailsClearly) {
  // The inner catch checks the exact text and rethrows, so that EXPECT_THROW can still check the
  // type. The key of two spaces shows that blank counts as not configured.
  EXPECT_THROW(
      {
        try {
          parseMinisignKey("  ");
        } catch (const Error& ex) {
          EXPECT_STREQ(ex.what(), "No update public key is configured, so no update can be verified");
          throw;
        }
      },
      Error);
  // A key that is not blank but malformed is refused too.
  EXPECT_THROW(parseMinisignKey("RWQnotakey"), Error);
}

}  // namespace
}  // namespace vantor
