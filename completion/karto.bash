# bash completion for karto
_karto_decode() {
  local cur="$1" prev="$2"
  case "$prev" in
    -f|--format) COMPREPLY=($(compgen -W "jsonl csv" -- "$cur")); return 0 ;;
    -e|--encoding)
      COMPREPLY=($(compgen -W "auto ascii latin1 utf8 cp437 cp037 cp273 cp277 cp278 cp280 cp284 cp285 cp297 cp500 cp871 cp875 cp1047 cp1140 cp1141 cp1142 cp1143 cp1144 cp1145 cp1146 cp1147 cp1148 cp1149" -- "$cur"))
      return 0 ;;
    -b|--binary) COMPREPLY=($(compgen -W "byte word 1-2-4-8" -- "$cur")); return 0 ;;
    -I|--copy-dir) COMPREPLY=($(compgen -d -- "$cur")); return 0 ;;
    -o|--output) COMPREPLY=($(compgen -f -- "$cur")); return 0 ;;
  esac
  case "$cur" in
    --recfm=*) COMPREPLY=($(compgen -P "--recfm=" -W "F FB V VB LINE" -- "${cur#*=}")); return 0 ;;
    --rdw-order=*) COMPREPLY=($(compgen -P "--rdw-order=" -W "big little" -- "${cur#*=}")); return 0 ;;
    --rdw-length=*) COMPREPLY=($(compgen -P "--rdw-length=" -W "inclusive exclusive" -- "${cur#*=}")); return 0 ;;
    --comp5=*) COMPREPLY=($(compgen -P "--comp5=" -W "big little" -- "${cur#*=}")); return 0 ;;
    --float=*) COMPREPLY=($(compgen -P "--float=" -W "ibm ieee-big ieee-little" -- "${cur#*=}")); return 0 ;;
    --schema=*) COMPREPLY=($(compgen -P "--schema=" -W "duckdb json" -- "${cur#*=}")); return 0 ;;
    --format=*) COMPREPLY=($(compgen -P "--format=" -W "jsonl csv" -- "${cur#*=}")); return 0 ;;
    --unmatched=*) COMPREPLY=($(compgen -P "--unmatched=" -W "skip error" -- "${cur#*=}")); return 0 ;;
    -*)
      COMPREPLY=($(compgen -W "-o --output= -r --record= --select= --unmatched= --recfm= --lrecl= --rdw-order= --rdw-length= --header-bytes= --trailer-bytes= --record-prefix= --record-suffix= -e --encoding= --comp5= --float= --keep-spaces --fillers --decimal-comma -f --format= --schema= --dump= --max-errors= -j --jobs= --skip= --count= --byte-range= -I --copy-dir= --free --fixed -b --binary= -q --quiet --no-progress --help" -- "$cur"))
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
  # karto view takes the options of decode that say how the data is read.
  if { [ "${COMP_WORDS[1]:-}" = decode ] || [ "${COMP_WORDS[1]:-}" = view ]; } && [ "$COMP_CWORD" -gt 1 ]; then
    _karto_decode "$cur" "$prev"
    return 0
  fi
  case "$prev" in
    -f|--format)
      COMPREPLY=($(compgen -W "report json csv" -- "$cur"))
      return 0 ;;
    -b|--binary)
      COMPREPLY=($(compgen -W "byte word 1-2-4-8" -- "$cur"))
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
      [ "$opt" = --format ] && words="report json csv" || words="byte word 1-2-4-8"
      COMPREPLY=($(compgen -P "$opt=" -W "$words" -- "$val"))
      return 0 ;;
    -*)
      COMPREPLY=($(compgen -W "-o --output= -f --format= -l --listing -a --append -b --binary= -I --copy-dir= --free --fixed -q --quiet --help --version" -- "$cur"))
      [[ "${COMPREPLY[0]:-}" == *= ]] && compopt -o nospace 2>/dev/null
      return 0 ;;
  esac
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "decode view" -- "$cur") $(compgen -f -- "$cur"))
    return 0
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _karto karto
