/*
 * Composes a plain-text e-mail with attachments and sends it over one SMTP connection, with
 * optional TLS and login. The caller fills the public fields; AddMail checks the Send_ ones and
 * copies them into the held TMessage, the attachment methods add to that same TMessage, and
 * SendMail renders it as MIME and speaks the protocol through TSmtpLink. AddMail must run before
 * SendMail, which also reports the faults AddMail stored. Helpers throw EMailFailure, and SendMail
 * turns it into a status text starting with "Error: ".
 */
#include "core/session/KVR.Email.h"

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/DNS.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Base64.h"

namespace {

using Clock = std::chrono::steady_clock;

// A failure of composing or sending; its text follows "Error: ".
struct EMailFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bounds on what one server reply may cost: its lines and its bytes. The third bound cuts server
// or user text quoted in a status.
constexpr std::size_t kMaxReplyLines = 200;
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
constexpr std::size_t kMaxReplyLineShown = 300;

// call_once lets several threads send at once while Poco's SSL set-up still runs a single time.
void EnsureSSLInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { Poco::Net::initializeSSL(); });
}

// Takes an unsigned char so that bytes from 0x80 up, which make up UTF-8 characters, do not count
// as control characters.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Blanks only: a control character is refused, never trimmed away.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// What a server wrote, fit to stand in a status text: printable, short.
std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (out.size() >= kMaxReplyLineShown) break;
    out += IsControl(static_cast<unsigned char>(c)) ? ' ' : c;
  }
  return out;
}

// One mailbox. Name is UTF-8 text without header encoding, and Addr is the bare address without
// angle brackets.
struct TAddress {
  std::string Name;
  std::string Addr;
};

// Refuses an address that could break out of "MAIL FROM:<...>" or a header: control characters,
// blanks, brackets, quotes and list separators. It also wants text on both sides of the last "@",
// so "@x.org" and "ana@" both fail. Non-ASCII letters pass here; SendMail decides later whether
// the server can take them.
void CheckAddress(const std::string& addr, const char* what) {
  const auto at = addr.rfind('@');
  const bool bad = addr.empty() || HasControl(addr) || !kvr::IsValidUtf8(addr) ||
                   addr.find_first_of(" <>()[],;:\"\\") != std::string::npos ||
                   at == std::string::npos || at == 0 || at + 1 == addr.size();
  if (bad)
    throw EMailFailure(std::string("invalid e-mail address in ") + what + ": \"" + Printable(addr) +
                       "\"");
}

// A line break in a name would start a new header line, so control characters are refused.
// EncodedWords further relies on the text being valid UTF-8.
void CheckName(const std::string& name, const char* what) {
  if (HasControl(name)) throw EMailFailure(std::string("control character in ") + what);
  if (!kvr::IsValidUtf8(name)) throw EMailFailure(std::string("text is not UTF-8 in ") + what);
}

// "addr", "<addr>", "Name <addr>" or "\"Name\" <addr>".
TAddress ParseEntry(const std::string& entry, const char* what) {
  TAddress a;
  if (HasControl(entry)) throw EMailFailure(std::string("control character in ") + what);
  const auto open = entry.rfind('<');
  if (open == std::string::npos) {
    a.Addr = entry;
  } else {
    const auto close = entry.find('>', open);
    // Only blanks may follow the closing bracket.
    if (close == std::string::npos || Trim(entry.substr(close + 1)).size() != 0)
      throw EMailFailure(std::string("invalid e-mail address in ") + what + ": \"" +
                         Printable(entry) + "\"");
    a.Addr = Trim(entry.substr(open + 1, close - open - 1));
    a.Name = Trim(entry.substr(0, open));
    if (a.Name.size() >= 2 && a.Name.front() == '"' && a.Name.back() == '"') {
      std::string unq;
      // Walks between the outer quotes and drops the backslash of an escaped character. The `i +
      // 2` test keeps a backslash just before the closing quote as text, so that the quote is not
      // pulled into the name.
      for (std::size_t i = 1; i + 1 < a.Name.size(); ++i) {
        if (a.Name[i] == '\\' && i + 2 < a.Name.size()) ++i;
        unq += a.Name[i];
      }
      a.Name = unq;
    }
  }
  CheckAddress(a.Addr, what);
  CheckName(a.Name, what);
  return a;
}

// Entries separated by ";" or "," outside quotes and angle brackets.
std::vector<TAddress> ParseList(const std::string& text, const char* what) {
  std::vector<TAddress> out;
  std::string cur;
  bool quoted = false, angle = false;
  auto flush = [&] {
    std::string e = Trim(cur);
    if (!e.empty()) out.push_back(ParseEntry(e, what));
    cur.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' && !angle)
      quoted = !quoted;
    else if (c == '<' && !quoted)
      angle = true;
    else if (c == '>' && !quoted)
      angle = false;
    if ((c == ';' || c == ',') && !quoted && !angle) {
      flush();
      continue;
    }
    cur += c;
  }
  // The last entry has no separator after it and is taken here.
  flush();
  return out;
}

// RFC 2047 encoded words (B encoding, UTF-8), never splitting a character;
// words after the first start a folded line.
std::string EncodedWords(std::string_view text) {
  constexpr std::size_t kChunk = 45;  // 60 Base64 characters per word
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = std::min(text.size(), i + kChunk);
    // Bytes of the form 10xxxxxx continue a character. With thirty two-byte letters (60 bytes),
    // byte 45 is such a byte, so the first word takes 44 bytes and the second 16.
    while (end < text.size() && end > i && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + kvr::EncodeBase64(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

// The characters a display name may hold without quotes. "." and "@" are not among them, so names
// containing those are quoted.
bool IsAtextOrBlank(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-/=?^_`{|}~ ").find(c) != std::string_view::npos;
}

std::string DisplayName(const std::string& name) {
  if (name.empty()) return {};
  if (!IsAscii(name)) return EncodedWords(name);
  if (std::all_of(name.begin(), name.end(), IsAtextOrBlank) && name.front() != ' ' &&
      name.back() != ' ')
    return name;
  std::string q = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// Puts each address after the first on its own folded line, so a long list does not become one
// overlong header line.
std::string AddressList(const std::vector<TAddress>& list) {
  std::string out;
  for (const auto& a : list) {
    if (!out.empty()) out += ",\r\n ";
    out += a.Name.empty() ? a.Addr : DisplayName(a.Name) + " <" + a.Addr + ">";
  }
  return out;
}

std::string SubjectHeader(const std::string& subject) {
  // Mail standards limit a line to 998 characters. 900 leaves room for the header's name, and a
  // longer ASCII subject is encoded because that form folds.
  if (IsAscii(subject) && subject.size() <= 900) return subject;
  return EncodedWords(subject);
}

// Quoted-printable of a text, lines ending in CR LF.
std::string QuotedPrintable(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  // The loop below needs a CR LF at the end of each line, the last included: it searches for that
  // pair and then steps over it.
  const std::string lines = kvr::NormalizeLinesCrLf(text);
  std::string out;
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t eol = lines.find("\r\n", start);
    std::string_view line(lines.data() + start, eol - start);
    std::string enc;
    std::size_t col = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      const bool last = i + 1 == line.size();
      std::string piece;
      // Printable ASCII except "=" stays as it is. A blank or tab stays only inside a line,
      // because mail servers may strip it at the end, so a final blank becomes =20. "a=b" becomes
      // a=3Db.
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) {
        piece = static_cast<char>(c);
      } else {
        piece = {'=', hex[c >> 4], hex[c & 15]};
      }
      // 75 leaves one column for the "=" of a soft break, which keeps encoded lines within the
      // limit of 76. A piece such as =C3 is moved whole to the next line.
      if (col + piece.size() > 75) {
        enc += "=\r\n";
        col = 0;
      }
      enc += piece;
      col += piece.size();
    }
    out += enc + "\r\n";
    start = eol + 2;
  }
  // A text without a final line break ends in a soft one, so that it decodes
  // exactly as given.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') out.insert(out.size() - 2, "=");
  return out;
}

// The closing line break puts the next boundary on a line of its own. Empty content gives an empty
// string, and the boundary then follows the blank line after the part's headers.
std::string WrappedBase64(std::string_view bytes) {
  std::string out = kvr::EncodeBase64Ansi(bytes, bytes.size());
  if (!out.empty()) out += "\r\n";
  return out;
}

// Gives the text in `charset` and sets `converted`. An unknown charset, or a conversion that
// fails, returns the UTF-8 text untouched with `converted` false, so the caller can label the
// bytes correctly.
std::string ConvertFromUtf8(const std::string& text, const std::string& charset, bool& converted) {
  converted = false;
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  // Four output bytes for each input byte plus a little slack for a byte order mark. If that were
  // too small, iconv would fail and the text would stay UTF-8.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outp = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return text;
  out.resize(out.size() - outLeft);
  converted = true;
  return out;
}

// Goes by the ending, in any letter case: "Report.PDF" is application/pdf. A name that is nothing
// but an ending, such as ".pdf", does not match and gets the general binary type.
std::string ContentTypeOf(const std::string& fileName) {
  static const std::pair<const char*, const char*> types[] = {
      {".pdf", "application/pdf"},
      {".xml", "application/xml"},
      {".zip", "application/zip"},
      {".txt", "text/plain"},
      {".csv", "text/csv"},
      {".html", "text/html"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}};
  std::string lower = fileName;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  for (const auto& [ext, type] : types) {
    const std::string e = ext;
    if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0)
      return type;
  }
  return "application/octet-stream";
}

// The name part of a path, fit for a header: no control characters or quotes.
std::string AttachmentName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name)
    if (IsControl(static_cast<unsigned char>(c)) || c == '"' || c == '\\') c = '_';
  if (name.empty()) name = "attachment";
  return name;
}

// An ASCII name goes in quotes, which relies on AttachmentName having removed quotes and
// backslashes. Any other name takes the extended form with its UTF-8 bytes percent-encoded:
// "año.pdf" becomes filename*=UTF-8''a%C3%B1o.pdf.
std::string NameParameters(const std::string& name) {
  if (IsAscii(name)) return "filename=\"" + name + "\"";
  static const char* hex = "0123456789ABCDEF";
  std::string pct;
  for (unsigned char c : name) {
    if (std::isalnum(c) ||
        std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos)
      pct += static_cast<char>(c);
    else
      pct += {'%', hex[c >> 4], hex[c & 15]};
  }
  return "filename*=UTF-8''" + pct;
}

// Gives two hex digits for each byte, so 16 bytes make 32 characters.
std::string RandomHex(std::size_t bytes) {
  static const char* hex = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned v = rd() & 0xff;
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  return out;
}

// Takes the day and month names from its own tables because mail dates must be in English whatever
// the locale. The time is UTC, which is why the offset is fixed at +0000.
std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday],
                utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  return buf;
}

// A name this machine can give in EHLO: its host name when that is a plain
// domain name, else the address literal of the connection.
std::string ClientName(const Poco::Net::StreamSocket& socket) {
  std::string name;
  try {
    name = Poco::Net::DNS::hostName();
  } catch (const Poco::Exception&) {
  }
  const bool plain = !name.empty() && name.size() < 200 &&
                     std::all_of(name.begin(), name.end(), [](unsigned char c) {
                       return std::isalnum(c) || c == '-' || c == '.';
                     });
  if (plain) return name;
  try {
    const auto host = socket.address().host();
    return host.family() == Poco::Net::AddressFamily::IPv6 ? "[IPv6:" + host.toString() + "]"
                                                           : "[" + host.toString() + "]";
  } catch (const Poco::Exception&) {
    return "localhost";
  }
}

// A whole reply. Code is taken from its last line, and Lines keeps empty texts so that positions
// match the lines received.
struct TReply {
  int Code = 0;
  std::vector<std::string> Lines;  // text after the code of each line
  std::string Text() const {
    std::string t = std::to_string(Code);
    for (const auto& l : Lines) {
      if (t.size() > kMaxReplyLineShown) break;
      if (!l.empty()) t += " " + l;
    }
    return Printable(t);
  }
};

// One SMTP connection: lines out, replies in, each reply within its bound.
class TSmtpLink {
 public:
  explicit TSmtpLink(Poco::Net::StreamSocket socket) : FSocket(std::move(socket)) {}

  Poco::Net::StreamSocket& Socket() { return FSocket; }

  // sendBytes may take less than it is offered, so the loop continues from what was accepted. The
  // timeout is set in microseconds, hence the factor 1000, and applies to each write, not to the
  // whole text.
  void Send(const std::string& data) {
    FSocket.setSendTimeout(Poco::Timespan(static_cast<long>(TKVReMail::ReplyTimeoutMs) * 1000));
    std::size_t sent = 0;
    while (sent < data.size()) {
      const int n = FSocket.sendBytes(
          data.data() + sent, static_cast<int>(std::min<std::size_t>(data.size() - sent, 16384)));
      if (n <= 0) throw EMailFailure("the SMTP server closed the connection");
      sent += static_cast<std::size_t>(n);
    }
  }
  void Command(const std::string& line) { Send(line + "\r\n"); }

  TReply Read(const char* waitingFor) {
    // One deadline covers the whole reply, so a server that sends line after line slowly cannot
    // stretch the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(TKVReMail::ReplyTimeoutMs);
    TReply reply;
    std::size_t total = 0;
    for (;;) {
      std::string line = ReadLine(deadline, total, waitingFor);
      if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
          !std::isdigit(static_cast<unsigned char>(line[1])) ||
          !std::isdigit(static_cast<unsigned char>(line[2])))
        throw EMailFailure(std::string("the SMTP server's answer to ") + waitingFor +
                           " is no SMTP reply: \"" + Printable(line) + "\"");
      reply.Code = std::stoi(line.substr(0, 3));
      reply.Lines.push_back(line.size() > 4 ? line.substr(4) : std::string());
      // A "-" after the code announces more lines: "250-SIZE" continues and "250 OK" ends. A bare
      // "250" ends the reply as well.
      if (line.size() < 4 || line[3] != '-') return reply;
      if (reply.Lines.size() >= kMaxReplyLines)
        throw EMailFailure("the SMTP server's reply is too long");
    }
  }

  TReply Exchange(const std::string& line, const char* what) {
    Command(line);
    return Read(what);
  }

 private:
  // Returns the next line without its line break and leaves the bytes after it in FBuffer for the
  // next call. `total` counts the bytes received for the current reply across its lines, and
  // `deadline` is shared the same way.
  std::string ReadLine(Clock::time_point deadline, std::size_t& total, const char* waitingFor) {
    for (;;) {
      const auto eol = FBuffer.find('\n');
      if (eol != std::string::npos) {
        std::string line = FBuffer.substr(0, eol);
        FBuffer.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      // Checked before each receive, so the buffer can exceed the bound by at most one read of
      // 4096 bytes.
      if (total > kMaxReplyBytes) throw EMailFailure("the SMTP server's reply is too long");
      const auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
      const auto noReply = [&] {
        return EMailFailure(std::string("no reply from the SMTP server to ") + waitingFor +
                            " within " + std::to_string(TKVReMail::ReplyTimeoutMs / 1000) + " s");
      };
      if (left.count() <= 0) throw noReply();
      const Poco::Timespan wait(static_cast<Poco::Timespan::TimeDiff>(left.count()));
      // Data that TLS has already decrypted may not wake a poll on the socket, so available() is
      // asked first.
      if (FSocket.available() <= 0 && !FSocket.poll(wait, Poco::Net::Socket::SELECT_READ))
        throw noReply();
      // A readable socket may hold only part of a TLS record. The receive is limited to the time
      // left, so that waiting for the rest cannot pass the deadline.
      FSocket.setReceiveTimeout(wait);
      char buf[4096];
      int n = 0;
      try {
        n = FSocket.receiveBytes(buf, sizeof buf);
      } catch (const Poco::TimeoutException&) {
        throw noReply();
      }
      if (n == 0)
        throw EMailFailure(std::string("the SMTP server closed the connection while waiting for ") +
                           waitingFor);
      if (n < 0) continue;  // TLS wants more data: poll again
      FBuffer.append(buf, static_cast<std::size_t>(n));
      total += static_cast<std::size_t>(n);
    }
  }

  Poco::Net::StreamSocket FSocket;
  std::string FBuffer;
};

// What the server offered in EHLO. A default value means no extensions, which is also the state
// after a plain HELO.
struct TExtensions {
  bool StartTLS = false;
  bool SmtpUtf8 = false;
  std::vector<std::string> Auth;
};

TExtensions ParseEhlo(const TReply& reply) {
  TExtensions ext;
  for (std::size_t i = 1; i < reply.Lines.size(); ++i) {
    std::string line = reply.Lines[i];
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (line == "STARTTLS")
      ext.StartTLS = true;
    else if (line == "SMTPUTF8")
      ext.SmtpUtf8 = true;
    else if (line.rfind("AUTH", 0) == 0 && line.size() > 4 && (line[4] == ' ' || line[4] == '=')) {
      // Position 5 is just past "AUTH " or the older "AUTH=". "AUTH PLAIN LOGIN" gives PLAIN and
      // LOGIN, and doubled blanks add nothing.
      std::size_t p = 5;
      while (p < line.size()) {
        const auto sp = line.find(' ', p);
        std::string m = line.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
        if (!m.empty()) ext.Auth.push_back(m);
        if (sp == std::string::npos) break;
        p = sp + 1;
      }
    }
  }
  return ext;
}

bool Offers(const TExtensions& ext, const char* mechanism) {
  return std::find(ext.Auth.begin(), ext.Auth.end(), mechanism) != ext.Auth.end();
}

// Each line that starts with "." gets a second one; the end marker follows.
std::string DotStuffed(const std::string& message) {
  std::string out;
  out.reserve(message.size() + 64);
  bool lineStart = true;
  for (char c : message) {
    if (lineStart && c == '.') out += '.';
    out += c;
    lineStart = c == '\n';
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out + ".\r\n";
}

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // An empty search text matches everywhere and would never run out, so it is refused. The search
  // resumes after the inserted text, so a replacement that contains `what` is not replaced again.
  if (what.empty()) return text;
  for (std::size_t p = text.find(what); p != std::string::npos;
       p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
  return text;
}

}  // namespace

// The message being built up. AddMail fills the addresses, subject and body, and the attachment
// methods fill Attachments, in either order. SendMail reads it without changing it.
struct TKVReMail::TMessage {
  struct TAttachment {
    std::string Name;
    std::string ContentType;
    std::string Bytes;
  };
  bool Composed = false;
  std::string Error;  // the first fault found while composing
  TAddress From;
  std::vector<TAddress> To, Cc, Bcc, ReplyTo;
  std::string Subject;
  std::string Body;
  std::vector<TAttachment> Attachments;

  // Renders headers and body. Bcc gets no header here, since that would show it to the other
  // recipients; SendMail names those addresses only in RCPT TO. Date, Message-ID and boundary are
  // made afresh on each call.
  std::string Mime() const {
    const auto at = From.Addr.rfind('@');
    const std::string domain = at == std::string::npos ? "localhost" : From.Addr.substr(at + 1);
    std::string h;
    h += "Date: " + DateHeader() + "\r\n";
    // The sender as "Name<addr>", or "<addr>" without a name.
    h += "From: " + DisplayName(From.Name) + "<" + From.Addr + ">\r\n";
    if (!To.empty()) h += "To: " + AddressList(To) + "\r\n";
    if (!Cc.empty()) h += "Cc: " + AddressList(Cc) + "\r\n";
    if (!ReplyTo.empty()) h += "Reply-To: " + AddressList(ReplyTo) + "\r\n";
    h += "Subject: " + SubjectHeader(Subject) + "\r\n";
    h += "Message-ID: <" + RandomHex(16) + "@" + (IsAscii(domain) ? domain : "localhost") + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    const std::string text =
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: "
        "quoted-printable\r\n";
    if (Attachments.empty()) return h + text + "\r\n" + QuotedPrintable(Body);
    // "=_" cannot appear in quoted-printable, where "=" is followed by two hex digits or a line
    // break, nor in Base64, so the boundary cannot collide with a part's content.
    const std::string boundary = "=_kvr_" + RandomHex(12);
    std::string m = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + boundary + "\r\n" + text + "\r\n" + QuotedPrintable(Body);
    for (const auto& a : Attachments) {
      m += "--" + boundary + "\r\n";
      m += "Content-Type: " + a.ContentType + "\r\n";
      m += "Content-Disposition: attachment; " + NameParameters(a.Name) + "\r\n";
      m += "Content-Transfer-Encoding: base64\r\n\r\n";
      m += WrappedBase64(a.Bytes);
    }
    return m + "--" + boundary + "--\r\n";
  }
};

TKVReMail::TKVReMail() : FEmail(std::make_unique<TMessage>()) {}
TKVReMail::~TKVReMail() = default;

// Empties the Send_ fields only. The message already composed, its attachments and the server
// settings stay.
void TKVReMail::Clear() {
  Send_From_Name.clear();
  Send_From_email.clear();
  Send_To_email.clear();
  Send_To_Cc.clear();
  Send_To_Bcc.clear();
  Send_Subject.clear();
  Send_Body.clear();
  Send_ReplayTo.clear();
}

// Copies the Send_ fields into the message, so later changes to them have no effect until it is
// called again. The sender, subject and body are replaced, while recipients are added to those
// already there. It throws no EMailFailure: the first fault is kept in the message for SendMail to
// report.
void TKVReMail::AddMail() {
  TMessage& m = *FEmail;
  // Set before the checks, so after a fault SendMail reports that fault and not "no message
  // composed".
  m.Composed = true;
  try {
    m.From = {Send_From_Name, Trim(Send_From_email)};
    CheckName(m.From.Name, "the sender's name");
    CheckAddress(m.From.Addr, "the sender");
    if (Send_To_email.find(';') == std::string::npos) {
      // One recipient: its name is its address unless it names itself.
      for (TAddress a : ParseList(Send_To_email, "the recipient")) {
        if (a.Name.empty()) a.Name = a.Addr;
        m.To.push_back(a);
      }
    } else {
      for (const auto& a : ParseList(Send_To_email, "the recipients")) m.To.push_back(a);
    }
    for (const auto& a : ParseList(Send_To_Cc, "Cc")) m.Cc.push_back(a);
    for (const auto& a : ParseList(Send_To_Bcc, "Bcc")) m.Bcc.push_back(a);
    for (const auto& a : ParseList(Send_ReplayTo, "Reply-To")) m.ReplyTo.push_back(a);
    if (HasControl(Send_Subject)) throw EMailFailure("control character in the subject");
    if (!kvr::IsValidUtf8(Send_Subject)) throw EMailFailure("the subject is not UTF-8");
  } catch (const EMailFailure& e) {
    if (m.Error.empty()) m.Error = e.what();
  }
  m.Subject = Send_Subject;
  m.Body = Send_Body;
}

// Reads the file at once, so it may change or vanish before SendMail. A failure shows only in the
// returned text and FLastStatus and does not mark the message, so the caller must look at the
// result to know the file is missing.
std::string TKVReMail::AddAttachmentFile(const std::string& FileName) {
  std::string bytes;
  std::string result;
  if (FileName.empty() || !kvr::ReadFileBytes(FileName, bytes)) {
    result = "Error: cannot read the file to attach: " + Printable(FileName);
  } else {
    FEmail->Attachments.push_back(
        {AttachmentName(FileName), ContentTypeOf(FileName), std::move(bytes)});
    result = "OK";
  }
  FLastStatus = result;
  return result;
}

void TKVReMail::AddAttachmentString(const std::string& AFileNeme, const std::string& AText,
                                    const std::string& ACharset) {
  std::string charset = Trim(ACharset);
  bool converted = false;
  std::string bytes = AText;
  const bool utf8 =
      charset.empty() || charset == "utf-8" || charset == "UTF-8" || charset == "utf8";
  // The charset goes unquoted into the Content-Type header and into iconv_open, so only letters,
  // digits, "-" and "_" are let through. Any other value skips the conversion.
  if (!utf8 && std::all_of(charset.begin(), charset.end(),
                           [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }))
    bytes = ConvertFromUtf8(AText, charset, converted);
  // The label must match the bytes: without a conversion the text is still UTF-8, whatever charset
  // was asked for.
  if (!converted) charset = "UTF-8";
  const std::string name = AttachmentName(AFileNeme);
  std::string type = ContentTypeOf(name);
  // The content is text, so an unknown ending such as ".dat" is sent as text/plain and not as
  // binary.
  if (type == "application/octet-stream") type = "text/plain";
  FEmail->Attachments.push_back({name, type + "; charset=" + charset, std::move(bytes)});
}

// Runs the whole session: checks, connection, TLS, login, envelope, message, QUIT. Returns "OK
// Send" or "Error: " with the reason. Message and settings are checked before a connection is
// opened, so a faulty message costs no network time.
std::string TKVReMail::SendMail() {
  std::string result;
  const std::string& user = Server_Username;
  const std::string& pass = Server_Password;
  try {
    const TMessage& m = *FEmail;
    if (!m.Composed) throw EMailFailure("no message composed");
    if (!m.Error.empty()) throw EMailFailure(m.Error);
    if (m.To.empty() && m.Cc.empty() && m.Bcc.empty()) throw EMailFailure("no recipient");
    const std::string host = Trim(Server_Host);
    if (host.empty() || HasControl(host) || host.find_first_of(" /\\@") != std::string::npos)
      throw EMailFailure("invalid SMTP host: \"" + Printable(Server_Host) + "\"");
    if (HasControl(user)) throw EMailFailure("control character in the SMTP user");
    int port = Server_Port;
    // Port 0 means the usual one for the mode: 465 for TLS from the first byte, 587 for STARTTLS,
    // 25 for plain SMTP.
    if (port == 0) port = Server_UseTLS == emailSSL ? 465 : Server_UseTLS == emailTLS ? 587 : 25;
    if (port < 1 || port > 65535)
      throw EMailFailure("invalid SMTP port: " + std::to_string(Server_Port));
    // A timeout of zero or less becomes one second. The value is in milliseconds and Timespan
    // counts microseconds.
    const int connectMs = Server_ConnectTimeout > 0 ? Server_ConnectTimeout : 1000;
    const Poco::Timespan connectTimeout(static_cast<Poco::Timespan::TimeDiff>(connectMs) * 1000);
    const std::string where = host + ":" + std::to_string(port);

    Poco::Net::Context::Ptr context;
    if (Server_UseTLS != emailSTD) {
      EnsureSSLInitialised();
      try {
        // Strict: the server's name is checked also on loopback addresses.
        Poco::Net::Context::Params params;
        params.caLocation = Server_CAFile;
        params.verificationMode = Poco::Net::Context::VERIFY_STRICT;
        params.loadDefaultCAs = true;
        context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
        context->disableProtocols(
            Poco::Net::Context::PROTO_SSLV2 | Poco::Net::Context::PROTO_SSLV3 |
            Poco::Net::Context::PROTO_TLSV1 | Poco::Net::Context::PROTO_TLSV1_1);
      } catch (const Poco::Exception& e) {
        throw EMailFailure("cannot prepare TLS (SMTPCAFile \"" + Printable(Server_CAFile) +
                           "\"): " + e.displayText());
      }
    }
    // Wraps a connected socket in TLS. Passing `host` lets the certificate be checked against the
    // name that was asked for. It needs `context`, which is null for emailSTD, so only the two TLS
    // modes may call it.
    auto handshake = [&](Poco::Net::StreamSocket& plain) {
      plain.setReceiveTimeout(connectTimeout);
      plain.setSendTimeout(connectTimeout);
      try {
        return Poco::Net::StreamSocket(Poco::Net::SecureStreamSocket::attach(plain, host, context));
      } catch (const Poco::TimeoutException&) {
        throw EMailFailure("no TLS handshake with " + where + " within " +
                           std::to_string(connectMs) + " ms");
      } catch (const Poco::Exception& e) {
        throw EMailFailure("TLS with " + where +
                           " failed (certificate or name not trusted?): " + e.displayText());
      }
    };

    Poco::Net::StreamSocket plain;
    try {
      plain.connect(Poco::Net::SocketAddress(host, static_cast<Poco::UInt16>(port)),
                    connectTimeout);
    } catch (const Poco::TimeoutException&) {
      throw EMailFailure("no connection to " + where + " within " + std::to_string(connectMs) +
                         " ms");
    } catch (const Poco::Exception& e) {
      throw EMailFailure("cannot connect to " + where + ": " + e.displayText());
    }
    // With emailSSL the handshake comes before the server's greeting. With emailTLS the link
    // starts in the clear and is replaced after STARTTLS.
    TSmtpLink link(Server_UseTLS == emailSSL ? handshake(plain) : plain);
    bool said = false;  // whether the session got far enough for QUIT
    try {
      TReply r = link.Read("the connection");
      if (r.Code != 220) throw EMailFailure("the SMTP server refused the session: " + r.Text());
      said = true;
      const std::string me = ClientName(link.Socket());
      TReply ehlo = link.Exchange("EHLO " + me, "EHLO");
      if (ehlo.Code != 250) {
        // HELO brings no extension list, so neither STARTTLS nor a login could follow. The
        // fallback is therefore open only to a session that needs neither.
        if (Server_UseTLS == emailTLS || !user.empty())
          throw EMailFailure("the SMTP server refused EHLO: " + ehlo.Text());
        r = link.Exchange("HELO " + me, "HELO");
        if (r.Code != 250) throw EMailFailure("the SMTP server refused HELO: " + r.Text());
        ehlo = TReply{};
      }
      TExtensions ext = ParseEhlo(ehlo);
      if (Server_UseTLS == emailTLS) {
        // Nothing but EHLO travels in the clear.
        if (!ext.StartTLS)
          throw EMailFailure("the SMTP server " + where + " does not offer STARTTLS");
        r = link.Exchange("STARTTLS", "STARTTLS");
        if (r.Code != 220) throw EMailFailure("the SMTP server refused STARTTLS: " + r.Text());
        // While the handshake runs, a QUIT in clear text would land in the middle of it, so a
        // failure there just closes the socket.
        said = false;
        // A new link also starts with an empty buffer, so bytes that came in the clear after the
        // STARTTLS reply are not read as replies inside TLS.
        link = TSmtpLink(handshake(link.Socket()));
        said = true;
        // What was offered before TLS no longer counts, so the extensions are asked for again and
        // replaced.
        ehlo = link.Exchange("EHLO " + me, "EHLO");
        if (ehlo.Code != 250)
          throw EMailFailure("the SMTP server refused EHLO after STARTTLS: " + ehlo.Text());
        ext = ParseEhlo(ehlo);
      }
      if (!user.empty()) {
        if (Offers(ext, "PLAIN")) {
          // PLAIN sends everything in one step: an empty authorisation identity, the user and the
          // password, separated by zero bytes and Base64-encoded.
          r = link.Exchange(
              "AUTH PLAIN " + kvr::EncodeBase64(std::string(1, '\0') + user + '\0' + pass), "AUTH");
        } else if (Offers(ext, "LOGIN")) {
          r = link.Exchange("AUTH LOGIN", "AUTH");
          // LOGIN asks for user and password in turn, each with 334. Any other code skips the
          // remaining steps and fails the check for 235 below.
          if (r.Code == 334) r = link.Exchange(kvr::EncodeBase64(user), "AUTH");
          if (r.Code == 334) r = link.Exchange(kvr::EncodeBase64(pass), "AUTH");
        } else {
          throw EMailFailure("the SMTP server offers no AUTH PLAIN or LOGIN");
        }
        if (r.Code != 235)
          throw EMailFailure("the SMTP server refused the login of user " + Printable(user) + ": " +
                             r.Text());
      }
      // Only addresses count here, because names and subject are encoded as ASCII in the headers.
      bool utf8 = !IsAscii(m.From.Addr);
      for (const auto* list : {&m.To, &m.Cc, &m.Bcc})
        for (const auto& a : *list) utf8 = utf8 || !IsAscii(a.Addr);
      if (utf8 && !ext.SmtpUtf8)
        throw EMailFailure("the SMTP server takes no addresses beyond ASCII (SMTPUTF8)");
      r = link.Exchange("MAIL FROM:<" + m.From.Addr + ">" + (utf8 ? " SMTPUTF8" : ""), "MAIL FROM");
      if (r.Code != 250)
        throw EMailFailure("the SMTP server refused the sender " + m.From.Addr + ": " + r.Text());
      for (const auto* list : {&m.To, &m.Cc, &m.Bcc}) {
        for (const auto& a : *list) {
          r = link.Exchange("RCPT TO:<" + a.Addr + ">", "RCPT TO");
          // 251 means the server will forward the mail, which counts as accepted. A single refused
          // recipient ends the session before DATA, so nobody gets the message.
          if (r.Code != 250 && r.Code != 251)
            throw EMailFailure("the SMTP server refused the recipient " + a.Addr + ": " + r.Text());
        }
      }
      r = link.Exchange("DATA", "DATA");
      if (r.Code != 354) throw EMailFailure("the SMTP server refused DATA: " + r.Text());
      link.Send(DotStuffed(m.Mime()));
      r = link.Read("the message");
      if (r.Code != 250) throw EMailFailure("the SMTP server refused the message: " + r.Text());
      result = "OK Send";
    } catch (...) {
      if (said) {
        try {
          link.Command("QUIT");
        } catch (...) {
        }
      }
      try {
        link.Socket().close();
      } catch (...) {
      }
      throw;
    }
    // The message is taken; a server that does not answer QUIT changes nothing.
    try {
      link.Exchange("QUIT", "QUIT");
      link.Socket().close();
      // FSuccess tells whether the closing QUIT went through, not whether the mail was accepted:
      // when QUIT fails, the result is still "OK Send".
      FSuccess = true;
    } catch (...) {
      FSuccess = false;
    }
  } catch (const EMailFailure& e) {
    result = std::string("Error: ") + e.what();
  } catch (const Poco::Exception& e) {
    result = "Error: " + e.displayText();
  } catch (const std::exception& e) {
    result = std::string("Error: ") + e.what();
  }
  // The seven characters of "Error: " are set aside before masking, so a password that happens to
  // match part of that prefix cannot damage it.
  if (!pass.empty() && result.rfind("Error: ", 0) == 0) {
    // Whatever a server or a library echoed: never the password or its AUTH forms.
    std::string detail = result.substr(7);
    for (const std::string& secret : {std::string(1, '\0') + user + '\0' + pass, pass}) {
      detail = Replace(detail, kvr::EncodeBase64(secret), "********");
      detail = Replace(detail, secret, "********");
    }
    result = "Error: " + detail;
  }
  FLastStatus = result;
  return result;
}
