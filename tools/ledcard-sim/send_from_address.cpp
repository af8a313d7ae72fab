#include "send_from_address.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
// winsock2.h comes before every header that builds on it.
#include <winsock2.h>

#include <mswsock.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace ledcard::sim {

namespace {

sockaddr_in Destination(const QHostAddress& to, quint16 port) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = htonl(to.toIPv4Address());
  return destination;
}

}  // namespace

#ifdef _WIN32

qint64 SendFromAddress(qintptr socket, const QByteArray& datagram, const QHostAddress& to,
                       quint16 port, const QHostAddress& from) {
  // WSASendMsg is reached through the socket provider, not exported by name.
  static const LPFN_WSASENDMSG sendMessage = [] {
    LPFN_WSASENDMSG function = nullptr;
    GUID id = WSAID_WSASENDMSG;
    DWORD bytes = 0;
    const SOCKET probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe == INVALID_SOCKET) return function;
    ::WSAIoctl(probe, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &function,
               sizeof function, &bytes, nullptr, nullptr);
    ::closesocket(probe);
    return function;
  }();
  if (sendMessage == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  sockaddr_in destination = Destination(to, port);
  WSABUF part{static_cast<ULONG>(datagram.size()), const_cast<char*>(datagram.constData())};
  // The source is IN_PKTINFO's address.
  alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
  WSAMSG message{};
  message.name = reinterpret_cast<sockaddr*>(&destination);
  message.namelen = sizeof(destination);
  message.lpBuffers = &part;
  message.dwBufferCount = 1;
  message.Control = {static_cast<ULONG>(sizeof(control)), control};
  WSACMSGHDR* header = WSA_CMSG_FIRSTHDR(&message);
  header->cmsg_level = IPPROTO_IP;
  header->cmsg_type = IP_PKTINFO;
  header->cmsg_len = WSA_CMSG_LEN(sizeof(IN_PKTINFO));
  IN_PKTINFO info{};
  info.ipi_addr.s_addr = htonl(from.toIPv4Address());
  std::memcpy(WSA_CMSG_DATA(header), &info, sizeof(info));
  DWORD sent = 0;
  if (sendMessage(static_cast<SOCKET>(socket), &message, 0, &sent, nullptr, nullptr) != 0) {
    errno = ::WSAGetLastError() == WSAEWOULDBLOCK ? EAGAIN : EINVAL;
    return -1;
  }
  return static_cast<qint64>(sent);
}

#else

qint64 SendFromAddress(qintptr socket, const QByteArray& datagram, const QHostAddress& to,
                       quint16 port, const QHostAddress& from) {
  sockaddr_in destination = Destination(to, port);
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
}

#endif

}  // namespace ledcard::sim
