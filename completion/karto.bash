# bash completion for karto

# `karto view`: the options that say how the data file is read.
_karto_view() {
  local cur="${COMP_WORDS[COMP_CWORD]}" opt val words=""
  case "$cur" in
    --*=*)
      opt="${cur%%=*}" val="${cur#*=}"
      case "$opt" in
        --recfm) words="F FB V VB LINE" ;;
        --encoding) words="auto ascii latin1 utf8 cp437 cp037 cp273 cp277 cp278 cp280 cp284 cp285 cp297 cp500 cp871 cp875 cp1047 cp1140 cp1141 cp1142 cp1143 cp1144 cp1145 cp1146 cp1147 cp1148 cp1149" ;;
        --comp5) words="big little" ;;
        --float) words="ibm ieee-big ieee-little" ;;
        --rdw-order) words="big little" ;;
        --rdw-length) words="inclusive exclusive" ;;
        --binary) words="byte word" ;;
        --copy-dir) COMPREPLY=($(compgen -P "$opt=" -d -- "$val")); return 0 ;;
      esac
      COMPREPLY=($(compgen -P "$opt=" -W "$words" -- "$val"))
      return 0 ;;
    -*)
      COMPREPLY=($(compgen -W "-r --record= --select= --recfm= --lrecl= --rdw-order= --rdw-length= --header-bytes= --trailer-bytes= --record-prefix= --record-suffix= -e --encoding= --comp5= --float= --keep-spaces --fillers --decimal-comma -I --copy-dir= --free --fixed -b --binary= --help" -- "$cur"))
      [[ "${COMPREPLY[0]:-}" == *= ]] && compopt -o nospace 2>/dev/null
      return 0 ;;
  esac
  COMPREPLY=($(compgen -f -- "$cur"))
}
_karto() {
  local cur prev
  COMPREPLY=()
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"
  if [ "${COMP_WORDS[1]:-}" = view ] && [ "$COMP_CWORD" -gt 1 ]; then
    _karto_view
    return 0
  fi
  if [ "$COMP_CWORD" -eq 1 ] && [[ "$cur" == v* ]]; then
    COMPREPLY=($(compgen -W "view" -- "$cur") $(compgen -f -- "$cur"))
    return 0
  fi
  case "$prev" in
    -f|--format)
      COMPREPLY=($(compgen -W "report json csv" -- "$cur"))
      return 0 ;;
    -b|--binary)
      COMPREPLY=($(compgen -W "byte word" -- "$cur"))
      return 0 ;;
    -I|--copy-dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      return 0 ;;
    -o|--output)
      COMPREPLY=($(compgen -f -- "$cur"))
      return 0 ;;
  esac
  case "$cur" in
    --format=*|--binary=*)
      local opt="${cur%%=*}" val="${cur#*=}" words
      [ "$opt" = --format ] && words="report json csv" || words="byte word"
      COMPREPLY=($(compgen -P "$opt=" -W "$words" -- "$val"))
      return 0 ;;
    -*)
      COMPREPLY=($(compgen -W "-o --output= -f --format= -l --listing -a --append -b --binary= -I --copy-dir= --free --fixed -q --quiet --help --version" -- "$cur"))
      [[ "${COMPREPLY[0]:-}" == *= ]] && compopt -o nospace 2>/dev/null
      return 0 ;;
  esac
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _karto karto
