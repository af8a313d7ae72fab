# bash completion for ledcard-sim

_ledcard_sim() {
    local cur prev words cword
    _init_completion || return

    case $prev in
        --port|--bind|--cards|--first-ip|--first-mac|--firmware|--model|--pace-us|--drop|--delay|--stale|--forge-from|--seed)
            return ;;
        --reply)
            COMPREPLY=($(compgen -W "sender broadcast" -- "$cur"))
            return ;;
        --state)
            _filedir json
            return ;;
    esac

    COMPREPLY=($(compgen -W "--port --bind --cards --first-ip --first-mac --firmware --model
        --reply --pace-us --drop --delay --garbage --stale --ignore-writes --forge-from --state --seed
        -v --verbose -h --help --version" -- "$cur"))
} &&
    complete -F _ledcard_sim ledcard-sim
