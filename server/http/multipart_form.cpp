/*
 * Parses a multipart/form-data body into its parts, all or nothing: one malformed part or a
 * missing closing delimiter gives nullopt. parseMultipartForm takes the boundary from the content
 * type and cuts the body at it, and parsePart splits each piece into headers and data.
 */
#include "multipart_form.h"

namespace {
// A header parameter such as name="file"; quotes are optional.
std::optional<QByteArray> headerParameter(const QByteArray &header, const QByteArray &parameter) {
  const QList<QByteArray> pieces = header.split(';');
  // Starts at 1 because piece 0 is the main value, such as form-data.
  for (int i = 1; i < pieces.size(); ++i) {
    const QByteArray piece = pieces.at(i).trimmed();
    const int eq = piece.indexOf('=');
    if (eq <= 0 || piece.left(eq).trimmed().toLower() != parameter)
      continue;
    QByteArray value = piece.mid(eq + 1).trimmed();
    // The size check keeps a lone quote, which both starts and ends the value, from being
    // stripped.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
      value = value.mid(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

std::optional<MultipartPart> parsePart(const QByteArray &raw) {
  const int headerEnd = raw.indexOf("\r\n\r\n");
  if (headerEnd < 0)
    return std::nullopt;
  MultipartPart part;
  bool hasDisposition = false;
  for (const QByteArray &line : raw.left(headerEnd).split('\n')) {
    const QByteArray trimmed = line.trimmed();
    const int colon = trimmed.indexOf(':');
    if (colon <= 0)
      continue;
    const QByteArray key = trimmed.left(colon).trimmed().toLower();
    const QByteArray value = trimmed.mid(colon + 1).trimmed();
    if (key == "content-disposition") {
      if (!value.toLower().startsWith("form-data"))
        return std::nullopt;
      hasDisposition = true;
      // A missing name becomes empty, while fileName stays unset, so an absent filename differs
      // from an empty one.
      part.name = headerParameter(value, "name").value_or(QByteArray());
      part.fileName = headerParameter(value, "filename");
    } else if (key == "content-type") {
      part.contentType = value;
    }
  }
  if (!hasDisposition)
    return std::nullopt;
  part.data = raw.mid(headerEnd + 4);
  return part;
}
} // namespace

std::optional<QList<MultipartPart>> parseMultipartForm(const QByteArray &contentType, const QByteArray &body) {
  if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
    return std::nullopt;
  const auto boundary = headerParameter(contentType, "boundary");
  if (!boundary || boundary->isEmpty() || boundary->size() > 200)
    return std::nullopt;
  const QByteArray delimiter = "--" + *boundary;
  // The CRLF before a delimiter belongs to the separator, so it does not end up in the part's
  // data.
  const QByteArray separator = "\r\n" + delimiter;

  int pos = body.indexOf(delimiter);
  if (pos < 0)
    return std::nullopt;
  pos += int(delimiter.size());
  QList<MultipartPart> parts;
  while (true) {
    // At the end of a truncated body mid returns too little to match either check, so the result
    // is nullopt.
    if (body.mid(pos, 2) == "--")
      return parts; // the closing delimiter
    if (body.mid(pos, 2) != "\r\n")
      return std::nullopt;
    pos += 2;
    const int next = body.indexOf(separator, pos);
    if (next < 0)
      return std::nullopt;
    const auto part = parsePart(body.mid(pos, next - pos));
    if (!part)
      return std::nullopt;
    parts.append(*part);
    pos = next + int(separator.size());
  }
}
