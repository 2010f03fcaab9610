/*
 * Builds the manual page and the version line as strings; printing them is left to the caller. The
 * page is one long constant text with four markers in it, such as @WHERE@, at the places that
 * depend on where keys are kept. HelpText picks one of two sets of replacement texts by the
 * layout, copies the page and lets ReplaceMarker put each text in its marker's place. The markers,
 * the members of LayoutTexts and the calls in HelpText belong together: a new place that differs
 * by layout needs all three, and a text in both sets.
 */
#include "cli/help.h"

#include "glyphix/program_info.h"

namespace glyphix::cli {

namespace {

// A raw literal: line breaks, quotes and backslashes are printed as they stand, so \xHH in the
// text below is four characters and no escape. The literal ends at the first closing parenthesis
// followed directly by a double quote, so those two must not meet in the text; 'Cyrillic to Latin
// (ISO 9)' in the examples stands in single quotes and is no trouble. The examples rest on the
// Leet key of the description: elite gives l33t, then e turns tea into t3a and t makes it 73a,
// while the t of l33t, being a result, stays.
constexpr std::string_view kHelpText = R"(NAME
    glyphix-cli - encode and decode text with Glyphix! substitution keys

SYNOPSIS
    glyphix-cli [-d DIR] [--raw] list [--names]
    glyphix-cli [-d DIR] [--raw] sources [--names]
    glyphix-cli [-d DIR] compile FILE...
    glyphix-cli [-d DIR] compile --all
    glyphix-cli [-d DIR] [--raw] encode (-k NAME | --file PATH) [-i FILE | TEXT] [-o FILE]
    glyphix-cli [-d DIR] [--raw] decode (-k NAME | --file PATH) [-i FILE | TEXT] [-o FILE]
    glyphix-cli [-d DIR] [--raw] check FILE
    glyphix-cli [-d DIR] [--raw] sheet (-k NAME | --file PATH) [-o FILE]
    glyphix-cli [--raw] gallery [--names]
    glyphix-cli [-d DIR] gallery add NAME... | gallery add NAME --as NEWNAME
    glyphix-cli [-d DIR] [--raw] restore-samples
    glyphix-cli -h | --help | -V | --version

DESCRIPTION
    A key is a list of pairs, each a plain text and the coded text that stands for it.
    Encoding replaces plain texts by their coded texts, decoding does the reverse; both go
    through the pairs from top to bottom, and text that a replacement has produced is never
    replaced again. After each occurrence of a pair's text, replaced or not, the search goes
    on as many characters from the occurrence's start, in the text as it now stands, as the
    pair's plain text is long: with the pair were,# encoding "were were" gives "# were",
    where sed's s/were/#/g gives "# #". That is the key format's own rule, which every text
    already encoded relies on.

    You write a key as a source key, a text file whose name ends in .eky, for instance
    Leet.eky with these lines, saved by any text editor:

        [keyname=Leet]
        [version=1.0]
        elite,l33t
        e,3
        t,7

    The first two lines name the key and give its version; every other line is one pair,
    the plain text, a comma and the coded text. Compiling turns the source key into a
    compiled key, Leet.dek, which is what encode and decode use. glyphix-cli works on the
    same key files as the Glyphix! windows and gives the same results and messages.

    Both texts of a pair are trimmed of spaces, and the plain text ends at the first comma.
    A key that needs spaces at the ends of a text, or a comma in a plain text, adds the
    header line [sides=quoted]: after it, a text written in double quotes keeps every
    character between them, two quotes standing for one. With a,".- " the letter a codes
    as ".- ", a space after it; with ",","--..-- " a comma codes as "--..-- ". Files without
    the line read as they always did.

    Keys live in the key folder DIR: by default @WHERE@ (see FILES).

COMMANDS
    list
        The compiled keys in the key folder, as the main window lists them: one line each,
        the key name (followed by " v" and the version when it has one), a tab, and the file
        name.

    sources
        The source keys in the key folder, as the Compile Key window lists them: one line
        each, the key name (followed by two spaces, "v" and the version when it has one), a
        tab, and the file name.

    compile FILE...
        Compiles each source key FILE into a compiled key in the key folder, where both
        glyphix-cli and the windows find it, and prints "Key Created: " and its file name.
        FILE is a path, relative to the working directory; a bare file name that isn't there
        is looked up in the key folder. The compiled key is named after the source file, up
        to its first '.': Leet.eky and Leet.v2.eky both give Leet.dek. An existing compiled
        key of that name is replaced. Every FILE is looked at before any is compiled, so a
        mistyped name compiles nothing.

    compile --all
        Compiles every source key that sources lists.

    encode, decode
        Encodes or decodes TEXT and prints the result followed by a line end. Without TEXT
        the text is all of standard input, or of the file that --input names, and the result
        is exactly the translated text, with nothing added. The text is translated and
        written as it is read, in pieces that end behind a character that no search text of
        the key holds (for most keys a space or a line end), so a text of any length takes
        about the same memory. A stretch of text without such a character, such as the key's
        own plain sides strung together, is held in memory until one comes or the text ends,
        and costs a few times its own length while it is translated.

    check FILE
        Reads a source key (FILE as for compile), says how it read it (Windows-1252 or
        UTF-8, and its line ends), and reports its problems one line each, as "line 4:
        error: ..." or "line 4: warning: ...". Errors keep the key from compiling or lose a
        pair: no key name, no pairs, more than 32,768 pairs, a character or a text too long
        for the key to hold, a line with nothing before its comma, and a pair whose plain
        and coded texts earlier pairs both take, so that it does nothing. Warnings say where
        decoding won't give back what was encoded: a line that is neither a header line nor
        a pair, two pairs with the same coded text, an empty coded text, a plain text that
        an earlier pair's plain text is part of (as 'elite' after 'e'), a plain text given
        twice, a coded text that an earlier pair's coded text is part of, and a coded text
        of characters that no pair codes, which a text may hold as it is (with 'ß,ss', "ss"
        decodes to "ß"). Pairs are numbered from 1 in file order.

    sheet
        Writes a key sheet of the key that --key or --file names, for a person who decodes
        by hand: an HTML page with the key name and version and a table of its pairs in key
        order, plain and coded side by side, in which a space shows as ␣ and a character
        that prints nothing as its code point (⟨U+200D⟩). Open it in a web browser to
        read or print it; the windows' Print Key and Export Key as PDF lay out the same sheet.

    gallery
        The gallery: ready keys that come with the program (Morse code, the spelling
        alphabet, Braille, runes, Greek and Cyrillic letters, Unicode's letter styles, puzzle
        ciphers, keyboard-layout repairs), each following a public table. One line each: the
        key name, a tab, and what the key does, including what decoding doesn't give back.
        With --names, the key names alone.

    gallery add NAME...
        Copies each gallery key NAME (its key name or file name, letter case ignored) into
        the key folder and compiles it there, printing what it added. A key of yours is never
        replaced: when the key folder already holds a key of that name, or a file of the
        key's file name, nothing is added and the error offers a free name, to be given with
        --as NEWNAME.

    restore-samples
        Copies back into the key folder the sample keys it lacks, from the program's own
        copies in ../share/glyphix beside its folder (an installed glyphix-cli: /usr/share/
        glyphix), one line each: "Sample Key Restored: Leet". A sample is left alone when the
        key folder holds a file of its name or a compiled key of its key name, so no key of
        yours is ever replaced; its line is then "Sample Key Kept: Leet", with the reason.

OPTIONS
    -d DIR, --dir DIR
        Use DIR as the key folder.

    -k NAME, --key NAME
        Encode, decode or write the sheet of the compiled key in the key folder whose key
        name is exactly NAME, letter case included: a name that list --names prints.

    --file PATH
        Encode, decode or write the sheet of the compiled key file PATH (found as a FILE of
        compile is).

    -i FILE, --input FILE
        Encode or decode the contents of FILE; "-" is standard input.

    -o FILE, --output FILE
        Write the result to FILE instead of standard output; "-" is standard output. FILE is
        replaced only once the whole result is ready, so a run that fails leaves it as it
        was.

    --raw
        Read and write text as 8-bit bytes (Windows-1252) as they are, with keys whose
        characters Windows-1252 all holds. Without it, text, arguments and output are UTF-8,
        for keys of any characters. Either way a character that no pair of the key holds
        passes through unchanged.

    --all
        With compile: compile every source key in the key folder.

    --names
        With list, sources and gallery: print only the key names, one a line, as --key
        takes them.

    --as NEWNAME
        With gallery add and one NAME: add the key under the key name NEWNAME, in a file
        named after it.

    -h, --help
        Print this text.

    -V, --version
        Print the version.

    Options may stand before or after the command. "--" ends the options, so that a TEXT
    may begin with '-': glyphix-cli encode -k Leet -- "-elite-". A value may also be
    attached: --key=Leet, -kLeet.

    In what list and sources print, a control character in a key name or a file name is
    shown as \t, \n, \r or \xHH, so that every key takes one line. --key takes such a name
    as it is shown, too.

EXIT STATUS
    0   Success; for check, no error was found (there may be warnings).
    1   An error: a missing or damaged key, a file that can't be read or written, input that
        isn't valid UTF-8, a key that didn't compile; for check, an error was found.
    2   The command line is wrong; for check also a FILE that can't be found or read.

    Results go to standard output. Every error, and every reason why a key wasn't compiled,
    is written to standard error as one line beginning with "glyphix-cli: ". When an error
    is known before any output, nothing is written to standard output. When an error is
    found after part of a result went to standard output (invalid UTF-8 far into a long
    text), its line says that the result written before it is incomplete; a file of
    --output is then left as it was.

EXAMPLES
    glyphix-cli compile Leet.eky
        Key Created: Leet.dek

    glyphix-cli encode -k Leet 'elite tea'
        l33t 73a

    glyphix-cli decode -k Leet 'l33t 73a'
        elite tea

    glyphix-cli encode -k Leet -i letter.txt -o letter.coded
        Encodes a whole file.

    glyphix-cli list --names | while read -r name; do glyphix-cli encode -k "$name" tea; done
        Encodes a text with every key.

    glyphix-cli -d ~/keys list
        Lists the compiled keys in ~/keys.

    glyphix-cli check Leet.eky
        Reports what keeps Leet.eky from compiling and the pairs that don't decode back.

    glyphix-cli gallery add 'Cyrillic to Latin (ISO 9)' && glyphix-cli encode -k 'Cyrillic to
    Latin (ISO 9)' Щука
        Ŝuka

FILES
    The key folder DIR is the first of:
        the folder that --dir names;
        the folder that GLYPHIX_KEY_DIR names, when it is set and not empty; it must exist;
@RULE@
    DIR/*.eky
        Source keys: files whose names end in "eky", letter case ignored; hidden files
        (names beginning with '.') are left out. A file that starts with a UTF-8 byte-order
        mark, or that is valid UTF-8 with a character beyond ASCII, is read as UTF-8, any
        other as Windows-1252; a key may hold any Unicode character. A file saved as UTF-16
        or UTF-32 is refused: save it as UTF-8. In a file with a CR, a line ends at CR LF or
        at a lone CR and a lone LF stays in its line; in a file without any CR, LF ends a
        line.
    @GALLERY@
        The gallery that gallery lists, read-only.
    DIR/*.dek
        Compiled keys: files whose names end in "dek", letter case ignored; hidden files are
        left out. Files that can't be read, or whose key name is empty, aren't listed; a key
        folder that can't be read is an error.

ENVIRONMENT
    GLYPHIX_KEY_DIR
        The key folder of glyphix-cli and of the Glyphix! windows, in place of their own;
        --dir still wins over it. A relative path is taken from the working directory.
@DATA@)";

// The texts that differ by layout, one member for each marker. Both constants below fill it by
// position and all members have one type, so two texts in the wrong order would compile and print
// in each other's place. The views point into string literals, which last as long as the program.
struct LayoutTexts {
    // Goes behind four spaces that the page already has, so it starts without an indent of its
    // own.
    std::string_view Gallery;
    // Lands in mid-sentence, between "by default" and "(see FILES).", so it has no capital and no
    // full stop. A further line must bring its own four spaces, since ReplaceMarker adds no
    // indentation.
    std::string_view Where;
    // @RULE@ stands at the very start of its line, so each line of the text brings its own eight
    // spaces, the depth of the two folder rules above it. The line break after the marker stays in
    // the page, so the text ends without one; with one, a blank line would follow.
    std::string_view Rule;
    // The last thing on the page, with no line break behind its marker. A text here must therefore
    // end its own last line; an empty one leaves the page ending with the line break before the
    // marker, so the page ends in exactly one line end either way.
    std::string_view Data;
};

// For keys kept in the program's own directory. Data is empty because no further environment
// variable takes part in that rule; the ENVIRONMENT section then lists just GLYPHIX_KEY_DIR.
constexpr LayoutTexts kPortableTexts{
    "gallery/*.eky, beside glyphix-cli",
    "the directory of the glyphix-cli\n    executable, where the Glyphix! windows look for keys "
    "too",
    R"(        the directory of the glyphix-cli executable, which the Glyphix! windows beside it
        use too.)",
    "",
};

// For keys kept in a folder of the user's own. PREFIX, $XDG_DATA_HOME and ~ are printed as they
// stand, for the reader to fill in: HelpText doesn't look up the real values. Rule describes how
// the folder is made and filled on first use, so a change to that behaviour has to be carried over
// here.
constexpr LayoutTexts kSystemTexts{
    "PREFIX/share/glyphix/gallery/*.eky",
    "your own folder\n    ~/.local/share/glyphix/keys, which the Glyphix! windows use too",
    R"(        $XDG_DATA_HOME/glyphix/keys, or ~/.local/share/glyphix/keys when XDG_DATA_HOME
        is unset, empty or not an absolute path. The first time glyphix-cli or the
        Glyphix! windows need it, it is created, readable by you alone, with a copy of the
        sample keys that come with the program (PREFIX/share/glyphix, beside the bin/
        folder of glyphix-cli). A folder that exists is used as it stands: nothing in it
        is ever overwritten, and a sample you delete stays deleted.)",
    R"(    XDG_DATA_HOME, HOME
        Where the key folder is when neither --dir nor GLYPHIX_KEY_DIR names one.
)",
};

// Changes text in place and touches the first occurrence alone, so each marker may stand in the
// page once; a second one would be printed as it is. The value may be longer or shorter than the
// marker, or empty, which just removes it.
void ReplaceMarker(std::string& text, std::string_view marker, std::string_view value) {
    // The marker has to be there: find gives npos for a missing one, and replace then throws
    // std::out_of_range instead of leaving the page as it is.
    text.replace(text.find(marker), marker.size(), value);
}

}  // namespace

// Each call starts from a fresh copy, so pages for different layouts don't affect each other. The
// layout should be the one that DefaultKeyFolder gets, or the page would describe another folder
// than the one in use.
std::string HelpText(KeyFolderLayout layout) {
    // Any layout other than System gets the portable texts.
    const LayoutTexts& texts = layout == KeyFolderLayout::System ? kSystemTexts : kPortableTexts;
    std::string text(kHelpText);
    // No value holds a marker itself, so the four calls could run in any order. A Where text with
    // @GALLERY@ in it would change that: the last call would fill in that one, the first it finds,
    // and leave the real one unreplaced.
    ReplaceMarker(text, "@WHERE@", texts.Where);
    ReplaceMarker(text, "@RULE@", texts.Rule);
    ReplaceMarker(text, "@DATA@", texts.Data);
    ReplaceMarker(text, "@GALLERY@", texts.Gallery);
    return text;
}

// Ends with a line end, as the help page does, so a caller can write either out without adding
// anything.
std::string VersionText() {
    // The version is made a std::string first, because the literal in front of + needs a string
    // object on its other side.
    return "glyphix-cli " + std::string(kProgramVersion) + "\n";
}

}  // namespace glyphix::cli
