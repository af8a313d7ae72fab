#include "help_text.h"

#include <QCoreApplication>
#include <QStringList>

namespace ledcard::ctl {

namespace {

const char kExitStatus[] = R"(
Exit status:
  0  everything done and, for set, every write confirmed
  1  a card did not answer, a write was not confirmed, or standard output could
     not be written
  2  a usage error, or a value refused (the message names the field and why)
  3  a network error: the local address is not on this host, the local port is
     in use by another ledcard program (the configuration window ledcard-config
     or another ledcardctl owns it while it runs), a send failed, or the host
     has no network adapter
)";

const char kProgram[] = R"(Finds LED display controller cards on the local network, reads a card's
parameter block, writes it back and confirms the write by reading the card
again: what the configuration window does, from a terminal or a script.

Commands:
  adapters   list the host's IPv4 addresses
  search     find the cards on the network
  get        read one card's parameter block
  set        change one or more cards' parameter blocks and confirm each write
  apply      bring cards to the fields given, writing only those that differ

Run "ledcardctl COMMAND --help" for a command's options and output; the JSON
of every command is described in ledcardctl(1).)";

const char kAdapters[] = R"(Lists the host's IPv4 addresses, one a line, loopback left out, as
tab-separated fields under a header line:
  name  description  address  mask  mac
The MAC is written as 00:1A:2B:3C:4D:5E and is empty for an adapter without one.
Any of the addresses can be given to --local.)";

const char kAdaptersDetails[] = R"(
Exits 3 when the host has no network adapter with an IPv4 address other than
loopback; with --json it prints [] and exits 0.
)";

const char kSearch[] =
    R"(Sends the search request at once and again every 1.2 s until S seconds have
passed (default 3), and prints one row per card as it answers; a card that
answers again with the same MAC and IP is listed once. Without --target the
request goes to the broadcast address 255.255.255.255.)";

const char kSearchDetails[] = R"(
Columns (and the keys of the JSON objects):
  no          order number, 1 for the first card that answered
  model       the card's model ("unknown" when it named none)
  mac         00:1A:2B:3C:4D:5E
  ip          the card's IPv4 address
  mask        its subnet mask
  version     the firmware version byte of its reply
  addressing  ip or mac: cards of version 54 and later are read and written by
              MAC, the others by IP
In the table and in CSV a control character of the model is written as \xHH,
in JSON as \u00HH; a CSV cell that starts with =, +, - or @ gets a ' in front.

Exits 1 when no card answered.
)";

const char kGet[] = R"(Reads one card's parameter block and prints it.)";

// These names are an interface: saved JSON is fed back through set --file, so renaming a key
// breaks existing saved blocks. Rs485Address holds the address less one, so a card at RS-485
// address 5 appears as 4.
const char kGetDetails[] = R"(
The text form is one aligned "Field: value" line per field, the choices with
their English texts beside their indexes; a control character of the server
domain is written as \xHH. The JSON object's keys are these field names:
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

const char kSet[] =
    R"(For each card, all at once: reads its block, applies the file's fields and then the
Field=value pairs on top, checks the result as the window's submit does (every
field the write carries known: reported by the card or given here; numbers in
range, choices inside their lists, a typed server domain ASCII and at most 63
bytes, a DNS server when the server is given by domain), writes it and confirms
the write: after a wait (5 s, 10 s when the write carries the server domain) the
card is read again, up to three times, --interval-ms apart, until it reports
every field the write carried as written. A card whose IP the write changes is
read at its new address; one that falls silent after a write that switched it
to DHCP or off the local subnet is searched for by its MAC. Give --ip and --mac
as often as needed: every card is written and confirmed on its own, at most
--parallel at once, so ten cards take about the time of one. Each card's status
line is printed as its verdict comes.)";

const char kApply[] = R"(Brings every card named to the fields given: reads each card, compares the
fields of --file and the Field=value pairs with what it reports (by the rules of
the confirmation: as a card stores them, choices by their index), and writes
only the cards that differ, each confirmed as "set" confirms it; a card that
already holds them is not written at all. With --check nothing is written: each
card's line says what would change. Give --ip and --mac as often as needed; the
cards are done at once, at most --parallel in flight.)";

const char kApplyDetails[] = R"(
One status line per card on standard output, as its outcome comes:
  CARD: unchanged                    (it holds the fields; not written)
  CARD: changed                      (written and confirmed)
  CARD: would change                 (--check)
    Field: OLD -> NEW                (below changed and would change)
  CARD: not confirmed: ...           (and the other lines of "set")
where CARD is the --ip address as given or the --mac MAC. With --json, one array
instead, an object per card (ledcardctl(1) names its keys).

Exits 0 when every card is unchanged, or changed and confirmed (with --check:
whatever would change), 1 when one did not answer or did not confirm, 2 when a
value was refused; the worst status of all cards wins.
)";

const char kSetDetails[] = R"(
Field=value        one field, by the names of "ledcardctl get --help": numbers
                   and indexes in decimal, addresses dotted, booleans true or
                   false, for example PixelWidth=320 CardIP=192.168.1.101
                   ServerByDomain=true ServerDomain=led.example.com

Refused, with nothing written: what a card would not hold as written
(DnsManual=false with IpConfigMode 0; a ServerDomain pair while the server is
given by IP, which is never taken for ServerByDomain=true; a domain of more
than 63 bytes), and without --force a card IP that is no host address of its
subnet, a mask that is no subnet mask or a gateway outside the subnet. A file
of another card (its CardMac is not the card's) leaves the card's CardIP,
SubnetMask and Gateway as they are unless --with-address is given; a line on
standard error says so. See ledcardctl(1), WHAT IS NOT WRITTEN.

One status line per card on standard output:
  CARD: confirmed
  CARD: confirmed at NEW-IP          (the write changed the card's IP)
  CARD: not confirmed: no reply to the confirming reads
  CARD: not confirmed: FIELDS differ
    Field: written VALUE, card reports VALUE
  CARD: no answer: ...               (the first read got no reply)
  CARD: refused: WHY                 (naming the field; nothing was written)
  CARD: network error: WHY
  CARD: not begun: ...               (a send failed; no card was begun after it)
  CARD: write sent, not confirmed (interrupted)   (SIGINT, SIGTERM or SIGHUP
                                     during the confirmation: the card may hold
                                     the write)
where CARD is the --ip address as given or the --mac MAC. With --json, one array
instead, an object per card (ledcardctl(1) names its keys).

Exits 0 when every card confirmed its write, 1 when one did not answer or did
not confirm, 2 when a value was refused; the worst status of all cards wins.
)";

// QCommandLineParser names the program as it was started, folder and all ("Usage:
// Z:\tmp\...\ledcardctl.exe [options]"); the usage line names it as the messages do.
QString NamedAsTheMessages(const QString& parserHelp) {
  const QString usage = QStringLiteral("Usage: ");
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.isEmpty()) return parserHelp;
  const QString started = usage + arguments.constFirst();
  if (!parserHelp.startsWith(started)) return parserHelp;
  return usage + QStringLiteral("ledcardctl") + parserHelp.mid(started.size());
}

QString Trimmed(const QString& parserHelp) {
  QString text = NamedAsTheMessages(parserHelp);
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

}  // namespace

QString CommandDescription(Command command) {
  switch (command) {
    case Command::Adapters:
      return QString::fromUtf8(kAdapters);
    case Command::Search:
      return QString::fromUtf8(kSearch);
    case Command::Get:
      return QString::fromUtf8(kGet);
    case Command::Set:
      return QString::fromUtf8(kSet);
    case Command::Apply:
      return QString::fromUtf8(kApply);
    case Command::None:
      break;
  }
  return QString::fromUtf8(kProgram);
}

QString CommandSyntax(Command command) {
  switch (command) {
    case Command::Adapters:
      return QStringLiteral("adapters [--json]");
    case Command::Search:
      return QStringLiteral("search [--seconds S] [--json | --json-lines | --csv]");
    case Command::Get:
      return QStringLiteral("get (--ip ADDR | --mac MAC) [--json]");
    case Command::Set:
      return QStringLiteral(
          "set (--ip ADDR | --mac MAC)... [--file FILE.json] [Field=value ...] [--json]");
    case Command::Apply:
      return QStringLiteral(
          "apply (--ip ADDR | --mac MAC)... [--file FILE.json] [Field=value "
          "...] [--check] [--json]");
    case Command::None:
      break;
  }
  return QStringLiteral("COMMAND [command options]");
}

QString ProgramHelp(const QString& parserHelp) {
  // The added newline ends the last option line, and the one that opens kExitStatus makes the
  // blank line: a parser text ending in two newlines and one ending in none give the same gap.
  return Trimmed(parserHelp) + QLatin1Char('\n') + QString::fromUtf8(kExitStatus);
}

QString CommandHelp(Command command, const QString& parserHelp) {
  const char* details = "";
  switch (command) {
    case Command::Adapters:
      details = kAdaptersDetails;
      break;
    case Command::Search:
      details = kSearchDetails;
      break;
    case Command::Get:
      details = kGetDetails;
      break;
    case Command::Set:
      details = kSetDetails;
      break;
    case Command::Apply:
      details = kApplyDetails;
      break;
    case Command::None:
      return ProgramHelp(parserHelp);
  }
  return Trimmed(parserHelp) + QLatin1Char('\n') + QString::fromUtf8(details) +
         QString::fromUtf8(kExitStatus);
}

}  // namespace ledcard::ctl
