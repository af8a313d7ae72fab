#include "help_text.h"

namespace ledcard::ctl {

namespace {

const char kGlobalOptions[] = R"(Global options (before or after the command):
  --local ADDR       the local IPv4 address to bind; without it the host's only
                     non-loopback IPv4 address (with several, the command stops
                     and lists them)
  --local-port N     the local UDP port (default 4400, the port cards answer to)
  --target ADDR      send every request to this address instead of the broadcast
                     address or the card's own address (a search by address)
  --port N           the cards' UDP port (default 8800; for emulators listening
                     elsewhere)
  --timeout-ms N     how long a read waits for the card's reply (default 2000)
  -v, --verbose      every datagram sent and received, in hex with its decoding,
                     on standard error
  -h, --help         this text; after a command, that command's help
)";

const char kExitStatus[] = R"(Exit status:
  0  everything done and, for set, every write confirmed
  1  a card did not answer, or a write was not confirmed
  2  a usage error, or a value refused (the message names the field and why)
  3  a network error: the local address is not on this host, the local port is
     in use (the configuration window ledcard-config holds port 4400 while it
     runs), or a send failed
)";

const char kProgram[] = R"(Usage: ledcardctl [global options] COMMAND [command options]

Finds LED display controller cards on the local network, reads a card's
parameter block, writes it back and confirms the write by reading the card
again: what the configuration window does, from a terminal or a script.

Commands:
  adapters   list the host's IPv4 addresses, one record a line
  search     find the cards on the network
  get        read one card's parameter block
  set        change one or more cards' parameter blocks and confirm each write

Run "ledcardctl COMMAND --help" for a command's options and output.

)";

const char kAdapters[] = R"(Usage: ledcardctl adapters

Lists the records of the adapter enumeration, one IPv4 address a line, as
tab-separated fields:
  id  description  address  MAC
The id counts from 1; the MAC is written as 00-1A-2B-3C-4D-5E and is empty for
an adapter without one. Any of the addresses can be given to --local.
Exits 3 when the host's adapters cannot be listed.

)";

const char kSearch[] = R"(Usage: ledcardctl search [--seconds S] [--json | --csv]

Sends the search request at once and again every 1.2 s until S seconds have
passed (default 3), and prints one row per card as it answers; a card that
answers again with the same MAC and IP is listed once. Without --target the
request goes to the broadcast address 255.255.255.255.

Columns:
  no          order number, 1 for the first card that answered
  model       the card's model ("unknown" when it named none)
  mac         00:1A:2B:3C:4D:5E
  ip          the card's IPv4 address
  mask        its subnet mask
  version     the firmware version byte of its reply
  addressing  ip or mac: cards of version 54 and later are read and written by
              MAC, the others by IP

  --seconds S  how long to search (a decimal number, such as 3 or 0.5)
  --json       one JSON array of objects with the column names as keys
               ("no" and "version" as numbers)
  --csv        comma-separated values with a header line
  --round-ms N (for emulators and tests) the time between search requests
               instead of 1200 ms
  --timing     (diagnostic) at the end, on standard error: when the first reply
               and the last new row came, in milliseconds after the first
               request, and the time between them

Exits 1 when no card answered.

)";

const char kGet[] = R"(Usage: ledcardctl get (--ip ADDR | --mac MAC) [--json]

Reads one card's parameter block and prints it.
  --ip ADDR    read the card at this IPv4 address (command 0x14 to ADDR, or to
               --target when given)
  --mac MAC    read the card with this MAC, such as 00:1A:2B:3C:4D:5E (command
               0x44 to the broadcast address, or to --target when given); for
               cards of version 54 and later, and for cards on another subnet
  --json       one JSON object instead of text

The text form is one aligned "Field: value" line per field, the choices with
their English texts beside their indexes. The JSON object's keys are these
field names:
  numbers: PixelWidth PixelHeight ServerPort FirmwareVersion
  item indexes (integers; null when the card's value is outside the list, or
  is a byte none of the listed codes stand for):
    PixelColor ScanModeIndex DayBrightness NightBrightness OESignal DataBit
    DisplayContent ClockFrequency RowOrder EmptyDisplay CommInterface BaudRate
    NetSpeed DisplayConversion Rs485Address (the RS-485 address minus 1)
    IpConfigMode (0 manual, 1 DHCP, 2 software)
  dotted text: CardIP SubnetMask Gateway ServerAddress DnsServer
  text: ServerDomain
  booleans: DnsManual ServerByDomain
  CardMac as "00:1A:2B:3C:4D:5E", InternalCode as "0a-1b-2c-3d-4e-5f-60-71"
A field whose frame the reply did not carry is left out. The JSON is valid
input for "ledcardctl set --file", so a saved block restores as it is.

Exits 1 when the card did not answer within --timeout-ms.

)";

const char kSet[] = R"(Usage: ledcardctl set (--ip ADDR | --mac MAC)... [--file FILE.json]
                      [Field=value ...] [--delay-ms N] [--interval-ms N]

For each card in turn: reads its block, applies the file's fields and then the
Field=value pairs on top, checks the result as the window's submit does (every
field the write carries known, numbers in range, choices inside their lists,
the server domain ASCII and at most 63 characters, a DNS server when the server
is given by domain), writes it and confirms the write: after a wait (5 s, 10 s
when the write carries the server domain) the card is read again, up to three
times, --interval-ms apart, until it reports the card IP, subnet mask, gateway,
server address and server port that were written. A card whose IP the write
changes is read at its new address.

  --ip ADDR        a card addressed by IP (written with IP addressing)
  --mac MAC        a card addressed by MAC (written with MAC addressing; the
                   write names the card by the MAC it reported); without
                   --target its requests go to the broadcast address
                   Give --ip and --mac as often as needed; the cards are done
                   one after another.
  --file FILE      a JSON object of fields, as "ledcardctl get --json" prints
                   it; read-only fields (CardMac, FirmwareVersion,
                   InternalCode) are ignored, null leaves the card's value
  Field=value      one field, by the names of "ledcardctl get --help": numbers
                   and indexes in decimal, addresses dotted, booleans true or
                   false, for example PixelWidth=320 CardIP=192.168.1.101
                   ServerByDomain=true ServerDomain=led.example.com
  --delay-ms N     the wait after the write instead of 5 s (10 s with a domain)
  --interval-ms N  the time between confirming reads (default 2000)

One status line per card on standard output:
  CARD: confirmed
  CARD: confirmed at NEW-IP          (the write changed the card's IP)
  CARD: not confirmed: no reply to the confirming reads
  CARD: not confirmed: FIELDS differ
    Field: written VALUE, card reports VALUE
  CARD: no answer: ...               (the first read got no reply)
  CARD: refused: WHY                 (naming the field; nothing was written)
where CARD is the --ip or --mac text as given.

Exits 0 when every card confirmed its write, 1 when one did not answer or did
not confirm, 2 when a value was refused; the worst status of all cards wins.

)";

}  // namespace

QString ProgramHelp() {
  return QString::fromUtf8(kProgram) + QString::fromUtf8(kGlobalOptions) + QLatin1Char('\n') +
         QString::fromUtf8(kExitStatus);
}

QString CommandHelp(Command command) {
  const char* text = kProgram;
  switch (command) {
    case Command::Adapters:
      text = kAdapters;
      break;
    case Command::Search:
      text = kSearch;
      break;
    case Command::Get:
      text = kGet;
      break;
    case Command::Set:
      text = kSet;
      break;
    case Command::None:
      return ProgramHelp();
  }
  return QString::fromUtf8(text) + QString::fromUtf8(kGlobalOptions) + QLatin1Char('\n') +
         QString::fromUtf8(kExitStatus);
}

}  // namespace ledcard::ctl
