#!/usr/bin/env bash
# The bash completion of glyphix-cli, driven as bash drives it: each command line of the table
# is split into words as readline splits it, the completion function runs, and what it offers
# must be exactly the expected words.
# usage: completion_test.sh GLYPHIX_CLI COMPLETION_FILE
set -euo pipefail
program="$(realpath "$1")"
completion="$2"

if [ ! -r /usr/share/bash-completion/bash_completion ]; then
    echo "bash-completion is not installed (scripts/lib/setup.sh installs it)" >&2
    exit 1
fi
source /usr/share/bash-completion/bash_completion
source "$completion"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A key folder whose name needs quoting, with a key whose name has a space.
keys="$work/my keys"
mkdir "$keys"
printf '[keyname=Pig Latin]\r\n[version=3]\r\nab,ba\r\n' > "$keys/Pig.eky"
printf '[keyname=Morse]\r\ne,.\r\n' > "$keys/Morse.eky"
"$program" --dir "$keys" compile --all > /dev/null
# The working directory: a source key and a folder of its own, which compile also offers.
mkdir "$work/cwd"
cd "$work/cwd"
mkdir sub
printf '[keyname=Local]\r\nx,y\r\n' > local.eky
touch notes.txt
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
    _glyphix_cli glyphix-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    if [ "${#COMPREPLY[@]}" -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort; fi
}

# A command line, then what it must offer, separated by '|'.
cases=(
    "$program |check|compile|decode|encode|list|sources"
    "$program en|encode"
    "$program --r|--raw"
    "$program list --|--all|--dir|--file|--help|--input|--key|--names|--output|--raw|--version"
    "$program --dir $quoted_keys encode --key |Morse|Pig\\ Latin"
    "$program --dir $quoted_keys encode --key P|Pig\\ Latin"
    "$program --dir=$quoted_keys decode --key=M|Morse"
    "$program encode --dir $quoted_keys --key |Morse|Pig\\ Latin"
    "$program -d $quoted_keys encode -k |Morse|Pig\\ Latin"
    "$program encode -i |local.eky|notes.txt|sub"
    "$program --dir $quoted_keys compile |Morse.eky|Pig.eky|local.eky|sub"
    "$program --dir $quoted_keys check M|Morse.eky"
    "$program --dir s|sub"
    "$program list |"
    "$program encode --key Morse |"
)

failures=0
for entry in "${cases[@]}"; do
    line="${entry%%|*}"
    expected="$(printf '%s' "${entry#*|}" | tr '|' '\n')"
    actual="$(complete_line "$line")"
    if [ "$actual" != "$expected" ]; then
        echo "FAILED: '$line'" >&2
        echo "  expected: $(printf '%s' "$expected" | tr '\n' '|')" >&2
        echo "  offered:  $(printf '%s' "$actual" | tr '\n' '|')" >&2
        failures=$((failures + 1))
    fi
done
echo "$((${#cases[@]} - failures)) of ${#cases[@]} command lines complete as expected"
[ "$failures" -eq 0 ]
