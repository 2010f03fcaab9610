#!/usr/bin/env bash
# The bash completion of glyphix-cli and of glyphix, driven as bash drives it: each command line
# of the tables is split into words as readline splits it, the completion function runs, and
# what it offers must be exactly the expected words.
# usage: completion_test.sh GLYPHIX_CLI COMPLETION_FILE GLYPHIX_CLI_OF_THE_SYSTEM_LAYOUT
#        WINDOW_COMPLETION_FILE
set -euo pipefail
program="$(realpath "$1")"
completion="$2"
system_program="$(realpath "$3")"
window_completion="$4"

if [ ! -r /usr/share/bash-completion/bash_completion ]; then
    echo "bash-completion is not installed (scripts/lib/setup.sh installs it)" >&2
    exit 1
fi
source /usr/share/bash-completion/bash_completion
source "$completion"
source "$window_completion"
# As a UTF-8 terminal runs it, so that a name in any script is offered as it is written.
export LC_ALL=C.UTF-8

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A key folder whose name needs quoting, with a key whose name has a space.
keys="$work/my keys"
mkdir "$keys"
printf '[keyname=Pig Latin]\r\n[version=3]\r\nab,ba\r\n' > "$keys/Pig.eky"
printf '[keyname=Morse]\r\ne,.\r\n' > "$keys/Morse.eky"
"$program" --dir "$keys" compile --all > /dev/null
# A key folder with a key named in Cyrillic and runes, saved as UTF-8.
runes="$work/runes"
mkdir "$runes"
printf '[keyname=Руны ᚠ]\na,b\n' > "$runes/Runes.eky"
"$program" --dir "$runes" compile --all > /dev/null
# The working directory: a source key and a folder of its own, which compile also offers.
mkdir "$work/cwd"
cd "$work/cwd"
mkdir sub
printf '[keyname=Local]\r\nx,y\r\n' > local.eky
touch notes.txt local.dek
quoted_keys="$(printf '%q' "$keys")"

# Splits a command line into COMP_WORDS as readline does for these lines: at unescaped spaces,
# and '=' as a word of its own.
split_line() {
    local line="$1" word="" i character
    COMP_WORDS=()
    for ((i = 0; i < ${#line}; i++)); do
        character="${line:i:1}"
        case "$character" in
            \\)
                word+="$character${line:i+1:1}"
                i=$((i + 1))
                ;;
            " ")
                COMP_WORDS+=("$word")
                word=""
                ;;
            =)
                COMP_WORDS+=("$word" "=")
                word=""
                ;;
            *) word+="$character" ;;
        esac
    done
    COMP_WORDS+=("$word")
}

# What the completion offers for a command line whose cursor is at its end, sorted, one a line.
complete_line() {
    COMP_LINE="$1"
    COMP_POINT=${#COMP_LINE}
    split_line "$1"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "${completer:-_glyphix_cli}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" \
        "${COMP_WORDS[COMP_CWORD - 1]}"
    if [ "${#COMPREPLY[@]}" -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort; fi
}

# A command line, then what it must offer, separated by '|'.
cases=(
    "$program |check|compile|decode|encode|gallery|list|restore-samples|sheet|sources"
    "$program en|encode"
    "$program --r|--raw"
    "$program --|--dir|--help|--raw|--version"
    "$program list --|--dir|--help|--names|--raw"
    "$program sources -|--dir|--help|--names|--raw|-d|-h"
    "$program compile --|--all|--dir|--help"
    "$program encode --|--dir|--file|--help|--input|--key|--output|--raw"
    "$program -d $quoted_keys decode -|--dir|--file|--help|--input|--key|--output|--raw|-d|-h|-i|-k|-o"
    "$program check --|--dir|--help|--raw"
    "$program --dir $quoted_keys encode --file |Morse.dek|Pig.dek|local.dek|sub"
    "$program --dir $quoted_keys encode --file P|Pig.dek"
    "$program --dir $quoted_keys encode --key |Morse|Pig\\ Latin"
    "$program --dir $quoted_keys encode --key P|Pig\\ Latin"
    "$program --dir=$quoted_keys decode --key=M|Morse"
    "$program encode --dir $quoted_keys --key |Morse|Pig\\ Latin"
    "$program -d $quoted_keys encode -k |Morse|Pig\\ Latin"
    "$program encode -i |local.dek|local.eky|notes.txt|sub"
    "$program --dir $quoted_keys compile |Morse.eky|Pig.eky|local.eky|sub"
    "$program --dir $quoted_keys check M|Morse.eky"
    "$program --dir s|sub"
    "$program --dir $work/runes encode --key Р|Руны\\ ᚠ"
    "$program list |"
    "$program encode --key Morse |"
    # After an opening quote the name goes in as it stands; the shell closes the quote.
    "$program --dir $quoted_keys encode --key 'P|Pig Latin"
    "$program --dir $quoted_keys encode -k \"Pi|Pig Latin"
    # After -- every word is an argument: no options, and compile's source keys still.
    "$program encode -- -|"
    "$program compile -- |local.eky|sub"
)
# glyphix, the window: its options, and source keys for FILE, never a compiled key.
window_cases=(
    "glyphix |local.eky|sub"
    "glyphix l|local.eky"
    "glyphix --|--help|--new-key|--version"
    "glyphix -style |"
    "glyphix -- -|"
)

failures=0
# check_cases COMPLETER ENTRY...: each entry's command line against what it must offer.
check_cases() {
    local completer="$1" entry line expected actual
    shift
    for entry in "$@"; do
        line="${entry%%|*}"
        expected="$(printf '%s' "${entry#*|}" | tr '|' '\n')"
        actual="$(completer="$completer" complete_line "$line")"
        if [ "$actual" != "$expected" ]; then
            echo "FAILED: '$line'" >&2
            echo "  expected: $(printf '%s' "$expected" | tr '\n' '|')" >&2
            echo "  offered:  $(printf '%s' "$actual" | tr '\n' '|')" >&2
            failures=$((failures + 1))
        fi
    done
}
check_cases _glyphix_cli "${cases[@]}"
check_cases _glyphix "${window_cases[@]}"

# An installed glyphix-cli makes the user's key folder on first use; Tab must not. Its tree as
# the package lays it out, and a user whose HOME is fresh.
tree="$work/tree"
mkdir -p "$tree/bin" "$tree/share/glyphix" "$work/home"
cp "$system_program" "$tree/bin/glyphix-cli"
cp "$keys/Morse.eky" "$keys/Morse.dek" "$tree/share/glyphix/"
(
    export HOME="$work/home"
    unset XDG_DATA_HOME GLYPHIX_KEY_DIR
    line="$tree/bin/glyphix-cli encode --key "
    offered="$(complete_line "$line")"
    if [ -n "$offered" ] || [ -e "$HOME/.local" ]; then
        echo "FAILED: '$line' offered '$offered' or made $HOME/.local before the key folder existed" >&2
        exit 1
    fi
    # The working directory's source keys still; the key folder's none.
    offered="$(complete_line "$tree/bin/glyphix-cli compile " | tr '\n' '|')"
    if [ "$offered" != "local.eky|sub|" ] || [ -e "$HOME/.local" ]; then
        echo "FAILED: compile offered '$offered' before the key folder existed" >&2
        exit 1
    fi
    "$tree/bin/glyphix-cli" list >/dev/null
    offered="$(complete_line "$line")"
    if [ "$offered" != "Morse" ]; then
        echo "FAILED: '$line' offered '$offered' once the key folder existed" >&2
        exit 1
    fi
) || failures=$((failures + 1))

total=$((${#cases[@]} + ${#window_cases[@]} + 1))
echo "$((total - failures)) of $total command lines complete as expected"
[ "$failures" -eq 0 ]
