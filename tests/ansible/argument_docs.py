"""The options each module of the installed collection takes (its ARGUMENT_SPEC) are the
options its documentation shows (ansible-doc --json): the same names, and for each the same
type, elements, default, aliases and whether it is required. ansible-test's validate-modules
checks this too, but it cannot run offline.

Usage: argument_docs.py COLLECTIONS_PATH MODULE..."""
import importlib
import json
import subprocess
import sys

# What the documentation leaves out when the argument spec has nothing to say.
_UNSAID = {'default': None, 'required': False, 'aliases': [], 'elements': None}


def documented(module):
    printed = subprocess.run(['ansible-doc', '--json', '-t', 'module', 'ledcard.cards.' + module],
                             check=True, capture_output=True, text=True).stdout
    return json.loads(printed)['ledcard.cards.' + module]['doc']['options']


def disagreements(module):
    spec = importlib.import_module('ansible_collections.ledcard.cards.plugins.modules.'
                                   + module).ARGUMENT_SPEC
    docs = documented(module)
    found = ['%s: %s documented but not taken' % (module, name) for name in docs if name not in spec]
    found += ['%s: %s taken but not documented' % (module, name) for name in spec if name not in docs]
    for name in set(spec) & set(docs):
        for key in ('type', 'elements', 'default', 'aliases', 'required'):
            taken = spec[name].get(key, _UNSAID.get(key))
            shown = docs[name].get(key, _UNSAID.get(key))
            if key == 'aliases':
                taken, shown = sorted(taken), sorted(shown)
            if taken != shown:
                found.append('%s: %s has %s %r, documented %r' % (module, name, key, taken, shown))
    return found


def main():
    sys.path.insert(0, sys.argv[1])
    found = [line for module in sys.argv[2:] for line in disagreements(module)]
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
