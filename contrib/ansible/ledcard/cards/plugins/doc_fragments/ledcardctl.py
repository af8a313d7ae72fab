# -*- coding: utf-8 -*-
# The options of ledcardctl that every module of the collection passes on.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type


class ModuleDocFragment(object):

    DOCUMENTATION = r'''
options:
  executable:
    description:
      - The path of C(ledcardctl) on the managed host.
      - Without it, C(ledcardctl) is looked for on the C(PATH).
    type: path
    aliases: [ledcardctl]
  local:
    description:
      - The local IPv4 address to bind on the managed host, on the cards' LAN.
      - Without it, the host's only non-loopback IPv4 address; on a host with several the
        task fails and the message lists them.
    type: str
  local_port:
    description:
      - The local UDP port. Without it 4400, the port the cards answer to.
    type: int
  target:
    description:
      - Send every request to this address instead of the broadcast address or the card's
        own address.
    type: str
  port:
    description:
      - The cards' UDP port. Without it 8800; for emulators listening elsewhere.
    type: int
  timeout_ms:
    description:
      - How long a read waits for a card's reply, in milliseconds. Without it 2000.
    type: int
requirements:
  - C(ledcardctl) of the C(ledcard) package on the managed host, on a LAN of the cards.
notes:
  - The module runs C(ledcardctl) on the managed host and speaks to no card itself. Cards
    are reached from their own LAN only; run the task on a host at each site.
  - Only one program at a time can bind a I(local) address and I(local_port) on a host; a
    second fails with a network error. The window ledcard-config holds port 4400 while it
    runs.
'''
