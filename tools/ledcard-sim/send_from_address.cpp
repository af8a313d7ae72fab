#include "send_from_address.h"

#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace ledcard::sim {

qint64 SendFromAddress([[maybe_unused]] qintptr socket, [[maybe_unused]] const QByteArray& datagram,
                       [[maybe_unused]] const QHostAddress& to, [[maybe_unused]] quint16 port,
                       [[maybe_unused]] const QHostAddress& from) {
#ifdef __linux__
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = htonl(to.toIPv4Address());
  iovec part{const_cast<char*>(datagram.constData()), static_cast<std::size_t>(datagram.size())};
  // The source is the routing lookup's local address: ipi_spec_dst of IP_PKTINFO.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr message{};
  message.msg_name = &destination;
  message.msg_namelen = sizeof(destination);
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = IPPROTO_IP;
  header->cmsg_type = IP_PKTINFO;
  header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  info.ipi_spec_dst.s_addr = htonl(from.toIPv4Address());
  std::memcpy(CMSG_DATA(header), &info, sizeof(info));
  return ::sendmsg(static_cast<int>(socket), &message, 0);
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace ledcard::sim
