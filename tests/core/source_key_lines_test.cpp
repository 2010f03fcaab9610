/*
 * Checks editing a source key without disturbing what its writer put around the pairs.
 * ReadSourceKeyLines splits the bytes into lines, along with the header and pairs read from them,
 * and RewriteSourceKeyLines takes those lines and the whole key wanted and gives the new bytes.
 * One test compares the bytes exactly, and another reads them back to see that the key survives
 * the round trip. The last test checks how KindOfKeyFile tells source keys, compiled keys and
 * other files apart.
 */
#include "core/source_key_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/compiled_key.h"

namespace glyphix {
namespace {

// A key's header and pairs, UTF-8.
SourceKeyText Key(std::string name, std::string version, std::vector<SourceKeyPairText> pairs) {
    return {std::move(name), std::move(version), std::move(pairs)};
}

// The pairs, name and version the readers take from bytes, as the edit wrote them.
SourceKeyText ReadBack(const std::string& bytes) {
    const SourceKeyLines lines = ReadSourceKeyLines(bytes);
    SourceKeyText key{lines.Read.Header.KeyName, lines.Read.Header.Version, {}};
    for (const CodePair& pair : lines.Read.Pairs) {
        // Each char32_t is narrowed to one char, which is right for ASCII only. The edits read
        // back through here must therefore keep to ASCII in their pairs.
        std::string from;
        std::string to;
        for (const char32_t c : pair.FromText)
            from += static_cast<char>(c);
        for (const char32_t c : pair.ToText)
            to += static_cast<char>(c);
        key.Pairs.push_back({from, to});
    }
    return key;
}

// Holds the things an edit has to step around: comments, a tag the key doesn't use, blank lines
// between the header and the pairs and at the end, a line without a comma, and a comment between
// two pairs.
const std::string kCommented =
    "[keyname=Leet]\r\n[comment=My Comments]\r\n[author=me]\r\n\r\n[version=1]\r\n"
    "elite,l33t\r\nno comma here\r\ne,3\r\n[comment=the last pair]\r\nt,7\r\n\r\n";

TEST(SourceKeyLines, EditRewritesOnlyTheLinesItChanges) {
    const struct {
        const char* Name;
        std::string Before;
        // The whole key as it should be afterwards, not a list of changes. A pair left out of it
        // is deleted, and the order of its pairs becomes the order in the file.
        SourceKeyText Edit;
        // An added pair whose first side starts with a bracket gets a space before it, as in "
        // [a,4", since a line that starts with a bracket is read as a tag. New lines take the
        // file's own line ending, and a last line without one gets it before anything follows. An
        // empty version adds no version line.
        std::string After;
    } cases[] = {
        {"unchanged", kCommented, Key("Leet", "1", {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}}),
         kCommented},
        {"a pair changed in place", kCommented,
         Key("Leet", "1", {{"elite", "l33t"}, {"e", "E"}, {"t", "7"}}),
         "[keyname=Leet]\r\n[comment=My Comments]\r\n[author=me]\r\n\r\n[version=1]\r\n"
         "elite,l33t\r\nno comma here\r\ne,E\r\n[comment=the last pair]\r\nt,7\r\n\r\n"},
        {"a pair deleted", kCommented, Key("Leet", "1", {{"elite", "l33t"}, {"t", "7"}}),
         "[keyname=Leet]\r\n[comment=My Comments]\r\n[author=me]\r\n\r\n[version=1]\r\n"
         "elite,l33t\r\nno comma here\r\n[comment=the last pair]\r\nt,7\r\n\r\n"},
        {"a pair added after the last", kCommented,
         Key("Leet", "1", {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}, {"[a", "4"}}),
         "[keyname=Leet]\r\n[comment=My Comments]\r\n[author=me]\r\n\r\n[version=1]\r\n"
         "elite,l33t\r\nno comma here\r\ne,3\r\n[comment=the last pair]\r\nt,7\r\n [a,4\r\n\r\n"},
        {"a pair added first", kCommented,
         Key("Leet", "1", {{"a", "4"}, {"elite", "l33t"}, {"e", "3"}, {"t", "7"}}),
         "[keyname=Leet]\r\n[comment=My Comments]\r\n[author=me]\r\n\r\n[version=1]\r\n"
         "a,4\r\nelite,l33t\r\nno comma here\r\ne,3\r\n[comment=the last pair]\r\nt,7\r\n\r\n"},
        // The space before the bracket is part of the old name, as the readers read it.
        {"name and version in their own lines' form",
         "[KeyName = Old ]\r\n[VERSION=1]  \r\na,b\r\n", Key("New", "2.0", {{"a", "b"}}),
         "[KeyName = New]\r\n[VERSION=2.0]  \r\na,b\r\n"},
        {"a missing version after the name", "[keyname=K]\r\n; notes\r\na,b\r\n",
         Key("K", "3", {{"a", "b"}}), "[keyname=K]\r\n[version=3]\r\n; notes\r\na,b\r\n"},
        {"LF lines stay LF", "[keyname=K]\n[version=1]\na,b\n",
         Key("K", "1", {{"a", "b"}, {"c", "d"}}), "[keyname=K]\n[version=1]\na,b\nc,d\n"},
        {"a last line without its end", "[keyname=K]\r\na,b",
         Key("K", "", {{"a", "b"}, {"c", "d"}}), "[keyname=K]\r\na,b\r\nc,d\r\n"},
        {"rows swapped", "[keyname=K]\r\na,1\r\n# x\r\nb,2\r\n",
         Key("K", "", {{"b", "2"}, {"a", "1"}}), "[keyname=K]\r\n# x\r\nb,2\r\na,1\r\n"},
        {"the mark kept", "\xEF\xBB\xBF[keyname=K]\r\na,b\r\n", Key("K", "", {{"a", "c"}}),
         "\xEF\xBB\xBF[keyname=K]\r\na,c\r\n"},
        {"Windows-1252 kept where it holds the edit", "[keyname=Caf\xE9]\r\n\xE9,e\r\n",
         Key("Caf\xC3\xA9", "", {{"\xC3\xA9", "e"}, {"\xC3\xA0", "a"}}),
         "[keyname=Caf\xE9]\r\n\xE9,e\r\n\xE0,a\r\n"},
        {"Windows-1252 becomes UTF-8 whole for a character it lacks",
         "[keyname=Caf\xE9]\r\n\xE9,e\r\n",
         Key("Caf\xC3\xA9", "", {{"\xC3\xA9", "e"}, {"\xD0\x96", "zh"}}),
         "[keyname=Caf\xC3\xA9]\r\n\xC3\xA9,e\r\n\xD0\x96,zh\r\n"},
        {"Windows-1252 bytes that would read as UTF-8", "[keyname=K]\r\na,b\r\n",
         Key("\xC3\x83\xC2\xA9", "", {{"a", "b"}}), "[keyname=\xC3\x83\xC2\xA9]\r\na,b\r\n"},
        {"a new file", "", Key("K", "1", {{"a", "b"}}), "[keyname=K]\r\n[version=1]\r\na,b\r\n"},
        // A side with a space at an end brings the quoted-sides tag after the header; a kept
        // line that would read otherwise under it is written anew.
        {"a side ending in a space", "[keyname=M]\r\n[version=1]\r\n# x\r\n\"a\",b\r\ne,.\r\n",
         Key("M", "1", {{"\"a\"", "b"}, {"e", "."}, {"t", "- "}}),
         "[keyname=M]\r\n[version=1]\r\n[sides=quoted]\r\n# x\r\n\"\"\"a\"\"\",b\r\ne,.\r\n"
         "t,\"- \"\r\n"},
        {"quoted sides kept and written as such", "[keyname=M]\n[sides=quoted]\na,\".- \"\n",
         Key("M", "", {{"a", ".- "}, {",", "--..-- "}}),
         "[keyname=M]\n[sides=quoted]\na,\".- \"\n\",\",\"--..-- \"\n"},
    };
    // Windows-1252 stays only while it can hold the edit and reads back the same. The name C3 83
    // C2 A9 in UTF-8 would be the bytes C3 A9 in Windows-1252, which are also valid UTF-8 for
    // another character, so UTF-8 is written. Once the sides are quoted, a side with quotes of its
    // own has them doubled inside an outer pair: "a" becomes """a""".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const SourceKeyBytes written = RewriteSourceKeyLines(ReadSourceKeyLines(c.Before), c.Edit);
        EXPECT_EQ(written.Bytes, c.After);
    }
}

// Whatever the edit, the readers take from the new file exactly the key the editor held.
TEST(SourceKeyLines, TheReadersTakeBackTheEditedKey) {
    // The edits cover a key without pairs, an empty name and version, pairs reordered around a new
    // one, a pair that begins with the text of the line without a comma, and sides made of spaces,
    // commas and quotes, which read back right only when quoted.
    const std::vector<SourceKeyText> edits = {
        Key("Leet", "1", {}),
        Key("", "", {{"x", "y"}}),
        Key("Other", "", {{"t", "7"}, {"e", "3"}, {"elite", "l33t"}, {"q", "r"}}),
        Key("Leet", "1", {{"no comma here", "x"}, {"elite", "l33t"}}),
        Key("Leet", "1", {{" ", "/ "}, {"e", "3"}, {",", "\"q\""}, {"\"", ", "}}),
    };
    for (const SourceKeyText& edit : edits) {
        SCOPED_TRACE(edit.KeyName);
        // Each edit starts again from kCommented, so none builds on the result of another.
        const SourceKeyBytes written = RewriteSourceKeyLines(ReadSourceKeyLines(kCommented), edit);
        const SourceKeyText read = ReadBack(written.Bytes);
        EXPECT_EQ(read.KeyName, edit.KeyName);
        EXPECT_EQ(read.Version, edit.Version);
        // Compared as a list, so the order of the pairs must survive as well as their text.
        EXPECT_EQ(read.Pairs, edit.Pairs);
        // The comments stay whatever happens to the pairs.
        EXPECT_NE(written.Bytes.find("[comment=My Comments]\r\n[author=me]\r\n\r\n"),
                  std::string::npos);
    }
}

TEST(SourceKeyLines, KindOfKeyFile) {
    // Builds a real compiled key, so that its row in the table tests the bytes the program itself
    // writes.
    const Result<CompiledKey> compiled =
        BuildCompiledKey("Leet", "1", {{U"e", U"3"}, {U"t", U"7"}});
    // Has to pass before the table below dereferences the result.
    ASSERT_TRUE(compiled);
    const struct {
        const char* Name;
        // The binary rows give their length, because a string made from a literal alone would stop
        // at the first zero byte. The literal is split after "\x7F" because the E that follows is
        // a hex digit and would join the escape.
        std::string Bytes;
        KeyFileKind Kind;
    } cases[] = {
        {"empty", "", KeyFileKind::SourceKey},
        {"blank lines", "\r\n  \r\n", KeyFileKind::SourceKey},
        {"a version alone", "[version=1]\r\n", KeyFileKind::SourceKey},
        {"a source key", kCommented, KeyFileKind::SourceKey},
        {"a compiled key", SerializeCompiledKey(*compiled), KeyFileKind::CompiledKey},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x00\x00",
                     8),
         KeyFileKind::Binary},
        {"UTF-16 text", std::string("[\0k\0", 4), KeyFileKind::Binary},
        {"a README", "# Glyphix!\n\nA key is a text file with a name, a version and pairs.\n",
         KeyFileKind::NoHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A file without any text counts as a source key, so a new one can be filled in, and a
        // version line alone is header enough. Text without a header is NoHeader, as the README
        // shows. The UTF-16 row starts with a bracket like a source key, yet its zero bytes make
        // it Binary.
        EXPECT_EQ(KindOfKeyFile(c.Bytes), c.Kind);
    }
}

}  // namespace
}  // namespace glyphix
