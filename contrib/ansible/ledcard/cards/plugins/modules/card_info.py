#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: card_info
short_description: Find LED display controller cards and read their fields
version_added: 3.70.0
description:
  - Searches the managed host's LAN for cards with C(ledcardctl search --json) and reads
    the cards named with C(ledcardctl get --json), one after the other, and returns what
    they reported, as facts and as results. Writes nothing.
  - A card named that does not answer fails the task, naming the card.
options:
  ip:
    description:
      - Read the cards at these IPv4 addresses.
    type: list
    elements: str
  mac:
    description:
      - Read the cards with these MACs (by broadcast, or to I(target)); for cards of
        firmware version 54 and later.
    type: list
    elements: str
  search:
    description:
      - Search for cards. Without it, the module searches when no I(ip) or I(mac) is given.
    type: bool
  seconds:
    description:
      - How long to search, in seconds.
    type: float
    default: 3
  round_ms:
    description:
      - The time between search requests, in milliseconds, instead of 1200; for emulators
        and tests.
    type: int
  read_found:
    description:
      - Read every card the search found as well, by its MAC when it is read by MAC and by
        its IP otherwise.
    type: bool
    default: false
extends_documentation_fragment:
  - ledcard.cards.ledcardctl
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.ACTIONGROUPS
  - ansible.builtin.action_common_attributes.FACTS
attributes:
  action_group:
    membership: [ledcard.cards.ledcard]
  check_mode:
    support: full
  diff_mode:
    support: none
  facts:
    support: full
  platform:
    platforms: posix
seealso:
  - module: ledcard.cards.card
author:
  - the ledcard authors
'''

EXAMPLES = r'''
- name: The cards of the site and their fields
  ledcard.cards.card_info:
    read_found: true

- name: Two cards' fields
  ledcard.cards.card_info:
    ip: [192.168.1.101, 192.168.1.102]

- name: Every sign of the site is 128 pixels wide
  ansible.builtin.assert:
    that: ledcard_cards['192.168.1.101'].PixelWidth == 128
'''

RETURN = r'''
search:
  description:
    - The cards that answered the search, as C(ledcardctl search --json) prints them;
      empty when none answered or no search was made.
  returned: always
  type: list
  elements: dict
  sample: [{"no": 1, model: LED-SIM, mac: "00:1A:2B:3C:4D:5E", ip: 192.168.1.101,
            mask: 255.255.255.0, version: 54, addressing: mac}]
cards:
  description:
    - Each card read, by the IP or MAC it was read by, with its fields as
      C(ledcardctl get --json) prints them.
  returned: always
  type: dict
  sample: {192.168.1.101: {PixelWidth: 128, PixelHeight: 64, DayBrightness: 7,
           CardIP: 192.168.1.101, DnsManual: false}}
ansible_facts:
  description: The same results as facts.
  returned: always
  type: dict
  contains:
    ledcard_search:
      description: The result I(search).
      type: list
      elements: dict
    ledcard_cards:
      description: The result I(cards).
      type: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.ledcard.cards.plugins.module_utils.ledcardctl import (
    CLIENT_ARGUMENT_SPEC, option_arguments, run_json, value_text)

ARGUMENT_SPEC = dict(
    CLIENT_ARGUMENT_SPEC,
    ip=dict(type='list', elements='str'),
    mac=dict(type='list', elements='str'),
    search=dict(type='bool'),
    seconds=dict(type='float', default=3),
    round_ms=dict(type='int'),
    read_found=dict(type='bool', default=False),
)


def found_card(row):
    """The selection of a card the search found: by MAC when it is read by MAC."""
    if row.get('addressing') == 'mac':
        return ('mac', row['mac'])
    return ('ip', row['ip'])


def run_module():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True)
    params = module.params
    named = [('ip', ip) for ip in params['ip'] or []] + [('mac', mac) for mac in params['mac'] or []]
    search = params['search']
    if search is None:
        search = not named or params['read_found']

    found = []
    if search:
        arguments = ['--seconds', value_text(params['seconds'])]
        arguments += option_arguments(params, (('round_ms', '--round-ms'),)) + ['--json']
        # The search exits 1 when no card answered; the list it prints is then empty.
        rc, found, err = run_json(module, 'search', arguments)
        if rc not in (0, 1) or not isinstance(found, list):
            module.fail_json(msg='ledcardctl search failed (exit status %d): %s' % (rc, err.strip()),
                             rc=rc, stderr=err)

    to_read = list(named)
    if params['read_found']:
        to_read += [card for card in map(found_card, found) if card not in to_read]
    cards = {}
    for by, card in to_read:
        # One at a time: each run binds the same local port.
        rc, fields, err = run_json(module, 'get', ['--' + by, card, '--json'])
        if rc != 0 or not isinstance(fields, dict):
            module.fail_json(msg='ledcardctl get --%s %s failed (exit status %d): %s'
                                 % (by, card, rc, err.strip()), rc=rc, stderr=err)
        cards[card] = fields

    module.exit_json(changed=False, search=found, cards=cards,
                     ansible_facts=dict(ledcard_search=found, ledcard_cards=cards))


def main():
    run_module()


if __name__ == '__main__':
    main()
