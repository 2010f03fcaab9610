#!/usr/bin/env python3
"""Writes the gallery's source keys from the public tables they follow.

Run it from anywhere: python3 gallery/make_gallery.py. Every .eky file of gallery/ comes from
here; edit the tables below, not the files.

The engine goes through a key's pairs from top to bottom, encoding and decoding alike, and never
matches text that a replacement has produced. So each key lists its pairs with the longest coded
side first (a coded side that ends another one, such as Morse ".- " at the end of "-.- ", must
come after it, or decoding would take the tail of the longer code), and among those the longest
plain side first (a digraph such as "th" before "t"). Where two plain sides share a coded side,
the first one listed is what decoding gives.
"""

import pathlib
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent
LOWER = "abcdefghijklmnopqrstuvwxyz"
UPPER = LOWER.upper()
DIGITS = "0123456789"


def needs_quotes(side, plain):
    if side != side.strip(" ") or side.startswith('"'):
        return True
    return plain and ("," in side or side.startswith("["))


def quoted(side):
    return '"' + side.replace('"', '""') + '"'


def write_key(stem, name, source, description, pairs, version="1"):
    """pairs: (plain, coded) in the order of preference; sorted here for the engine."""
    order = sorted(range(len(pairs)),
                   key=lambda i: (-len(pairs[i][1]), -len(pairs[i][0]), i))
    pairs = [pairs[i] for i in order]
    seen = set()
    for plain, _ in pairs:
        assert plain and plain not in seen, (stem, plain)
        seen.add(plain)
    quoting = any(needs_quotes(p, True) or needs_quotes(c, False) for p, c in pairs)
    lines = [f"[keyname={name}]", f"[version={version}]", f"[source={source}]",
             f"[description={description}]"]
    if quoting:
        lines.append("[sides=quoted]")
    for plain, coded in pairs:
        if quoting:
            p = quoted(plain) if needs_quotes(plain, True) else plain
            c = quoted(coded) if needs_quotes(coded, False) else coded
        else:
            p = " " + plain if plain.startswith("[") else plain
            c = coded
        lines.append(f"{p},{c}")
    (HERE / f"{stem}.eky").write_text("\n".join(lines) + "\n", encoding="utf-8")


def letters_to(first_upper, first_lower, exceptions=None, digits=None):
    exceptions = exceptions or {}
    pairs = []
    for i, c in enumerate(UPPER):
        pairs.append((c, exceptions.get(c, chr(first_upper + i))))
    for i, c in enumerate(LOWER):
        pairs.append((c, exceptions.get(c, chr(first_lower + i))))
    if digits is not None:
        for i, c in enumerate(DIGITS):
            pairs.append((c, chr(digits + i)))
    return pairs


def styles():
    m = "Unicode Mathematical Alphanumeric Symbols (U+1D400-1D7FF) and Letterlike Symbols"
    both = "Encoding and decoding are exact opposites for every letter"
    write_key("Bold", "Bold Letters", m,
              both + " and digit. Other characters stay as they are.",
              letters_to(0x1D400, 0x1D41A, digits=0x1D7CE))
    write_key("Italic", "Italic Letters", m,
              both + "; digits and other characters stay as they are.",
              letters_to(0x1D434, 0x1D44E, {"h": "\u210E"}))
    write_key("Script", "Script Letters", m,
              both + "; digits and other characters stay as they are.",
              letters_to(0x1D49C, 0x1D4B6, {
                  "B": "\u212C", "E": "\u2130", "F": "\u2131", "H": "\u210B", "I": "\u2110",
                  "L": "\u2112", "M": "\u2133", "R": "\u211B", "e": "\u212F", "g": "\u210A",
                  "o": "\u2134"}))
    write_key("Fraktur", "Fraktur Letters", m,
              both + "; digits and other characters stay as they are.",
              letters_to(0x1D504, 0x1D51E, {
                  "C": "\u212D", "H": "\u210C", "I": "\u2111", "R": "\u211C", "Z": "\u2128"}))
    write_key("DoubleStruck", "Double-Struck Letters", m,
              both + " and digit. Other characters stay as they are.",
              letters_to(0x1D538, 0x1D552, {
                  "C": "\u2102", "H": "\u210D", "N": "\u2115", "P": "\u2119", "Q": "\u211A",
                  "R": "\u211D", "Z": "\u2124"}, digits=0x1D7D8))
    write_key("Monospace", "Monospace Letters", m,
              both + " and digit. Other characters stay as they are.",
              letters_to(0x1D670, 0x1D68A, digits=0x1D7F6))
    circled = letters_to(0x24B6, 0x24D0)
    circled += [("0", "\u24EA")] + [(str(d), chr(0x2460 + d - 1)) for d in range(1, 10)]
    write_key("Circled", "Circled Letters", "Unicode Enclosed Alphanumerics (U+2460-24FF)",
              both + " and digit. Other characters stay as they are.", circled)
    full = [(chr(c), chr(c - 0x21 + 0xFF01)) for c in range(0x21, 0x7F)]
    full.append((" ", "\u3000"))
    write_key("Fullwidth", "Fullwidth Letters", "Unicode Halfwidth and Fullwidth Forms (U+FF01-FF5E) "
              "and the ideographic space U+3000",
              "Every printable ASCII character and the space become their fullwidth forms, as in "
              "East Asian text; decoding gives them back exactly.", full)
    small = {"a": 0x1D00, "b": 0x0299, "c": 0x1D04, "d": 0x1D05, "e": 0x1D07, "f": 0xA730,
             "g": 0x0262, "h": 0x029C, "i": 0x026A, "j": 0x1D0A, "k": 0x1D0B, "l": 0x029F,
             "m": 0x1D0D, "n": 0x0274, "o": 0x1D0F, "p": 0x1D18, "q": 0xA7AF, "r": 0x0280,
             "s": 0xA731, "t": 0x1D1B, "u": 0x1D1C, "v": 0x1D20, "w": 0x1D21, "y": 0x028F,
             "z": 0x1D22}
    write_key("SmallCapitals", "Small Capitals", "Unicode's LATIN LETTER SMALL CAPITAL letters "
              "(IPA Extensions, Phonetic Extensions, Latin Extended-D)",
              "Small letters become small capitals; capitals stay capitals. Unicode has no small "
              "capital x, so x stays x. Decoding gives the text back.",
              [(c, chr(small[c])) for c in LOWER if c in small])
    turned = {"a": "\u0250", "b": "q", "c": "\u0254", "d": "p", "e": "\u01DD", "f": "\u025F",
              "g": "\u0183", "h": "\u0265", "i": "\u1D09", "j": "\u027E", "k": "\u029E",
              "l": "\uA781", "m": "\u026F", "n": "u", "p": "d", "q": "b", "r": "\u0279",
              "t": "\u0287", "u": "n", "v": "\u028C", "w": "\u028D", "y": "\u028E",
              "?": "\u00BF", "!": "\u00A1"}
    write_key("UpsideDown", "Upside-Down Letters", "Unicode's turned letters (IPA Extensions, "
              "Latin Extended-B and -D)",
              "Each small letter is turned upside down (o, s, x and z look the same and stay); "
              "the order of the letters is not reversed, and capitals and digits stay as they "
              "are. Decoding gives the small letters back.",
              list(turned.items()))


def puzzles():
    atbash = [(c, UPPER[25 - i]) for i, c in enumerate(UPPER)]
    atbash += [(c, LOWER[25 - i]) for i, c in enumerate(LOWER)]
    write_key("Atbash", "Atbash", "The Atbash cipher: the alphabet reversed (a-z, b-y, ...)",
              "Each letter becomes its mirror in the alphabet, so encoding and decoding are the "
              "same and give the text back; wizard becomes draziw.", atbash)
    rot13 = [(c, UPPER[(i + 13) % 26]) for i, c in enumerate(UPPER)]
    rot13 += [(c, LOWER[(i + 13) % 26]) for i, c in enumerate(LOWER)]
    write_key("ROT13", "ROT13", "ROT13: each letter moved 13 places on in the alphabet",
              "Letters move 13 places, so encoding twice gives the text back, as does decoding.",
              rot13)
    rot47 = [(chr(c), chr(33 + (c - 33 + 47) % 94)) for c in range(33, 127)]
    write_key("ROT47", "ROT47", "ROT47: each printable ASCII character (! to ~) moved 47 places",
              "Every printable ASCII character moves 47 places among the 94, so encoding twice "
              "gives the text back; spaces and other characters stay.", rot47)
    a1z26 = [(c, f"{i + 1} ") for i, c in enumerate(LOWER)]
    a1z26 += [(c, f"{i + 1} ") for i, c in enumerate(UPPER)]
    write_key("A1Z26", "A1Z26", "A1Z26: each letter as its place in the alphabet, A=1 to Z=26",
              "Each letter becomes its number and a space (hi: 8 9); a space between words "
              "shows as a second space. Decoding gives small letters.", a1z26)
    square = "abcdefghiklmnopqrstuvwxyz"
    polybius = []
    for i, c in enumerate(square):
        code = f"{i // 5 + 1}{i % 5 + 1} "
        polybius += [(c, code), (c.upper(), code)]
        if c == "i":
            polybius += [("j", code), ("J", code)]
    write_key("Polybius", "Polybius Square", "The Polybius square of 5 by 5 with I and J in one "
              "cell, row then column",
              "Each letter becomes its row and column and a space (hi: 23 24); a space between "
              "words shows as a second space. Decoding gives small letters, and i for j.",
              polybius)
    bacon = []
    for i, c in enumerate("abcdefghiklmnopqrstuwxyz"):
        code = "".join("AB"[(i >> (4 - b)) & 1] for b in range(5)) + " "
        bacon += [(c, code), (c.upper(), code)]
        if c in "iu":
            extra = {"i": "j", "u": "v"}[c]
            bacon += [(extra, code), (extra.upper(), code)]
    write_key("Bacon", "Bacon's Cipher", "Francis Bacon's biliteral cipher of 1605 (24 letters: "
              "I and J, U and V share a code)",
              "Each letter becomes five of A and B and a space (a: AAAAA); a space between words "
              "shows as a second space. Decoding gives small letters, i for j and u for v.", bacon)
    tap = "abcdefghijlmnopqrstuvwxyz"
    tapcode = []
    for i, c in enumerate(tap):
        code = "." * (i // 5 + 1) + " " + "." * (i % 5 + 1) + "  "
        tapcode += [(c, code), (c.upper(), code)]
        if c == "c":
            tapcode += [("k", code), ("K", code)]
    write_key("TapCode", "Tap Code", "The tap code: a 5 by 5 square with C standing for K, "
              "taps for the row, then for the column",
              "Each letter becomes dots for its row, a space, dots for its column and two spaces "
              "(a: . .); a space between words shows as a third space. Decoding gives small "
              "letters, and c for k.", tapcode)


MORSE = {
    "a": ".-", "b": "-...", "c": "-.-.", "d": "-..", "e": ".", "f": "..-.", "g": "--.",
    "h": "....", "i": "..", "j": ".---", "k": "-.-", "l": ".-..", "m": "--", "n": "-.",
    "o": "---", "p": ".--.", "q": "--.-", "r": ".-.", "s": "...", "t": "-", "u": "..-",
    "v": "...-", "w": ".--", "x": "-..-", "y": "-.--", "z": "--..",
    "1": ".----", "2": "..---", "3": "...--", "4": "....-", "5": ".....", "6": "-....",
    "7": "--...", "8": "---..", "9": "----.", "0": "-----",
    ".": ".-.-.-", ",": "--..--", ":": "---...", "?": "..--..", "'": ".----.", "-": "-....-",
    "/": "-..-.", "(": "-.--.", ")": "-.--.-", '"': ".-..-.", "=": "-...-", "+": ".-.-.",
    "@": ".--.-.",
}

ICAO = ["Alfa", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India",
        "Juliett", "Kilo", "Lima", "Mike", "November", "Oscar", "Papa", "Quebec", "Romeo",
        "Sierra", "Tango", "Uniform", "Victor", "Whiskey", "X-ray", "Yankee", "Zulu"]
ICAO_DIGITS = ["Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"]


def signals():
    morse = []
    for plain, code in MORSE.items():
        morse.append((plain, code + " "))
        if plain.isalpha():
            morse.append((plain.upper(), code + " "))
    morse.append((" ", "/ "))
    write_key("Morse", "Morse Code", "International Morse code, ITU-R M.1677-1: letters, digits "
              "and punctuation",
              "Each character becomes its code and a space (SOS: ... --- ... ), a space between "
              "words becomes a slash and a space. Morse has no capitals: decoding gives small "
              "letters.", morse)
    spelling = []
    for c, word in zip(LOWER, ICAO):
        spelling += [(c, word + " "), (c.upper(), word + " ")]
    for c, word in zip(DIGITS, ICAO_DIGITS):
        spelling.append((c, word + " "))
    spelling.append((" ", "/ "))
    write_key("Spelling", "NATO Spelling Alphabet", "The ICAO radiotelephony spelling alphabet "
              "(ICAO Annex 10), also used by NATO, with its digits",
              "Each letter becomes its code word and a space (SOS: Sierra Oscar Sierra ), a "
              "space between words a slash and a space. Decoding takes the words as they are "
              "written here and gives small letters.", spelling)
    braille = {}
    for i, c in enumerate("abcdefghij"):
        braille[c] = [(1,), (1, 2), (1, 4), (1, 4, 5), (1, 5), (1, 2, 4), (1, 2, 4, 5), (1, 2, 5),
                      (2, 4), (2, 4, 5)][i]
    for c, base in zip("klmnopqrst", "abcdefghij"):
        braille[c] = braille[base] + (3,)
    for c, base in zip("uvxyz", "abcde"):
        braille[c] = braille[base] + (3, 6)
    braille["w"] = (2, 4, 5, 6)

    def cell(dots):
        return chr(0x2800 + sum(1 << (d - 1) for d in dots))

    pairs = []
    for c in LOWER:
        pairs.append((c, cell(braille[c])))
        pairs.append((c.upper(), cell((6,)) + cell(braille[c])))
    for d, base in zip("1234567890", "abcdefghij"):
        pairs.append((d, cell((3, 4, 5, 6)) + cell(braille[base])))
    for p, dots in {",": (2,), ";": (2, 3), ":": (2, 5), ".": (2, 5, 6), "!": (2, 3, 5),
                    "?": (2, 3, 6), "'": (3,), "-": (3, 6)}.items():
        pairs.append((p, cell(dots)))
    write_key("Braille", "Braille", "Unicode Braille Patterns (U+2800-28FF) with the letters, "
              "capital sign, number sign and punctuation of Unified English Braille, grade 1",
              "Letters, digits and punctuation become braille cells; a capital gets the capital "
              "sign and each digit the number sign, so decoding gives the text back. Spaces stay.",
              pairs)


def scripts():
    greek = [("α", "a"), ("ά", "á"), ("β", "v"), ("γ", "g"), ("δ", "d"), ("ε", "e"), ("έ", "é"),
             ("ζ", "z"), ("η", "ī"), ("ή", "ī\u0301"), ("θ", "th"), ("ι", "i"), ("ί", "í"),
             ("ϊ", "ï"), ("ΐ", "\u1E2F"), ("κ", "k"), ("λ", "l"), ("μ", "m"), ("ν", "n"),
             ("ξ", "x"), ("ο", "o"), ("ό", "ó"), ("π", "p"), ("ρ", "r"), ("σ", "s"), ("ς", "s"),
             ("τ", "t"), ("υ", "y"), ("ύ", "ý"), ("ϋ", "ÿ"), ("ΰ", "ÿ\u0301"), ("φ", "f"),
             ("χ", "ch"), ("ψ", "ps"), ("ω", "ō"), ("ώ", "\u1E53"),
             ("αυ", "au"), ("ευ", "eu"), ("ου", "ou")]
    upper = []
    for g, latin in greek:
        if g == "ς":
            continue
        G = g.upper() if g not in ("ΐ", "ΰ") else None
        if G is None or len(G) != len(g):
            continue
        if len(g) == 2:
            upper.append((g[0].upper() + g[1], latin[0].upper() + latin[1:]))
            upper.append((G, latin.upper()))
        else:
            upper.append((G, unicodedata.normalize("NFC", latin[0].upper() + latin[1:])))
    write_key("Greek", "Greek to Latin (ISO 843)", "ISO 843:1997, Greek to Latin "
              "transliteration (type 1), with its au, eu and ou for αυ, ευ and ου",
              "Encoding writes Greek in Latin letters, decoding writes them back in Greek. "
              "Decoding gives σ for a final ς, and ψ for the rare πσ.", greek + upper)
    iso9 = [("а", "a"), ("б", "b"), ("в", "v"), ("г", "g"), ("ґ", "g\u0300"), ("д", "d"),
            ("ѓ", "ǵ"), ("ђ", "đ"), ("е", "e"), ("ё", "ë"), ("є", "ê"), ("ж", "ž"), ("з", "z"),
            ("ѕ", "ẑ"), ("и", "i"), ("і", "ì"), ("ї", "ï"), ("й", "j"), ("ј", "ǰ"), ("к", "k"),
            ("ќ", "ḱ"), ("л", "l"), ("љ", "l\u0302"), ("м", "m"), ("н", "n"), ("њ", "n\u0302"),
            ("о", "o"), ("п", "p"), ("р", "r"), ("с", "s"), ("т", "t"), ("ћ", "ć"), ("у", "u"),
            ("ў", "ŭ"), ("ф", "f"), ("х", "h"), ("ц", "c"), ("ч", "č"), ("џ", "d\u0302"),
            ("ш", "š"), ("щ", "ŝ"), ("ъ", "ʺ"), ("ы", "y"), ("ь", "ʹ"), ("э", "è"), ("ю", "û"),
            ("я", "â")]
    cyr = list(iso9)
    for c, latin in iso9:
        if c in "ъь":
            continue
        cyr.append((c.upper(), unicodedata.normalize("NFC", latin[0].upper() + latin[1:])))
    cyr += [("Ъ", "ʺ"), ("Ь", "ʹ")]
    write_key("Cyrillic", "Cyrillic to Latin (ISO 9)", "ISO 9:1995, Cyrillic to Latin "
              "transliteration, one Latin letter for each Cyrillic letter (Russian, Ukrainian, "
              "Belarusian, Bulgarian, Serbian, Macedonian)",
              "Encoding writes Cyrillic in Latin letters (Щука: Ŝuka), decoding writes them back; "
              "the two are exact opposites except for capital Ъ and Ь, which come back small.",
              cyr)
    ogham = {"b": 0x1681, "l": 0x1682, "f": 0x1683, "s": 0x1684, "n": 0x1685, "h": 0x1686,
             "d": 0x1687, "t": 0x1688, "c": 0x1689, "q": 0x168A, "m": 0x168B, "g": 0x168C,
             "ng": 0x168D, "z": 0x168E, "r": 0x168F, "a": 0x1690, "o": 0x1691, "u": 0x1692,
             "e": 0x1693, "i": 0x1694, "p": 0x169A}
    pairs = []
    for latin, code in ogham.items():
        pairs.append((latin, chr(code)))
        pairs.append((latin.upper(), chr(code)))
        if len(latin) == 2:
            pairs.append((latin[0].upper() + latin[1], chr(code)))
    pairs.append((" ", "\u1680"))
    write_key("Ogham", "Ogham", "Unicode Ogham (U+1680-169F): the twenty letters of the four "
              "aicmí, nGéadal for ng and peith for p, the Ogham space mark for a space",
              "Letters become Ogham, spaces the Ogham space mark. j, k, v, w, x and y have no "
              "Ogham letter and stay as they are. Decoding gives small letters.", pairs)
    futhorc = {"th": 0x16A6, "ng": 0x16DD, "ea": 0x16E0, "a": 0x16AA, "æ": 0x16AB, "b": 0x16D2,
               "c": 0x16B3, "d": 0x16DE, "e": 0x16D6, "f": 0x16A0, "g": 0x16B7, "h": 0x16BB,
               "i": 0x16C1, "j": 0x16C4, "k": 0x16E3, "l": 0x16DA, "m": 0x16D7, "n": 0x16BE,
               "o": 0x16A9, "œ": 0x16DF, "p": 0x16C8, "q": 0x16E2, "r": 0x16B1, "s": 0x16CB,
               "t": 0x16CF, "u": 0x16A2, "w": 0x16B9, "x": 0x16C9, "y": 0x16A3}
    pairs = []
    for latin, code in futhorc.items():
        pairs.append((latin, chr(code)))
        pairs.append((latin.upper(), chr(code)))
        if len(latin) == 2:
            pairs.append((latin[0].upper() + latin[1], chr(code)))
    write_key("Futhorc", "Anglo-Saxon Runes", "Unicode Runic (U+16A0-16F8): the Anglo-Saxon "
              "futhorc, with thorn for th, ing for ng and ear for ea",
              "Letters become runes of the futhorc, th, ng and ea one rune each. v and z have no "
              "rune and stay as they are. Decoding gives small letters.", pairs)


QWERTY = ("`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./"
          "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?")
RUSSIAN = ("ё1234567890-=йцукенгшщзхъ\\фывапролджэячсмитьбю."
           "Ё!\"№;%:?*()_+ЙЦУКЕНГШЩЗХЪ/ФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,")
DVORAK = ("`1234567890[]',.pyfgcrl/=\\aoeuidhtns-;qjkxbmwvz"
          "~!@#$%^&*(){}\"<>PYFGCRL?+|AOEUIDHTNS_:QJKXBMWVZ")


def layouts():
    assert len(QWERTY) == len(RUSSIAN) == len(DVORAK)
    russian = [(q, r) for q, r in zip(QWERTY, RUSSIAN) if q != r]
    write_key("RussianLayout", "Russian Typed as QWERTY", "The Russian ЙЦУКЕН keyboard layout "
              "(GOST R 55187, as Windows and X11 have it) beside US QWERTY, key for key",
              "Encoding mends Russian typed with the keyboard set to English (ghbdtn: привет); "
              "decoding mends English typed with it set to Russian (руддщ: hello).", russian)
    dvorak = [(q, d) for q, d in zip(QWERTY, DVORAK) if q != d]
    write_key("DvorakLayout", "Dvorak Typed as QWERTY", "The US Dvorak keyboard layout (ANSI "
              "X4.22-1983) beside US QWERTY, key for key",
              "Encoding mends Dvorak text typed with the keyboard set to QWERTY (jdpps: hello); "
              "decoding mends QWERTY text typed with it set to Dvorak (d.nnr: hello).", dvorak)


if __name__ == "__main__":
    styles()
    puzzles()
    signals()
    scripts()
    layouts()
