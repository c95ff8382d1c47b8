# bash completion for dumper-cli: its commands, their options and the tool's
# own options, the serial devices after --device, COM names after --port and
# folders after --work-dir.
_dumper_cli() {
  local cur prev words cword
  _init_completion || return

  local commands="dump-nor dump-nand-file dump-nand-path dump-nand-all erase-nor format-nand check-flash check-tfs ports"
  local global="-p --port --device -s --speed --retries -C --work-dir -q --quiet --json --events --timing --version -h --help"

  case "$prev" in
    --device)
      COMPREPLY=($(compgen -W "$(ls /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* 2>/dev/null)" -- "$cur"))
      return ;;
    -p | --port)
      COMPREPLY=($(compgen -W "$(dumper-cli ports 2>/dev/null | grep -o 'COM[0-9]*')" -- "$cur"))
      return ;;
    -s | --speed)
      COMPREPLY=($(compgen -W "0 1 2 3 4 5 6 7 8" -- "$cur"))
      return ;;
    --start | --end | --index | --name | --retries)
      return ;;
    --output)
      _filedir
      return ;;
    -C | --work-dir)
      _filedir -d
      return ;;
  esac

  local command="" word
  for word in "${words[@]:1:cword-1}"; do
    if [[ " $commands " == *" $word "* ]]; then command=$word; break; fi
  done

  local options=""
  case "$command" in
    dump-nor) options="--start --end --output --resume --restart" ;;
    dump-nand-file) options="--index --name" ;;
    erase-nor) options="--start --end --all -y --yes" ;;
    format-nand) options="-y --yes" ;;
    check-flash | check-tfs)
      _filedir
      return ;;
    "")
      COMPREPLY=($(compgen -W "$commands $global" -- "$cur"))
      return ;;
  esac
  COMPREPLY=($(compgen -W "$options $global" -- "$cur"))
}
complete -F _dumper_cli dumper-cli
