#pragma once

#include "image_picker.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <deque>
#include <optional>

// The edge of the image picker a test cannot reach (a person choosing a file): each pick takes
// the next scripted answer, the bytes of a file or nothing for a cancelled dialog; `tooLarge`
// answers as a file over the limit does.
class ScriptedImagePicker final : public ImagePicker {
public:
  struct Answer {
    std::optional<QByteArray> bytes;
    bool tooLarge = false;
  };

  QCoro::Task<std::optional<QByteArray>> pickImage(qint64 maxBytes) override {
    ++picks;
    lastLimit = maxBytes;
    Answer answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    if (answer.tooLarge)
      throw ImageFileTooLarge("the file is larger than allowed");
    co_return answer.bytes;
  }

  void willPick(QByteArray bytes) { answers.push_back({std::move(bytes), false}); }
  void willCancel() { answers.push_back({std::nullopt, false}); }
  void willFindTooLarge() { answers.push_back({std::nullopt, true}); }

  std::deque<Answer> answers;
  int picks = 0;
  qint64 lastLimit = 0;
};

// A PNG of the given size: one colour, or the left half `colour` and the right half `right`.
inline QByteArray pngPicture(QSize size, QColor colour, QColor right = QColor()) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  if (right.isValid())
    QPainter(&image).fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}
