# bash completion for karto
_karto() {
  local cur prev
  COMPREPLY=()
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"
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
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _karto karto
