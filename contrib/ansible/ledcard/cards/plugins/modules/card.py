#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: card
short_description: Bring LED display controller cards to the fields given
version_added: 3.70.0
description:
  - Brings every card named to the I(fields). It runs C(ledcardctl apply --json) on the
    managed host, which reads each card, compares the fields with what the card reports (as a card
    stores them, choices by their index), writes only the cards that differ and confirms each
    write by reading the card again.
  - A card that holds the fields already is not written at all, so a second run of the same
    task reports C(changed=false) and sends no write.
  - In check mode (C(--check)) the cards are read and nothing is written; the task reports
    the cards that would change.
  - In diff mode (C(--diff)) every card that differs shows its fields before and after.
  - The task fails when a card does not answer, refuses a value, or does not report the
    values written after a write; the message names the card and the fields.
options:
  ip:
    description:
      - The cards at these IPv4 addresses, read and written by IP.
      - A list, or one address.
    type: list
    elements: str
  mac:
    description:
      - The cards with these MACs, such as C(00:1A:2B:3C:4D:5E), read and written by MAC
        (by broadcast, or to I(target)); for cards of firmware version 54 and later.
      - A list, or one MAC. Quote MACs in YAML; one of digits alone, such as
        C("10:20:30:40:50:11"), is otherwise read as a number.
    type: list
    elements: str
  fields:
    description:
      - The fields to bring every card to, by the names of C(ledcardctl get --json), for
        example C(PixelWidth), C(DayBrightness) or C(CardIP).
      - Numbers and choice indexes as numbers, addresses dotted, booleans C(true) or
        C(false). A field given C(null) is left as each card has it.
      - The read-only fields C(CardMac), C(FirmwareVersion) and C(InternalCode) cannot be
        given.
    type: dict
    required: true
  parallel:
    description:
      - At most this many cards between their read and their verdict at once. Without it
        128; C(0) sets no bound.
    type: int
  delay_ms:
    description:
      - The wait after a write before the first confirming read, in milliseconds, instead of
        5000 (10000 when the write carries the server domain).
      - For emulators and tests; a real card needs its time to store the block.
    type: int
  interval_ms:
    description:
      - The time between confirming reads, in milliseconds, instead of 2000.
      - For emulators and tests.
    type: int
extends_documentation_fragment:
  - ledcard.cards.ledcardctl
  - ansible.builtin.action_common_attributes
  - ansible.builtin.action_common_attributes.ACTIONGROUPS
attributes:
  action_group:
    membership: [ledcard.cards.ledcard]
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
seealso:
  - module: ledcard.cards.card_info
author:
  - the ledcard authors
'''

EXAMPLES = r'''
- name: Panel size and day brightness of the site's signs
  ledcard.cards.card:
    ip: [192.168.1.101, 192.168.1.102]
    fields:
      PixelWidth: 128
      PixelHeight: 64
      DayBrightness: 7

- name: The cards of firmware 54 and later, by MAC, from the address of the site's PC
  ledcard.cards.card:
    mac:
      - "00:1A:2B:3C:4D:5E"
      - "00:1A:2B:3C:4D:5F"
    local: 192.168.1.10
    fields:
      ServerAddress: 192.168.1.20
      ServerPort: 5005
      DnsManual: false

- name: Each site's own cards and fields, from the inventory
  ledcard.cards.card:
    ip: "{{ ledcard_ips }}"
    fields: "{{ ledcard_fields }}"
  register: signs
'''

RETURN = r'''
changed:
  description:
    - Whether a card differed from the fields and was written (in check mode, would be).
  returned: always
  type: bool
cards:
  description:
    - One result per card, in the order given (the I(ip) cards first), as
      C(ledcardctl apply --json) prints it; the keys named here are kept stable, others
      may be added.
  returned: always
  type: list
  elements: dict
  contains:
    card:
      description: The card as given, its IP address or its MAC.
      type: str
      sample: 192.168.1.101
    addressing:
      description: How the card was read and written, C(ip) or C(mac).
      type: str
      sample: ip
    status:
      description:
        - C(unchanged), C(changed) (written and confirmed), C(would-change) (check mode);
          or C(not-confirmed), C(no-answer), C(refused), C(network-error), C(not-begun),
          C(interrupted), for which the task fails.
      type: str
      sample: changed
    reason:
      description: Why the card failed, in the words of C(ledcardctl); null otherwise.
      type: str
      sample: PixelHeight differs
    mac:
      description: The MAC the card reported; null when it did not answer.
      type: str
      sample: 00:1A:2B:3C:4D:5E
    changed:
      description: Whether the card differed (and, unless in check mode, was written).
      type: bool
      sample: true
    changes:
      description: Each field where the card differed, with its value before and after.
      type: list
      elements: dict
      sample: [{field: PixelWidth, before: 64, after: 128}]
    differences:
      description:
        - After a write that was not confirmed, each field whose value the card reported
          otherwise than written (C(reported) null when the reply did not carry it).
      type: list
      elements: dict
      sample: [{field: PixelHeight, written: 64, reported: 32}]
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.ledcard.cards.plugins.module_utils.ledcardctl import (
    CLIENT_ARGUMENT_SPEC, option_arguments, run_json, selection_arguments, value_text)

# The verdicts of ledcardctl apply for a card brought to the fields, or that would be.
SUCCEEDED = ('unchanged', 'changed', 'would-change')
# Verdicts that came after a write was sent: the card may hold some of the fields.
WRITE_SENT = ('not-confirmed', 'interrupted')

ARGUMENT_SPEC = dict(
    CLIENT_ARGUMENT_SPEC,
    ip=dict(type='list', elements='str'),
    mac=dict(type='list', elements='str'),
    fields=dict(type='dict', required=True),
    parallel=dict(type='int'),
    delay_ms=dict(type='int'),
    interval_ms=dict(type='int'),
)

_APPLY_OPTIONS = (
    ('parallel', '--parallel'),
    ('delay_ms', '--delay-ms'),
    ('interval_ms', '--interval-ms'),
)


def field_arguments(fields):
    """FIELD=VALUE for every field given a value, in name order so that a run is repeatable."""
    return ['%s=%s' % (name, value_text(value))
            for name, value in sorted(fields.items()) if value is not None]


def field_value_text(value):
    return 'nothing' if value is None else value_text(value)


def card_header(card):
    mac = card.get('mac')
    return card['card'] if not mac or mac == card['card'] else '%s (%s)' % (card['card'], mac)


def card_diff(card):
    """The card's fields before and after, one "Field: value" line each, as the diff shows
    them; a field the card did not report is absent before."""
    changes = card.get('changes') or []
    before = ''.join('%s: %s\n' % (change['field'], value_text(change['before']))
                     for change in changes if change.get('before') is not None)
    after = ''.join('%s: %s\n' % (change['field'], field_value_text(change.get('after')))
                    for change in changes)
    header = card_header(card)
    return dict(before_header=header, after_header=header, before=before, after=after)


def failure_text(card):
    """One card's verdict as ledcardctl words it, with each field written against reported."""
    text = '%s: %s' % (card['card'], card['status'].replace('-', ' '))
    if card.get('reason'):
        text += ': %s' % card['reason']
    fields = ['%s written %s, card reports %s' % (difference['field'],
                                                  field_value_text(difference.get('written')),
                                                  field_value_text(difference.get('reported')))
              for difference in card.get('differences') or []]
    if fields:
        text += ' (%s)' % '; '.join(fields)
    return text


def run_module():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, required_one_of=[('ip', 'mac')],
                           supports_check_mode=True)

    for name in module.params['fields']:
        # A name is passed as NAME=VALUE: one with "=" or a leading "-" would be read as
        # something else.
        if not name or '=' in name or name.startswith('-'):
            module.fail_json(msg='fields: "%s" is not a field name; the names are those of '
                                 'ledcardctl get --json, such as PixelWidth' % name)
    arguments = field_arguments(module.params['fields'])
    if not arguments:
        module.fail_json(msg='fields: no field has a value; give at least one, such as '
                             'PixelWidth: 128')
    arguments = (selection_arguments(module.params) + arguments
                 + option_arguments(module.params, _APPLY_OPTIONS) + ['--json'])
    if module.check_mode:
        arguments.append('--check')

    rc, cards, err = run_json(module, 'apply', arguments)
    if not isinstance(cards, list):
        module.fail_json(msg='ledcardctl apply printed no list of cards (exit status %d)' % rc,
                         rc=rc, stderr=err)

    failed = [card for card in cards if card.get('status') not in SUCCEEDED]
    result = dict(
        changed=any(card.get('changed') is True or card.get('status') in WRITE_SENT
                    for card in cards),
        cards=cards,
    )
    if module._diff:
        result['diff'] = [card_diff(card) for card in cards if card.get('changes')]
    if failed:
        module.fail_json(msg='%d of %d cards not brought to the fields: %s' % (
            len(failed), len(cards), '; '.join(failure_text(card) for card in failed)),
            rc=rc, stderr=err, **result)
    if rc != 0:
        module.fail_json(msg='ledcardctl apply exited with status %d: %s' % (rc, err.strip()),
                         rc=rc, stderr=err, **result)
    module.exit_json(**result)


def main():
    run_module()


if __name__ == '__main__':
    main()
