/*
 * Splits a connection's bytes into requests without keeping their bodies. feed is the only way in:
 * it counts body and chunk bytes off m_remaining and gathers everything else into m_line, which
 * goes to the handler for the current m_step once its CRLF has come. The handlers move m_step and
 * m_phase on, and requestComplete returns both to the start for the next request. State lives in
 * members, so input may be cut at any byte. Refused and Upgrade are final: feed consumes nothing
 * more after them.
 */
#include "http_framing.h"

#include <QList>
#include <algorithm>
#include <limits>

namespace {
bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  switch (c) {
  case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-': case '.':
  case '^': case '_': case '`': case '|': case '~':
    return true;
  default:
    return false;
  }
}

// The emptiness check is needed because all_of is true for an empty range.
bool isToken(const QByteArray &text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// Field values may hold tabs and bytes above 0x7F, never other control characters.
bool isFieldValue(const QByteArray &text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes above 0x7F are negative and would pass for control characters
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7F;
  });
}

// Strips spaces and tabs only. QByteArray::trimmed would also drop other control characters at the
// ends and so hide them from isFieldValue.
QByteArray trimmedOws(const QByteArray &text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && (text[from] == ' ' || text[from] == '\t'))
    ++from;
  while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
    --to;
  return text.mid(from, to - from);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
} // namespace

// Keeps the two pointers, not copies, so pass string literals or text that outlives this object.
void HttpFraming::refuse(int status, const char *reason, const char *detail) {
  m_phase = Phase::Refused;
  m_refusal = {status, reason, detail};
}

qint64 HttpFraming::feed(const char *data, qint64 size) {
  qint64 pos = 0;
  while (pos < size && m_phase != Phase::Refused && m_phase != Phase::Upgrade) {
    if (m_step == Step::Body || m_step == Step::ChunkData) {
      // With 10 bytes remaining and 4 in data, this takes 4 and leaves 6 for the next call.
      const qint64 take = std::min(m_remaining, size - pos);
      pos += take;
      m_remaining -= take;
      if (m_remaining > 0)
        continue;
      if (m_step == Step::Body)
        requestComplete();
      else
        m_step = Step::ChunkDataEnd;
      continue;
    }
    const char c = data[pos++];
    if (m_phase == Phase::Idle)
      m_phase = Phase::Head;
    if (!takeLineByte(c))
      continue;
    switch (m_step) {
    case Step::RequestLine:
      requestLine();
      break;
    case Step::HeaderLine:
      headerLine();
      break;
    case Step::ChunkSize:
      chunkSizeLine();
      break;
    case Step::ChunkDataEnd:
      // A chunk's data must be followed directly by CRLF, which arrives here as an empty line.
      // Data longer than its declared size leaves text in m_line and is refused.
      if (!m_line.isEmpty())
        refuse(400, "Bad Request", "Malformed chunked body");
      else
        m_step = Step::ChunkSize;
      break;
    case Step::Trailer:
      trailerLine();
      break;
    case Step::Body:
    case Step::ChunkData:
      break;
    }
    m_line.clear();
  }
  return pos;
}

bool HttpFraming::takeLineByte(char c) {
  // The head limit counts the request line, header lines, blank lines and their CRLFs together:
  // byte 65536 still passes, the next is refused.
  const bool inHead = m_step == Step::RequestLine || m_step == Step::HeaderLine || m_step == Step::Trailer;
  if (inHead && ++m_headBytes > kMaxHeadBytes) {
    refuse(431, "Request Header Fields Too Large", "Request head too large");
    return false;
  }
  // Checked before the byte is looked at, so the longest chunk line that gets through has 4095
  // characters; after 4096 even the CR is refused.
  if (!inHead && m_line.size() >= kMaxChunkLineBytes) {
    refuse(400, "Bad Request", "Malformed chunked body");
    return false;
  }
  // The flag survives between feed calls, so a CRLF split over two reads still ends the line.
  if (m_sawCr) {
    m_sawCr = false;
    if (c == '\n')
      return true;
    refuse(400, "Bad Request", "A carriage return must end a line");
    return false;
  }
  if (c == '\r') {
    m_sawCr = true;
    return false;
  }
  if (c == '\n') {
    // Some parsers take a bare line feed as a line end and others do not.
    refuse(400, "Bad Request", "Lines must end with CRLF");
    return false;
  }
  m_line.append(c);
  return false;
}

void HttpFraming::requestLine() {
  if (m_line.isEmpty())
    return; // blank lines before a request are allowed
  // split keeps empty parts, so a doubled space yields more than three parts and is refused.
  const QList<QByteArray> parts = m_line.split(' ');
  if (parts.size() != 3 || !isToken(parts[0]) || parts[1].isEmpty() ||
      !std::all_of(parts[1].begin(), parts[1].end(), [](char c) { return c > 0x20 && c < 0x7F; })) {
    refuse(400, "Bad Request", "Malformed request line");
    return;
  }
  if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") {
    refuse(505, "HTTP Version Not Supported", "Only HTTP/1.1 and HTTP/1.0 are spoken here");
    return;
  }
  // Everything the previous request left is reset here; a stale m_contentLengths would make the
  // next request's Content-Length look repeated.
  m_head = Head{parts[0], parts[1], {}, false};
  m_http10 = parts[2] == "HTTP/1.0";
  m_contentLengths = 0;
  m_contentLength = 0;
  m_transferEncodings = 0;
  m_chunked = false;
  m_upgradeWebSocket = false;
  m_connectionUpgrade = false;
  m_step = Step::HeaderLine;
}

void HttpFraming::headerLine() {
  if (m_line.isEmpty()) {
    headComplete();
    return;
  }
  if (m_line[0] == ' ' || m_line[0] == '\t') {
    refuse(400, "Bad Request", "Obsolete line folding is not accepted");
    return;
  }
  const qsizetype colon = m_line.indexOf(':');
  // The name is not trimmed, so a space before the colon fails isToken.
  const QByteArray name = m_line.left(colon).toLower();
  const QByteArray value = trimmedOws(m_line.mid(colon + 1));
  if (colon <= 0 || !isToken(name) || !isFieldValue(value)) {
    refuse(400, "Bad Request", "Malformed header line");
    return;
  }
  if (name == "content-length") {
    if (++m_contentLengths > 1) {
      refuse(400, "Bad Request", "Repeated Content-Length");
      return;
    }
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      refuse(400, "Bad Request", "Malformed Content-Length");
      return;
    }
    // Kept as declared (so a refused upload can be read to its end), but never past what
    // qint64 holds: any longer number is simply too large.
    qint64 length = 0;
    for (char c : value) {
      const int digit = c - '0';
      // Tested before multiplying. After 922337203685477580 a final 7 gives exactly the maximum,
      // while an 8 would overflow and is clamped.
      if (length > (std::numeric_limits<qint64>::max() - digit) / 10) {
        length = std::numeric_limits<qint64>::max();
        break;
      }
      length = length * 10 + digit;
    }
    m_contentLength = length;
  } else if (name == "transfer-encoding") {
    if (++m_transferEncodings > 1) {
      refuse(400, "Bad Request", "Repeated Transfer-Encoding");
      return;
    }
    if (value.toLower() != "chunked") {
      refuse(400, "Bad Request", "Only the chunked transfer coding is accepted");
      return;
    }
    m_chunked = true;
  } else if (name == "authorization") {
    if (m_head.hasAuthorization) {
      refuse(400, "Bad Request", "Repeated Authorization");
      return;
    }
    m_head.authorization = value;
    m_head.hasAuthorization = true;
  } else if (name == "upgrade") {
    m_upgradeWebSocket = value.toLower() == "websocket";
  } else if (name == "connection") {
    // Options add up over several Connection lines, and "keep-alive, Upgrade" counts as well.
    for (const QByteArray &option : value.split(','))
      m_connectionUpgrade = m_connectionUpgrade || trimmedOws(option).toLower() == "upgrade";
  }
}

void HttpFraming::headComplete() {
  if (m_chunked && (m_contentLengths > 0 || m_http10)) {
    refuse(400, "Bad Request", "Conflicting body framing");
    return;
  }
  // Both headers are needed; with only one of them the request is framed as a plain one.
  // Content-Length: 0 is still accepted for an upgrade.
  if (m_upgradeWebSocket && m_connectionUpgrade) {
    if (m_chunked || m_contentLength > 0)
      refuse(400, "Bad Request", "A WebSocket upgrade carries no body");
    else
      m_phase = Phase::Upgrade;
    return;
  }
  if (m_chunked) {
    m_bodyTotal = 0;
    m_phase = Phase::Body;
    m_step = Step::ChunkSize;
  } else if (m_contentLength > m_limit) {
    refuse(413, "Payload Too Large", "Request body too large");
  } else if (m_contentLength > 0) {
    m_remaining = m_contentLength;
    m_phase = Phase::Body;
    m_step = Step::Body;
  } else {
    requestComplete();
  }
}

void HttpFraming::chunkSizeLine() {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qsizetype i = 0;
  qint64 size = 0;
  bool outOfRange = false; // no body of any size could have this chunk
  for (; i < m_line.size() && hexValue(m_line[i]) >= 0; ++i) {
    const int digit = hexValue(m_line[i]);
    // 7FFFFFFFFFFFFFFF still fits, 8000000000000000 does not. The scan goes on after an overflow
    // so that the text behind the digits is checked too.
    if (size > (kMax - digit) / 16)
      outOfRange = true;
    else
      size = size * 16 + digit;
  }
  const QByteArray rest = trimmedOws(m_line.mid(i));
  if (i == 0 || (!rest.isEmpty() && rest[0] != ';') || !isFieldValue(rest)) {
    refuse(400, "Bad Request", "Malformed chunked body");
    return;
  }
  if (outOfRange || size > kMax - m_bodyTotal) {
    refuse(400, "Bad Request", "Chunk size out of range");
    return;
  }
  // Subtracting from the limit avoids a sum that could overflow. With a limit of 100 and 60 bytes
  // passed, size 28 (40 bytes) fits and 29 (41) is refused.
  if (size > m_limit - m_bodyTotal) {
    refuse(413, "Payload Too Large", "Request body too large");
    return;
  }
  if (size == 0) {
    // Trailers get a byte allowance of their own, separate from the head's. m_phase stays Body
    // until they end.
    m_headBytes = 0;
    m_step = Step::Trailer;
    return;
  }
  m_bodyTotal += size;
  m_remaining = size;
  m_step = Step::ChunkData;
}

// Trailer fields are checked for form and then dropped, so none can change m_head or the framing.
void HttpFraming::trailerLine() {
  if (m_line.isEmpty()) {
    requestComplete();
    return;
  }
  const qsizetype colon = m_line.indexOf(':');
  if (m_line[0] == ' ' || m_line[0] == '\t' || colon <= 0 || !isToken(m_line.left(colon)) ||
      !isFieldValue(m_line.mid(colon + 1)))
    refuse(400, "Bad Request", "Malformed trailer line");
}

// m_head and m_contentLength stay readable until the next request line replaces them.
void HttpFraming::requestComplete() {
  ++m_completed;
  m_phase = Phase::Idle;
  m_step = Step::RequestLine;
  m_headBytes = 0;
  m_remaining = 0;
}
