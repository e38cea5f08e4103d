# Bash completion of homebooks: its commands and options, the program names, the reports of
# `homebooks report --help`, the tables of the books in the current directory, and file names
# where a command reads a file. Installed as share/bash-completion/completions/homebooks, which
# bash-completion loads the first time homebooks is completed; it needs none of
# bash-completion's own functions, so `source` works as well.
#
# A new command or option goes into `homebooks --help`, homebooks(1) (docs/homebooks.1) and the
# lists below; tests/docs/completion_test.cc runs this file for a table of cases.
#
# Words that come from outside (file names, the output of homebooks) are only compared, never
# handed to `compgen -W`, which would expand a "$(...)" in them.

_homebooks_commands=$'init\ncheck\nexport\nimport\nreconcile\nreindex\nreport\nbackup\nrestore\n--help\n--version'
_homebooks_programs=$'accounts\ncashbook'
_homebooks_init_options=$'--demo\n--entries\n--seed'
_homebooks_import_options=$'--book\n--rules\n--dry-run'
_homebooks_reconcile_options=$'--book\n--rules\n--month\n--closing\n--days\n--add-missing\n--dry-run'
_homebooks_report_options=$'--from\n--to\n--page\n--period'
_homebooks_monthly_options=$'--period\n--by\n--width\n--csv\n--budget'
_homebooks_groupings=$'month\nquarter\nyear'

# COMPREPLY: the words of the list (one a line) that begin with the word being completed;
# with "any-case", letters compared without case.
_homebooks_words() {
    local list=$1 cur=$2 any_case=$3 word
    COMPREPLY=()
    [ -n "$any_case" ] && cur=${cur,,}
    while IFS= read -r word; do
        [ -n "$word" ] || continue
        local compared=$word
        [ -n "$any_case" ] && compared=${word,,}
        [[ $compared == "$cur"* ]] && COMPREPLY+=("$word")
    done <<<"$list"
}

# COMPREPLY: the files and folders whose names begin with the word being completed, shown and
# quoted as file names.
_homebooks_files() {
    compopt -o filenames 2>/dev/null
    local file
    COMPREPLY=()
    while IFS= read -r file; do
        [ -n "$file" ] && COMPREPLY+=("$file")
    done < <(compgen -f -- "$1")
}

# COMPREPLY: the folders whose names begin with the word being completed (a backup's folder).
_homebooks_folders() {
    compopt -o filenames 2>/dev/null
    local folder
    COMPREPLY=()
    while IFS= read -r folder; do
        [ -n "$folder" ] && COMPREPLY+=("$folder")
    done < <(compgen -d -- "$1")
}

# The report names of a program, as `homebooks report --help` of the homebooks being completed
# lists them: the first word of each four-space line under "  PROGRAM:".
_homebooks_report_names() {
    local command=$1 program=$2 line name rest inside=
    [[ $command == "~/"* ]] && command=$HOME/${command#"~/"}
    while IFS= read -r line; do
        case $line in
            "  $program:") inside=1 ;;
            "    "*)
                if [ -n "$inside" ]; then
                    read -r name rest <<<"$line"
                    printf '%s\n' "$name"
                fi
                ;;
            *) inside= ;;
        esac
    done < <("$command" report --help 2>/dev/null)
}

# The tables of the books in the current directory: each .DBF file's name without it.
_homebooks_tables() {
    local file
    while IFS= read -r file; do
        [ -f "$file" ] && printf '%s\n' "${file%.*}"
    done < <(compgen -G '*.[Dd][Bb][Ff]')
}

# The options of the list that are not among the words already given.
_homebooks_unused() {
    local option word
    while IFS= read -r option; do
        for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
            [ "$word" = "$option" ] && continue 2
        done
        printf '%s\n' "$option"
    done <<<"$1"
}

_homebooks_init() {
    case $prev in
        --entries | --seed) return ;;  # a number
    esac
    if [ "$COMP_CWORD" -eq 2 ]; then
        _homebooks_words "$_homebooks_programs" "$cur"
    else
        _homebooks_words "$(_homebooks_unused "$_homebooks_init_options")" "$cur"
    fi
}

_homebooks_export() {
    if [ "$COMP_CWORD" -eq 2 ]; then
        _homebooks_words "--journal"$'\n'"$(_homebooks_tables)" "$cur" any-case
    elif [ "${COMP_WORDS[2]}" = --journal ] && [ "$prev" != --period ]; then
        local offered=--period
        [ "$COMP_CWORD" -eq 3 ] && offered=$_homebooks_programs$'\n--period'
        _homebooks_words "$(_homebooks_unused "$offered")" "$cur"
    fi
}

# A command that reads a statement into a program's books (import, reconcile): the program,
# then its options not yet given ($1), a file after --rules and in place of the statement, and
# nothing after an option that takes a number or an amount (the list $2).
_homebooks_statement_command() {
    local options=$1 numbers=$2 number
    if [ "$COMP_CWORD" -eq 2 ]; then
        _homebooks_words "$_homebooks_programs" "$cur"
        return
    fi
    while IFS= read -r number; do
        [ "$prev" = "$number" ] && return
    done <<<"$numbers"
    if [ "$prev" = --rules ]; then
        _homebooks_files "$cur"
    elif [[ $cur == -* ]]; then
        _homebooks_words "$(_homebooks_unused "$options")" "$cur"
    else
        _homebooks_files "$cur"  # the statement
    fi
}

_homebooks_import() {
    _homebooks_statement_command "$_homebooks_import_options" --book
}

_homebooks_reconcile() {
    _homebooks_statement_command "$_homebooks_reconcile_options" $'--book\n--month\n--closing\n--days'
}

_homebooks_report() {
    if [ "$COMP_CWORD" -eq 2 ]; then
        _homebooks_words "$_homebooks_programs"$'\n--help' "$cur"
    elif [ "$COMP_CWORD" -eq 3 ]; then
        case $prev in
            accounts | cashbook)
                _homebooks_words "$(_homebooks_report_names "$command" "$prev")" "$cur"
                ;;
        esac
    else
        case $prev in
            --from | --to | --page | --width | --period) return ;;  # a number, a period
            --by)
                _homebooks_words "$_homebooks_groupings" "$cur"
                return
                ;;
            --budget)
                _homebooks_files "$cur"
                return
                ;;
        esac
        local options=$_homebooks_report_options
        [ "${COMP_WORDS[3]}" = monthly ] && options=$_homebooks_monthly_options
        _homebooks_words "$(_homebooks_unused "$options")" "$cur"
    fi
}

# Bash calls this with the command's name (as typed) first; COMP_WORDS and COMP_CWORD hold the
# line's words and the one being completed.
_homebooks() {
    local command=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        _homebooks_words "$_homebooks_commands" "$cur"
        return
    fi
    case ${COMP_WORDS[1]} in
        init) _homebooks_init ;;
        export) _homebooks_export ;;
        import) _homebooks_import ;;
        reconcile) _homebooks_reconcile ;;
        report) _homebooks_report ;;
        backup | restore) [ "$COMP_CWORD" -eq 2 ] && _homebooks_folders "$cur" ;;
    esac
}

complete -F _homebooks homebooks
