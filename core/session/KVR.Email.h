// TKVReMail: composes one e-mail message and sends it through an SMTP server
// (plain, STARTTLS or implicit TLS), for the tools form's mail test. The
// business e-mails go through the back end's mail service instead.
//
// Calling order: set the properties, AddMail, optionally the attachments,
// SendMail; one component per message. Results are status texts: "OK",
// "OK Send" or "Error: " + what failed; nothing is thrown.
//
// Contract beyond the plain calls:
// - Addresses, display names and the subject must hold no control character
//   (CR, LF, ...): such a message is refused by SendMail before connecting.
// - Recipient lists (To, Cc, Bcc, Reply-To) take addresses separated by ";"
//   or ","; an entry is "addr", "<addr>" or "Name <addr>". Cc and Bcc receive
//   the message, Bcc never appears in its headers.
// - emailTLS requires the server's STARTTLS: a server without it gets no
//   command beyond EHLO. TLS always verifies the server's certificate chain
//   (the system's trust store plus Server_CAFile) and its name.
// - Time-outs: Server_ConnectTimeout milliseconds for connecting and for each
//   TLS handshake; every later server reply within ReplyTimeoutMs.
// - No status text holds the password or its AUTH encodings.
#pragma once

#include <memory>
#include <string>

enum TemailTLS { emailSTD, emailTLS, emailSSL };

class TKVReMail {
 public:
  TKVReMail();
  ~TKVReMail();
  TKVReMail(const TKVReMail&) = delete;
  TKVReMail& operator=(const TKVReMail&) = delete;

  // The longest wait for one reply of the server after the connection.
  static constexpr int ReplyTimeoutMs = 10000;

  std::string Server_Host;
  std::string Server_Username;
  std::string Server_Password;
  int Server_Port = 0;               // 0: 25 plain, 587 STARTTLS, 465 implicit TLS
  int Server_ConnectTimeout = 1000;  // milliseconds
  TemailTLS Server_UseTLS = emailSTD;
  std::string Send_From_Name;
  std::string Send_From_email;
  std::string Send_To_email;  // one address, or several separated by ";"
  std::string Send_To_Cc;
  std::string Send_To_Bcc;
  std::string Send_Subject;
  std::string Send_Body;
  std::string Send_ReplayTo;
  const std::string& LastStatus() const { return FLastStatus; }

  // PEM file of further trusted certificate authorities, besides the
  // system's (the server.ini setting SMTPCAFile).
  std::string Server_CAFile;

  // Empties the eight Send_ texts; the composed message stays.
  void Clear();
  // Composes the message from the Send_ texts; composing twice adds the
  // recipients again.
  void AddMail();
  // "OK", or "Error: " + why the file cannot be attached (the message can
  // still be sent without it).
  std::string AddAttachmentFile(const std::string& FileName);
  // Attaches AText (UTF-8) as a file of that name, converted to ACharset when
  // that character set is known (else kept as UTF-8).
  void AddAttachmentString(const std::string& AFileNeme, const std::string& AText,
                           const std::string& ACharset);
  // "OK Send" or "Error: " + the reason.
  std::string SendMail();

 private:
  struct TMessage;
  std::unique_ptr<TMessage> FEmail;
  std::string FLastStatus;
  bool FSuccess = false;
};
