#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// One part of a multipart/form-data body.
struct MultipartPart {
  QByteArray name;
  std::optional<QByteArray> fileName;
  QByteArray contentType;
  QByteArray data;
};

// Splits a multipart/form-data body by the boundary of its Content-Type header. Binary-safe.
// Absent when the header has no boundary or the body does not follow the format.
std::optional<QList<MultipartPart>> parseMultipartForm(const QByteArray &contentType, const QByteArray &body);
