# Bash completion for jabberix.
#
# After /F and /SC: file names, right after the option in the same word
# (/Fexam<TAB> gives /Fexamples/). After a slash: the options, in any letter
# case. After two dashes: the long options.

_jabberix() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  # The value of --seed is a number of the user's own (after "--seed" or,
  # since the shell splits words at '=', after "--seed=").
  [[ $prev == --seed ]] && return 0
  ((COMP_CWORD > 1)) && [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --seed ]] && return 0

  local options='/F /INPUT /SC /R /MX /MY /SP /P /PR /S /A /NA /A1 /A2 /C1 /C2 /TEST'
  local valued=' /F /SC /MX /MY /SP /P /PR /S '
  local long='--seed --plain --help --version'
  local prefix='' rest=''
  case $cur in
    /[Ff]*) prefix=${cur:0:2} ;;
    /[Ss][Cc]*) prefix=${cur:0:3} ;;
  esac

  if [[ -n $prefix ]]; then
    rest=${cur:${#prefix}}
    # One name a line, taken as it stands: never split or expanded again,
    # so "[ab].txt", "*" or "x ?.txt" are offered as themselves.
    local name
    while IFS= read -r name; do
      [[ -d $name ]] && name+=/
      COMPREPLY+=("$prefix$name")
    done < <(compgen -f -- "$rest")
    # A directory goes on to its files; the shell quotes what needs it.
    compopt -o filenames 2>/dev/null
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == */ ]]; then
      compopt -o nospace 2>/dev/null
    fi
    # A pattern or a name still to be written: no more to offer than the
    # option itself.
    ((${#COMPREPLY[@]} == 0)) && [[ -z $rest ]] && COMPREPLY=("$prefix") && compopt -o nospace 2>/dev/null
    return 0
  fi

  case $cur in
    --*) mapfile -t COMPREPLY < <(compgen -W "$long" -- "$cur") ;;
    /*) mapfile -t COMPREPLY < <(compgen -W "$options" -- "${cur^^}") ;;
    '') mapfile -t COMPREPLY < <(compgen -W "$options $long") ;;
  esac
  if ((${#COMPREPLY[@]} == 1)) && [[ $valued == *" ${COMPREPLY[0]} "* ]]; then
    # The value is written right after the option.
    compopt -o nospace 2>/dev/null
  fi
  return 0
}

complete -F _jabberix jabberix
