/*
 * Checks the exact wording of the messages shown to the user. They are built from a path or file
 * name and a reason or a count, and the tests pin down the details: one full stop at the end, a
 * capital at the start unless a path stands there, commas in large numbers, and the singular for
 * one pair.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

namespace glyphix {
namespace {

TEST(Messages, NameTheFullPathAndEndAsSentences) {
#if defined(_WIN32)
    // The folder and the file are joined with the platform's own separator, so each platform has
    // its own expectation.
    EXPECT_EQ(FullPathText("C:\\Glyphix", "My Key.dek"), "C:\\Glyphix\\My Key.dek");
#else
    EXPECT_EQ(FullPathText("/opt/glyphix", "My Key.dek"), "/opt/glyphix/My Key.dek");
#endif
    EXPECT_EQ(NotFoundMessage("/opt/glyphix/My Key.dek"),
              "/opt/glyphix/My Key.dek could not be found.");
    // A reason that ends in a full stop gets no second one.
    EXPECT_EQ(NotLoadedMessage("/k/Bad.dek", Error{"it ends early"}),
              "/k/Bad.dek could not be loaded: it ends early.");
    EXPECT_EQ(NotLoadedMessage("/k/Bad.dek", Error{"it ends early."}),
              "/k/Bad.dek could not be loaded: it ends early.");
    EXPECT_EQ(NotCompiledMessage("/k/Big.eky", Error{"too long"}),
              "/k/Big.eky could not be compiled: too long.");
    EXPECT_EQ(FileErrorMessage(Error{"can't open /k/Leet.dek: Is a directory"}),
              "Can't open /k/Leet.dek: Is a directory.");
    // A path keeps its letters, even where it starts a message.
    EXPECT_EQ(FileErrorMessage(Error{"keys1/dims0.dek is damaged: it ends early"}),
              "keys1/dims0.dek is damaged: it ends early.");
    // This file name begins like the word "can't" in the message above, so a check of the first
    // letters alone would wrongly give it a capital.
    EXPECT_EQ(FileErrorMessage(Error{"can't.dek is not a file"}), "can't.dek is not a file.");
    EXPECT_EQ(FileErrorMessage(Error{"the key folder /k named by GLYPHIX_KEY_DIR is gone"}),
              "The key folder /k named by GLYPHIX_KEY_DIR is gone.");
    // 32,769 is one pair over the limit, the smallest count this message is for.
    EXPECT_EQ(TooManyPairsMessage("/k/Big.eky", 32769),
              "/k/Big.eky has 32,769 pairs, too many to compile: a key holds at most 32,768 "
              "pairs.");
    EXPECT_EQ(KeyCreatedMessage("Leet.dek"), "Key Created: Leet.dek");
    EXPECT_EQ(KeyCreatedWithPairsMessage("Leet.dek", 1), "Key Created: Leet.dek, holding 1 pair.");
    // Exactly the limit of 32,768 pairs still makes a key.
    EXPECT_EQ(KeyCreatedWithPairsMessage("Big.dek", 32768),
              "Key Created: Big.dek, holding 32,768 pairs.");
}

}  // namespace
}  // namespace glyphix
