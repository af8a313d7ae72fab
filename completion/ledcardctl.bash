# bash completion for ledcardctl

_ledcardctl() {
    local cur prev words cword
    _init_completion || return

    local global_opts="--local --local-port --target --port --timeout-ms --timing -v --verbose -h --help --version"
    local commands="adapters search get set apply"
    # The fields that set writes, by their JSON names (CardMac, FirmwareVersion and
    # InternalCode are read only).
    local fields="PixelWidth PixelHeight PixelColor ScanModeIndex DayBrightness NightBrightness
        OESignal DataBit DisplayContent ClockFrequency RowOrder EmptyDisplay CommInterface
        BaudRate NetSpeed DisplayConversion Rs485Address CardIP SubnetMask Gateway
        ServerAddress ServerPort ServerDomain DnsServer IpConfigMode DnsManual ServerByDomain"

    case $prev in
        --local|--local-port|--target|--port|--timeout-ms|--seconds|--round-ms|--ip|--mac|--delay-ms|--interval-ms|--parallel)
            return ;;
        --file)
            _filedir json
            return ;;
    esac

    local command= i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            adapters|search|get|set|apply) command=${words[i]}; break ;;
        esac
    done

    local opts
    case $command in
        adapters) opts="--json" ;;
        search) opts="--seconds --json --json-lines --csv --round-ms" ;;
        get) opts="--ip --mac --json" ;;
        set) opts="--ip --mac --file --with-address --force --delay-ms --interval-ms --parallel --json" ;;
        apply) opts="--ip --mac --file --with-address --force --delay-ms --interval-ms --parallel --check --json" ;;
        *)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "$global_opts" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            fi
            return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$opts $global_opts" -- "$cur"))
    elif [[ ($command == set || $command == apply) && $cur != *=* ]]; then
        local field
        COMPREPLY=()
        for field in $fields; do
            [[ $field == "$cur"* ]] && COMPREPLY+=("$field=")
        done
        compopt -o nospace
    fi
} &&
    complete -F _ledcardctl ledcardctl
