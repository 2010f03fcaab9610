#include "cli/help.h"

namespace glyphix::cli {

std::string_view HelpText() {
    return R"(NAME
    glyphix-cli - encode and decode text with Glyphix! substitution keys

SYNOPSIS
    glyphix-cli [--dir DIR] [--raw] list
    glyphix-cli [--dir DIR] [--raw] sources
    glyphix-cli [--dir DIR] compile FILE...
    glyphix-cli [--dir DIR] compile --all
    glyphix-cli [--dir DIR] [--raw] encode (--key NAME | --file PATH) [TEXT]
    glyphix-cli [--dir DIR] [--raw] decode (--key NAME | --file PATH) [TEXT]
    glyphix-cli [--dir DIR] [--raw] check FILE
    glyphix-cli --help | --version

DESCRIPTION
    A key is a list of pairs, each a plain text and the coded text that stands for it.
    Encoding replaces plain texts by their coded texts, decoding does the reverse; both go
    through the pairs from top to bottom, and text that a replacement has produced is never
    replaced again.

    You write a key as a source key, a text file whose name ends in .eky, for instance
    Leet.eky with these lines (each ended by CR LF, as a Windows editor saves them):

        [keyname=Leet]
        [version=1.0]
        elite,l33t
        e,3
        t,7

    The first two lines name the key and give its version; every other line is one pair,
    the plain text, a comma and the coded text. Compiling turns the source key into a
    compiled key, Leet.dek, which is what encode and decode use. glyphix-cli works on the
    same key files as the Glyphix! windows and gives the same results and messages.

    Keys live in the program directory DIR: the directory of the glyphix-cli executable,
    unless --dir names another.

COMMANDS
    list
        The compiled keys in DIR, as the main window lists them: one line each, the key
        name (followed by " v" and the version when it has one), a tab, and the file name.

    sources
        The source keys in DIR, as the Compile Key window lists them: one line each, the
        key name (followed by two spaces, "v" and the version when it has one), a tab, and
        the file name.

    compile FILE...
        Compiles each source key into a compiled key and prints the outcome, one line each,
        as the Compile Key window would show it ("Key Created: Leet.dek"). A FILE without a
        '/' is a file name in DIR; a FILE with a '/' is a path, and its compiled key is
        written into the same directory. The compiled key is named after the source file,
        up to its first '.': Leet.eky and Leet.v2.eky both give Leet.dek. An existing
        compiled key of that name is overwritten.

    compile --all
        Compiles every source key that sources lists.

    encode TEXT, decode TEXT
        Encodes or decodes TEXT and prints the result followed by a line end.

    encode, decode
        Without TEXT: encodes or decodes all of standard input and writes exactly the
        result to standard output, adding nothing.

    check FILE
        Reads a source key (FILE as for compile) and reports, one line each, what keeps
        decoding from giving back what was encoded: two pairs with the same coded text, an
        empty coded text, a plain text that an earlier pair's plain text is part of (as
        'elite' after 'e'), a plain text given twice, and a coded text that an earlier
        pair's coded text is part of. Pairs are numbered from 1 in file order.

OPTIONS
    --dir DIR
        Use DIR as the program directory.

    --key NAME
        Encode or decode with the compiled key in DIR whose key name is exactly NAME,
        letter case included (the name that list shows, without the version).

    --file PATH
        Encode or decode with the compiled key file PATH.

    --raw
        Read and write text as 8-bit bytes (Windows-1252) as they are. Without it, text,
        arguments and output are UTF-8, and characters that an 8-bit key can't hold, such as
        emoji or Chinese characters, pass through unchanged.

    --all
        With compile: compile every source key in DIR.

    -h, --help
        Print this text.

    --version
        Print the version.

    Options may stand before or after the command. "--" ends the options, so that a TEXT
    may begin with '-': glyphix-cli encode --key Leet -- "-elite-". A value may also be
    attached with '=': --key=Leet.

EXIT STATUS
    0   Success; for check, no problem was found.
    1   An error: a missing or damaged key, a file that can't be read or written, input that
        isn't valid UTF-8, a key that didn't compile; for check, a problem was found.
    2   The command line is wrong.

    Errors are written to standard error as one line beginning with "glyphix-cli: ". When an
    error is known before any output, nothing is written to standard output.

EXAMPLES
    glyphix-cli compile Leet.eky
        Key Created: Leet.dek

    glyphix-cli encode --key Leet 'elite tea'
        l33t 73a

    glyphix-cli decode --key Leet 'l33t 73a'
        elite tea

    glyphix-cli encode --key Leet < letter.txt > letter.coded
        Encodes a whole file.

    glyphix-cli --dir ~/keys list
        Lists the compiled keys in ~/keys.

    glyphix-cli check Leet.eky
        Reports the pairs of Leet.eky that don't decode back.

FILES
    DIR/*.eky
        Source keys: files whose names end in "eky", letter case ignored; hidden files
        (names beginning with '.') are left out. A line ends at CR LF or at a lone CR; a
        lone LF doesn't end a line, so a file saved with LF line ends reads as one line.
    DIR/*.dek
        Compiled keys: files whose names end in "dek", letter case ignored; hidden files are
        left out. Files that can't be read, or whose key name is empty, aren't listed.
)";
}

}  // namespace glyphix::cli
