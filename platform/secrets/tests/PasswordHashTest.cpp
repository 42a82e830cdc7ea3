/*
 * Checks password hashing by its visible behaviour, at the real cost, so each hash takes
 * noticeable time. One test covers fresh hashes: salt, match and mismatch. The other covers the
 * edges: an empty password, stored text that is no hash, and a hash cut short.
 */
#include "platform/secrets/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(PasswordHashTest, HashVerifiesOnlyItsOwnPasswordAndIsSaltedEachTime) {
    const auto first = cocoa::HashPassword("secret words");
    const auto second = cocoa::HashPassword("secret words");
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(cocoa::IsPasswordHash(*first));
    EXPECT_LE(first->size(), cocoa::kPasswordHashMaxLength);
    EXPECT_EQ(first->find("secret"), std::string::npos);
    EXPECT_NE(*first, *second) << "each hash has its own salt";
    EXPECT_TRUE(cocoa::VerifyPassword(*first, "secret words"));
    EXPECT_TRUE(cocoa::VerifyPassword(*second, "secret words"));
    EXPECT_FALSE(cocoa::VerifyPassword(*first, "Secret words"));
    EXPECT_FALSE(cocoa::VerifyPassword(*first, ""));
    EXPECT_FALSE(cocoa::PasswordHashNeedsRehash(*first));
}

TEST(PasswordHashTest, EmptyPasswordHashesAndClearTextNeverVerifies) {
    const auto empty = cocoa::HashPassword("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(cocoa::VerifyPassword(*empty, ""));
    EXPECT_FALSE(cocoa::VerifyPassword(*empty, "x"));

    // Clear text kept by an old settings file is not a hash and must not be taken for one.
    const std::string longText(200, 'a');
    // The bare prefix has nothing after it, the argon2i text is of a related but different kind,
    // and 200 characters are more than a hash can have.
    const std::string_view clearTexts[] = {std::string_view(""), "password", "$argon2id$",
                                           "$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA", std::string_view(longText)};
    for (const std::string_view stored : clearTexts) {
        EXPECT_FALSE(cocoa::IsPasswordHash(stored)) << stored;
        // The text is checked against itself, so a fallback to plain comparison would be caught.
        EXPECT_FALSE(cocoa::VerifyPassword(stored, stored)) << stored;
        EXPECT_TRUE(cocoa::PasswordHashNeedsRehash(stored)) << stored;
    }
    // A damaged hash answers no, never a crash.
    std::string damaged = *empty;
    // The prefix is still intact, so the refusal has to come from libsodium.
    damaged.resize(damaged.size() - 5);
    EXPECT_FALSE(cocoa::VerifyPassword(damaged, ""));
}

} // namespace
