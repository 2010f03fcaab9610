/*
 * Builds the help text on writing a key as one string. The paragraphs are listed in reading order
 * as blocks, some of them groups of sample lines that Lines() puts together, and a single join at
 * the end sets the blocks apart. The key folder decides only the wording of the second block, and
 * everything else is fixed text. Nothing is kept between calls, so the same folder gives the same
 * text.
 */
#include "windows/instructions_text.h"

#include <QStringList>
#include <initializer_list>

namespace {

// CR LF wherever the text breaks: once between sample lines, twice between blocks.
const QString kLineBreak = QStringLiteral("\r\n");

// How to write a key: in any editor, or in the Key Editor, or from the gallery.
const QString kEditingKeys = QStringLiteral(
    "Any text editor will do: a key file may be saved with any line ends, as "
    "Windows-1252 or as UTF-8. A key may hold characters of any script, but one "
    "holding a character outside Windows-1252 can't be read by a program that knows "
    "only that set, so save such a key as UTF-8. Or use Glyphix!'s own Key Editor: "
    "Key > New "
    "Key\u2026 (Ctrl+N) starts a key, Key > Edit Key\u2026 (Ctrl+E) opens the one "
    "chosen in the Encryption Key list. It shows, as you type, the pairs that "
    "won't work and what the key does to a sample text, and its Compile "
    "(Ctrl+Return) saves and compiles at once. To start from a ready key, such as "
    "Morse code, Braille or a transliteration of Greek, use Key > Add Key from "
    "Gallery\u2026: the gallery of keys that comes with Glyphix! is read-only, and Add "
    "copies the key you pick into your key folder and compiles it, while Edit a Copy "
    "opens the copy in the Key Editor, to change as you like.");

// Sample lines of a key file, each on its own line.
QString Lines(std::initializer_list<const char*> lines) {
    // The samples are plain char literals, read here as UTF-8.
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    // join() puts breaks only between lines, so a block of three lines holds two breaks and ends
    // without one. A break after the last line would add to the two that part it from the next
    // block.
    return list.join(kLineBreak);
}

}  // namespace

// The folder goes into the text exactly as given, its slashes included, so pass it in the form the
// user should read.
QString BuildInstructionsText(const QString& keyFolder) {
    // Only the sentence that holds %1 goes through arg(). The sample line a,%8f& has a %8 that
    // arg() could take for a place marker, so never run arg() over a block of samples or over the
    // joined text. The brackets around the choice matter too: + binds tighter than ?:, and without
    // them the editing paragraph would follow only the wording that names a folder.
    const QStringList blocks = {
        QStringLiteral("So you would like to make your own Encryption Keys? Then read on."),
        (keyFolder.isEmpty()
             ? QStringLiteral("Source (\"uncompiled\") Encryption Key files have the extension "
                              "eky. Save them in the same directory as Glyphix! so that the "
                              "program offers to compile them: Key > Compile (Ctrl+K) lists "
                              "them, and the one you compile joins the Encryption Key list.")
             : QStringLiteral("Source (\"uncompiled\") Encryption Key files have the extension "
                              "eky. Save them in your key folder, %1, so that Glyphix! offers to "
                              "compile them; Key > Open Key Folder opens it. Key > Compile "
                              "(Ctrl+K) lists them, and the one you compile joins the Encryption "
                              "Key list.")
                   .arg(keyFolder)) +
            QStringLiteral(" ") + kEditingKeys,
        // The header's own paragraph, not the end of the one about editing keys.
        QStringLiteral("A key file starts with a header, and two fields should always be in it."),
        Lines({"A standard header looks like this:", "[keyname=My Key]", "[version=1.0]"}),
        QStringLiteral("The keyname is different in every file: it is the name people see in "
                       "the drop-down list."),
        QStringLiteral("You may add more header lines for your own purposes. Any other line that "
                       "starts with \"[\" is ignored, so you can add a line such as "
                       "[comment=My Comments]. This information is not compiled into the .dek "
                       "file. One header line changes how pairs are read: each side of a pair "
                       "is trimmed of spaces, and the from side ends at the first comma, so a "
                       "key that needs a space at the end of a side, or a comma in a from side, "
                       "adds the line [sides=quoted]. After it, a side written in double quotes "
                       "keeps every character between them, and two quotes stand for one: "
                       "a,\".- \" codes a as .- with a space after it, \",\",x codes a comma, "
                       "and \"\"\"\",q codes a quote. The Key Editor adds the line itself when a "
                       "key needs it."),
        QStringLiteral("After the header comes the code: the pairs. Each line holds the from "
                       "side first, then the to side, separated by a comma, for example:"),
        Lines({"a,%8f&", "b,J^u!", "c,JK(3"}),
        QStringLiteral("and so on. The important thing is that a key never encodes to something "
                       "that is ambiguous when it is decoded, for example:"),
        Lines({"a,&yu", "b,ui(", "c,ui("}),
        QStringLiteral("A text encodes fine with this key, but when it is decoded Glyphix! can't "
                       "know what \"ui(\" should become: in this case every c of the plain text "
                       "comes back as a b. Encoding and decoding both run through the key from "
                       "top to bottom, which matters when a pair converts more than one letter. "
                       "Here is an example:"),
        Lines({"elite,l33t", "e,3", "t,7"}),
        QStringLiteral("This is the correct order. If elite came after e and t, by the time "
                       "Glyphix! reached elite the text would already read \"3li73\", so it would "
                       "never become \"l33t\". Such a key still decodes correctly, but it doesn't "
                       "give the result you wanted."),
        QStringLiteral("Well , that 's about it!"),
    };
    // Two breaks make one empty line between blocks, so c,JK(3 is followed by CR LF CR LF and then
    // "and so on".
    return blocks.join(kLineBreak + kLineBreak);
}
