# -*- coding: utf-8 -*-
# The command line of ledcardctl that the modules share, and the reading of what it prints.
# The conversation with the cards is ledcardctl's: nothing here speaks to a card.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import json

# The options of the client that every module passes on (see the doc fragment ledcardctl).
CLIENT_ARGUMENT_SPEC = dict(
    executable=dict(type='path', aliases=['ledcardctl']),
    local=dict(type='str'),
    local_port=dict(type='int'),
    target=dict(type='str'),
    port=dict(type='int'),
    timeout_ms=dict(type='int'),
)

_GLOBAL_OPTIONS = (
    ('local', '--local'),
    ('local_port', '--local-port'),
    ('target', '--target'),
    ('port', '--port'),
    ('timeout_ms', '--timeout-ms'),
)


def value_text(value):
    """A value of a field as the client writes it on its command line: booleans true or false."""
    if isinstance(value, bool):
        return 'true' if value else 'false'
    return '%s' % (value,)


def option_arguments(params, options):
    """The command-line options, such as --local ADDR, of the module parameters given."""
    arguments = []
    for name, option in options:
        if params.get(name) is not None:
            arguments += [option, value_text(params[name])]
    return arguments


def selection_arguments(params):
    """--ip ADDR and --mac MAC for every card named, IPs first, each in the order given."""
    arguments = []
    for name in ('ip', 'mac'):
        for card in params.get(name) or []:
            arguments += ['--' + name, card]
    return arguments


def client_command(module, command, arguments):
    """ledcardctl with the global options of the task, the command and its arguments."""
    executable = module.params.get('executable') or module.get_bin_path('ledcardctl', required=True)
    return [executable] + option_arguments(module.params, _GLOBAL_OPTIONS) + [command] + arguments


def run_json(module, command, arguments):
    """Runs the client and reads its JSON; fails the task, with the client's message, when it
    printed none. Returns (exit status, the value printed, standard error)."""
    argv = client_command(module, command, arguments)
    rc, out, err = module.run_command(argv)
    try:
        printed = json.loads(out)
    except ValueError:
        message = err.strip() or out.strip() or 'no output'
        module.fail_json(msg='ledcardctl %s failed (exit status %d): %s' % (command, rc, message),
                         rc=rc, stdout=out, stderr=err, cmd=argv)
    return rc, printed, err
