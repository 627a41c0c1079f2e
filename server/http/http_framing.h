#pragma once

#include <QByteArray>
#include <QtGlobal>

// Follows the framing of the requests on one connection byte by byte (RFC 9112), keeping heads
// but never bodies, so a request that would make the HTTP server buffer more than the limit, or
// that two parsers could read differently, is refused before its body arrives: repeated or
// malformed Content-Length, a Transfer-Encoding other than one final "chunked", obsolete line
// folding, bare line feeds, repeated Authorization, chunk sizes no body could have (400) or past
// the limit (413). Every count is checked before it grows, so no sum can overflow.
class HttpFraming {
public:
  static constexpr qint64 kMaxHeadBytes = 64 * 1024;
  static constexpr qint64 kMaxChunkLineBytes = 4096;

  enum class Phase {
    Idle,    // between requests (nothing of the next one seen yet)
    Head,    // inside a head, or a chunked body's trailers
    Body,    // inside a body
    Upgrade, // a complete WebSocket upgrade head; what follows is not HTTP
    Refused, // the connection must be answered with refusal() and closed
  };

  struct Refusal {
    int status = 0;
    const char *reason = "";
    const char *detail = "";
  };

  // What the latest complete head said that its reader needs.
  struct Head {
    QByteArray method;
    QByteArray target; // as sent, still percent-encoded
    QByteArray authorization;
    bool hasAuthorization = false;
  };

  explicit HttpFraming(qint64 maxBodyBytes) : m_limit(maxBodyBytes) {}

  // Reads as far as the framing goes; stops at a refusal or after an upgrade head (the rest of
  // the data is the WebSocket's). Returns how many bytes were consumed.
  qint64 feed(const char *data, qint64 size);

  Phase phase() const { return m_phase; }
  const Refusal &refusal() const { return m_refusal; }
  const Head &head() const { return m_head; }
  // Requests whose head and body have both passed.
  qint64 completedRequests() const { return m_completed; }
  // The Content-Length of the latest head (0 when it had none).
  qint64 declaredBodyBytes() const { return m_contentLength; }

private:
  enum class Step { RequestLine, HeaderLine, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Body };

  void refuse(int status, const char *reason, const char *detail);
  bool takeLineByte(char c); // true once m_line holds a whole line (without its CRLF)
  void requestLine();
  void headerLine();
  void headComplete();
  void chunkSizeLine();
  void trailerLine();
  void requestComplete();

  qint64 m_limit;
  Phase m_phase = Phase::Idle;
  Step m_step = Step::RequestLine;
  Refusal m_refusal;
  Head m_head;
  QByteArray m_line;
  bool m_sawCr = false;
  qint64 m_headBytes = 0;
  qint64 m_remaining = 0;  // of the body or of the current chunk
  qint64 m_bodyTotal = 0;  // chunked: the sum of the chunks so far
  qint64 m_completed = 0;
  bool m_http10 = false;
  // Of the head being read.
  int m_contentLengths = 0;
  qint64 m_contentLength = 0;
  int m_transferEncodings = 0;
  bool m_chunked = false;
  bool m_upgradeWebSocket = false;
  bool m_connectionUpgrade = false;
};
